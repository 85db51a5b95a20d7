#include "model/settings_file.h"

#include <string>

#include "model/files.h"
#include "model/json.h"
#include "model/json_writer.h"
#include "model/json_reader.h"

namespace veltrane {
namespace {

using namespace json_reader;
using json_reader::read;  // one overload set with the record readers below

constexpr char kDamaged[] = "Файл настроек %s повреждён";
constexpr char kNewer[] = "Файл настроек %s записан более новой версией Велтрейна";
constexpr char kUnreadable[] = "Не удалось прочитать файл настроек %s: ";
constexpr char kRulesLeftOut[] =
    "В файле настроек %s есть правила, которые Велтрейн не может применить (пропущено: %n). Остальные настройки "
    "прочитаны, файл не изменён; первое изменение настроек в редакторе запишет его без этих правил.";
constexpr char kDefaultsUsed[] =
    ". Горячие клавиши, прицеливание и профили для игр взяты по умолчанию, файл не изменён; "
    "первое изменение этих настроек в редакторе заменит его.";

std::string withPath(std::string_view pattern, const std::filesystem::path& path) {
    std::string text(pattern);
    return text.replace(text.find("%s"), 2, pathToUtf8(path));
}

// The slot of the action whose settings key this is, in any letter case.
std::optional<std::size_t> hotkeySlot(const std::string& key) {
    for (std::size_t slot = 0; slot < kActions.size(); ++slot)
        if (sameWord(key, kActions[slot].key)) return slot;
    return std::nullopt;
}

void read(const Json& j, GameRule& rule) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "Program")) read(v, rule.Program);
        else if (sameWord(k, "Profile")) read(v, rule.Profile);
        else if (sameWord(k, "Broken")) read(v, rule.Broken);
        else keepField(rule.Kept, k, v);
    });
}

void read(const Json& j, std::vector<GameRule>& rules) {
    readList(j, rules, [](const Json& e, GameRule& r) { read(e, r); });
}

void read(const Json& j, Settings& s) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "Version")) read(v, s.Version);
        else if (const std::optional<std::size_t> slot = hotkeySlot(k)) read(v, s.Hotkeys[*slot]);
        else if (sameWord(k, "Aim")) read(v, s.Aim);
        else if (sameWord(k, "AimButton")) read(v, s.AimButton);
        else if (sameWord(k, "AimButtonMapping")) read(v, s.AimButtonMapping);
        else if (sameWord(k, "AimProfile")) read(v, s.AimProfile);
        else if (sameWord(k, "AimProfileBroken")) read(v, s.AimProfileBroken);
        else if (sameWord(k, "AimDevice")) read(v, s.AimDevice);
        else if (sameWord(k, "AimKey")) read(v, s.AimKey);
        else if (sameWord(k, "AimPad")) read(v, s.AimPad);
        else if (sameWord(k, "AimThreshold")) read(v, s.AimThreshold);
        else if (sameWord(k, "Rules")) read(v, s.Rules);
        else keepField(s.Kept, k, v);
    });
}

void read(const Json& j, SettingsWrite& w) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "Settings")) read(v, w.settings);
        else if (sameWord(k, "Revision")) read(v, w.revision);
    });
}

void read(const Json& j, AutostartWrite& w) {
    readObject(j, [&](const std::string& k, const Json& v) {
        if (sameWord(k, "On")) read(v, w.on);
        if (sameWord(k, "Elevated")) {
            bool elevated = false;
            read(v, elevated);
            w.elevated = elevated;
        }
    });
}

template <class T>
Result<T> parseRecord(std::string_view text, T value, bool ignoreTrailing) {
    Trailing trailing = ignoreTrailing ? Trailing::Ignore : Trailing::Reject;
    if (Status error = readDocument(text, trailing, [&](const Json& j) { read(j, value); }))
        return Result<T>::fail(*error);
    return {std::move(value), {}};
}

