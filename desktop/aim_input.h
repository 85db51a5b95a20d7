#pragma once
// The aiming input whatever device it comes from: a mouse button, a keyboard key or a
// controller's trigger or bumper, as the settings choose it, and what each sample of it
// means. Both programs' pollers read their device with one system call per period (the
// hosts' part) and hand the sample here; what counts as held, what a device that is gone
// means and what the player is told are decided once, in this file.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "desktop/aim_button.h"
#include "model/settings.h"

namespace veltrane {

enum class AimDevice { Mouse, Key, Pad };
enum class PadControl { LeftTrigger, RightTrigger, LeftBumper, RightBumper };

// What the poller reads.
struct AimInput {
    AimDevice device = AimDevice::Mouse;
    int button = 3;                         // Mouse: aimButtonNumber's numbering
    ButtonSide side = ButtonSide::Logical;  // Mouse
    unsigned key = 0;                       // Key: a virtual-key code of aimKeys()
    PadControl pad = PadControl::LeftTrigger;
    int threshold = 20;                     // Pad triggers: % of the travel past which it is held
    bool operator==(const AimInput&) const = default;
};

// The input that valid settings name (the aiming mode decides whether it is read at all).
AimInput aimInput(const Settings& settings);

// A controller that is not found is looked for again this often: a slot or a device folder
// that is empty costs more to ask about than one that answers, and a player who plugs one in
// waits at most this long.
inline constexpr std::chrono::milliseconds kPadLookPeriod{1000};

// Whether a device is there to be read. Mice and keyboards always are (the poller ends with
// the system's connection); a controller can be missing, refused to this user, or fail.
enum class DeviceState { Present, Missing, Denied, Failed };

// One reading of the device: whether the input is down, and the system's words when the
// device cannot be read (a path and an error, shown after a Russian sentence).
struct AimSample {
    DeviceState state = DeviceState::Present;
    bool down = false;
    std::string detail;
    bool operator==(const AimSample&) const = default;
};

// A trigger's position within its range counts as held at `threshold` % of the travel and
// past it. A device that reports no range (maximum <= minimum) is held at any value above
// its minimum.
bool triggerHeld(int value, int minimum, int maximum, int threshold);

// When a controller that is not there is looked for again, and what stands until then: a
// look at most every kPadLookPeriod, the absence it found (or the reason the last one went)
// reported in between, and the poller left asleep until the next look.
class PadLooks {
public:
    // Whether the controller is to be looked for at `now`; if so, the next look is a period on.
    bool lookNow(std::chrono::steady_clock::time_point now) {
        if (now < next_) return false;
        next_ = now + kPadLookPeriod;
        return true;
    }
    // The controller went at `now`, for `why`: looked for again a period later.
    void lost(AimSample why, std::chrono::steady_clock::time_point now) {
        absent_ = std::move(why);
        next_ = now + kPadLookPeriod;
    }
    void found(AimSample absence) { absent_ = std::move(absence); }
    const AimSample& absent() const { return absent_; }
    // The next reading's time while no controller is read: not before the next look.
    std::chrono::steady_clock::time_point due(std::chrono::steady_clock::time_point next) const {
        return std::max(next, next_);
    }

private:
    std::chrono::steady_clock::time_point next_{};
    AimSample absent_{DeviceState::Missing, false, {}};
};

// The samples as the poller takes them: reports the first, then each once, at the first that
// differs from the last reported (a device that is not present is never down). The first is
// reported too, so that a controller found present is known to have been there.
class AimSampler {
public:
    std::optional<AimSample> sample(AimSample now);

private:
    std::optional<AimSample> last_;
};

// What the device's samples mean for the crosshair and the warning line: held only while a
// present device has it down; the warning for a device that is not there, which tells a
// controller unplugged since polling began from one never found.
class AimDeviceWatch {
public:
    // Polling starts anew (settings changed, the device's meaning changed).
    void restart() { *this = AimDeviceWatch(); }
    // Takes a reported sample; whether held() or warning() changed.
    bool take(const AimSample& sample);
    bool held() const { return held_; }
    const std::string& warning() const { return warning_; }

private:
    bool held_ = false;
    bool seen_ = false;  // the device was present since polling began
    std::string warning_;
};

}  // namespace veltrane
