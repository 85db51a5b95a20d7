#include "gamebar/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace veltrane::gamebar {

namespace {

// The scheme of "scheme:rest" as written (no case folding: the activation check is
// case-sensitive), or empty when the text is no URI.
std::string uriScheme(const std::string& text) {
    auto colon = text.find(':');
    if (colon == std::string::npos || colon < 2) return {};  // "C:\..." is a drive, not a scheme
    auto isSchemeChar = [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; };
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return {};
    if (!std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), isSchemeChar)) return {};
    return text.substr(0, colon);
}

void readFlags(const std::vector<std::string>& arguments, LaunchRequest& request) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const auto& flag = arguments[i];
        bool hasValue = i + 1 < arguments.size();
        if (flag == "--extension" && hasValue) {
            request.args.isWidgetActivation = true;
            request.args.appExtensionId = arguments[++i];
        } else if (flag == "--launch") {
            request.args.isLaunchActivation = true;
        } else if (flag == "--pinned") {
            request.host.displayMode = kDisplayModePinnedOnly;
        } else if (flag == "--opacity" && hasValue) {
            request.host.requestedOpacity = std::strtod(arguments[++i].c_str(), nullptr);
        } else if (flag == "--click-through") {
            request.host.clickThroughEnabled = true;
        } else if (flag == "--centering-fails") {
            request.host.centeringFails = true;
        }
    }
}

}  // namespace

LaunchRequest parseCommandLine(const std::vector<std::string>& arguments) {
    LaunchRequest request;
    if (arguments.empty()) return request;
    request.kind = LaunchRequest::Kind::Activate;
    request.args.schemeName = uriScheme(arguments.front());
    request.args.isProtocol = !request.args.schemeName.empty();
    if (request.args.isProtocol) readFlags(arguments, request);
    return request;
}

}  // namespace veltrane::gamebar
