#pragma once
// The controller the player aims with, read from its event device (/dev/input/event*) without
// a grab (no EVIOCGRAB: the game and every other program keep receiving it) and without
// writing to it. The desktop's seat rules (udev's uaccess) give the player at the seat read
// access to a gamepad; outside such a session the device is root's and the input group's.
//
// Controllers are found through udev's links /dev/input/by-id/*-event-joystick, else through
// sysfs (/sys/class/input/event*/device/capabilities/key with BTN_GAMEPAD), the first in name
// order that opens. One that is not there is looked for again every kPadLookPeriod; one that
// goes away (ENODEV, or the end of a stand-in's stream) is closed and looked for likewise.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop/aim_poll.h"
#include "pad_events.h"
#include "unique_fd.h"

namespace veltrane {

// The event devices that are controllers under `root` ("/" on a real system), in the order
// they are tried.
std::vector<std::filesystem::path> padCandidates(const std::filesystem::path& root);

// What an open() that failed with `error` means for the player: gone (ENOENT, ENODEV, ENXIO),
// refused (EACCES, EPERM), or another failure.
DeviceState openFailure(int error);

class PadReader final : public AimReader {
public:
    PadReader(std::filesystem::path root, PadControl control, int threshold)
        : root_(std::move(root)), control_(control), threshold_(threshold) {}
    Result<AimSample> read(std::chrono::steady_clock::time_point now) override;
    // Without a controller, nothing until the next look.
    std::chrono::steady_clock::time_point due(std::chrono::steady_clock::time_point next) const override {
        return fd_ ? next : looks_.due(next);
    }
    // The device read now, "" while none is open.
    const std::string& device() const { return path_; }

private:
    AimSample look(std::chrono::steady_clock::time_point now);
    // Opens `path` and reads what it has; the sample of the failure when it cannot be used.
    AimSample open(const std::filesystem::path& path);
    // Reads what the device sent since the last period; the sample of the failure when it is
    // gone (ENODEV, the end of a stand-in's stream) or cannot be read.
    std::optional<AimSample> drain();
    void close(AimSample why, std::chrono::steady_clock::time_point now);

    std::filesystem::path root_;
    PadControl control_;
    int threshold_;
    UniqueFd fd_;
    std::string path_;
    PadDecoder decoder_;
    PadLooks looks_;
};

}  // namespace veltrane
