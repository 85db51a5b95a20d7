#include "gamebar/widget_view.h"

#include <gtest/gtest.h>

#include "gamebar/frame_format.h"
#include "gamebar/texts.h"
#include "gamebar/fake_ui.h"
#include "gamebar/frame_files.h"
#include "testing/temp_dir.h"

namespace veltrane::gamebar {
namespace {

namespace fs = std::filesystem;
using namespace fakes;
using veltrane::testing::spit;
using veltrane::testing::TempDir;

class WidgetViewTest : public ::testing::Test {
protected:
    WidgetViewTest() { ui.localFolder = temp.path(); }

    std::shared_ptr<WidgetView> startView() {
        auto view = std::make_shared<WidgetView>(ui, files);
        view->start(reticleLaunch());
        return view;
    }
    fs::path framePath() const { return temp / "reticle.bin"; }
    void writeFrame(const std::string& bytes, int atSecond) {
        spit(framePath(), bytes);
        fs::last_write_time(framePath(), fixedTime(atSecond));
    }
    // As the main program writes it: a new file renamed over the old one.
    void replaceFrame(const std::string& bytes, int atSecond) {
        spit(temp / "reticle-1.tmp", bytes);
        fs::rename(temp / "reticle-1.tmp", framePath());
        fs::last_write_time(framePath(), fixedTime(atSecond));
    }
    FakeImage& image() { return *ui.images.at(0); }
    FakeTextBlock& hint() { return *ui.textBlocks.at(0); }
    // The hint's first line, the one that follows the view's state.
    std::string mainHint() { return hint().text.substr(0, hint().text.find('\n')); }
    FakeTimer& timer() { return *ui.timers.at(0); }

