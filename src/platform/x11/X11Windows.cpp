#include "X11Windows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace x11 {
namespace {

struct Connection
{
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;

    Connection()
    {
        int screenNumber = 0;
        c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        root = it.data ? it.data->root : 0;
    }
    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }
    explicit operator bool() const { return c && root; }

    xcb_atom_t atom(const char *name) const
    {
        auto cookie = xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                             &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Raw bytes of a window property; empty when absent.
    std::vector<uint8_t> property(xcb_window_t window, xcb_atom_t prop, xcb_atom_t type) const
    {
        if (prop == XCB_ATOM_NONE)
            return {};
        auto cookie = xcb_get_property(c, 0, window, prop, type, 0, 1 << 20);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(c, cookie, nullptr), &std::free);
        if (!reply || reply->type == XCB_ATOM_NONE)
            return {};
        const auto *data = static_cast<const uint8_t *>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        return std::vector<uint8_t>(data, data + length);
    }

    std::vector<xcb_window_t> windowList(xcb_window_t window, const char *name) const
    {
        const auto bytes = property(window, atom(name), XCB_ATOM_WINDOW);
        std::vector<xcb_window_t> list(bytes.size() / sizeof(xcb_window_t));
        std::memcpy(list.data(), bytes.data(), list.size() * sizeof(xcb_window_t));
        return list;
    }

    std::string title(xcb_window_t window) const
    {
        auto bytes = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        if (bytes.empty())
            bytes = property(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
        return std::string(bytes.begin(), bytes.end());
    }

    // Without a window manager the focus may sit on a child; its top-level window carries the title.
    xcb_window_t titledAncestor(xcb_window_t window) const
    {
        for (int depth = 0; window && window != root && depth < 32; ++depth) {
            if (!title(window).empty())
                return window;
            auto cookie = xcb_query_tree(c, window);
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(xcb_query_tree_reply(c, cookie, nullptr),
                                                                               &std::free);
            if (!tree)
                return 0;
            window = tree->parent;
        }
        return 0;
    }

    xcb_window_t foreground() const
    {
        const auto active = windowList(root, "_NET_ACTIVE_WINDOW");
        if (!active.empty() && active.front())
            return active.front();
        auto cookie = xcb_get_input_focus(c);
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
            xcb_get_input_focus_reply(c, cookie, nullptr), &std::free);
        if (!focus || focus->focus <= XCB_INPUT_FOCUS_POINTER_ROOT)
            return 0;
        return titledAncestor(focus->focus);
    }

    // A current server time, for requests the window manager weighs by their time: the server stamps a property
    // change on a small window of ours with it. XCB_CURRENT_TIME when the stamp does not come.
    xcb_timestamp_t serverTime() const
    {
        const xcb_window_t probe = xcb_generate_id(c);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, 0, probe, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &events);
        xcb_change_property(c, XCB_PROP_MODE_APPEND, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        for (int tries = 0; tries < 100 && time == XCB_CURRENT_TIME; ++tries) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(c), &std::free);
            if (!event) {
                if (xcb_connection_has_error(c))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
                if (notify->window == probe)
                    time = notify->time;
            }
        }
        xcb_destroy_window(c, probe);
        return time;
    }

    // Makes the window the active one, so that the foreground check then sees it: through the window manager
    // (_NET_ACTIVE_WINDOW, as a pager asks, which focus-stealing prevention lets through), else by input focus.
    void activate(xcb_window_t window) const
    {
        const xcb_timestamp_t now = serverTime();
        if (windowList(root, "_NET_SUPPORTING_WM_CHECK").empty()) {
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, now);
            xcb_flush(c);
            return;
        }
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // source indication: a pager
        event.data.data32[1] = now;
        event.data.data32[2] = 0; // no active window of ours
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(c);
    }

    // Asks the window manager to keep the window above ordinary windows; without one, restacks it directly.
    void keepAbove(xcb_window_t window) const
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("_NET_WM_STATE");
        event.data.data32[0] = 1; // _NET_WM_STATE_ADD
        event.data.data32[1] = atom("_NET_WM_STATE_ABOVE");
        event.data.data32[3] = 1; // from an application
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_map_window(c, window);
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(c);
    }

    // The window manager acts on its own time: looks until the window is the foreground one, for about a second.
    bool becomesForeground(xcb_window_t window) const
    {
        for (int tries = 0; tries < 50; ++tries) {
            if (foreground() == window)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return foreground() == window;
    }

    // Bottom to top: the window manager's stacking list, else the root's viewable children.
    std::vector<xcb_window_t> stackingOrder() const
    {
        auto list = windowList(root, "_NET_CLIENT_LIST_STACKING");
        if (!list.empty())
            return list;
        auto cookie = xcb_query_tree(c, root);
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(xcb_query_tree_reply(c, cookie, nullptr),
                                                                           &std::free);
        if (!tree)
            return {};
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            auto attrCookie = xcb_get_window_attributes(c, children[i]);
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attrs(
                xcb_get_window_attributes_reply(c, attrCookie, nullptr), &std::free);
            if (attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE)
                list.push_back(children[i]);
        }
        return list;
    }
};

} // namespace

std::string foregroundWindowTitle()
{
    Connection x;
    if (!x)
        return {};
    const xcb_window_t window = x.foreground();
    return window ? x.title(window) : std::string();
}

std::string foregroundProcessName()
{
    Connection x;
    if (!x)
        return {};
    const xcb_window_t window = x.foreground();
    if (!window)
        return {};
    const auto pidBytes = x.property(window, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (pidBytes.size() < sizeof(uint32_t))
        return {};
    uint32_t pid = 0;
    std::memcpy(&pid, pidBytes.data(), sizeof pid);
    char target[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    std::string path(target, static_cast<size_t>(length));
    // A binary replaced while it runs (an update, a rebuild) reads back with this suffix.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path.substr(path.find_last_of('/') + 1);
}

bool raiseWindowByTitle(const std::string &title)
{
    Connection x;
    if (!x || title.empty())
        return false;
    // From the top down: of several windows with the title, the upper one. The top-most window may have it
    // already while another program has the focus: it is still made the active one.
    const auto order = x.stackingOrder();
    const auto found =
        std::find_if(order.rbegin(), order.rend(), [&x, &title](xcb_window_t w) { return x.title(w) == title; });
    if (found == order.rend())
        return false;
    const xcb_window_t window = *found;
    x.keepAbove(window);
    if (x.foreground() != window)
        x.activate(window);
    return x.becomesForeground(window);
}

} // namespace x11
