#include "X11Screen.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace x11 {

namespace {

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
        }
        return m_conn;
    }

    xcb_screen_t *screen() const { return m_screen; }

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

    void close()
    {
        if (m_conn)
            xcb_disconnect(m_conn);
        m_conn = nullptr;
        m_screen = nullptr;
    }

    xcb_connection_t *m_conn = nullptr;
    xcb_screen_t *m_screen = nullptr;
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

void convertRows(const std::uint8_t *data, int width, int height, const PixelLayout &layout, int destX, int destY,
                 Rgb32Image &out)
{
    const int bytesPerPixel = layout.bitsPerPixel / 8;
    const int rowBits = width * layout.bitsPerPixel;
    const int stride = (rowBits + layout.scanlinePad - 1) / layout.scanlinePad * layout.scanlinePad / 8;
    const bool fast = layout.bitsPerPixel == 32 && !layout.msbFirst && layout.red == 0xff0000u &&
                      layout.green == 0x00ff00u && layout.blue == 0x0000ffu;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t *src = data + static_cast<std::size_t>(row) * stride;
        std::uint32_t *dest = out.pixels.data() + static_cast<std::size_t>(destY + row) * out.width + destX;
        if (fast) {
            std::memcpy(dest, src, static_cast<std::size_t>(width) * 4);
            for (int col = 0; col < width; ++col)
                dest[col] |= 0xff000000u;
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

std::int16_t toCoordinate(int v)
{
    return static_cast<std::int16_t>(
        std::clamp(v, int(std::numeric_limits<std::int16_t>::min()), int(std::numeric_limits<std::int16_t>::max())));
}

} // namespace

bool grabRegion(int x, int y, int width, int height, Rgb32Image &out)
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

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0xff000000u);

    // GetImage of a rectangle that leaves the root window fails with BadMatch, so ask only for the visible part.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, screenWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, screenHeight);
    if (left >= right || top >= bottom)
        return true;

    const auto clipWidth = static_cast<std::uint16_t>(right - left);
    const auto clipHeight = static_cast<std::uint16_t>(bottom - top);
    xcb_generic_error_t *error = nullptr;
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        conn,
        xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), clipWidth, clipHeight, ~0u),
        &error);
    if (!image) {
        std::free(error);
        out = Rgb32Image();
        return false;
    }
    const int rowBits = clipWidth * layout.bitsPerPixel;
    const std::size_t stride = (rowBits + layout.scanlinePad - 1) / layout.scanlinePad * layout.scanlinePad / 8;
    if (static_cast<std::size_t>(xcb_get_image_data_length(image)) < stride * clipHeight) {
        std::free(image);
        out = Rgb32Image();
        return false;
    }
    convertRows(xcb_get_image_data(image), clipWidth, clipHeight, layout, static_cast<int>(left - x),
                static_cast<int>(top - y), out);
    std::free(image);
    return true;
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