    TempDir temp;
    std::unique_ptr<FileApi> systemFiles = makeSystemFileApi();
    CountingFileApi files{*systemFiles};
    FakeUi ui;
};

TEST_F(WidgetViewTest, StartBuildsTransparentTreeAndStartsTimerAndCentring) {
    auto view = startView();

    ASSERT_EQ(ui.frames.size(), 1u);
    ASSERT_EQ(ui.grids.size(), 1u);
    auto& frame = *ui.frames[0];
    auto& grid = *ui.grids[0];
    EXPECT_EQ(ui.window->content, ui.frames[0]);
    EXPECT_EQ(frame.content, ui.grids[0]);
    // Nothing in the view takes the pointer: a click over the widget belongs to the game.
    EXPECT_FALSE(frame.hitTestVisible);
    EXPECT_FALSE(grid.hitTestVisible);
    EXPECT_EQ(grid.children, (std::vector<std::shared_ptr<UIElement>>{ui.images[0], ui.textBlocks[0]}));

    EXPECT_EQ(image().horizontal, HorizontalAlignment::Center);
    EXPECT_EQ(image().vertical, VerticalAlignment::Center);
    EXPECT_FALSE(image().hitTestVisible);
    EXPECT_EQ(hint().horizontal, HorizontalAlignment::Center);
    EXPECT_EQ(hint().vertical, VerticalAlignment::Bottom);
    EXPECT_EQ(hint().wrapping, TextWrapping::Wrap);
    EXPECT_EQ(hint().margin, (Thickness{12, 0, 12, 8}));
    ASSERT_TRUE(hint().foreground);
    EXPECT_EQ(hint().foreground->color, (Color{255, 240, 255, 242}));

    EXPECT_EQ(ui.widgetWindow, ui.window.get());
    EXPECT_EQ(ui.widgetFrame, ui.frames[0].get());
    EXPECT_EQ(ui.widgetArgs.appExtensionId, "Reticle");
    EXPECT_EQ(view->framePath(), framePath());
    EXPECT_EQ(timer().interval.count(), 2'000'000);
    EXPECT_TRUE(timer().running);
    EXPECT_EQ(ui.window->activations, 1);
    EXPECT_EQ(ui.widget->pending.size(), 1u);
    // The first poll ran before the window showed, and the frame's folder is watched.
    EXPECT_EQ(files.stamps, 1);
    EXPECT_TRUE(view->watching());
    EXPECT_EQ(ui.watch->folder, temp.path());
    EXPECT_EQ(mainHint(), kHintNoFrame);
}

TEST_F(WidgetViewTest, FirstFrameIsInPlaceWhenTheWindowShows) {
    writeFrame(frameFile(2, 2), 1);
    auto view = startView();
    ASSERT_TRUE(image().source);
    EXPECT_EQ(image().width, 2.0);
    EXPECT_EQ(mainHint(), kHintPinAndClose);
}

TEST_F(WidgetViewTest, PollFollowsTheFileThroughItsStates) {
    auto view = startView();
    EXPECT_FALSE(view->hasFrame());
    EXPECT_EQ(image().source, nullptr);
    EXPECT_EQ(mainHint(), kHintNoFrame);

    // A frame: its pixel block lands in the bitmap unchanged.
    std::string bytes = frameFile(3, 2, 7);
    writeFrame(bytes, 10);
    timer().fire();
    ASSERT_TRUE(image().source);
    EXPECT_EQ(image().source->width, 3u);
    EXPECT_EQ(image().source->height, 2u);
    EXPECT_EQ(std::string(image().source->pixels.begin(), image().source->pixels.end()), bytes.substr(12));
    EXPECT_TRUE(image().source->invalidated);
    EXPECT_TRUE(view->hasFrame());
    EXPECT_EQ(view->frameWidth(), 3u);
    EXPECT_EQ(view->frameHeight(), 2u);
    ASSERT_TRUE(view->shownStamp());
    EXPECT_EQ(view->shownStamp()->size, 36u);
    EXPECT_NE(view->shownStamp()->lastWrite, FileTime{});
    EXPECT_EQ(image().width, 3.0);
    EXPECT_EQ(image().height, 2.0);
    EXPECT_EQ(mainHint(), kHintPinAndClose);
    EXPECT_EQ(files.openNow, 0);

    // Unchanged file: its stamp at each poll, the file is not opened.
    auto shown = image().source;
    int stamps = files.stamps;
    int opens = files.opens;
    timer().fire();
    timer().fire();
    EXPECT_EQ(files.stamps, stamps + 2);
    EXPECT_EQ(files.opens, opens);
    EXPECT_EQ(image().source, shown);

    // The empty frame: nothing shown, yet a frame counts as loaded; the size stays.
    writeFrame(frameFile(0, 0), 11);
    timer().fire();
    EXPECT_EQ(image().source, nullptr);
    EXPECT_TRUE(view->hasFrame());
    EXPECT_EQ(view->frameWidth(), 0u);
    EXPECT_EQ(image().width, 3.0);
    EXPECT_EQ(image().height, 2.0);
    EXPECT_EQ(mainHint(), kHintPinAndClose);

    // An earlier time is a change as well.
    writeFrame(frameFile(4, 4, 9), 5);
    timer().fire();
    ASSERT_TRUE(image().source);
    EXPECT_EQ(image().source->width, 4u);

    // Deleted while shown: cleared, and the no-frame hint.
    fs::remove(framePath());
    timer().fire();
    EXPECT_EQ(image().source, nullptr);
    EXPECT_FALSE(view->hasFrame());
    EXPECT_FALSE(view->shownStamp());
    EXPECT_EQ(mainHint(), kHintNoFrame);
    EXPECT_EQ(files.openNow, 0);
}

// NTFS keeps last-write times on a clock of 1 to 15.6 ms: an aim press and its release can
// write two frames that carry the same time and size. The second one must still show.
TEST_F(WidgetViewTest, FramesReplacedWithinOneTimeTickAllShow) {
    replaceFrame(frameFile(2, 2, 1), 7);
    auto view = startView();
    ASSERT_TRUE(image().source);
    EXPECT_EQ(image().source->pixels.at(0), 1);

    for (int seed : {2, 3}) {
        SCOPED_TRACE(seed);
        replaceFrame(frameFile(2, 2, seed), 7);
        timer().fire();
        ASSERT_TRUE(image().source);
        EXPECT_EQ(image().source->pixels.at(0), seed);
    }
    EXPECT_EQ(files.openNow, 0);
}

TEST_F(WidgetViewTest, FolderChangeShowsTheNewFrameBeforeTheTimer) {
    replaceFrame(frameFile(2, 2, 1), 7);
    auto view = startView();
    ASSERT_TRUE(view->watching());
    ASSERT_TRUE(ui.watch->alive);
    EXPECT_EQ(image().source->pixels.at(0), 1);

    replaceFrame(frameFile(2, 2, 4), 7);
    ui.reportFolderChange();
    ASSERT_TRUE(image().source);
    EXPECT_EQ(image().source->pixels.at(0), 4);

    // A change that left the frame file as it was (the writer's temporary file) opens nothing.
    int stamps = files.stamps;
    int opens = files.opens;
    ui.reportFolderChange();
    EXPECT_EQ(files.stamps, stamps + 1);
    EXPECT_EQ(files.opens, opens);
    EXPECT_EQ(image().source->pixels.at(0), 4);

    fs::remove(framePath());
    ui.reportFolderChange();
    EXPECT_EQ(image().source, nullptr);
    EXPECT_EQ(mainHint(), kHintNoFrame);
    EXPECT_EQ(files.openNow, 0);
}

TEST_F(WidgetViewTest, WithoutAFolderWatchTheTimerAloneFollowsTheFile) {
    ui.watchFails = true;
    auto view = startView();
    EXPECT_FALSE(view->watching());
    EXPECT_TRUE(timer().running);
    EXPECT_EQ(ui.window->activations, 1);

    replaceFrame(frameFile(2, 2, 6), 7);
    timer().fire();
    ASSERT_TRUE(image().source);
    EXPECT_EQ(image().source->pixels.at(0), 6);
}

TEST_F(WidgetViewTest, FramesAtTheSizeLimitAndWithExtraBytesAreAccepted) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"512 square", frameFile(512, 512), 512, 512},
        {"512 wide", frameFile(512, 1), 512, 1},
        {"512 high", frameFile(2, 512), 2, 512},
        {"extra bytes after the pixels", frameFile(2, 2) + "trailing", 2, 2},
    };
    auto view = startView();
    int second = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFrame(c.bytes, ++second);
        timer().fire();
        ASSERT_TRUE(image().source);
        EXPECT_EQ(image().source->width, c.width);
        EXPECT_EQ(image().source->height, c.height);
        EXPECT_EQ(std::string(image().source->pixels.begin(), image().source->pixels.end()),
                  c.bytes.substr(12, std::size_t{c.width} * c.height * 4));
    }
}

