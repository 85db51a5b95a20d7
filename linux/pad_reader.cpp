#include "pad_reader.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace veltrane {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> sortedEntries(const fs::path& folder, const auto& keep) {
    std::vector<fs::path> out;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (keep(it->path())) out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// Whether a sysfs key capability mask ("30000 0 0 0 0 ..." — hexadecimal words of the
// machine's long, the highest first) has the bit.
bool capabilityBit(const std::string& mask, unsigned bit) {
    std::istringstream words(mask);
    std::vector<std::string> hex;
    for (std::string word; words >> word;) hex.push_back(word);
    constexpr unsigned kWordBits = sizeof(long) * 8;
    const std::size_t index = bit / kWordBits;
    if (index >= hex.size()) return false;
    const unsigned long word = std::stoul(hex[hex.size() - 1 - index], nullptr, 16);
    return ((word >> (bit % kWordBits)) & 1UL) != 0;
}

bool sysfsGamepad(const fs::path& event) {
    std::ifstream file(event / "device" / "capabilities" / "key");
    std::string mask;
    std::getline(file, mask);
    try {
        return capabilityBit(mask, BTN_GAMEPAD);
    } catch (const std::exception&) {
        return false;  // not a mask: not a controller this program can tell
    }
}

std::string systemWords(const fs::path& path, int error) { return path.string() + ": " + std::strerror(error); }

template <std::size_t N>
std::optional<std::array<unsigned char, N>> bits(int fd, unsigned type) {
    std::array<unsigned char, N> mask{};
    if (ioctl(fd, EVIOCGBIT(type, mask.size()), mask.data()) < 0) return std::nullopt;
    return mask;
}

std::optional<input_absinfo> absInfo(int fd, unsigned code) {
    input_absinfo info{};
    if (ioctl(fd, EVIOCGABS(code), &info) < 0) return std::nullopt;
    return info;
}

// The control's value now, from the device's own state; `fallback` where it does not answer.
int currentValue(int fd, const PadSource& source, int fallback) {
    if (source.type == EV_ABS) {
        const std::optional<input_absinfo> info = absInfo(fd, source.code);
        return info ? info->value : fallback;
    }
    std::array<unsigned char, KEY_MAX / 8 + 1> keys{};
    if (ioctl(fd, EVIOCGKEY(keys.size()), keys.data()) < 0) return fallback;
    return (keys[source.code / 8] >> (source.code % 8)) & 1;
}

}  // namespace

std::vector<fs::path> padCandidates(const fs::path& root) {
    std::vector<fs::path> found = sortedEntries(root / "dev/input/by-id", [](const fs::path& p) {
        return p.filename().string().ends_with("-event-joystick");
    });
    if (!found.empty()) return found;
    for (const fs::path& event : sortedEntries(root / "sys/class/input", [](const fs::path& p) {
             return p.filename().string().starts_with("event") && sysfsGamepad(p);
         }))
        found.push_back(root / "dev/input" / event.filename());
    return found;
}

DeviceState openFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO: return DeviceState::Missing;
        case EACCES:
        case EPERM: return DeviceState::Denied;
        default: return DeviceState::Failed;
    }
}

Result<AimSample> PadReader::read(std::chrono::steady_clock::time_point now) {
    if (fd_)
        if (std::optional<AimSample> failed = drain()) close(std::move(*failed), now);
    if (!fd_) return {look(now), std::nullopt};
    return {AimSample{DeviceState::Present, decoder_.down(), {}}, std::nullopt};
}

void PadReader::close(AimSample why, std::chrono::steady_clock::time_point now) {
    fd_.reset();
    path_.clear();
    looks_.lost(std::move(why), now);
}

AimSample PadReader::look(std::chrono::steady_clock::time_point now) {
    if (!looks_.lookNow(now)) return looks_.absent();
    // A refusal says more than a device that is missing, and a failure more than both.
    AimSample worst{DeviceState::Missing, false, {}};
    for (const fs::path& candidate : padCandidates(root_)) {
        AimSample sample = open(candidate);
        if (sample.state == DeviceState::Present) return sample;
        if (static_cast<int>(sample.state) > static_cast<int>(worst.state)) worst = std::move(sample);
    }
    looks_.found(std::move(worst));
    return looks_.absent();
}

AimSample PadReader::open(const fs::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return {openFailure(errno), false, systemWords(path, errno)};
    // A device that does not answer the queries (a stand-in) is taken for a common pad.
    std::optional<PadCapabilities> capabilities;
    const auto axes = bits<ABS_MAX / 8 + 1>(fd.get(), EV_ABS);
    const auto keys = bits<KEY_MAX / 8 + 1>(fd.get(), EV_KEY);
    if (axes && keys) capabilities = PadCapabilities{*axes, *keys};
    const std::optional<PadSource> source = padSource(control_, capabilities);
    if (!source) return {DeviceState::Missing, false, {}};
    const PadSource ranged = withRange(*source, capabilities ? absInfo(fd.get(), source->code) : std::nullopt);
    decoder_ = PadDecoder(ranged, threshold_, currentValue(fd.get(), ranged, ranged.minimum));
    fd_ = std::move(fd);
    path_ = path.string();
    if (std::optional<AimSample> failed = drain()) {
        fd_.reset();
        path_.clear();
        return std::move(*failed);
    }
    return {DeviceState::Present, decoder_.down(), {}};
}

std::optional<AimSample> PadReader::drain() {
    std::array<input_event, 64> events;
    for (;;) {
        const ssize_t got = ::read(fd_.get(), events.data(), sizeof events);
        // The end of a stand-in's stream: its writer is gone, as an unplugged device is.
        if (got == 0) return AimSample{DeviceState::Missing, false, {}};
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;
            if (errno == ENODEV) return AimSample{DeviceState::Missing, false, {}};  // unplugged
            return AimSample{DeviceState::Failed, false, systemWords(path_, errno)};
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) / sizeof(input_event); ++i) decoder_.take(events[i]);
    }
    if (decoder_.lost()) decoder_.resync(currentValue(fd_.get(), decoder_.source(), decoder_.value()));
    return std::nullopt;
}

}  // namespace veltrane
