#include "shell/actions.h"

#include <cstdint>

#include "shell/fault_point.h"
#include "shell/refresh.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/win32/text.h"

namespace veltrane {

void openEditor() {
    faultPoint("open-editor");
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", win32::WideArg(shell().app.editorURL).get(), nullptr,
                                           nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<std::uintptr_t>(result) <= 32) win32::failure(texts::kBrowserFailed);
}

void hotToggle() {
    if (const Status failed = toggle(shell().app)) {
        win32::failure(failed->text);
        return;
    }
    shell().beacon.stop();
    refresh();
}

void beacon() {
    shell().beacon.start(Beacon::Clock::now());
    refresh();
}

}  // namespace veltrane
