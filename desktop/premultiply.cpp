#include "desktop/premultiply.h"

#include <cstddef>

namespace veltrane {

void premultiplyToBgra(const Image& frame, std::uint8_t* out) {
    const std::uint8_t* in = frame.pixels.data();
    const std::size_t size = static_cast<std::size_t>(frame.width) * frame.height * 4;
    for (std::size_t i = 0; i < size; i += 4) {
        const std::uint32_t alpha = in[i + 3];
        out[i + 0] = premultiply(in[i + 2], alpha);
        out[i + 1] = premultiply(in[i + 1], alpha);
        out[i + 2] = premultiply(in[i + 0], alpha);
        out[i + 3] = static_cast<std::uint8_t>(alpha);
    }
}

}  // namespace veltrane
