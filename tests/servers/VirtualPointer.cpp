// Gives a wlroots compositor's seat a pointer: a headless sway has no input device, so its seat
// offers clients no pointer and its cursor commands reach nobody. This client adds a virtual
// pointer (wlr-virtual-pointer-unstable-v1), says "ready" and holds it until it is ended; sway's
// `seat - cursor` commands then move and click through the compositor like a mouse.
//
// Debian ships no header of that protocol, so its two interfaces are declared here, with only
// the request this client sends.
#include <cstdio>
#include <cstring>
#include <wayland-client.h>

namespace {

const wl_interface virtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 0, nullptr, 0, nullptr};

const wl_interface* createTypes[] = {&wl_seat_interface, &virtualPointerInterface};
// create_virtual_pointer(seat: object, allow-null; id: new_id): the manager's first request.
const wl_message managerRequests[] = {{"create_virtual_pointer", "?on", createTypes}};
const wl_interface managerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 1, managerRequests, 0, nullptr};

struct Globals
{
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

void Announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t /*version*/)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr)
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, managerInterface.name) == 0)
        globals->manager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &managerInterface, 1));
}

void Removed(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {Announced, Removed};

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "virtual_pointer: no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || globals.manager == nullptr) {
        std::fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    wl_proxy* pointer = wl_proxy_marshal_constructor(globals.manager, 0, &virtualPointerInterface,
                                                     globals.seat, nullptr);
    if (pointer == nullptr || wl_display_roundtrip(display) < 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
