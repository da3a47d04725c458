#include "X11Screen.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace x11 {

namespace {

// A shared-memory segment the server copies photographs into, so the pixels do not cross the socket.
// Removed from the system as soon as the server has attached it: it goes with the last process using it.
class SharedSegment
{
public:
    // The segment, grown to at least size bytes; null when the server cannot attach one.
    std::uint8_t *reserve(xcb_connection_t *conn, std::size_t size)
    {
        if (m_unusable)
            return nullptr;
        if (m_data && m_size >= size)
            return m_data;
        release(conn);
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id < 0)
            return refuse();
        void *address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void *>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return refuse();
        }
        const xcb_shm_seg_t segment = xcb_generate_id(conn);
        xcb_generic_error_t *error =
            xcb_request_check(conn, xcb_shm_attach_checked(conn, segment, static_cast<std::uint32_t>(id), 0));
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            // A server on another machine cannot reach our memory.
            std::free(error);
            shmdt(address);
            return refuse();
        }
        m_segment = segment;
        m_data = static_cast<std::uint8_t *>(address);
        m_size = size;
        return m_data;
    }

    xcb_shm_seg_t segment() const { return m_segment; }

    // Gives the segment back; the next reserve makes a new one.
    void release(xcb_connection_t *conn)
    {
        if (!m_data)
            return;
        if (conn && !xcb_connection_has_error(conn))
            xcb_shm_detach(conn, m_segment);
        shmdt(m_data);
        m_data = nullptr;
        m_size = 0;
    }

    // A new connection asks again.
    void reset(bool offered) { m_unusable = !offered; }

private:
    // Later photographs of this connection go through the socket.
    std::uint8_t *refuse()
    {
        m_unusable = true;
        return nullptr;
    }

    xcb_shm_seg_t m_segment = 0;
    std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
    bool m_unusable = true;
};

// One xcb connection per calling thread: xcb is thread-safe, but a connection of our own keeps the
// worker's round trips out of the GUI thread's queue and dies with the thread.
class ThreadConnection
{
public:
    ~ThreadConnection() { close(); }

    xcb_connection_t *get()
    {
        if (m_conn && xcb_connection_has_error(m_conn))
            close();
        if (!m_conn) {
            int screenNumber = 0;
            m_conn = xcb_connect(nullptr, &screenNumber);
            if (xcb_connection_has_error(m_conn)) {
                close();
                return nullptr;
            }
            m_screen = findScreen(m_conn, screenNumber);
            if (!m_screen) {
                close();
                return nullptr;
            }
            m_shared.reset(serverOffersSharedMemory(m_conn));
        }
        return m_conn;
    }

    xcb_screen_t *screen() const { return m_screen; }
    SharedSegment &shared() { return m_shared; }

private:
    static xcb_screen_t *findScreen(xcb_connection_t *conn, int number)
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
        for (; it.rem; --number, xcb_screen_next(&it)) {
            if (number == 0)
                return it.data;
        }
        return nullptr;
    }

    static bool serverOffersSharedMemory(xcb_connection_t *conn)
    {
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(conn, &xcb_shm_id);
        if (!ext || !ext->present)
            return false;
        xcb_shm_query_version_reply_t *version =
            xcb_shm_query_version_reply(conn, xcb_shm_query_version(conn), nullptr);
        if (!version)
            return false;
        std::free(version);
        return true;
    }

    void close()
    {
        m_shared.release(m_conn);
        if (m_conn)
            xcb_disconnect(m_conn);
        m_conn = nullptr;
        m_screen = nullptr;
    }

    xcb_connection_t *m_conn = nullptr;
    xcb_screen_t *m_screen = nullptr;
    SharedSegment m_shared;
};

thread_local ThreadConnection t_connection;

// How the server lays out pixels of the root window's depth.
struct PixelLayout
{
    int bitsPerPixel = 0;
    int scanlinePad = 0;
    bool msbFirst = false;
    std::uint32_t red = 0, green = 0, blue = 0;
};

