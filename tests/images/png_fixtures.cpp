#include "png_fixtures.h"

#include <spng.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace veltrane::testing {
namespace {

void check(int rc) {
    if (rc) throw std::runtime_error(spng_strerror(rc));
}

void putU32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    putU32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string makePng(const PngSpec& spec) {
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr ihdr{spec.width, spec.height, spec.bitDepth, spec.colorType, 0, 0, 0};
    check(spng_set_ihdr(ctx.get(), &ihdr));
    if (!spec.palette.empty()) {
        spng_plte plte{};
        plte.n_entries = static_cast<std::uint32_t>(spec.palette.size() / 3);
        for (std::uint32_t i = 0; i < plte.n_entries; ++i)
            plte.entries[i] = {spec.palette[i * 3], spec.palette[i * 3 + 1], spec.palette[i * 3 + 2], 255};
        check(spng_set_plte(ctx.get(), &plte));
    }
    if (!spec.alphas.empty()) {
        spng_trns trns{};
        trns.n_type3_entries = static_cast<std::uint32_t>(spec.alphas.size());
        for (std::size_t i = 0; i < spec.alphas.size(); ++i) trns.type3_alpha[i] = spec.alphas[i];
        check(spng_set_trns(ctx.get(), &trns));
    }
    check(spng_encode_image(ctx.get(), spec.rows.data(), spec.rows.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE));
    size_t length = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
    check(error);
    std::string bytes(static_cast<const char*>(buffer), length);
    std::free(buffer);
    return bytes;
}

std::string headerOnlyPng(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colorType) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    putU32(ihdr, width);
    putU32(ihdr, height);
    ihdr += static_cast<char>(bitDepth);
    ihdr += static_cast<char>(colorType);
    ihdr += std::string(3, '\0');
    putChunk(out, "IHDR", ihdr);
    putChunk(out, "IEND", "");
    return out;
}

Image filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return image;
}

Image pattern(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 13 + x * 3);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 5);
            p[3] = 255;
        }
    return image;
}

}  // namespace veltrane::testing
