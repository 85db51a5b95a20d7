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

Status storeAction(App& app, Action action) {
    switch (action) {
        case Action::Toggle: return toggle(app);
        case Action::Beacon: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace veltrane
