// Ahead of every header: MinGW's <stdlib.h> declares rand_s only when this is set at its
// first inclusion, which any standard header may make.
#ifdef _WIN32
#define _CRT_RAND_S
#endif

#include "model/random.h"

#ifdef _WIN32
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#else
#include <sys/random.h>
#include <cerrno>
#include <cstring>
#endif

namespace veltrane {

#ifdef _WIN32
// rand_s asks the system's generator (RtlGenRandom) without bcrypt.dll, which Wine builds on
// GnuTLS: linking it costs every run of the program over 2 MiB for one key at start.
Status randomBytes(std::uint8_t* out, std::size_t size) {
    while (size > 0) {
        unsigned int word = 0;
        if (const errno_t failed = rand_s(&word)) return Error{std::string("rand_s: ") + std::strerror(failed)};
        const std::size_t taken = size < sizeof word ? size : sizeof word;
        std::memcpy(out, &word, taken);
        out += taken;
        size -= taken;
    }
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
