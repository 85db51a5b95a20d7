#include "model/random.h"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>
#include <cerrno>
#include <cstring>
#endif

namespace veltrane {

#ifdef _WIN32
Status randomBytes(std::uint8_t* out, std::size_t size) {
    const NTSTATUS status = BCryptGenRandom(nullptr, out, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) return Error{"BCryptGenRandom failed with status " + std::to_string(static_cast<unsigned long>(status))};
    return {};
}
#else
Status randomBytes(std::uint8_t* out, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Error{std::string("getrandom: ") + std::strerror(errno)};
        }
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return {};
}
#endif

}  // namespace veltrane