TEST_F(WidgetViewTest, RejectedFileKeepsThePictureAndIsRetriedAtEveryPoll) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"wrong magic", frameFile(2, 2, 1, "PXL2")},
        {"lower-case magic", frameFile(2, 2, 1, "pxl1")},
        {"513 wide", frameFile(513, 1)},
        {"513 high", frameFile(1, 513)},
        {"width 0, height 5", frameFile(0, 5)},
        {"width 5, height 0", frameFile(5, 0)},
        {"pixel block one byte short", frameFile(2, 2).substr(0, 12 + 15)},
        {"header only", frameFile(2, 2).substr(0, 12)},
        {"header one byte short", frameFile(0, 0).substr(0, 11)},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUi caseUi;
        caseUi.localFolder = temp.path();
        CountingFileApi caseFiles{*systemFiles};
        writeFrame(frameFile(2, 2, 5), 1);
        auto view = std::make_shared<WidgetView>(caseUi, caseFiles);
        view->start(reticleLaunch());
        auto& caseImage = *caseUi.images[0];
        auto& caseHint = *caseUi.textBlocks[0];
        auto shown = caseImage.source;
        ASSERT_TRUE(shown);
        auto loadedAt = view->shownStamp();
        ASSERT_TRUE(loadedAt);

        writeFrame(c.bytes, 2);
        // Nothing of the view changes, not even the opacity or the hint.
        caseUi.widget->opacity = 0.25;
        caseUi.widget->displayMode = 1;
        for (int poll = 1; poll <= 3; ++poll) {
            int opens = caseFiles.opens;
            caseUi.timers[0]->fire();
            EXPECT_EQ(caseFiles.opens, opens + 1);
        }
        EXPECT_EQ(caseImage.source, shown);
        EXPECT_EQ(caseImage.opacity, 1.0);
        EXPECT_EQ(caseHint.visibility, Visibility::Visible);
        EXPECT_EQ(view->shownStamp(), loadedAt);
        EXPECT_EQ(caseFiles.openNow, 0);

        // Once the writer replaces it with a good file, it loads.
        writeFrame(frameFile(2, 2, 9), 2);
        caseUi.timers[0]->fire();
        EXPECT_NE(caseImage.source, shown);
        EXPECT_EQ(caseImage.opacity, 0.25);
        caseUi.window->close();
    }
}

