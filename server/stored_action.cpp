#include <mutex>

#include "model/state_file.h"
#include "server/app.h"

namespace veltrane {

Status toggle(App& app) {
    std::lock_guard lock(app.mu);
    State next = app.state;
    next.Visible = !next.Visible;
    if (Status error = saveState(app.path, next)) return error;
    app.state = std::move(next);
    return std::nullopt;
}

// The profile step places after the active one (round the list: after the last comes the
// first, before the first the last) becomes active, stored as the editor stores a click on it:
// saved, and under a new revision, so that an editor holding the old choice reads the new one
// before it writes.
Status stepProfile(App& app, std::int64_t step) {
    std::lock_guard lock(app.mu);
    if (app.state.Profiles.empty()) return std::nullopt;
    State next = app.state;
    const auto count = static_cast<std::int64_t>(next.Profiles.size());
    next.Active = ((next.Active + step) % count + count) % count;
    if (Status error = saveState(app.path, next)) return error;
    app.state = std::move(next);
    ++app.revision;
    return std::nullopt;
}

Status storeAction(App& app, Action action) {
    switch (action) {
        case Action::Toggle: return toggle(app);
        case Action::Beacon: return std::nullopt;
        case Action::NextProfile: return stepProfile(app, 1);
        case Action::PreviousProfile: return stepProfile(app, -1);
    }
    return std::nullopt;
}

}  // namespace veltrane