bool pixelLayout(xcb_connection_t *conn, const xcb_screen_t *screen, PixelLayout &layout)
{
    const xcb_setup_t *setup = xcb_get_setup(conn);
    layout.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == screen->root_depth) {
            layout.bitsPerPixel = f.data->bits_per_pixel;
            layout.scanlinePad = f.data->scanline_pad;
        }
    }
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual) {
                layout.red = v.data->red_mask;
                layout.green = v.data->green_mask;
                layout.blue = v.data->blue_mask;
            }
        }
    }
    const bool supported = layout.bitsPerPixel == 32 || layout.bitsPerPixel == 24 || layout.bitsPerPixel == 16;
    return supported && layout.scanlinePad > 0 && layout.red && layout.green && layout.blue;
}

// Scales the masked bits of a pixel to 0..255.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask)
{
    int shift = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    const std::uint32_t value = (pixel >> shift) & mask;
    return mask == 0xffu ? value : value * 255u / mask;
}

// The visible part of a requested region, in root window coordinates.
struct Clip
{
    std::int16_t x;
    std::int16_t y;
    std::uint16_t width;
    std::uint16_t height;
};

std::size_t strideOf(int width, const PixelLayout &layout)
{
    const int rowBits = width * layout.bitsPerPixel;
    return static_cast<std::size_t>((rowBits + layout.scanlinePad - 1) / layout.scanlinePad * layout.scanlinePad / 8);
}

void convertRows(const std::uint8_t *data, int width, int height, const PixelLayout &layout, int destX, int destY,
                 Rgb32Image &out)
{
    const int bytesPerPixel = layout.bitsPerPixel / 8;
    const std::size_t stride = strideOf(width, layout);
    const bool fast = layout.bitsPerPixel == 32 && !layout.msbFirst && layout.red == 0xff0000u &&
                      layout.green == 0x00ff00u && layout.blue == 0x0000ffu;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t *src = data + static_cast<std::size_t>(row) * stride;
        std::uint32_t *dest = out.pixels.data() + static_cast<std::size_t>(destY + row) * out.width + destX;
        if (fast) {
            for (int col = 0; col < width; ++col) {
                std::uint32_t pixel;
                std::memcpy(&pixel, src + 4 * col, 4);
                dest[col] = pixel | 0xff000000u;
            }
            continue;
        }
        for (int col = 0; col < width; ++col) {
            const std::uint8_t *p = src + col * bytesPerPixel;
            std::uint32_t pixel = 0;
            for (int b = 0; b < bytesPerPixel; ++b) {
                const int byteIndex = layout.msbFirst ? b : bytesPerPixel - 1 - b;
                pixel = (pixel << 8) | p[byteIndex];
            }
            dest[col] = 0xff000000u | channel(pixel, layout.red) << 16 | channel(pixel, layout.green) << 8 |
                        channel(pixel, layout.blue);
        }
    }
}

bool fakeInput(std::uint8_t type, std::uint8_t detail, std::int16_t x, std::int16_t y)
{
    xcb_connection_t *conn = t_connection.get();
    if (!conn)
        return false;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(conn, &xcb_test_id);
    if (!ext || !ext->present)
        return false;
    const xcb_void_cookie_t cookie =
        xcb_test_fake_input_checked(conn, type, detail, XCB_CURRENT_TIME, t_connection.screen()->root, x, y, 0);
    xcb_generic_error_t *error = xcb_request_check(conn, cookie);
    if (error) {
        std::free(error);
        return false;
    }
    return true;
}

