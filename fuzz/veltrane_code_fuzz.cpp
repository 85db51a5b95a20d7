// Any text through the Veltrane code's decoder: it must answer with a valid profile or with
// one of its texts, never crash; an accepted profile's own code reads back as the same
// profile. An input whose first byte is odd is taken as the record itself, signed with its
// checksum here, so that the fuzzer reaches the fields behind the checksum too.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "codes/veltrane_code.h"
#include "fuzz/require.h"
#include "model/base64.h"

using namespace veltrane;
using veltrane::fuzz::require;

namespace {

std::string signedCode(std::string_view record) {
    std::string bytes(record);
    const auto sum = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(sum >> shift & 0xFF);
    return std::string(codes::kVeltranePrefix) + base64url(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string code = !input.empty() && (data[0] & 1) ? signedCode(input.substr(1)) : std::string(input);
    Result<Profile> decoded = codes::decodeVeltrane(code);
    if (!decoded) {
        require(!decoded.error->text.empty());
        return 0;
    }
    require(valid(decoded.value) && decoded.value.ImageID.empty());
    Result<std::string> again = codes::encodeVeltrane(decoded.value);
    require(static_cast<bool>(again));
    Result<Profile> back = codes::decodeVeltrane(again.value);
    require(back && back.value == decoded.value);
    return 0;
}
