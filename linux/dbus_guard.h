#pragma once
// What a D-Bus handler runs goes through here: a failure must reach the caller as a D-Bus
// error reply, never as another exception unwinding through the bus library's C code.
#include <exception>
#include <utility>

#include <sdbus-c++/Error.h>

namespace veltrane {

template <class F>
auto dbusGuarded(F&& body) {
    try {
        return std::forward<F>(body)();
    } catch (const sdbus::Error&) {
        throw;
    } catch (const std::exception& e) {
        throw sdbus::Error("org.freedesktop.DBus.Error.Failed", e.what());
    }
}

}  // namespace veltrane
