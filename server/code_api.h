#pragma once
// The crosshair-code routes under "/api/code": a game's code made into a profile, and a
// profile made into a CS2 code. Both are stateless; they read only the chosen monitor's
// height, for the game's scaling.
//   POST "/api/code"      {"Code": "…"}    → 200 {"Profile": …, "Lost": ["…"]}
//                                             400 the reason the code is refused
//   POST "/api/code/cs2"  a profile         → 200 {"Code": "CS…", "Lost": ["…"]}
//                                             400 "Проверьте параметры"; 422 the reason
#include <string_view>

#include "server/app.h"
#include "server/http_message.h"

namespace veltrane {

// POST "/api/code": the code in the body made into a profile for the chosen monitor.
void importCode(App& app, const Request& request, Response& response);

// POST "/api/code/cs2": the profile in the body made into a CS2 code.
void exportCode(App& app, const Request& request, Response& response);

// The height of the chosen monitor: the display named by the state's Monitor, else the
// primary, else the first known; 1080 when none is known. Takes app.mu.
int chosenMonitorHeight(App& app);

}  // namespace veltrane
