#include "X11Windows.h"

#include <xcb/xcb.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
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

    // Makes the window the active one, so that the foreground check then sees it: through the window manager
    // (_NET_ACTIVE_WINDOW, as a pager asks, which focus-stealing prevention lets through), else by input focus.
    void activate(xcb_window_t window) const
    {
        if (windowList(root, "_NET_SUPPORTING_WM_CHECK").empty()) {
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
            return;
        }
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // source indication: a pager
        event.data.data32[1] = XCB_CURRENT_TIME;
        event.data.data32[2] = 0; // no active window of ours
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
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
    if (!x)
        return false;
    const auto order = x.stackingOrder();
    if (order.empty())
        return false;
    if (x.title(order.back()) == title)
        return false;
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        const std::string name = x.title(*it);
        if (name.empty() || name != title)
            continue;
        const xcb_window_t window = *it;
        // Ask the window manager to keep it above ordinary windows; without one, restack it directly.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = x.atom("_NET_WM_STATE");
        event.data.data32[0] = 1; // _NET_WM_STATE_ADD
        event.data.data32[1] = x.atom("_NET_WM_STATE_ABOVE");
        event.data.data32[3] = 1; // from an application
        xcb_send_event(x.c, 0, x.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_map_window(x.c, window);
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x.c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        x.activate(window);
        free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
        return true;
    }
    return false;
}

} // namespace x11
