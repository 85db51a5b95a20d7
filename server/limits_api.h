#pragma once
// GET "/api/limits": the program's own rules for the editor's page, so the page keeps no
// copy of them — the keys a combination can end with (browser code → name), the combinations
// refused as hotkeys with their reasons, the default combinations, the bounds of every profile
// field, the forms, the most profiles, rules and name lengths, and the upload limits.
#include "server/app.h"
#include "server/http_message.h"

namespace veltrane {

void readLimits(App& app, const Request& request, Response& response);

}  // namespace veltrane
