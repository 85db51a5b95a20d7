// The controller on Linux without a controller: /dev/uinput is not available here, so the
// events of a gamepad are tables, and the reader runs against a stand-in — a named pipe
// under a test folder's dev/input/by-id, fed with struct input_event as the kernel sends them.
// A pipe answers no ioctl, so the reader takes it for a common pad (ABS_Z 0…255 for the left
// trigger), and the end of its writer stands for the unplugging (ENODEV on a real device).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "linux/pad_events.h"
#include "linux/pad_reader.h"
#include "testing/temp_dir.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::TempDir;

input_event event(unsigned type, unsigned code, int value) {
    input_event e{};
    e.type = static_cast<__u16>(type);
    e.code = static_cast<__u16>(code);
    e.value = value;
    return e;
}

// A capability mask with the given bits set, as EVIOCGBIT fills it.
template <std::size_t N>
std::array<unsigned char, N> mask(std::initializer_list<unsigned> bits) {
    std::array<unsigned char, N> out{};
    for (unsigned bit : bits) out[bit / 8] |= static_cast<unsigned char>(1U << (bit % 8));
    return out;
}

TEST(PadEvents, EachControlFromWhereTheDeviceHasIt) {
    const auto xbox = mask<ABS_MAX / 8 + 1>({ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X});
    const auto analogForm = mask<ABS_MAX / 8 + 1>({ABS_X, ABS_HAT2X, ABS_HAT2Y});
    const auto noAxes = mask<ABS_MAX / 8 + 1>({});
    const auto padKeys = mask<KEY_MAX / 8 + 1>({BTN_SOUTH, BTN_TL, BTN_TR, BTN_TL2, BTN_TR2});
    const auto fewKeys = mask<KEY_MAX / 8 + 1>({BTN_SOUTH});
    const struct {
        const char* what;
        PadControl control;
        std::optional<PadCapabilities> capabilities;
        std::optional<PadSource> source;
    } cases[] = {
        {"Xbox left trigger", PadControl::LeftTrigger, PadCapabilities{xbox, padKeys}, PadSource{EV_ABS, ABS_Z, 0, 1}},
        {"Xbox right trigger", PadControl::RightTrigger, PadCapabilities{xbox, padKeys}, PadSource{EV_ABS, ABS_RZ, 0, 1}},
        {"layout's analog left", PadControl::LeftTrigger, PadCapabilities{analogForm, padKeys},
         PadSource{EV_ABS, ABS_HAT2Y, 0, 1}},
        {"layout's analog right", PadControl::RightTrigger, PadCapabilities{analogForm, padKeys},
         PadSource{EV_ABS, ABS_HAT2X, 0, 1}},
        {"digital left trigger", PadControl::LeftTrigger, PadCapabilities{noAxes, padKeys}, PadSource{EV_KEY, BTN_TL2, 0, 1}},
        {"digital right trigger", PadControl::RightTrigger, PadCapabilities{noAxes, padKeys}, PadSource{EV_KEY, BTN_TR2, 0, 1}},
        {"left bumper", PadControl::LeftBumper, PadCapabilities{xbox, padKeys}, PadSource{EV_KEY, BTN_TL, 0, 1}},
        {"right bumper", PadControl::RightBumper, PadCapabilities{xbox, padKeys}, PadSource{EV_KEY, BTN_TR, 0, 1}},
        {"no trigger at all", PadControl::LeftTrigger, PadCapabilities{noAxes, fewKeys}, std::nullopt},
        {"no bumper", PadControl::RightBumper, PadCapabilities{xbox, fewKeys}, std::nullopt},
        {"a device that does not answer", PadControl::LeftTrigger, std::nullopt, PadSource{EV_ABS, ABS_Z, 0, 255}},
        {"one that does not answer, bumper", PadControl::RightBumper, std::nullopt, PadSource{EV_KEY, BTN_TR, 0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(padSource(c.control, c.capabilities), c.source) << c.what;

    input_absinfo tenBits{};
    tenBits.maximum = 1023;
    EXPECT_EQ(withRange({EV_ABS, ABS_Z, 0, 1}, tenBits), (PadSource{EV_ABS, ABS_Z, 0, 1023}));
    EXPECT_EQ(withRange({EV_ABS, ABS_Z, 0, 1}, std::nullopt), (PadSource{EV_ABS, ABS_Z, 0, 255}));
    EXPECT_EQ(withRange({EV_KEY, BTN_TL, 0, 1}, tenBits), (PadSource{EV_KEY, BTN_TL, 0, 1}));
}

// Event streams and what the control is after each: the threshold's edge, other controls'
// events, a bumper's repeat, and a SYN_DROPPED that ignores the rest until the state is read.
TEST(PadEvents, TheDecoderFollowsItsControlPastTheThreshold) {
    PadDecoder trigger({EV_ABS, ABS_Z, 0, 255}, 20, 0);
    const struct {
        input_event event;
        bool down;
    } steps[] = {
        {event(EV_ABS, ABS_Z, 50), false},   {event(EV_SYN, SYN_REPORT, 0), false},
        {event(EV_ABS, ABS_Z, 51), true},    {event(EV_ABS, ABS_RZ, 0), true},  // the other trigger
        {event(EV_KEY, BTN_TL2, 0), true},   {event(EV_ABS, ABS_X, -32768), true},
        {event(EV_ABS, ABS_Z, 255), true},   {event(EV_ABS, ABS_Z, 0), false},
        {event(EV_ABS, ABS_Z, 200), true},   {event(EV_SYN, SYN_DROPPED, 0), true},
        {event(EV_ABS, ABS_Z, 0), true},     // ignored until resync
    };
    for (const auto& step : steps) {
        trigger.take(step.event);
        EXPECT_EQ(trigger.down(), step.down) << step.event.type << ":" << step.event.code << "=" << step.event.value;
    }
    EXPECT_TRUE(trigger.lost());
    trigger.resync(10);
    EXPECT_FALSE(trigger.lost());
    EXPECT_FALSE(trigger.down());

    PadDecoder bumper({EV_KEY, BTN_TR, 0, 1}, 20, 1);
    EXPECT_TRUE(bumper.down()) << "held when the device was opened";
    for (const auto& [value, down] : {std::pair{2, true}, {0, false}, {1, true}}) {
        bumper.take(event(EV_KEY, BTN_TR, value));
        EXPECT_EQ(bumper.down(), down) << value;
    }
    bumper.take(event(EV_KEY, BTN_TL, 0));
    EXPECT_TRUE(bumper.down()) << "the other bumper";
}

TEST(PadReader, OpenFailuresMeanWhatThePlayerIsTold) {
    const std::pair<int, DeviceState> cases[] = {
        {ENOENT, DeviceState::Missing}, {ENODEV, DeviceState::Missing}, {ENXIO, DeviceState::Missing},
        {EACCES, DeviceState::Denied},  {EPERM, DeviceState::Denied},   {EIO, DeviceState::Failed},
        {EMFILE, DeviceState::Failed},
    };
    for (const auto& [error, state] : cases) EXPECT_EQ(openFailure(error), state) << error;
}

// udev's links first, in name order; without them, sysfs's event devices that have BTN_GAMEPAD.
TEST(PadReader, ControllersAreFoundThroughUdevsLinksElseSysfs) {
    TempDir root;
    EXPECT_TRUE(padCandidates(root.path()).empty());
    const fs::path classes = root / "sys/class/input";
    const auto device = [&](const char* event, const char* keys) {
        fs::create_directories(classes / event / "device/capabilities");
        std::ofstream(classes / event / "device/capabilities/key") << keys << "\n";
    };
    // BTN_GAMEPAD is 0x130 = 304: bit 48 of the fifth 64-bit word from the right.
    device("event3", "fffffffe 0 0 0 0");          // a keyboard's keys
    device("event5", "10000 0 0 0 0 0");            // bit 16 of that word
    device("event6", "1");                          // too short to have it
    device("event9", "not hex");
    device("event8", "1000000000000 0 0 0 0");     // a gamepad
    EXPECT_EQ(padCandidates(root.path()), (std::vector<fs::path>{root / "dev/input/event8"}));
    const fs::path byId = root / "dev/input/by-id";
    fs::create_directories(byId);
    for (const char* name : {"usb-Pad_B-event-joystick", "usb-Pad_A-event-joystick", "usb-Pad_A-joystick",
                             "usb-Keyboard-event-kbd"})
        std::ofstream(byId / name) << "";
    EXPECT_EQ(padCandidates(root.path()),
              (std::vector<fs::path>{byId / "usb-Pad_A-event-joystick", byId / "usb-Pad_B-event-joystick"}));
}

// The reader against a named pipe standing in for the event device.
class PadStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "dev/input/by-id");
        ASSERT_EQ(mkfifo(path().c_str(), 0600), 0) << std::strerror(errno);
    }
    void TearDown() override { closeWriter(); }
    fs::path path() const { return root_ / "dev/input/by-id/usb-Stand_In-event-joystick"; }
    // The writer first: a pipe without one reads as ended.
    void openWriter() {
        writer_ = ::open(path().c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(writer_, 0) << std::strerror(errno);
    }
    void closeWriter() {
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
    }
    void send(std::initializer_list<input_event> events) {
        for (const input_event& e : events) ASSERT_EQ(::write(writer_, &e, sizeof e), static_cast<ssize_t>(sizeof e));
    }
    AimSample read(PadReader& reader, Clock::time_point at) {
        Result<AimSample> sample = reader.read(at);
        EXPECT_TRUE(sample);
        return sample.value;
    }

    TempDir root_;
    int writer_ = -1;
};

TEST_F(PadStandIn, TheTriggerPastItsThresholdIsHeldAndAnUnpluggedPadIsLookedForAgain) {
    const auto start = Clock::now();
    PadReader reader(root_.path(), PadControl::LeftTrigger, 20);
    // Nothing there yet: missing, and not looked for again before the look period has passed.
    fs::remove(path());
    EXPECT_EQ(read(reader, start).state, DeviceState::Missing);
    ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
    openWriter();
    EXPECT_EQ(read(reader, start + kPadLookPeriod / 2).state, DeviceState::Missing) << "looked for too soon";
    const auto found = start + kPadLookPeriod;
    EXPECT_EQ(read(reader, found), (AimSample{DeviceState::Present, false, {}}));
    EXPECT_EQ(reader.device(), path().string());
    const struct {
        std::vector<input_event> events;
        bool down;
    } periods[] = {
        {{event(EV_ABS, ABS_Z, 50), event(EV_SYN, SYN_REPORT, 0)}, false},
        {{event(EV_ABS, ABS_Z, 51), event(EV_SYN, SYN_REPORT, 0)}, true},
        {{}, true},  // nothing new: still held
        {{event(EV_ABS, ABS_RZ, 255), event(EV_KEY, BTN_TR, 1), event(EV_SYN, SYN_REPORT, 0)}, true},
        // Pressed and let go within one period: the last value counts.
        {{event(EV_ABS, ABS_Z, 0), event(EV_ABS, ABS_Z, 255), event(EV_ABS, ABS_Z, 3)}, false},
    };
    auto now = found;
    for (const auto& period : periods) {
        for (const input_event& e : period.events) send({e});
        now += std::chrono::milliseconds(8);
        EXPECT_EQ(read(reader, now), (AimSample{DeviceState::Present, period.down, {}}));
    }
    // Unplugged while held: missing at once, and not down.
    send({event(EV_ABS, ABS_Z, 255)});
    closeWriter();
    now += std::chrono::milliseconds(8);
    EXPECT_EQ(read(reader, now), (AimSample{DeviceState::Missing, false, {}}));
    EXPECT_EQ(reader.device(), "");
    // Plugged in again: found at the next look, with no restart.
    openWriter();
    EXPECT_EQ(read(reader, now + std::chrono::milliseconds(8)).state, DeviceState::Missing);
    EXPECT_EQ(read(reader, now + kPadLookPeriod).state, DeviceState::Present);
    send({event(EV_ABS, ABS_Z, 128)});
    EXPECT_EQ(read(reader, now + kPadLookPeriod + std::chrono::milliseconds(8)).down, true);
}

TEST_F(PadStandIn, ABumperAndADeviceThatIsNoControllerFile) {
    openWriter();
    const auto now = Clock::now();
    PadReader bumper(root_.path(), PadControl::RightBumper, 20);
    EXPECT_EQ(read(bumper, now), (AimSample{DeviceState::Present, false, {}}));
    send({event(EV_ABS, ABS_Z, 255), event(EV_KEY, BTN_TL, 1)});
    EXPECT_FALSE(read(bumper, now + std::chrono::milliseconds(8)).down) << "the trigger and the other bumper";
    send({event(EV_KEY, BTN_TR, 1)});
    EXPECT_TRUE(read(bumper, now + std::chrono::milliseconds(16)).down);
    // A link to a folder opens but cannot be read as a device: a failure, with the system's words.
    TempDir other;
    fs::create_directories(other / "dev/input/by-id/usb-Odd-event-joystick");
    PadReader odd(other.path(), PadControl::LeftTrigger, 20);
    const AimSample failed = read(odd, now);
    EXPECT_EQ(failed.state, DeviceState::Failed);
    EXPECT_EQ(failed.detail, (other / "dev/input/by-id/usb-Odd-event-joystick").string() + ": Is a directory");
    EXPECT_EQ(odd.device(), "");
}

}  // namespace
}  // namespace veltrane
