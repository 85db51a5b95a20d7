#include "images/png.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace veltrane {
namespace {

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

Error spngError(int code) { return Error{spng_strerror(code)}; }

// A decoder context whose ancillary chunks cannot grow beyond our limits. The number of
// chunks keeps libspng's own bound of 1000 (its option can only lower it below the count
// already read, so it cannot be set on a fresh context).
Result<Context> newDecoder(const PngLimits& limits) {
    Context ctx(spng_ctx_new(0));
    if (!ctx) return Result<Context>::fail(spngError(SPNG_EMEM));
    int rc = spng_set_image_limits(ctx.get(), limits.maxWidth, limits.maxHeight);
    if (!rc) rc = spng_set_chunk_limits(ctx.get(), kMaxPngChunkBytes, kMaxPngChunkCache);
    if (rc) return Result<Context>::fail(spngError(rc));
    return {std::move(ctx), {}};
}

Result<PngHeader> header(spng_ctx* ctx) {
    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx, &ihdr)) return Result<PngHeader>::fail(spngError(rc));
    return {PngHeader{ihdr.width, ihdr.height, ihdr.bit_depth, ihdr.color_type}, {}};
}

// Decodes into the buffer that make(width, height) provides, of width × height × 4 bytes.
template <class Target, class Make, class Data>
Result<Target> decode(spng_ctx* ctx, const PngLimits& limits, Make make, Data data) {
    auto head = header(ctx);
    if (!head) return Result<Target>::fail(*head.error);
    // libspng checks each side; the pixel count is ours, and it comes before the buffer.
    if (std::uint64_t(head.value.width) * head.value.height > limits.maxPixels)
        return Result<Target>::fail("image exceeds the pixel count limit");
    size_t size = 0;
    if (int rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size)) return Result<Target>::fail(spngError(rc));
    if (size != std::size_t{head.value.width} * head.value.height * 4) return Result<Target>::fail(spngError(SPNG_EINTERNAL));
    Target target = make(static_cast<int>(head.value.width), static_cast<int>(head.value.height));
    if (int rc = spng_decode_image(ctx, data(target), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return Result<Target>::fail(spngError(rc));
    // The decoder stops when the pixels are complete; reading on to IEND is what checks
    // the last IDAT's CRC and the chunks after it, so a damaged tail is not taken as whole.
    if (int rc = spng_decode_chunks(ctx)) return Result<Target>::fail(spngError(rc));
    return {std::move(target), {}};
}

Result<Image> decodeImage(spng_ctx* ctx, const PngLimits& limits) {
    return decode<Image>(
        ctx, limits, [](int w, int h) { return Image(w, h); }, [](Image& image) { return image.pixels.data(); });
}

Result<Context> decoderOn(std::string_view bytes, const PngLimits& limits) {
    auto ctx = newDecoder(limits);
    if (ctx)
        if (int rc = spng_set_png_buffer(ctx.value.get(), bytes.data(), bytes.size()))
            return Result<Context>::fail(spngError(rc));
    return ctx;
}

Result<Context> decoderOn(std::FILE* file, const PngLimits& limits) {
    auto ctx = newDecoder(limits);
    if (ctx)
        if (int rc = spng_set_png_file(ctx.value.get(), file)) return Result<Context>::fail(spngError(rc));
    return ctx;
}

// The header read takes no size limits: refusing a size is the caller's decision, with
// its own wording.
const PngLimits kUnlimited{0xffffffffu >> 1, 0xffffffffu >> 1, ~std::uint64_t{0}};

}  // namespace

Result<PngHeader> readPngHeader(std::string_view bytes) {
    auto ctx = decoderOn(bytes, kUnlimited);
    if (!ctx) return Result<PngHeader>::fail(*ctx.error);
    return header(ctx.value.get());
}

Result<Image> decodePng(std::string_view bytes, const PngLimits& limits) {
    auto ctx = decoderOn(bytes, limits);
    if (!ctx) return Result<Image>::fail(*ctx.error);
    return decodeImage(ctx.value.get(), limits);
}

Result<RawImage> decodePngRaw(std::string_view bytes, const PngLimits& limits) {
    auto ctx = decoderOn(bytes, limits);
    if (!ctx) return Result<RawImage>::fail(*ctx.error);
    return decode<RawImage>(
        ctx.value.get(), limits,
        [](int w, int h) {
            // new[] without () leaves the bytes as they come: the decoder writes all of them.
            return RawImage{w, h, std::unique_ptr<std::uint8_t[]>(new std::uint8_t[std::size_t(w) * h * 4])};
        },
        [](RawImage& image) { return image.pixels.get(); });
}

Result<PngHeader> readPngHeader(std::FILE* file) {
    auto ctx = decoderOn(file, kUnlimited);
    if (!ctx) return Result<PngHeader>::fail(*ctx.error);
    return header(ctx.value.get());
}

Result<Image> decodePng(std::FILE* file, const PngLimits& limits) {
    auto ctx = decoderOn(file, limits);
    if (!ctx) return Result<Image>::fail(*ctx.error);
    return decodeImage(ctx.value.get(), limits);
}

DeflateSize deflateSizeFor(const Image& image) {
    // The filtered rows: one filter byte and four bytes per pixel each.
    const std::size_t data = static_cast<std::size_t>(image.height) * (1 + 4 * static_cast<std::size_t>(image.width));
    int windowBits = 9;
    while (windowBits < 15 && (std::size_t{1} << windowBits) < data) ++windowBits;
    return {windowBits, std::clamp(windowBits - 7, 1, 8)};
}

namespace {

// How hard the encoder looks for a small file.
enum class Effort { Small, Quick };

Result<std::string> encode(const Image& image, Effort effort) {
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return Result<std::string>::fail(spngError(SPNG_EMEM));
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(image.width);
    ihdr.height = static_cast<std::uint32_t>(image.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    const DeflateSize deflate = deflateSizeFor(image);
    int rc = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (!rc) rc = spng_set_option(ctx.get(), SPNG_IMG_WINDOW_BITS, deflate.windowBits);
    if (!rc) rc = spng_set_option(ctx.get(), SPNG_IMG_MEM_LEVEL, deflate.memLevel);
    if (!rc && effort == Effort::Quick) rc = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    if (!rc && effort == Effort::Quick) rc = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    if (!rc) rc = spng_set_ihdr(ctx.get(), &ihdr);
    if (!rc)
        rc = spng_encode_image(ctx.get(), image.pixels.data(), image.pixels.size(), SPNG_FMT_PNG,
                               SPNG_ENCODE_FINALIZE);
    if (rc) return Result<std::string>::fail(spngError(rc));
    size_t length = 0;
    int error = 0;
    std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(ctx.get(), &length, &error), &std::free);
    if (!buffer) return Result<std::string>::fail(spngError(error ? error : SPNG_EINTERNAL));
    return {std::string(static_cast<const char*>(buffer.get()), length), {}};
}

}  // namespace

Result<std::string> encodePng(const Image& image) { return encode(image, Effort::Small); }

Result<std::string> encodeQuickPng(const Image& image) { return encode(image, Effort::Quick); }

}  // namespace veltrane
