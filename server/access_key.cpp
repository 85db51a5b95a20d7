#include "server/access_key.h"

#include <array>
#include <cstdint>

#include "model/base64.h"
#include "model/random.h"

namespace veltrane {

Result<std::string> makeAccessKey() {
    std::array<std::uint8_t, kAccessKeyBytes> bytes{};
    if (Status error = randomBytes(bytes.data(), bytes.size())) return Result<std::string>::fail(*error);
    return {base64url(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())), {}};
}

}  // namespace veltrane
