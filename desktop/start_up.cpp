#include "desktop/start_up.h"

#include <utility>

#include "model/settings_file.h"
#include "model/state_file.h"

namespace veltrane {

Status loadFiles(App& app, const std::filesystem::path& state, const std::filesystem::path& settings) {
    app.path = state;
    app.images.setStateFile(app.path);
    Result<State> read = readState(app.path);
    if (!read) return read.error;
    app.state = std::move(read.value);
    app.player.path = settings;
    SettingsRead player = readSettings(app.player.path, app.player.host.system);
    app.player.value = std::move(player.settings);
    app.player.fileWarning = std::move(player.warning);
    return std::nullopt;
}

}  // namespace veltrane