// The aiming device's fields, each only where it differs from its default.
void writeAimDevice(ObjectWriter& writer, const Settings& s) {
    const Settings defaults;
    if (s.AimDevice != defaults.AimDevice) writer.field("AimDevice", s.AimDevice);
    if (s.AimKey != defaults.AimKey) writer.field("AimKey", s.AimKey);
    if (s.AimPad != defaults.AimPad) writer.field("AimPad", s.AimPad);
    if (s.AimThreshold != defaults.AimThreshold) writer.field("AimThreshold", s.AimThreshold);
}

}  // namespace

void writeSettings(std::string& out, const Settings& s) {
    ObjectWriter writer(out);
    writer.field("Version", s.Version);
    // An action without a factory combination that holds none is left out: the file keeps its
    // form until the player gives one a combination.
    for (std::size_t slot = 0; slot < kActions.size(); ++slot)
        if (!s.Hotkeys[slot].empty() || kActions[slot].factory) writer.field(kActions[slot].key, s.Hotkeys[slot]);
    writer.field("Aim", s.Aim).field("AimButton", s.AimButton);
    // Absent in the ordinary case, so the file keeps the form older versions read.
    if (s.AimButtonMapping != "logical") writer.field("AimButtonMapping", s.AimButtonMapping);
    if (!s.AimProfile.empty()) writer.field("AimProfile", s.AimProfile);
    if (s.AimProfileBroken) writer.field("AimProfileBroken", true);
    writeAimDevice(writer, s);
    writer.with("Rules", [&](std::string& o) {
            writeArray(o, s.Rules, [](std::string& r, const GameRule& rule) {
                ObjectWriter row(r);
                row.field("Program", rule.Program).field("Profile", rule.Profile);
                if (rule.Broken) row.field("Broken", true);  // absent in the ordinary case
                writeKept(row, rule.Kept);
            });
        });
    writeKept(writer, s.Kept);
}

std::string settingsJSON(const Settings& s) {
    std::string out;
    writeSettings(out, s);
    return out;
}

Result<Settings> parseSettings(std::string_view text, std::string_view system) {
    Settings start = factorySettings(system);
    start.Version = 0;  // a document without a version is not a settings file
    return parseRecord(text, std::move(start), false);
}

Result<SettingsWrite> parseSettingsWrite(std::string_view text, std::string_view system) {
    SettingsWrite start{factorySettings(system)};
    start.settings.Version = 0;
    return parseRecord(text, std::move(start), true);
}

Result<AutostartWrite> parseAutostartWrite(std::string_view text) { return parseRecord(text, AutostartWrite{}, true); }

SettingsRead readSettings(const std::filesystem::path& path, std::string_view system) {
    Result<std::string> bytes = readFile(path);
    if (!bytes) {
        if (bytes.error->notFound) return {factorySettings(system), {}};
        return {factorySettings(system), withPath(kUnreadable, path) + bytes.error->text + kDefaultsUsed};
    }
    Result<Settings> parsed = parseSettings(bytes.value, system);
    if (parsed && parsed.value.Version > kSettingsVersion)
        return {factorySettings(system), withPath(kNewer, path) + kDefaultsUsed};
    if (!parsed) return {factorySettings(system), withPath(kDamaged, path) + kDefaultsUsed};
    if (valid(parsed.value)) return {std::move(parsed.value), {}};
    // A rule that cannot be used costs only itself, not the hotkeys and the other rules.
    Settings usable = std::move(parsed.value);
    const std::size_t before = usable.Rules.size();
    std::erase_if(usable.Rules, [](const GameRule& rule) { return !validRule(rule); });
    if (usable.Rules.size() > kMaxRules) usable.Rules.resize(kMaxRules);
    if (!valid(usable)) return {factorySettings(system), withPath(kDamaged, path) + kDefaultsUsed};
    std::string pattern = kRulesLeftOut;  // the count first: a path may hold "%n"
    pattern.replace(pattern.find("%n"), 2, std::to_string(before - usable.Rules.size()));
    return {std::move(usable), withPath(pattern, path)};
}

Status saveSettings(const std::filesystem::path& path, const Settings& settings) {
    return saveFileAtomically(path, "settings-", settingsJSON(settings) + '\n');
}

}  // namespace veltrane
