#pragma once
// The crosshair-code routes under "/api/code": a code made into a profile, a profile made
// into a code of each kind, and Overwatch 2's values made into a profile. All are stateless;
// they read only the chosen monitor's height, for the game's scaling.
//   POST "/api/code"            {"Code": "…"}  → 200 {"Profile": …, "Lost": ["…"]}
//                                                 400 the reason the code is refused
//   POST "/api/code/cs2"        a profile       → 200 {"Code": "CS…", "Lost": ["…"]}
//   POST "/api/code/valorant"   a profile       → 200 {"Code": "0;P;…", "Lost": ["…"]}
//   POST "/api/code/veltrane"   a profile       → 200 {"Code": "VLT-…", "Lost": []}
//                                                 400 "Проверьте параметры"; 422 the reason
//   POST "/api/code/overwatch"  {"Type": "crosshairs", "Color": "#00FF00", "Thickness": 2,
//                                "Length": 10, "CenterGap": 5, "Opacity": 100,
//                                "OutlineOpacity": 0, "DotSize": 0, "DotOpacity": 0,
//                                "Scale": true}     → 200 {"Profile": …, "Lost": ["…"]}
//                                                 400 the reason the values are refused
#include <string_view>

#include "server/app.h"
#include "server/http_message.h"

namespace veltrane {

// POST "/api/code": the code in the body made into a profile for the chosen monitor.
void importCode(App& app, const Request& request, Response& response);

// POST "/api/code/cs2", "/api/code/valorant", "/api/code/veltrane": the profile in the body
// made into that code.
void exportCs2Code(App& app, const Request& request, Response& response);
void exportValorantCode(App& app, const Request& request, Response& response);
void exportVeltraneCode(App& app, const Request& request, Response& response);

// POST "/api/code/overwatch": Overwatch 2's reticle values made into a profile.
void importOverwatch(App& app, const Request& request, Response& response);

// The height of the chosen monitor: the display named by the state's Monitor, else the
// primary, else the first known; 1080 when none is known. Takes app.mu.
int chosenMonitorHeight(App& app);

}  // namespace veltrane
