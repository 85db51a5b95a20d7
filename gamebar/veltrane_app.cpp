#include "gamebar/veltrane_app.h"

#include "gamebar/texts.h"
#include "gamebar/widget_view.h"

namespace veltrane::gamebar {

namespace {

constexpr Thickness kInstructionMargin{24, 24, 24, 24};

}  // namespace

bool isReticleLaunch(const ActivationArgs& args) {
    return args.isProtocol && args.schemeName == kWidgetScheme && args.isWidgetActivation &&
           args.appExtensionId == kWidgetExtensionId && args.isLaunchActivation;
}

void VeltraneApp::onLaunched() {
    auto text = ui_.createTextBlock();
    text->setText(std::string(kInstructionText));
    text->setMargin(kInstructionMargin);
    text->setTextWrapping(TextWrapping::Wrap);
    auto window = ui_.currentWindow();
    window->setContent(text);
    window->activate();
}

void VeltraneApp::onActivated(const ActivationArgs& args) {
    if (!isReticleLaunch(args)) return;
    // The window's Closed handler keeps the view alive from here on.
    std::make_shared<WidgetView>(ui_, files_)->start(args);
}

}  // namespace veltrane::gamebar
