#include "desktop/refresh_logic.h"

#include <algorithm>
#include <new>

#include "desktop/texts.h"

namespace veltrane {

ScreenPoint frameCentre(const Display& display, std::int64_t offsetX, std::int64_t offsetY) {
    return {display.Left + display.Width / 2 + offsetX, display.Top + display.Height / 2 + offsetY};
}

WindowOrigin frameOrigin(ScreenPoint centre, int width, int height) {
    return {static_cast<std::int32_t>(centre.x - width / 2), static_cast<std::int32_t>(centre.y - height / 2)};
}

std::string joinDrawError(const std::optional<std::string>& renderError, const std::string& message) {
    return renderError ? *renderError + " " + message : message;
}

std::string faultText(std::exception_ptr fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const std::bad_alloc&) {
        return texts::kOutOfMemory;
    } catch (const std::exception& error) {
        return texts::kInternalError + std::string(": ") + error.what();
    } catch (...) {
        return std::string(texts::kInternalError) + ".";
    }
}

std::optional<std::chrono::milliseconds> Beacon::left(Clock::time_point now) const {
    if (!on(now)) return std::nullopt;
    return std::chrono::ceil<std::chrono::milliseconds>(until_ - now);
}

std::optional<std::chrono::milliseconds> nextRefresh(std::optional<std::chrono::milliseconds> liveLeft,
                                                     std::optional<std::chrono::milliseconds> highlightLeft,
                                                     bool widgetFailed, std::chrono::milliseconds retry) {
    std::optional<std::chrono::milliseconds> next;
    for (const auto& due : {liveLeft, highlightLeft, widgetFailed ? std::optional(retry) : std::nullopt}) {
        if (due && (!next || *due < *next)) next = due;
    }
    return next;
}

bool Beacon::expire(Clock::time_point now) {
    if (until_ == Clock::time_point{} || now <= until_) return false;
    until_ = {};
    return true;
}

std::string RefreshCycle::run(const State& state, const Display& display, bool highlight, RefreshOutput& output) {
    std::optional<std::string> renderError;
    const Image* image = picture(state, highlight, output, renderError);
    const std::string message = state.GameBar
        ? toGameBar(image, output)
        : toOverlay(image, frameCentre(display, state.X, state.Y), output);
    return joinDrawError(renderError, message);
}

const Image* RefreshCycle::picture(const State& state, bool highlight, RefreshOutput& output,
                                   std::optional<std::string>& renderError) {
    if (!state.Visible && !highlight) return nullptr;
    const Profile& profile = state.Profiles.at(static_cast<std::size_t>(state.Active));
    if (const Image* image = kept(profile, highlight)) return image;
    Result<Image> rendered = output.raster(highlight, profile);
    if (!rendered) {
        renderError = rendered.error->text;  // a failed render is tried again at the next refresh
        return nullptr;
    }
    return keep(profile, highlight, std::move(rendered.value));
}

// The prepared frame goes behind the one on screen, which stays the latest used: the next
// frame rendered pushes out neither of them but the older of the two.
void RefreshCycle::prepare(const Profile& profile, RefreshOutput& output) {
    const auto same = [&](const Rendered& r) { return !r.highlight && r.profile == profile; };
    if (std::any_of(rendered_.begin(), rendered_.end(), same)) return;
    Result<Image> rendered = output.raster(false, profile);
    if (!rendered) return;
    if (rendered_.size() >= kKeptFrames) rendered_.pop_back();
    rendered_.push_back({profile, false, std::move(rendered.value)});
}

const Image* RefreshCycle::kept(const Profile& profile, bool highlight) {
    for (auto it = rendered_.begin(); it != rendered_.end(); ++it) {
        if (it->highlight != highlight || it->profile != profile) continue;
        rendered_.splice(rendered_.begin(), rendered_, it);
        return &rendered_.front().image;
    }
    return nullptr;
}

const Image* RefreshCycle::keep(const Profile& profile, bool highlight, Image image) {
    rendered_.push_front({profile, highlight, std::move(image)});
    while (rendered_.size() > kKeptFrames) rendered_.pop_back();
    return &rendered_.front().image;
}

std::string RefreshCycle::toGameBar(const Image* image, RefreshOutput& output) {
    output.hide();
    const Status written = output.writeFrame(image);
    widgetFailed_ = written.has_value();
    if (!written) {
        frameWritten_ = true;
        return {};
    }
    return written->notFound ? texts::kWidgetMissing : texts::kWidgetFailed + written->text;
}

std::string RefreshCycle::toOverlay(const Image* image, ScreenPoint centre, RefreshOutput& output) {
    widgetFailed_ = false;
    std::string message;
    if (frameWritten_) {
        const Status removed = output.deleteFrame();
        if (!removed || removed->notFound) frameWritten_ = false;
        else message = texts::kWidgetCleanup + removed->text;
    }
    if (!image) {
        output.hide();
        return message;
    }
    if (const Status composed = output.compose(*image, centre)) return texts::kOutputFailed + composed->text;
    output.showOnTop();
    return message;
}

}  // namespace veltrane
