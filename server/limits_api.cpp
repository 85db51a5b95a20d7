#include "server/limits_api.h"

#include <string>

#include "images/limits.h"
#include "model/aim_keys.h"
#include "model/forms.h"
#include "model/hotkey.h"
#include "model/hotkey_refusal.h"
#include "model/json_writer.h"
#include "model/profile_limits.h"
#include "model/settings.h"
#include "server/front.h"
#include "server/limits.h"

namespace veltrane {
namespace {

// {"Low":…,"High":…}
auto range(Range bounds) {
    return [bounds](std::string& out) { ObjectWriter(out).field("Low", bounds.low).field("High", bounds.high); };
}

auto forms(std::vector<std::string_view> words) {
    return [words = std::move(words)](std::string& out) { writeArray(out, words); };
}

void writeRanges(std::string& out) {
    const auto offset = static_cast<double>(kMaxOffset);
    ObjectWriter(out)
        .with("ArmLength", range(kArmLength))
        .with("ArmWidth", range(kArmWidth))
        .with("ArmGap", range(kArmGap))
        .with("LayerSize", range(kLayerSize))
        .with("LayerWidth", range(kLayerWidth))
        .with("Angle", range(kAngle))
        .with("Outline", range(kOutline))
        .with("Opacity", range(kOpacity))
        .with("ImageSize", range({static_cast<double>(kMinImageSize), static_cast<double>(kMaxImageSize)}))
        .with("Anchor", range(kAnchor))
        .with("Offset", range({-offset, offset}));
}

void writeUpload(std::string& out) {
    ObjectWriter(out)
        .field("Bytes", kUploadLimit)
        .field("Side", kMaxImportSide)
        .field("Pixels", kMaxImportPixels);
}

// The factory combinations of the program's system by the actions' keys: {"Toggle": "Ctrl+Alt+F8", …},
// "" for none.
void writeDefaultKeys(std::string& out, std::string_view system) {
    const HotkeyTexts factory = factoryHotkeyTexts(system);
    ObjectWriter writer(out);
    for (std::size_t slot = 0; slot < kActions.size(); ++slot) writer.field(kActions[slot].key, factory[slot]);
}

// The actions of the table in their order, for the hotkeys card and the commands a desktop's
// shortcut runs: [{"Key": "Toggle", "Label": …, "Word": "toggle"}].
void writeActions(std::string& out) {
    writeArray(out, kActions, [](std::string& o, const ActionRow& row) {
        ObjectWriter(o).field("Key", row.key).field("Label", row.editorLabel).field("Word", row.word);
    });
}

}  // namespace

// app.player.host is written before the service runs, so it is read without App::mu.
void readLimits(App& app, const Request&, Response& response) {
    const std::string_view system = app.player.host.system;
    std::string out;
    ObjectWriter(out)
        .with("Keys",
              [](std::string& o) {
                  ObjectWriter keys(o);
                  for (const HotkeyKey& key : hotkeyKeys()) keys.field(key.browserCode, key.name);
              })
        .with("Refused",
              [&](std::string& o) {
                  ObjectWriter refused(o);
                  for (const auto& [name, reason] : refusedHotkeys(system)) refused.field(name, reason);
              })
        .with("AimKeys",
              [](std::string& o) {
                  ObjectWriter keys(o);
                  for (const HotkeyKey& key : aimKeys()) keys.field(key.browserCode, key.name);
              })
        .with("AimThreshold", range({static_cast<double>(kMinAimThreshold), static_cast<double>(kMaxAimThreshold)}))
        .field("Rules", kMaxRules)
        .field("ProgramLength", kMaxProgramUnits)
        .with("DefaultKeys", [&](std::string& o) { writeDefaultKeys(o, system); })
        .with("Actions", writeActions)
        .field("Profiles", kMaxProfiles)
        .field("NameLength", kMaxNameLength)
        .with("Ranges", writeRanges)
        .with("RingForms", forms(ringFormWords()))
        .with("ArmForms", forms(armFormWords()))
        .with("Upload", writeUpload);
    json(response, std::move(out) + "\n");
}

}  // namespace veltrane