TEST_F(WidgetViewTest, BitmapWithTooSmallBufferIsRejected) {
    ui.bitmapCapacityShortBy = 1;
    writeFrame(frameFile(2, 2), 1);
    auto view = startView();
    EXPECT_EQ(image().source, nullptr);
    EXPECT_FALSE(view->hasFrame());
    EXPECT_EQ(files.openNow, 0);
    ui.bitmapCapacityShortBy = 0;
    timer().fire();
    EXPECT_TRUE(image().source);
}

TEST_F(WidgetViewTest, PlatformErrorInTickClearsTheImageAndReloadsNextTick) {
    writeFrame(frameFile(2, 2), 1);
    auto view = startView();
    ASSERT_TRUE(image().source);
    auto loadedAt = view->shownStamp();
    ASSERT_TRUE(loadedAt);

    ui.widget->opacityFails = true;
    timer().fire();
    EXPECT_EQ(image().source, nullptr);
    EXPECT_FALSE(view->hasFrame());
    EXPECT_FALSE(view->shownStamp());
    EXPECT_TRUE(timer().running);
    EXPECT_EQ(files.openNow, 0);

    // The same file, but no stamp recorded: it is loaded again.
    ui.widget->opacityFails = false;
    int opens = files.opens;
    int reads = files.reads;
    timer().fire();
    EXPECT_EQ(files.opens, opens + 1);
    EXPECT_EQ(files.reads, reads + 2);
    EXPECT_TRUE(image().source);
    EXPECT_TRUE(view->hasFrame());
    EXPECT_EQ(view->shownStamp(), loadedAt);

    // A failing bitmap creation takes the same road, with the file closed.
    writeFrame(frameFile(4, 4), 2);
    ui.bitmapFails = true;
    timer().fire();
    EXPECT_EQ(image().source, nullptr);
    EXPECT_FALSE(view->hasFrame());
    EXPECT_EQ(files.openNow, 0);
}

TEST_F(WidgetViewTest, PlatformErrorInFirstPollFailsTheStart) {
    writeFrame(frameFile(2, 2), 1);
    ui.bitmapFails = true;
    auto view = std::make_shared<WidgetView>(ui, files);
    try {
        view->start(reticleLaunch());
        FAIL() << "start succeeded";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.code(), kInjected);
    }
    EXPECT_EQ(ui.window->activations, 0);
    EXPECT_FALSE(timer().running);
}

TEST_F(WidgetViewTest, ImageIsSizedToOnePhysicalPixelPerFramePixel) {
    struct Case {
        double scale;
        std::uint32_t side;
        double viewPixels;
    };
    const Case cases[] = {{1.0, 64, 64.0}, {1.25, 45, 36.0}, {1.5, 45, 30.0}, {2.0, 45, 22.5}, {1.5, 4, 4 / 1.5}};
    int second = 0;
    auto view = startView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        ui.scale = c.scale;
        writeFrame(frameFile(c.side, 2), ++second);
        timer().fire();
        EXPECT_DOUBLE_EQ(image().width, c.viewPixels);
        EXPECT_DOUBLE_EQ(image().height, 2 / c.scale);
    }
    // A scale change alone resizes at the next poll, the file being unchanged.
    ui.scale = 1.0;
    timer().fire();
    EXPECT_EQ(image().width, 4.0);
}

TEST_F(WidgetViewTest, HintAndOpacityFollowTheWidget) {
    struct Case {
        std::int32_t displayMode;
        double opacity;
        Visibility hint;
    };
    const Case cases[] = {{0, 1.0, Visibility::Visible}, {1, 0.4, Visibility::Collapsed}, {2, 0.0, Visibility::Collapsed},
                          {0, 0.75, Visibility::Visible}};
    writeFrame(frameFile(2, 2), 1);
    auto view = startView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displayMode);
        ui.widget->displayMode = c.displayMode;
        ui.widget->opacity = c.opacity;
        timer().fire();
        EXPECT_EQ(hint().visibility, c.hint);
        EXPECT_EQ(image().opacity, c.opacity);
        EXPECT_EQ(mainHint(), kHintPinAndClose);
    }
}

