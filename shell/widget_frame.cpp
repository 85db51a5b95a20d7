#include "shell/widget_frame.h"

#include "model/files.h"

namespace veltrane {
namespace {

void putLittleEndian32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string buildWidgetFrame(const Image* frame) {
    const std::uint32_t width = frame ? static_cast<std::uint32_t>(frame->width) : 0;
    const std::uint32_t height = frame ? static_cast<std::uint32_t>(frame->height) : 0;
    std::string bytes(kFrameHeaderSize + std::size_t{width} * height * 4, '\0');
    bytes.replace(0, 4, "PXL1");
    putLittleEndian32(bytes, 4, width);
    putLittleEndian32(bytes, 8, height);
    if (frame) premultiplyToBgra(*frame, reinterpret_cast<std::uint8_t*>(bytes.data() + kFrameHeaderSize));
    return bytes;
}

Status writeWidgetFrame(const std::filesystem::path& path, const Image* frame) {
    const std::string bytes = buildWidgetFrame(frame);
    auto created = TempFile::create(path.parent_path(), "reticle-", ".tmp");
    if (!created) return created.error;
    // From here the temporary name goes away with `temp` on every way out.
    TempFile temp = std::move(created.value);
    const Status written = temp.write(bytes);
    const Status closed = temp.close();
    if (written) return written;
    if (closed) return closed;
    return temp.renameTo(path);
}

}  // namespace veltrane
