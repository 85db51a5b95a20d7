#include "gamebar/veltrane_app.h"

#include <gtest/gtest.h>

#include "gamebar/texts.h"
#include "gamebar/fake_ui.h"
#include "testing/temp_dir.h"

namespace veltrane::gamebar {
namespace {

using namespace fakes;

TEST(VeltraneAppTest, OnlyTheFirstActivationOfReticleBuildsAView) {
    struct Case {
        const char* name;
        void (*change)(ActivationArgs&);
        bool builds;
    };
    const Case cases[] = {
        {"widget launch", [](ActivationArgs&) {}, true},
        {"not a protocol activation", [](ActivationArgs& a) { a.isProtocol = false; }, false},
        {"scheme in capitals", [](ActivationArgs& a) { a.schemeName = "MS-GAMEBARWIDGET"; }, false},
        {"scheme with one capital", [](ActivationArgs& a) { a.schemeName = "ms-gamebarWidget"; }, false},
        {"longer scheme", [](ActivationArgs& a) { a.schemeName = "ms-gamebarwidgets"; }, false},
        {"shorter scheme", [](ActivationArgs& a) { a.schemeName = "ms-gamebar"; }, false},
        {"other scheme", [](ActivationArgs& a) { a.schemeName = "veltrane"; }, false},
        {"not widget arguments", [](ActivationArgs& a) { a.isWidgetActivation = false; }, false},
        {"other widget", [](ActivationArgs& a) { a.appExtensionId = "Settings"; }, false},
        {"widget id in lower case", [](ActivationArgs& a) { a.appExtensionId = "reticle"; }, false},
        {"longer widget id", [](ActivationArgs& a) { a.appExtensionId = "Reticle2"; }, false},
        {"empty widget id", [](ActivationArgs& a) { a.appExtensionId.clear(); }, false},
        {"repeat activation", [](ActivationArgs& a) { a.isLaunchActivation = false; }, false},
    };
    veltrane::testing::TempDir temp;
    auto files = makeSystemFileApi();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUi ui;
        ui.localFolder = temp.path();
        auto args = reticleLaunch();
        c.change(args);
        VeltraneApp app(ui, *files);
        app.onActivated(args);
        EXPECT_EQ(isReticleLaunch(args), c.builds);
        EXPECT_EQ(ui.window->content != nullptr, c.builds);
        EXPECT_EQ(ui.window->activations, c.builds ? 1 : 0);
        EXPECT_EQ(ui.frames.size(), c.builds ? 1u : 0u);
        EXPECT_EQ(ui.timers.size(), c.builds ? 1u : 0u);
        ui.window->close();
    }
}

TEST(VeltraneAppTest, FileActivationBuildsNothing) {
    FakeUi ui;
    auto files = makeSystemFileApi();
    ActivationArgs fileActivation;  // neither protocol nor widget arguments
    VeltraneApp(ui, *files).onActivated(fileActivation);
    EXPECT_EQ(ui.window->content, nullptr);
    EXPECT_EQ(ui.window->activations, 0);
}

TEST(VeltraneAppTest, PlainLaunchShowsOnlyTheInstructionText) {
    FakeUi ui;
    auto files = makeSystemFileApi();
    VeltraneApp(ui, *files).onLaunched();
    ASSERT_EQ(ui.textBlocks.size(), 1u);
    auto& text = *ui.textBlocks[0];
    EXPECT_EQ(ui.window->content, ui.textBlocks[0]);
    EXPECT_EQ(ui.window->activations, 1);
    EXPECT_EQ(text.text,
              "Нажмите Win + G → Меню виджетов → Велтрейн. В редакторе Veltrane.exe выберите режим Xbox Game Bar.");
    EXPECT_EQ(text.margin, (Thickness{24, 24, 24, 24}));
    EXPECT_EQ(text.wrapping, TextWrapping::Wrap);
    EXPECT_EQ(text.foreground, nullptr);
    EXPECT_TRUE(ui.timers.empty());
}

TEST(VeltraneAppTest, HintTextsAreExact) {
    EXPECT_EQ(hintText(false, true), "В редакторе выберите «Экран и вывод» → «Xbox Game Bar».");
    EXPECT_EQ(hintText(false, false), "В редакторе выберите «Экран и вывод» → «Xbox Game Bar».");
    EXPECT_EQ(hintText(true, true), "Закрепите виджет кнопкой 📌 и закройте Game Bar.");
    EXPECT_EQ(hintText(true, false), "Перетащите виджет в центр и закрепите его кнопкой 📌.");
}

}  // namespace
}  // namespace veltrane::gamebar
