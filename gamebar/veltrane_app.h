#pragma once
// The application: a plain launch shows how to open the widget; a launch activation of the
// Game Bar widget "Reticle" builds one WidgetView. It holds no state of its own.
#include "gamebar/file_api.h"
#include "gamebar/platform.h"

namespace veltrane::gamebar {

inline constexpr std::string_view kWidgetScheme = "ms-gamebarwidget";
inline constexpr std::string_view kWidgetExtensionId = "Reticle";

// True for the first activation of the widget "Reticle" by Game Bar: a protocol activation
// with exactly the scheme "ms-gamebarwidget" (case-sensitive), widget arguments with the
// extension id exactly "Reticle", and IsLaunchActivation. A repeat activation of an open
// widget is not one.
bool isReticleLaunch(const ActivationArgs& args);

class VeltraneApp {
public:
    VeltraneApp(Ui& ui, FileApi& files) : ui_(ui), files_(files) {}
    // Throws PlatformError; the platform gets it as the result of the activation.
    void onLaunched();
    void onActivated(const ActivationArgs& args);

private:
    Ui& ui_;
    FileApi& files_;
};

}  // namespace veltrane::gamebar
