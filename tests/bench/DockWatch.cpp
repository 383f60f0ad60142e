/*
 * Watches an X display for a given process's window being embedded into a tray. The constructor
 * subscribes to substructure changes on the root, so reparenting of its children arrives as
 * events. A socket notifier then calls Drain from the owner's Qt event loop whenever the X
 * connection has data. WaitForDock sets the wanted pid, clears the previous result and runs a
 * local loop. That loop ends either when Drain sees that process's window reparented away from the
 * root and mapped, or when the time runs out.
 */
#include "DockWatch.h"

#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace vorlane::test {

DockWatch::DockWatch(const std::string& display)
{
    // xcb_connect hands back a connection object even on failure, which still needs
    // xcb_disconnect; connection_ stays null then, and WaitForDock returns false.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    // The root of the first screen of the display.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const char* name = "_NET_WM_PID";
    // Interned without only_if_exists, so the atom is created if no client made it yet.
    auto* atom = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    // 0 when the reply failed, and then WindowPid reads no property and answers -1.
    pidAtom_ = atom != nullptr ? atom->atom : 0;
    std::free(atom);
    // Every window taken from the root (into the tray) is told to those watching the root.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &DockWatch::Drain);
}

DockWatch::~DockWatch()
{
    // The notifier goes first, so it never watches the descriptor of a closed connection.
    notifier_.reset();
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

pid_t DockWatch::WindowPid(unsigned window) const
{
    // Asks for one 32-bit CARDINAL; the value is read only when exactly 4 bytes came back.
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    pid_t pid = -1;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4)
        pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

bool DockWatch::Mapped(unsigned window) const
{
    auto* reply = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool mapped = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return mapped;
}

void DockWatch::Drain()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks events sent by another client, so it is masked off before comparing
        // the type.
        const auto type = event->response_type & 0x7f;
        // Only the first matching reparent is taken; after that, only map events matter.
        if (type == XCB_REPARENT_NOTIFY && embedded_ == 0) {
            const auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            // A reparent back to the root is a window leaving a tray, not entering one.
            if (reparent->parent != root_ && WindowPid(reparent->window) == wanted_) {
                embedded_ = reparent->window;
                // From now on its mapping is told to this watch too.
                const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection_, embedded_, XCB_CW_EVENT_MASK, &mask);
                xcb_flush(connection_);
                // The window may have been mapped before the subscription, so its state is asked
                // directly.
                docked_ = Mapped(embedded_);
            }
        } else if (type == XCB_MAP_NOTIFY && embedded_ != 0) {
            // Once docked stays docked; other windows' map events leave it as it was.
            docked_ |= reinterpret_cast<xcb_map_notify_event_t*>(event)->window == embedded_;
        }
        std::free(event);
    }
    // Outside a wait, loop_ is null and events are only consumed.
    if (docked_ && loop_ != nullptr)
        loop_->quit();
}

bool DockWatch::WaitForDock(pid_t pid, int milliseconds)
{
    if (connection_ == nullptr)
        return false;
    wanted_ = pid;
    embedded_ = 0;
    docked_ = false;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop_ = &loop;
    // Events that are already pending are handled first; if they show the dock, no loop runs.
    Drain();
    if (!docked_)
        loop.exec();
    // Cleared because the local loop ends with this call.
    loop_ = nullptr;
    return docked_;
}

} // namespace vorlane::test