// The server writes the pixels into our shared segment.
bool grabShared(xcb_connection_t *conn, const xcb_screen_t *screen, const PixelLayout &layout, const Clip &clip,
                int destX, int destY, Rgb32Image &out)
{
    SharedSegment &shared = t_connection.shared();
    const std::size_t needed = strideOf(clip.width, layout) * clip.height;
    const std::uint8_t *data = shared.reserve(conn, needed);
    if (!data)
        return false;
    xcb_generic_error_t *error = nullptr;
    xcb_shm_get_image_reply_t *reply =
        xcb_shm_get_image_reply(conn,
                                xcb_shm_get_image(conn, screen->root, clip.x, clip.y, clip.width, clip.height, ~0u,
                                                  XCB_IMAGE_FORMAT_Z_PIXMAP, shared.segment(), 0),
                                &error);
    if (!reply) {
        std::free(error);
        return false;
    }
    const bool complete = reply->size >= needed;
    std::free(reply);
    if (complete)
        convertRows(data, clip.width, clip.height, layout, destX, destY, out);
    return complete;
}

// The pixels come back in the reply, through the socket.
bool grabOverSocket(xcb_connection_t *conn, const xcb_screen_t *screen, const PixelLayout &layout, const Clip &clip,
                    int destX, int destY, Rgb32Image &out)
{
    xcb_generic_error_t *error = nullptr;
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        conn,
        xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, clip.x, clip.y, clip.width, clip.height, ~0u),
        &error);
    if (!image) {
        std::free(error);
        return false;
    }
    const bool complete =
        static_cast<std::size_t>(xcb_get_image_data_length(image)) >= strideOf(clip.width, layout) * clip.height;
    if (complete)
        convertRows(xcb_get_image_data(image), clip.width, clip.height, layout, destX, destY, out);
    std::free(image);
    return complete;
}

std::int16_t toCoordinate(int v)
{
    return static_cast<std::int16_t>(
        std::clamp(v, int(std::numeric_limits<std::int16_t>::min()), int(std::numeric_limits<std::int16_t>::max())));
}

} // namespace

bool grabRegion(int x, int y, int width, int height, Rgb32Image &out, GrabMethod method)
{
    out = Rgb32Image();
    if (width <= 0 || height <= 0)
        return false;
    xcb_connection_t *conn = t_connection.get();
    if (!conn)
        return false;
    const xcb_screen_t *screen = t_connection.screen();
    PixelLayout layout;
    if (!pixelLayout(conn, screen, layout))
        return false;

    // The root window may have been resized since we connected: ask for its current size.
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, screen->root), nullptr);
    if (!geometry)
        return false;
    const int screenWidth = geometry->width;
    const int screenHeight = geometry->height;
    std::free(geometry);

    // GetImage of a rectangle that leaves the root window fails with BadMatch, so ask only for the visible part.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, screenWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, screenHeight);
    const bool visible = left < right && top < bottom;
    const bool covered = visible && left == x && top == y && right - left == width && bottom - top == height;

    out.width = width;
    out.height = height;
    // Every pixel is written below unless part of the region is off the screen; that part stays black.
    if (covered)
        out.pixels.resize(static_cast<std::size_t>(width) * height);
    else
        out.pixels.assign(static_cast<std::size_t>(width) * height, 0xff000000u);
    if (!visible)
        return true;

    const Clip clip{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                    static_cast<std::uint16_t>(right - left), static_cast<std::uint16_t>(bottom - top)};
    const int destX = static_cast<int>(left - x);
    const int destY = static_cast<int>(top - y);
    const bool grabbed = (method == GrabMethod::Auto && grabShared(conn, screen, layout, clip, destX, destY, out)) ||
                         grabOverSocket(conn, screen, layout, clip, destX, destY, out);
    if (!grabbed)
        out = Rgb32Image();
    return grabbed;
}

bool sharedMemoryOffered()
{
    xcb_connection_t *conn = t_connection.get();
    if (!conn)
        return false;
    return t_connection.shared().reserve(conn, 4096) != nullptr;
}

bool movePointer(int x, int y)
{
    return fakeInput(XCB_MOTION_NOTIFY, 0, toCoordinate(x), toCoordinate(y));
}

bool pressLeftButton()
{
    return fakeInput(XCB_BUTTON_PRESS, 1, 0, 0);
}

bool releaseLeftButton()
{
    return fakeInput(XCB_BUTTON_RELEASE, 1, 0, 0);
}

} // namespace x11
