#pragma once
// Frame files as the main program writes them, and a file api that counts what the widget
// asks of the real one.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "gamebar/file_api.h"

namespace veltrane::gamebar::fakes {

inline void appendLittleEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

// "PXL1", width, height, then width × height pixels whose bytes count up from seed.
inline std::string frameFile(std::uint32_t width, std::uint32_t height, std::uint8_t seed = 1, std::string magic = "PXL1") {
    std::string bytes = magic;
    appendLittleEndian32(bytes, width);
    appendLittleEndian32(bytes, height);
    for (std::size_t i = 0; i < std::size_t{width} * height * 4; ++i) bytes.push_back(static_cast<char>(seed + i));
    return bytes;
}

// A last-write time n seconds after a fixed moment, so that tests never depend on the
// clock's or the file system's resolution.
inline std::filesystem::file_time_type fixedTime(int seconds) {
    static const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    return base + std::chrono::seconds(seconds);
}

class CountingFileApi final : public FileApi {
public:
    explicit CountingFileApi(FileApi& inner) : inner_(inner) {}
    Outcome<FileHandle> openShared(const std::filesystem::path& path) override {
        ++opens;
        auto opened = inner_.openShared(path);
        if (opened) ++openNow;
        return opened;
    }
    Outcome<FileStamp> stampOf(const std::filesystem::path& path) override {
        ++stamps;
        return inner_.stampOf(path);
    }
    Outcome<std::uint32_t> read(FileHandle file, std::span<std::uint8_t> into) override {
        ++reads;
        return inner_.read(file, into);
    }
    void close(FileHandle file) override {
        --openNow;
        inner_.close(file);
    }
    int stamps = 0;
    int opens = 0;
    int reads = 0;
    int openNow = 0;

private:
    FileApi& inner_;
};

}  // namespace veltrane::gamebar::fakes
