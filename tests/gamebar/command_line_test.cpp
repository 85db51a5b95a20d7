#include "gamebar/command_line.h"

#include <gtest/gtest.h>

namespace veltrane::gamebar {
namespace {

TEST(CommandLineTest, ArgumentsBecomeTheActivation) {
    struct Case {
        std::vector<std::string> arguments;
        LaunchRequest::Kind kind;
        bool isProtocol;
        std::string scheme;
        bool isWidget;
        std::string extension;
        bool isLaunch;
    };
    using K = LaunchRequest::Kind;
    const Case cases[] = {
        {{}, K::Launch, false, "", false, "", false},
        {{"ms-gamebarwidget://activate", "--extension", "Reticle", "--launch"}, K::Activate, true, "ms-gamebarwidget", true,
         "Reticle", true},
        {{"ms-gamebarwidget:"}, K::Activate, true, "ms-gamebarwidget", false, "", false},
        {{"MS-GameBarWidget://x", "--extension", "Reticle"}, K::Activate, true, "MS-GameBarWidget", true, "Reticle", false},
        {{"ms-gamebarwidget://x", "--extension"}, K::Activate, true, "ms-gamebarwidget", false, "", false},
        {{"C:\\frames\\reticle.bin"}, K::Activate, false, "", false, "", false},
        {{"reticle.bin", "--extension", "Reticle", "--launch"}, K::Activate, false, "", false, "", false},
        {{"1x:y"}, K::Activate, false, "", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        auto request = parseCommandLine(c.arguments);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.args.isProtocol, c.isProtocol);
        EXPECT_EQ(request.args.schemeName, c.scheme);
        EXPECT_EQ(request.args.isWidgetActivation, c.isWidget);
        EXPECT_EQ(request.args.appExtensionId, c.extension);
        EXPECT_EQ(request.args.isLaunchActivation, c.isLaunch);
    }
}

TEST(CommandLineTest, FlagsSetWhatTheWidgetObjectReports) {
    auto plain = parseCommandLine({"ms-gamebarwidget://a", "--extension", "Reticle", "--launch"});
    EXPECT_EQ(plain.host.displayMode, kDisplayModeForeground);
    EXPECT_EQ(plain.host.requestedOpacity, 1.0);
    EXPECT_FALSE(plain.host.centeringFails);

    auto pinned = parseCommandLine(
        {"ms-gamebarwidget://a", "--pinned", "--opacity", "0.5", "--centering-fails", "--extension", "Reticle", "--launch"});
    EXPECT_EQ(pinned.host.displayMode, kDisplayModePinnedOnly);
    EXPECT_EQ(pinned.host.requestedOpacity, 0.5);
    EXPECT_TRUE(pinned.host.centeringFails);
    EXPECT_TRUE(pinned.args.isLaunchActivation);
}

}  // namespace
}  // namespace veltrane::gamebar