TEST_F(WidgetViewTest, HintTellsHowToTurnOnClickThroughAndAboutTheFirstWinGAfterARestart) {
    const std::string restart =
        "После перезагрузки Windows прицел появится, только когда вы один раз откроете Game Bar (Win + G).";
    const std::string clickThrough =
        "Чтобы щелчки проходили сквозь виджет в игру, включите для закреплённых виджетов «Щелчок насквозь» "
        "(Click-through) в Game Bar.";
    const std::string pin = "Закрепите виджет кнопкой 📌 и закройте Game Bar.";
    const std::string noFrame = "В редакторе выберите «Экран и вывод» → «Xbox Game Bar».";
    struct Case {
        bool frame;
        bool clickThrough;
        std::string text;
    };
    const Case cases[] = {
        {true, false, pin + "\n" + clickThrough + "\n" + restart},
        {true, true, pin + "\n" + restart},
        {false, false, noFrame + "\n" + clickThrough + "\n" + restart},
        {false, true, noFrame + "\n" + restart},
    };
    auto view = startView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.frame)
            writeFrame(frameFile(2, 2), 1);
        else
            fs::remove(framePath());
        // The switch is read at every poll: the player turns it on while the widget runs.
        ui.widget->clickThrough = c.clickThrough;
        timer().fire();
        EXPECT_EQ(hint().text, c.text);
    }
}

TEST_F(WidgetViewTest, FailedCentringChangesTheHintAfterTheNextPoll) {
    writeFrame(frameFile(2, 2), 1);
    auto view = startView();
    ui.widget->completeCentering(false);
    EXPECT_FALSE(view->centered());
    EXPECT_EQ(mainHint(), kHintPinAndClose);
    timer().fire();
    EXPECT_EQ(mainHint(), kHintDragToCenter);

    // Without a frame file the no-frame text wins, centred or not.
    fs::remove(framePath());
    timer().fire();
    EXPECT_EQ(mainHint(), kHintNoFrame);
}

TEST_F(WidgetViewTest, CentringOutcomes) {
    auto succeeded = startView();
    ui.widget->completeCentering(true);
    EXPECT_TRUE(succeeded->centered());

    FakeUi refusingUi;
    refusingUi.localFolder = temp.path();
    refusingUi.widget->requestFails = true;
    auto refused = std::make_shared<WidgetView>(refusingUi, files);
    refused->start(reticleLaunch());
    EXPECT_FALSE(refused->centered());
    refusingUi.window->close();
}

TEST_F(WidgetViewTest, CentringRequestKeepsTheViewAliveUntilItCompletes) {
    std::weak_ptr<WidgetView> weak = startView();
    ui.window->close();
    EXPECT_FALSE(weak.expired());
    ui.widget->completeCentering(false);
    EXPECT_TRUE(weak.expired());
}

TEST_F(WidgetViewTest, ClosingTheWindowStopsTheTimerAndReleasesTheView) {
    std::weak_ptr<WidgetView> weak = startView();
    ui.widget->completeCentering(true);
    ASSERT_FALSE(weak.expired());
    long widgetOwners = ui.widget.use_count();

    ui.window->close();
    EXPECT_FALSE(timer().running);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(ui.widget.use_count(), widgetOwners - 1);

    // A tick that was already due finds no view and does nothing.
    int stamps = files.stamps;
    timer().running = true;
    timer().fire();
    EXPECT_EQ(files.stamps, stamps);
    // So does a folder change, and the watch has ended.
    EXPECT_FALSE(ui.watch->alive);
    ui.watch->changed();
    EXPECT_EQ(files.stamps, stamps);
}

TEST_F(WidgetViewTest, ClosedHandlerThatCannotStopTheTimerKeepsTheWidget) {
    auto view = startView();
    long widgetOwners = ui.widget.use_count();
    timer().stopFails = true;
    EXPECT_THROW(ui.window->close(), PlatformError);
    EXPECT_EQ(ui.widget.use_count(), widgetOwners);
}

}  // namespace
}  // namespace veltrane::gamebar
