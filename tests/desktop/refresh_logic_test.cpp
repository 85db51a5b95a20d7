// The refresh decisions against a recording stand-in for the window and the frame file.
#include "desktop/refresh_logic.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>
#include <string>
#include <vector>


namespace veltrane {
namespace {

TEST(FramePlacement, CentresOnMonitorPlusOffset) {
    const Display second{"B", 1281, 1025, false, -1281, -7};
    EXPECT_EQ(frameCentre(second, 0, 0), (ScreenPoint{-1281 + 640, -7 + 512}));
    EXPECT_EQ(frameCentre(second, 4096, -4096), (ScreenPoint{-641 + 4096, 505 - 4096}));
    EXPECT_EQ(frameCentre(Display{}, 3, -5), (ScreenPoint{3, -5})) << "no monitor";
}

TEST(FramePlacement, OriginCoversTheFrameAroundTheCentre) {
    // 5 wide at 100 covers 98..102; 4 wide covers 98..101.
    EXPECT_EQ(frameOrigin({100, 100}, 5, 5), (WindowOrigin{98, 98}));
    EXPECT_EQ(frameOrigin({100, 100}, 4, 4), (WindowOrigin{98, 98}));
    EXPECT_EQ(frameOrigin({-3, 0}, 94, 2), (WindowOrigin{-50, -1}));
}

TEST(DrawError, RenderErrorComesFirstWithOneSpace) {
    EXPECT_EQ(joinDrawError(std::nullopt, ""), "");
    EXPECT_EQ(joinDrawError(std::nullopt, "m"), "m");
    EXPECT_EQ(joinDrawError(std::string("r"), ""), "r ");
    EXPECT_EQ(joinDrawError(std::string("r"), "m"), "r m");
}

TEST(DrawError, CaughtFaultsBecomeTheWarningLine) {
    const auto text = [](auto thrown) { return faultText(std::make_exception_ptr(thrown)); };
    EXPECT_EQ(text(std::bad_alloc()), "Недостаточно памяти.");
    EXPECT_EQ(text(std::out_of_range("vector::_M_range_check")), "Внутренняя ошибка: vector::_M_range_check");
    EXPECT_EQ(text(std::filesystem::filesystem_error("cannot remove", std::make_error_code(std::errc::io_error))),
              std::string("Внутренняя ошибка: ") +
                  std::filesystem::filesystem_error("cannot remove", std::make_error_code(std::errc::io_error)).what());
    EXPECT_EQ(text(42), "Внутренняя ошибка.") << "not a std::exception";
}

TEST(Beacon, LastsFiveSecondsAndExpiresOnce) {
    using namespace std::chrono_literals;
    const auto t0 = Beacon::Clock::now();
    Beacon beacon;
    EXPECT_FALSE(beacon.on(t0));
    EXPECT_FALSE(beacon.expire(t0 + 1h));
    beacon.start(t0);
    EXPECT_TRUE(beacon.on(t0 + 4999ms));
    EXPECT_FALSE(beacon.on(t0 + 5s));
    EXPECT_FALSE(beacon.expire(t0 + 5s)) << "ends strictly after";
    EXPECT_TRUE(beacon.expire(t0 + 5s + 1ns));
    EXPECT_FALSE(beacon.expire(t0 + 6s));
    beacon.start(t0);
    beacon.start(t0 + 3s);
    EXPECT_TRUE(beacon.on(t0 + 7s)) << "a second start restarts the five seconds";
    beacon.stop();
    EXPECT_FALSE(beacon.on(t0 + 7s));
}

TEST(Beacon, TimeLeftRoundsUpToWholeMilliseconds) {
    using namespace std::chrono_literals;
    const auto t0 = Beacon::Clock::now();
    Beacon beacon;
    EXPECT_EQ(beacon.left(t0), std::nullopt) << "never started";
    beacon.start(t0);
    EXPECT_EQ(beacon.left(t0), 5000ms);
    EXPECT_EQ(beacon.left(t0 + 4999ms + 1ns), 1ms) << "a deadline before the end would find it still on";
    EXPECT_EQ(beacon.left(t0 + 5s), std::nullopt);
    beacon.start(t0);
    beacon.stop();
    EXPECT_EQ(beacon.left(t0), std::nullopt);
}

TEST(NextRefresh, TheEarliestDueChangeOrNone) {
    using namespace std::chrono_literals;
    using Due = std::optional<std::chrono::milliseconds>;
    struct Case {
        const char* name;
        Due live;
        Due highlight;
        bool widgetFailed;
        Due expected;
    };
    const Case cases[] = {
        {"idle: nothing due, no wake-up", std::nullopt, std::nullopt, false, std::nullopt},
        {"a live frame alone", 2000ms, std::nullopt, false, 2000ms},
        {"the highlight alone", std::nullopt, 4321ms, false, 4321ms},
        {"the frame file's next try alone", std::nullopt, std::nullopt, true, 500ms},
        {"the live frame ends first", 120ms, 4000ms, true, 120ms},
        {"the highlight ends first", 1900ms, 7ms, false, 7ms},
        {"the next try comes first", 2000ms, 4000ms, true, 500ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextRefresh(c.live, c.highlight, c.widgetFailed, 500ms), c.expected) << c.name;
    }
}

// Records what a refresh asked of the world; answers from queues set up by the test.
class FakeOutput : public RefreshOutput {
public:
    Result<Image> raster(bool highlight, const Profile& profile) override {
        calls.push_back(std::string("raster ") + (highlight ? "highlight " : "") + profile.Name);
        if (!rasterErrors.empty()) {
            auto error = rasterErrors.front();
            rasterErrors.pop_front();
            return Result<Image>::fail(error);
        }
        Image frame(4, 4);
        frame.pixels[0] = static_cast<std::uint8_t>(++renders);
        return {frame, {}};
    }
    void hide() override { calls.push_back("hide"); }
    Status writeFrame(const Image* frame) override {
        calls.push_back(frame ? "write " + std::to_string(frame->pixels[0]) : "write empty");
        return next(writeResults);
    }
    Status deleteFrame() override {
        calls.push_back("delete");
        return next(deleteResults);
    }
    Status compose(const Image& frame, ScreenPoint centre) override {
        calls.push_back("compose " + std::to_string(frame.pixels[0]) + " at " + std::to_string(centre.x) + "," +
                        std::to_string(centre.y));
        return next(composeResults);
    }
    void showOnTop() override { calls.push_back("show"); }

    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    std::deque<std::string> rasterErrors;
    std::deque<Status> writeResults, deleteResults, composeResults;
    int renders = 0;

private:
    static Status next(std::deque<Status>& results) {
        if (results.empty()) return {};
        Status status = results.front();
        results.pop_front();
        return status;
    }
};

using Calls = std::vector<std::string>;

State twoProfiles() {
    State state;
    state.Version = 1;
    state.Visible = true;
    Profile a;
    a.Name = "A";
    Profile b;
    b.Name = "B";
    state.Profiles = {a, b};
    return state;
}

const Display kScreen{"S", 1280, 1024, true, 0, 0};

TEST(RefreshCycle, RendersOnlyWhenProfileOrHighlightChanges) {
    FakeOutput out;
    RefreshCycle cycle;
    State state = twoProfiles();
    EXPECT_EQ(cycle.run(state, kScreen, false, out), "");
    EXPECT_EQ(out.take(), (Calls{"raster A", "delete", "compose 1 at 640,512", "show"}));

    EXPECT_EQ(cycle.run(state, kScreen, false, out), "");
    EXPECT_EQ(out.take(), (Calls{"compose 1 at 640,512", "show"})) << "same profile, no render, no delete";

    state.Profiles[0].Opacity = 50;
    cycle.run(state, kScreen, false, out);
    EXPECT_EQ(out.take()[0], "raster A") << "any field counts";

    cycle.run(state, kScreen, true, out);
    EXPECT_EQ(out.take()[0], "raster highlight A");

    state.Active = 1;
    state.X = -40;
    state.Y = 12;
    cycle.run(state, kScreen, true, out);
    EXPECT_EQ(out.take(), (Calls{"raster highlight B", "compose 4 at 600,524", "show"}));
}

// Aiming with another profile: the frame for the next press is rendered once, ahead, so the
// press and the release each only compose a kept frame, and neither pushes the other out.
TEST(RefreshCycle, APreparedFrameShowsWithoutARender) {
    FakeOutput out;
    RefreshCycle cycle;
    State state = twoProfiles();
    cycle.run(state, kScreen, false, out);
    cycle.prepare(state.Profiles[1], out);
    EXPECT_EQ(out.take(), (Calls{"raster A", "delete", "compose 1 at 640,512", "show", "raster B"}));
    cycle.prepare(state.Profiles[1], out);
    EXPECT_EQ(out.take(), Calls{}) << "kept already";
    for (int round = 0; round < 3; ++round) {
        state.Active = 1;  // pressed
        cycle.run(state, kScreen, false, out);
        cycle.prepare(state.Profiles[0], out);
        EXPECT_EQ(out.take(), (Calls{"compose 2 at 640,512", "show"})) << round;
        state.Active = 0;  // released
        cycle.run(state, kScreen, false, out);
        cycle.prepare(state.Profiles[1], out);
        EXPECT_EQ(out.take(), (Calls{"compose 1 at 640,512", "show"})) << round;
    }
    // The highlight of the one on screen takes the place of the older frame, not of the one shown.
    cycle.run(state, kScreen, true, out);
    EXPECT_EQ(out.take(), (Calls{"raster highlight A", "compose 3 at 640,512", "show"}));
    cycle.run(state, kScreen, false, out);
    EXPECT_EQ(out.take(), (Calls{"compose 1 at 640,512", "show"}));
    // A prepared render that fails keeps nothing and says nothing: the refresh that shows the
    // profile renders it and reports.
    state.Profiles[1].Name = "B2";
    out.rasterErrors = {"нет памяти"};
    cycle.prepare(state.Profiles[1], out);
    state.Active = 1;
    EXPECT_EQ(cycle.run(state, kScreen, false, out), "");
    EXPECT_EQ(out.take(), (Calls{"raster B2", "raster B2", "compose 4 at 640,512", "show"}));
}

TEST(RefreshCycle, HiddenShowsNothingAndKeepsTheFrame) {
    FakeOutput out;
    RefreshCycle cycle;
    State state = twoProfiles();
    cycle.run(state, kScreen, false, out);
    out.take();
    state.Visible = false;
    EXPECT_EQ(cycle.run(state, kScreen, false, out), "");
    EXPECT_EQ(out.take(), (Calls{"hide"}));
    state.Visible = true;
    cycle.run(state, kScreen, false, out);
    EXPECT_EQ(out.take(), (Calls{"compose 1 at 640,512", "show"})) << "the cached frame is reused";
    state.Visible = false;
    cycle.run(state, kScreen, true, out);
    EXPECT_EQ(out.take(), (Calls{"raster highlight A", "compose 2 at 640,512", "show"})) << "highlight shows it";
}

TEST(RefreshCycle, RenderErrorLeadsTheWarningAndIsRetried) {
    FakeOutput out;
    RefreshCycle cycle;
    const State state = twoProfiles();
    out.rasterErrors = {"файл изображения не найден"};
    EXPECT_EQ(cycle.run(state, kScreen, false, out), "файл изображения не найден ");
    EXPECT_EQ(out.take(), (Calls{"raster A", "delete", "hide"}));
    out.composeResults = {Error{"boom"}};
    EXPECT_EQ(cycle.run(state, kScreen, false, out), "Ошибка вывода прицела: boom");
    EXPECT_EQ(out.take(), (Calls{"raster A", "compose 1 at 640,512"})) << "no show after a failed compose";
}

TEST(RefreshCycle, OverlayDeletesAStaleFrameFileUntilItIsGone) {
    FakeOutput out;
    RefreshCycle cycle;
    State state = twoProfiles();
    state.Visible = false;
    out.deleteResults = {Error{"занято"}, Error{"занято"}};
    EXPECT_EQ(cycle.run(state, kScreen, false, out), "Не удалось очистить виджет: занято");
    EXPECT_TRUE(cycle.frameWritten());
    state.Visible = true;
    out.composeResults = {Error{"GetDC"}};
    EXPECT_EQ(cycle.run(state, kScreen, false, out), "Ошибка вывода прицела: GetDC") << "replaces the cleanup text";
    out.deleteResults = {Error{"нет файла", true}};
    EXPECT_EQ(cycle.run(state, kScreen, false, out), "") << "a missing file counts as deleted";
    EXPECT_FALSE(cycle.frameWritten());
    out.take();
    cycle.run(state, kScreen, false, out);
    EXPECT_EQ(out.take(), (Calls{"compose 1 at 640,512", "show"}));
}

TEST(RefreshCycle, GameBarWritesTheFrameOrTheEmptyFrame) {
    FakeOutput out;
    RefreshCycle cycle;
    State state = twoProfiles();
    state.GameBar = true;
    out.writeResults = {Error{"The system cannot find the path specified.", true}};
    EXPECT_EQ(cycle.run(state, kScreen, false, out), "Установите виджет и откройте «Велтрейн» из меню Win + G.");
    EXPECT_EQ(out.take(), (Calls{"raster A", "hide", "write 1"}));
    EXPECT_TRUE(cycle.widgetFailed());

    out.writeResults = {Error{"Access is denied."}};
    EXPECT_EQ(cycle.run(state, kScreen, false, out), "Не удалось обновить виджет: Access is denied.");
    EXPECT_TRUE(cycle.widgetFailed());

    EXPECT_EQ(cycle.run(state, kScreen, false, out), "");
    EXPECT_FALSE(cycle.widgetFailed());
    EXPECT_TRUE(cycle.frameWritten());

    state.Visible = false;
    out.take();
    cycle.run(state, kScreen, false, out);
    EXPECT_EQ(out.take(), (Calls{"hide", "write empty"})) << "hidden writes the empty frame, no delete";

    state.GameBar = false;
    cycle.run(state, kScreen, false, out);
    EXPECT_EQ(out.take(), (Calls{"delete", "hide"})) << "back to the overlay deletes the file";
    EXPECT_FALSE(cycle.widgetFailed());
    EXPECT_FALSE(cycle.frameWritten());
}

}  // namespace
}  // namespace veltrane
