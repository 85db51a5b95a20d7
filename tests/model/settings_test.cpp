/*
 * Pins down how hotkey texts, the settings values, the per-game rules and the settings file
 * behave, down to the exact bytes and warnings. The hotkey and validity tests work on values in
 * memory. The rename tests build an old and a new State from lists of profile names and check what
 * followRenames does to rules and to the aiming profile. The file tests put bytes into a new
 * TempDir, read them with readSettings, often save again, and compare the settings, the warning
 * and what lies on disk. Saving reports failure as a true value, so ASSERT_FALSE around
 * saveSettings means the save worked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "model/files.h"
#include "model/hotkey.h"
#include "model/settings.h"
#include "model/settings_file.h"
#include "testing/nested_json.h"
#include "testing/temp_dir.h"

namespace veltrane {

// Failures name the rules instead of dumping their bytes.
void PrintTo(const GameRule& rule, std::ostream* os) {
    *os << rule.Program << " → " << rule.Profile << (rule.Broken ? " (broken)" : "");
}
// googletest finds PrintTo by argument-dependent lookup, which does not look into an unnamed
// namespace, so both printers stand outside the one below.
void PrintTo(const Settings& settings, std::ostream* os) { *os << settingsJSON(settings); }

namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// Parses each text, checks modifiers and key, then names the result and parses that name again.
// Case and the order of modifiers in the input are free, while the name has one form: Ctrl, Alt,
// Shift, Win, then the key.
TEST(Hotkey, ParsesAndNamesCombinations) {
    struct Case {
        const char* text;
        unsigned modifiers;
        unsigned key;
        const char* name;  // canonical form
    };
    // Letters and digits use their own character as the key code, and function keys run in
    // sequence: F8 is 0x77, so F24 is 0x77 + 16 = 0x87. "Ctrl+Num+" and "Alt+-" check that a key
    // whose name holds a plus or a minus is not mistaken for a separator.
    static constexpr Case cases[] = {
        {"Ctrl+Alt+F8", kModCtrl | kModAlt, 0x77, "Ctrl+Alt+F8"},
        {"alt+ctrl+f9", kModCtrl | kModAlt, 0x78, "Ctrl+Alt+F9"},
        {"Win+Shift+K", kModWin | kModShift, 'K', "Shift+Win+K"},
        {"Ctrl+Shift+Alt+Win+F24", kModCtrl | kModAlt | kModShift | kModWin, 0x87, "Ctrl+Alt+Shift+Win+F24"},
        {"Ctrl+1", kModCtrl, '1', "Ctrl+1"},
        {"Ctrl+Num+", kModCtrl, 0x6B, "Ctrl+Num+"},
        {"Alt+Num0", kModAlt, 0x60, "Alt+Num0"},
        {"Shift+\\", kModShift, 0xDC, "Shift+\\"},
        {"Ctrl+PageDown", kModCtrl, 0x22, "Ctrl+PageDown"},
        {"Alt+-", kModAlt, 0xBD, "Alt+-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseHotkey(c.text);
        // Has to be an ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->modifiers, c.modifiers);
        EXPECT_EQ(parsed->key, c.key);
        EXPECT_EQ(hotkeyName(*parsed), c.name);
        // The canonical name must lead back to the same modifiers and key, or a combination shown
        // to the user could not be typed in again.
        EXPECT_EQ(parseHotkey(hotkeyName(*parsed)), parsed);
    }
    EXPECT_EQ(parseHotkey("Ctrl+Alt+F8"), kDefaultToggle);
    EXPECT_EQ(parseHotkey("Ctrl+Alt+F9"), kDefaultBeacon);
}

TEST(Hotkey, RefusesWhatCannotBeRegistered) {
    // The texts fail for different reasons: no modifier, no key, a modifier given twice, a key
    // that is not accepted, a number outside F1 to F24 or Num0 to Num9, a wrong separator, or a
    // letter outside ASCII. Spaces at either end are refused, not trimmed. "Ctrl+Win+" ends in a
    // plus but names no key, unlike "Ctrl+Num+", which is accepted above.
    for (const char* text : {"", "F8", "K", "Ctrl+", "Ctrl", "Ctrl+Alt", "Ctrl+Ctrl+F8", "Ctrl+Escape", "Ctrl+F25",
                             "Ctrl+F0", "Ctrl+Alt+F8 ", " Ctrl+F8", "Ctrl-F8", "Ctrl+Win+", "Ctrl+Num10", "Ctrl+KK",
                             "Ctrl+Ж"}) {
        EXPECT_FALSE(parseHotkey(text)) << text;
    }
}

TEST(Hotkey, EveryNamedKeyReadsBack) {
    // Walks the codes 1 to 0xFE instead of a list of names, so a key that gets a name later is
    // covered without a change here.
    for (unsigned key = 1; key < 0xFF; ++key) {
        const std::string name = hotkeyName({kModCtrl, key});
        // hotkeyName still returns the modifier part for a key it has no name for, so a bare
        // "Ctrl+" is the sign to skip.
        if (name == "Ctrl+") continue;  // a key without a name
        const auto back = parseHotkey(name);
        ASSERT_TRUE(back) << name;
        // Also proves the names unique: if two codes shared a name, parsing could return only one
        // of them and the other would fail here.
        EXPECT_EQ(back->key, key) << name;
    }
}

// A valid sample that moves several fields off their defaults and leaves Beacon at its factory
// combination. The Cyrillic names and the space in a program name carry non-ASCII text through
// saving and reading.
Settings someSettings() {
    Settings s;
    // hotkeyText gives access to the stored text itself, so assigning to it changes the settings.
    hotkeyText(s, Action::Toggle) = "Ctrl+Shift+K";
    s.Aim = "hide";
    s.AimButton = "x2";
    s.Rules = {{"game.exe", "Вектор"}, {"Другая игра.EXE", "Орбита"}};
    return s;
}

// Counts repetitions of the text, not bytes: repeat("я", 257) is 257 characters but 514 bytes in
// UTF-8. The length cases below depend on that difference.
std::string repeat(const char* text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Checks valid() from both sides of each limit. The invalid rows start from default settings,
// which the first line proves valid, so the one change in a row is what makes it fail.
TEST(Settings, ValidityAtTheEdges) {
    EXPECT_TRUE(valid(Settings{}));
    EXPECT_TRUE(valid(someSettings()));
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(Settings&);
    };
    // Hotkeys are compared by meaning: "alt+ctrl+F8" collides with the factory "Ctrl+Alt+F8". The
    // aiming words are exact, so "Hide" and "PROFILE" fail. Program names are limited to 260
    // UTF-16 units, not bytes: 257 letters plus ".exe" make 261 in Latin and Cyrillic alike, and
    // 255 letters, a surrogate pair of 2 and ".exe" make 261 too. The aiming profile's limit is in
    // bytes. The key, pad and threshold rows fail although the device is still the default mouse,
    // so these fields are checked whichever device is chosen.
    static const Case invalid[] = {
        {"version 2", [](Settings& s) { s.Version = 2; }},
        {"version 0", [](Settings& s) { s.Version = 0; }},
        {"both hotkeys equal", [](Settings& s) { hotkeyText(s, Action::Beacon) = "alt+ctrl+F8"; }},
        {"hotkey without modifier", [](Settings& s) { hotkeyText(s, Action::Toggle) = "F8"; }},
        {"unknown aim", [](Settings& s) { s.Aim = "Hide"; }},
        {"empty button", [](Settings& s) { s.AimButton = ""; }},
        {"left button", [](Settings& s) { s.AimButton = "left"; }},
        {"unknown button mapping", [](Settings& s) { s.AimButtonMapping = "Physical"; }},
        {"empty button mapping", [](Settings& s) { s.AimButtonMapping = ""; }},
        {"unknown aiming device", [](Settings& s) { s.AimDevice = "Key"; }},
        {"empty aiming device", [](Settings& s) { s.AimDevice = ""; }},
        {"unknown aiming key", [](Settings& s) { s.AimKey = "Win"; }},
        {"aiming key as a combination", [](Settings& s) { s.AimKey = "Ctrl+F"; }},
        {"empty aiming key", [](Settings& s) { s.AimKey = ""; }},
        {"unknown controller input", [](Settings& s) { s.AimPad = "a"; }},
        {"controller input in capitals", [](Settings& s) { s.AimPad = "LT"; }},
        {"threshold 4", [](Settings& s) { s.AimThreshold = 4; }},
        {"threshold 96", [](Settings& s) { s.AimThreshold = 96; }},
        {"threshold -20", [](Settings& s) { s.AimThreshold = -20; }},
        {"65 rules", [](Settings& s) { s.Rules.assign(65, {"a.exe", "x"}); }},
        {"program with a folder", [](Settings& s) { s.Rules = {{"C:\\games\\a.exe", "x"}}; }},
        {"program with a Linux folder", [](Settings& s) { s.Rules = {{"/usr/games/cs2", "x"}}; }},
        {"empty program", [](Settings& s) { s.Rules = {{"", "x"}}; }},
        {"program \".\"", [](Settings& s) { s.Rules = {{".", "x"}}; }},
        {"program \"..\"", [](Settings& s) { s.Rules = {{"..", "x"}}; }},
        {"program with a line break", [](Settings& s) { s.Rules = {{"cs2\n", "x"}}; }},
        {"program with a colon", [](Settings& s) { s.Rules = {{"a:b", "x"}}; }},
        {"program of 261 units", [](Settings& s) { s.Rules = {{std::string(257, 'a') + ".exe", "x"}}; }},
        {"Cyrillic program of 261 units", [](Settings& s) { s.Rules = {{repeat("я", 257) + ".exe", "x"}}; }},
        {"program of 259 units and one beyond 16 bits", [](Settings& s) { s.Rules = {{repeat("я", 255) + "\U0001F3AE.exe", "x"}}; }},
        {"rule without profile", [](Settings& s) { s.Rules = {{"a.exe", ""}}; }},
        {"show/hide without a combination", [](Settings& s) { hotkeyText(s, Action::Toggle) = ""; }},
        {"next profile on the toggle's keys", [](Settings& s) { hotkeyText(s, Action::NextProfile) = "Ctrl+Alt+F8"; }},
        {"next profile without modifier", [](Settings& s) { hotkeyText(s, Action::NextProfile) = "N"; }},
        {"aim word in capitals", [](Settings& s) { s.Aim = "PROFILE"; }},
        {"aiming profile of 161 bytes", [](Settings& s) { s.AimProfile = std::string(161, 'a'); }},
    };
    for (const Case& c : invalid) {
        // New settings for each row, so that one row's change can't make the next one fail.
        Settings s;
        c.change(s);
        EXPECT_FALSE(valid(s)) << c.what;
    }
    Settings edge;
    // The largest accepted list, 64 rules, with names of 256 + 4 = 260 units. The rules repeat one
    // program, so duplicates are valid; which of them applies is decided by ruleProfile.
    edge.Rules.assign(64, {std::string(256, 'a') + ".Exe", "x"});
    edge.Rules[1].Program = repeat("я", 256) + ".exe";  // 516 bytes, 260 units
    // The character beyond 16 bits counts as two units: 254 + 2 + 4 = 260. Counting code points
    // would give 259 and hide an error of one at the limit.
    edge.Rules[2].Program = repeat("я", 254) + "\U0001F3AE.exe";  // 260 units
    EXPECT_TRUE(valid(edge));
    Settings native;  // Linux games' names, which one file carries for both systems
    native.Rules = {{"cs2", "x"}, {"dota2", "x"}, {"hl2_linux", "x"}, {".exe", "x"}, {"a", "x"},
                    {std::string(260, 'a'), "x"}};
    EXPECT_TRUE(valid(native));
    // The limit covers the whole name whether or not it has an extension: 260 units pass above and
    // 261 fail here.
    native.Rules.push_back({std::string(261, 'a'), "x"});
    EXPECT_FALSE(valid(native));
    // NextProfile may be empty or set, while an empty Toggle is refused in the table above.
    Settings next;
    hotkeyText(next, Action::NextProfile) = "Ctrl+Alt+N";
    EXPECT_TRUE(valid(next)) << "an action without a factory combination may have one";
    // The aiming device's choices at their edges.
    for (const char* device : {"mouse", "key", "pad"})
        for (const char* key : {"Shift", "ctrl", "Alt", "CapsLock", "F24", "Num+", "\\", "Space"})
            for (const char* pad : {"lt", "rt", "lb", "rb"})
                for (const std::int64_t threshold : {5, 50, 95}) {
                    // Runs each device with each key, pad input and threshold, 3 × 8 × 4 × 3 = 288
                    // settings, so no device restricts the other fields. Key names ignore case
                    // here ("ctrl"), unlike the aiming words, and thresholds 5 and 95 are the
                    // accepted ends.
                    Settings aiming;
                    aiming.AimDevice = device;
                    aiming.AimKey = key;
                    aiming.AimPad = pad;
                    aiming.AimThreshold = threshold;
                    EXPECT_TRUE(valid(aiming)) << device << " " << key << " " << pad << " " << threshold;
                }
    Settings aiming;
    aiming.Aim = "profile";
    // Two bytes per letter make 80 letters exactly 160 bytes, the longest accepted name; 161 bytes
    // fail in the table above.
    aiming.AimProfile = repeat("я", 80);  // 160 bytes
    EXPECT_TRUE(valid(aiming));
    aiming.AimProfile.clear();
    EXPECT_TRUE(valid(aiming)) << "none chosen yet: the everyday profile stays, and the warning line says so";
}

// Builds profiles that differ from baseProfile() only in name, in the order given. Repeated and
// empty names are kept, so tests can set up lists with duplicates and check results by index.
std::vector<Profile> named(const std::vector<std::string>& names) {
    std::vector<Profile> profiles;
    for (const std::string& name : names) {
        Profile p = baseProfile();
        p.Name = name;
        profiles.push_back(p);
    }
    return profiles;
}

// ruleProfile returns the index of a profile, not of a rule. Programs match as whole names
// ignoring case, while profile names must match exactly.
TEST(GameRules, FirstRuleWithAnExistingProfileWins) {
    // "Вектор" stands at 1 and 2 on purpose: a rule naming it must resolve to the first, index 1.
    const auto profiles = named({"Точка", "Вектор", "Вектор", "Орбита"});
    // For "GAME.exe" the second rule matches but its profile does not exist, so the search goes
    // on; the third gives "Вектор" and ends it, and the fourth is not used.
    const std::vector<GameRule> rules = {
        {"gone.exe", "Удалённый"}, {"Game.exe", "Удалённый"}, {"game.EXE", "Вектор"}, {"game.exe", "Орбита"},
        {"other.exe", "Орбита"},
    };
    EXPECT_EQ(ruleProfile(rules, "GAME.exe", profiles), 1u);  // broken rule skipped, first "Вектор"
    EXPECT_EQ(ruleProfile(rules, "other.exe", profiles), 3u);
    // The only rule for this program names a missing profile, so the answer is none, not a
    // fallback to some profile.
    EXPECT_EQ(ruleProfile(rules, "gone.exe", profiles), std::nullopt);
    EXPECT_EQ(ruleProfile(rules, "game.ex", profiles), std::nullopt);
    EXPECT_EQ(ruleProfile(rules, "", profiles), std::nullopt);
    EXPECT_TRUE(ruleBroken(rules[0], profiles));
    EXPECT_FALSE(ruleBroken(rules[2], profiles));
    EXPECT_TRUE(ruleBroken({"a.exe", "вектор"}, profiles));  // names compare exactly
}

// Each row is one state write from [A, B, C] with the renames the editor stated; rules start
// as a.exe → A, b.exe → B, c.exe → C, x.exe → X (X long deleted, unmarked).
TEST(GameRules, RulesFollowOnlyStatedRenames) {
    struct Case {
        const char* what;
        std::vector<std::string> after;
        std::vector<ProfileRename> renames;
        std::vector<GameRule> expected;
        // What followRenames should return. Marking a rule broken counts as a change just as a new
        // name does, so that the caller can tell the rules differ from before.
        bool changed;
    };
    // A rule gets marked when its profile is deleted, or when another profile takes a name that
    // was dead. That is why b.exe is marked once B is gone, while x.exe, whose profile was missing
    // before the write too, stays unmarked until something named X appears. The renames of one
    // write apply together: in the swap, A→C followed by C→A one after the other would bring a.exe
    // back to A.
    const Case cases[] = {
        {"nothing changed", {"A", "B", "C"}, {}, {{"a.exe", "A"}, {"b.exe", "B"}, {"c.exe", "C"}, {"x.exe", "X"}}, false},
        {"B renamed",
         {"A", "Б", "C"},
         {{"B", "Б"}},
         {{"a.exe", "A"}, {"b.exe", "Б"}, {"c.exe", "C"}, {"x.exe", "X"}},
         true},
        {"B deleted and Новый appended: same count, no rename",
         {"A", "C", "Новый"},
         {},
         {{"a.exe", "A"}, {"b.exe", "B", true}, {"c.exe", "C"}, {"x.exe", "X"}},
         true},
        {"C renamed onto the dead name X: X's rule stays broken",
         {"A", "B", "X"},
         {{"C", "X"}},
         {{"a.exe", "A"}, {"b.exe", "B"}, {"c.exe", "X"}, {"x.exe", "X", true}},
         true},
        {"B deleted and C renamed onto B in one write: B's rule breaks, C's follows",
         {"A", "B"},
         {{"C", "B"}},
         {{"a.exe", "A"}, {"b.exe", "B", true}, {"c.exe", "B"}, {"x.exe", "X"}},
         true},
        {"B renamed away and C renamed onto B in one write: each rule follows its own",
         {"A", "D", "B"},
         {{"B", "D"}, {"C", "B"}},
         {{"a.exe", "A"}, {"b.exe", "D"}, {"c.exe", "B"}, {"x.exe", "X"}},
         true},
        {"a new profile takes the dead name X",
         {"A", "B", "C", "X"},
         {},
         {{"a.exe", "A"}, {"b.exe", "B"}, {"c.exe", "C"}, {"x.exe", "X", true}},
         true},
        {"A and C swapped names in one write",
         {"C", "B", "A"},
         {{"A", "C"}, {"C", "A"}},
         {{"a.exe", "C"}, {"b.exe", "B"}, {"c.exe", "A"}, {"x.exe", "X"}},
         true},
        {"A renamed to D and a new profile named A",
         {"D", "B", "C", "A"},
         {{"A", "D"}},
         {{"a.exe", "D"}, {"b.exe", "B"}, {"c.exe", "C"}, {"x.exe", "X"}},
         true},
        {"positions moved without renames: rules keep their names",
         {"C", "A", "B"},
         {},
         {{"a.exe", "A"}, {"b.exe", "B"}, {"c.exe", "C"}, {"x.exe", "X"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State before = defaults();
        before.Profiles = named({"A", "B", "C"});
        State after = defaults();
        after.Profiles = named(c.after);
        // Makes sure the row itself describes a possible write; a mistyped rename stops here
        // instead of showing up as a puzzling difference in the rules.
        ASSERT_TRUE(renamesFit(before, after, c.renames));
        // followRenames edits the rules in place, so each row needs its own copy of the starting
        // list.
        std::vector<GameRule> rules = {{"a.exe", "A"}, {"b.exe", "B"}, {"c.exe", "C"}, {"x.exe", "X"}};
        EXPECT_EQ(followRenames(before, after, c.renames, rules), c.changed);
        EXPECT_EQ(rules, c.expected);
    }
}

// Follows one profile through two writes, A to A2 to A3, next to a broken rule that happens to
// hold the middle name.
TEST(GameRules, RenameChainsAndBrokenRulesStayPut) {
    State s0 = defaults();
    s0.Profiles = named({"A", "B"});
    State s1 = defaults();
    s1.Profiles = named({"A2", "B"});
    State s2 = defaults();
    s2.Profiles = named({"A3", "B"});
    // After the first write both rules say "A2", but only a.exe got there by following its
    // profile. The mark on dead.exe is all that tells them apart, so the second rename must move
    // a.exe to "A3" and leave dead.exe alone.
    std::vector<GameRule> rules = {{"a.exe", "A"}, {"dead.exe", "A2", true}};
    EXPECT_TRUE(followRenames(s0, s1, {{"A", "A2"}}, rules));
    EXPECT_TRUE(followRenames(s1, s2, {{"A2", "A3"}}, rules));
    const std::vector<GameRule> expected = {{"a.exe", "A3"}, {"dead.exe", "A2", true}};
    EXPECT_EQ(rules, expected);
    EXPECT_TRUE(ruleBroken(rules[1], named({"A2"})));  // marked: a profile of that name does not mend it
}

// The aiming profile is a choice by name like a rule's: it follows a stated rename, and a
// deletion or a name taken over marks it broken, its name kept for the player to see.
TEST(AimProfile, FollowsRenamesAndBreaksWhenItsProfileGoes) {
    struct Case {
        const char* what;
        std::vector<std::string> after;
        std::vector<ProfileRename> renames;
        std::string profile;
        bool broken;
        bool changed;
    };
    // The third row is the hard one: a profile called "B" exists after the write, but it is the
    // former A. Looking only at the new list would keep the choice and silently aim with a
    // different profile. The last row shows that a new position alone changes nothing, because the
    // choice goes by name.
    const Case cases[] = {
        {"renamed", {"A", "Точка"}, {{"B", "Точка"}}, "Точка", false, true},
        {"deleted", {"A"}, {}, "B", true, true},
        {"deleted, and A renamed onto its name", {"B"}, {{"A", "B"}}, "B", true, true},
        {"another profile renamed", {"A2", "B"}, {{"A", "A2"}}, "B", false, false},
        {"moved without a rename", {"B", "A"}, {}, "B", false, false},
    };
    State before = defaults();
    before.Profiles = named({"A", "B"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State after = defaults();
        after.Profiles = named(c.after);
        Settings settings;
        settings.Aim = "profile";
        settings.AimProfile = "B";
        // This rule names the same profile as the aiming choice, so both must end with the same
        // name and the same mark.
        settings.Rules = {{"b.exe", "B"}};
        // This overload takes the whole settings and updates the rules and the aiming profile in
        // one call.
        EXPECT_EQ(followRenames(before, after, c.renames, settings), c.changed);
        EXPECT_EQ(settings.AimProfile, c.profile);
        EXPECT_EQ(settings.AimProfileBroken, c.broken);
        EXPECT_EQ(settings.Rules, (std::vector<GameRule>{{"b.exe", c.profile, c.broken}})) << "rules follow alike";
        // A marked choice resolves to no profile even when the new list holds its name, as in the
        // third row.
        EXPECT_EQ(aimProfile(settings, after.Profiles).has_value(), !c.broken);
    }
    Settings broken;
    broken.AimProfile = "B";
    broken.AimProfileBroken = true;
    // The rename states exactly the name this choice holds, so the mark alone keeps it from
    // following.
    EXPECT_FALSE(followRenames(before, before, {{"B", "C"}}, broken)) << "a broken choice stays put";
    EXPECT_EQ(broken.AimProfile, "B");
    EXPECT_EQ(aimProfile(broken, named({"A", "B"})), std::nullopt) << "a profile of that name does not mend it";
    broken.AimProfileBroken = false;
    EXPECT_EQ(aimProfile(broken, named({"B", "A", "B"})), std::optional<std::size_t>(0)) << "the first of its name";
    broken.AimProfile.clear();
    // The list holds a profile with an empty name to show that an empty choice means none and is
    // not looked up as a name.
    EXPECT_EQ(aimProfile(broken, named({"", "A"})), std::nullopt) << "none chosen";
}

// renamesFit accepts a set of renames only if each old name is in the list before, each new name
// is in the list after, no rename is from a name to itself, and no name occurs twice on the same
// side. Without the last rule it would be unclear where a rule should go, or two profiles would
// merge into one.
TEST(GameRules, StatedRenamesMustFitTheWrite) {
    State before = defaults();
    before.Profiles = named({"A", "B"});
    State after = defaults();
    after.Profiles = named({"C", "D"});
    const struct {
        const char* what;
        std::vector<ProfileRename> renames;
        bool fits;
    } cases[] = {
        {"none", {}, true},
        {"two renames", {{"A", "C"}, {"B", "D"}}, true},
        {"from a name not in the old list", {{"X", "C"}}, false},
        {"to a name not in the new list", {{"A", "X"}}, false},
        {"to itself", {{"A", "A"}}, false},
        {"one name renamed twice", {{"A", "C"}, {"A", "D"}}, false},
        {"two names renamed to one", {{"A", "C"}, {"B", "C"}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(renamesFit(before, after, c.renames), c.fits) << c.what;
}

// What counts is whether a write adds a repetition, not whether one exists. Two A's before and
// after are accepted, so a file with old duplicates can still be saved; going from two to three is
// not.
TEST(GameRules, NamesStayUniqueButOldDuplicatesStillSave) {
    const struct {
        const char* what;
        std::vector<std::string> before, after;
        bool adds;
    } cases[] = {
        {"distinct", {"A", "B"}, {"A", "B", "C"}, false},
        {"a copy under a name in use", {"A", "B"}, {"A", "B", "A"}, true},
        {"a rename onto a name in use", {"A", "B"}, {"A", "A"}, true},
        {"a file's old duplicates kept", {"A", "A", "B"}, {"A", "A", "B", "C"}, false},
        {"one more of an old duplicate", {"A", "A"}, {"A", "A", "A"}, true},
    };
    for (const auto& c : cases) {
        State before = defaults();
        before.Profiles = named(c.before);
        State after = defaults();
        after.Profiles = named(c.after);
        EXPECT_EQ(addsDuplicateName(before, after), c.adds) << c.what;
    }
}

// A missing file is the normal first start, not an error: defaults and no warning.
TEST(SettingsFile, MissingFileGivesDefaultsSilently) {
    TempDir dir;
    const SettingsRead read = readSettings(dir / "Veltrane" / "settings.json", "Windows");
    EXPECT_EQ(read.settings, Settings{});
    EXPECT_EQ(read.warning, "");
    // Reading must leave no trace on disk; the folder is created by saving.
    EXPECT_FALSE(fs::exists(dir / "Veltrane"));
}

// Ctrl+Alt+F1…F12 switch consoles under X, so a fresh Linux start gets combinations that X
// delivers; what a file holds is kept on either system, so a file that Linux wrote holds
// combinations that work on Windows too, and an absent key takes the reading system's.
TEST(SettingsFile, FactoryCombinationsFollowTheSystemAndAFileKeepsItsOwn) {
    // The fallback works key by key: on Windows a file with only Beacon keeps that and takes the
    // factory Toggle. A damaged file gives up all its values at once, so the last row ends with
    // both of Linux's factory combinations.
    const struct {
        const char* what;
        const char* file;  // nullptr: no file
        const char* system;
        const char* toggle;
        const char* beacon;
    } cases[] = {
        {"a fresh Windows start", nullptr, "Windows", "Ctrl+Alt+F8", "Ctrl+Alt+F9"},
        {"a fresh Linux start", nullptr, "Linux", "Ctrl+Shift+F8", "Ctrl+Shift+F9"},
        {"Linux's file read on Windows", R"({"Version":1,"Toggle":"Ctrl+Shift+F8","Beacon":"Ctrl+Shift+F9"})", "Windows",
         "Ctrl+Shift+F8", "Ctrl+Shift+F9"},
        {"Windows' file read on Linux", R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9"})", "Linux",
         "Ctrl+Alt+F8", "Ctrl+Alt+F9"},
        {"absent keys on Linux", R"({"Version":1,"Aim":"hide"})", "Linux", "Ctrl+Shift+F8", "Ctrl+Shift+F9"},
        {"absent keys on Windows", R"({"Version":1,"Beacon":"Ctrl+Shift+F9"})", "Windows", "Ctrl+Alt+F8", "Ctrl+Shift+F9"},
        {"a damaged file on Linux", R"({"Version":1,"Toggle":"F8"})", "Linux", "Ctrl+Shift+F8", "Ctrl+Shift+F9"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path path = dir / "settings.json";
        // Without a file text the path is left missing, which stands for a first start.
        if (c.file) spit(path, c.file);
        // The system is an argument, so both systems' behaviour is tested wherever the tests run.
        const SettingsRead read = readSettings(path, c.system);
        EXPECT_EQ(hotkeyText(read.settings, Action::Toggle), c.toggle) << c.what;
        EXPECT_EQ(hotkeyText(read.settings, Action::Beacon), c.beacon) << c.what;
        // NextProfile has no factory combination on either system, so it stays empty in these
        // rows.
        EXPECT_EQ(hotkeyText(read.settings, Action::NextProfile), "") << c.what;
        EXPECT_TRUE(valid(read.settings)) << c.what;
    }
}

TEST(SettingsFile, SavedFileIsOneLineThatReadsBack) {
    TempDir dir;
    const fs::path path = dir / "Veltrane" / "settings.json";
    Settings s = someSettings();
    s.Rules.push_back({"R&D.exe", "x"});
    s.Rules.push_back({"old.exe", "Удалённый", true});
    // The folder "Veltrane" does not exist yet, so saving has to create it.
    ASSERT_FALSE(saveSettings(path, s));
    EXPECT_EQ(slurp(path),
              R"({"Version":1,"Toggle":"Ctrl+Shift+K","Beacon":"Ctrl+Alt+F9","Aim":"hide","AimButton":"x2","Rules":[)"
              R"({"Program":"game.exe","Profile":"Вектор"},{"Program":"Другая игра.EXE","Profile":"Орбита"},)"
              R"({"Program":"R\u0026D.exe","Profile":"x"},{"Program":"old.exe","Profile":"Удалённый","Broken":true}]})"
              "\n");
    // The listing proves that no temporary file stays behind after a save.
    EXPECT_EQ(TempDir::list(path.parent_path()), std::vector<std::string>{"settings.json"});
    const SettingsRead back = readSettings(path, "Windows");
    EXPECT_EQ(back.warning, "");
    EXPECT_EQ(back.settings, s);
    // The next profile's key appears once it has a combination, and reads back.
    hotkeyText(s, Action::NextProfile) = "Ctrl+Alt+N";
    ASSERT_FALSE(saveSettings(path, s));
    // The key stands between Beacon and Aim. In the first save, with no combination set, it was
    // left out altogether.
    EXPECT_NE(slurp(path).find(R"("Beacon":"Ctrl+Alt+F9","NextProfile":"Ctrl+Alt+N","Aim")"), std::string::npos)
        << slurp(path);
    EXPECT_EQ(readSettings(path, "Windows").settings, s);
}

// The default "logical" is left out when writing, so a file from before this field stays free of
// it until "physical" is chosen.
TEST(SettingsFile, ButtonMappingIsWrittenOnlyWhenPhysicalAndOlderFilesReadAsLogical) {
    TempDir dir;
    const fs::path path = dir / "Veltrane" / "settings.json";
    // A file from before the choice existed: the swap is followed, as it always was.
    fs::create_directories(path.parent_path());
    spit(path, R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"hide","AimButton":"right","Rules":[]})");
    SettingsRead older = readSettings(path, "Windows");
    EXPECT_EQ(older.warning, "");
    // Without this check the test could pass on plain defaults, since a file that was refused
    // would also give "logical".
    EXPECT_EQ(older.settings.Aim, "hide");  // the file was read
    EXPECT_EQ(older.settings.AimButtonMapping, "logical");
    ASSERT_FALSE(saveSettings(path, older.settings));
    EXPECT_EQ(slurp(path).find("AimButtonMapping"), std::string::npos) << slurp(path);

    Settings physical = older.settings;
    physical.AimButtonMapping = "physical";
    EXPECT_TRUE(valid(physical));
    ASSERT_FALSE(saveSettings(path, physical));
    EXPECT_EQ(slurp(path),
              R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"hide","AimButton":"right",)"
              R"("AimButtonMapping":"physical","Rules":[]})"
              "\n");
    EXPECT_EQ(readSettings(path, "Windows").settings.AimButtonMapping, "physical");
}

// An older file aims with the mouse button; the device's fields appear only where they differ
// from their defaults, and read back.
TEST(SettingsFile, TheAimingDeviceIsWrittenOnlyWhereItDiffersAndOlderFilesAimWithTheMouse) {
    TempDir dir;
    const fs::path path = dir / "Veltrane" / "settings.json";
    fs::create_directories(path.parent_path());
    const std::string older =
        R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"hide","AimButton":"x1","Rules":[]})";
    // The text has no newline at its end; saving adds one, hence older + "\n" below.
    spit(path, older);
    const SettingsRead read = readSettings(path, "Windows");
    EXPECT_EQ(read.warning, "");
    EXPECT_EQ(read.settings.AimDevice, "mouse");
    EXPECT_EQ(read.settings.AimButton, "x1");
    ASSERT_FALSE(saveSettings(path, read.settings));
    EXPECT_EQ(slurp(path), older + "\n") << "an older file keeps its form";

    // Only the device and the key differ from their defaults, so the pad input and the threshold
    // stay out of the file.
    Settings key = read.settings;
    key.AimDevice = "key";
    key.AimKey = "Alt";
    ASSERT_FALSE(saveSettings(path, key));
    EXPECT_EQ(slurp(path), R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"hide","AimButton":"x1",)"
                           R"("AimDevice":"key","AimKey":"Alt","Rules":[]})"
                           "\n");
    EXPECT_EQ(readSettings(path, "Windows").settings, key);

    // Copied from the key settings, so "AimKey":"Alt" is still written although the device is now
    // the pad. Fields are left out by comparison with their defaults, not by device, and the
    // player's key survives a change of device.
    Settings pad = key;
    pad.AimDevice = "pad";
    pad.AimPad = "rt";
    pad.AimThreshold = 95;
    ASSERT_FALSE(saveSettings(path, pad));
    EXPECT_NE(slurp(path).find(R"("AimDevice":"pad","AimKey":"Alt","AimPad":"rt","AimThreshold":95,"Rules")"),
              std::string::npos)
        << slurp(path);
    EXPECT_EQ(readSettings(path, "Windows").settings, pad);

    // A threshold out of bounds is a damaged file, read as the factory settings.
    spit(path, R"({"Version":1,"Aim":"hide","AimDevice":"pad","AimThreshold":96,"Rules":[]})");
    const SettingsRead damaged = readSettings(path, "Windows");
    EXPECT_NE(damaged.warning.find("повреждён"), std::string::npos) << damaged.warning;
    // The whole file is dropped, its usable "Aim" included, not just the threshold that is one
    // above the limit of 95.
    EXPECT_EQ(damaged.settings, factorySettings("Windows"));
}

// A newer version's fields, of every JSON kind, at the top and in a rule: a rewrite after a
// change keeps each with its value and kind, after the fields this version knows.
TEST(SettingsFile, ARewriteKeepsTheFieldsOfANewerVersion) {
    TempDir dir;
    const fs::path path = dir / "settings.json";
    // The numbers show what must survive: 2.0 must not turn into the integer 2, and
    // 18446744073709551615 is 2^64 - 1, which neither a signed 64-bit integer nor a double can
    // hold exactly. "Count" appears twice, first as -3 and last as -4.
    spit(path, R"({"Version":1,"Toggle":"Ctrl+Alt+F8","AimCurve":"pad","AimCurveStep":0.5,"Whole":2.0,)"
               R"("Big":1e300,"Count":-3,"Huge":18446744073709551615,"On":false,"Nothing":null,)"
               R"("Text":"Точка \"<b>\"\n","List":[1,[2.50,"x"],{}],"Nested":{"Deep":{"a":[true]},"b":1},)"
               R"("Rules":[{"Program":"cs2","Profile":"A","Weapon":"awp","Order":{"n":1}}],"Count":-4})");
    SettingsRead read = readSettings(path, "Windows");
    ASSERT_EQ(read.warning, "");
    ASSERT_TRUE(valid(read.settings));
    read.settings.Aim = "hide";  // a change the player makes
    ASSERT_FALSE(saveSettings(path, read.settings));
    // Values are kept but not their spelling: 1e300 becomes 1e+300, 2.50 becomes 2.5, and angle
    // brackets are escaped. Unknown fields move behind "Rules", or behind a rule's own known
    // fields, in file order. Of the repeated "Count" the last value remains, at the place of its
    // last appearance.
    EXPECT_EQ(slurp(path),
              R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"hide","AimButton":"right",)"
              R"("Rules":[{"Program":"cs2","Profile":"A","Weapon":"awp","Order":{"n":1}}],)"
              R"("AimCurve":"pad","AimCurveStep":0.5,"Whole":2.0,"Big":1e+300,"Huge":18446744073709551615,)"
              R"("On":false,"Nothing":null,"Text":"Точка \"\u003cb\u003e\"\n","List":[1,[2.5,"x"],{}],)"
              R"("Nested":{"Deep":{"a":[true]},"b":1},"Count":-4})"
              "\n");
    const SettingsRead again = readSettings(path, "Windows");
    EXPECT_EQ(again.settings, read.settings) << "read back, the same settings and the same kept fields";
    ASSERT_EQ(again.settings.Rules.size(), 1u);
    // A kept field is its name and its value as JSON text, which is why the string still has its
    // quotes.
    EXPECT_EQ(again.settings.Rules[0].Kept, (KeptFields{{"Weapon", R"("awp")"}, {"Order", R"({"n":1})"}}));
}

// A file as the versions before the aiming profile wrote it reads as it did and is written
// back byte for byte: nothing new appears in it until the player uses something new.
TEST(SettingsFile, AnOlderFileReadsAndWritesAsBefore) {
    TempDir dir;
    const fs::path path = dir / "settings.json";
    const std::string older = R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"show",)"
                              R"("AimButton":"x1","Rules":[{"Program":"cs2","Profile":"A","Broken":true}]})";
    spit(path, older);
    SettingsRead read = readSettings(path, "Windows");
    ASSERT_EQ(read.warning, "");
    EXPECT_EQ(read.settings.Aim, "show");
    EXPECT_EQ(read.settings.AimProfile, "");
    EXPECT_FALSE(read.settings.AimProfileBroken);
    // Each key in this file is a known one; an entry here would mean that a known field was taken
    // for a newer version's.
    EXPECT_TRUE(read.settings.Kept.empty());
    ASSERT_FALSE(saveSettings(path, read.settings));
    EXPECT_EQ(slurp(path), older + "\n");
    read.settings.Aim = "profile";
    read.settings.AimProfile = "Точка";
    // The mark is stored in the file, so a broken choice is still broken after a restart, even if
    // a profile of that name exists by then.
    read.settings.AimProfileBroken = true;
    ASSERT_FALSE(saveSettings(path, read.settings));
    EXPECT_EQ(slurp(path), R"({"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"profile",)"
                           R"("AimButton":"x1","AimProfile":"Точка","AimProfileBroken":true,)"
                           R"("Rules":[{"Program":"cs2","Profile":"A","Broken":true}]})"
                           "\n");
    EXPECT_EQ(readSettings(path, "Windows").settings, read.settings);
}

// Known keys match whatever their case, at the top and inside rules. Unknown ones keep their
// spelling and are carried along instead of causing an error.
TEST(SettingsFile, ReadingIsLenient) {
    TempDir dir;
    const fs::path path = dir / "settings.json";
    spit(path, R"({"version":1,"AIM":"show","Extra":[1,{"a":2}],"rules":[{"program":"g.exe","PROFILE":"p","x":1}]})");
    const SettingsRead read = readSettings(path, "Windows");
    ASSERT_EQ(read.warning, "");
    Settings expected;
    expected.Aim = "show";
    // The third member is the broken mark and the fourth the kept fields; the unknown "x" is held
    // as the JSON text 1.
    expected.Rules = {{"g.exe", "p", false, {{"x", "1"}}}};
    expected.Kept = {{"Extra", R"([1,{"a":2}])"}};
    EXPECT_EQ(read.settings, expected);  // absent keys keep their defaults, unknown ones are kept
}

// A file that can't be used is replaced by defaults in memory only. The bytes on disk stay, so the
// player can still repair the file or open it with the newer version that wrote it.
TEST(SettingsFile, UnusableFilesGiveDefaultsAWarningAndStayUntouched) {
    struct Case {
        const char* what;
        const char* bytes;
        const char* start;  // the warning up to the path
    };
    // The version is checked by kind as well as value: 1.0 is refused though it equals 1. One bad
    // hotkey makes the whole file unusable, unlike a bad rule, which is only skipped. In the
    // "newer" row the valid "Ctrl+Q" must not be taken over either.
    static constexpr Case cases[] = {
        {"empty", "", "Файл настроек "},
        {"not JSON", "{", "Файл настроек "},
        {"byte-order mark", "\xEF\xBB\xBF{\"Version\":1}", "Файл настроек "},
        {"no version", "{}", "Файл настроек "},
        {"wrong type", R"({"Version":1,"Aim":3})", "Файл настроек "},
        {"bad hotkey", R"({"Version":1,"Toggle":"F8"})", "Файл настроек "},
        {"float version", R"({"Version":1.0})", "Файл настроек "},
        {"newer", R"({"Version":2,"Toggle":"Ctrl+Q","Future":true})", "Файл настроек "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = dir / "settings.json";
        spit(path, c.bytes);
        const SettingsRead read = readSettings(path, "Windows");
        EXPECT_EQ(read.settings, Settings{});
        const std::string named = std::string(c.start) + pathToUtf8(path);
        // rfind with position 0 can match only at the start, so this tests that the warning begins
        // with the expected words and the path.
        EXPECT_EQ(read.warning.rfind(named, 0), 0u) << read.warning;
        // A newer file gets its own wording and must not be called damaged; the two checks below
        // hold the texts apart in both directions.
        const bool newer = std::string(c.what) == "newer";
        EXPECT_EQ(read.warning.find("более новой версией") != std::string::npos, newer) << read.warning;
        EXPECT_EQ(read.warning.find("повреждён") != std::string::npos, !newer) << read.warning;
        EXPECT_NE(read.warning.find("по умолчанию"), std::string::npos);
        EXPECT_EQ(slurp(path), c.bytes);
        EXPECT_EQ(TempDir::list(dir.path()), std::vector<std::string>{"settings.json"});
    }
}

// A rule no system could use (a folder in its program, no profile) or one beyond the 64th costs
// only itself: the hotkeys, aiming and the other rules are read.
TEST(SettingsFile, AnUnusableRuleLosesOnlyItself) {
    TempDir dir;
    const fs::path path = dir / "settings.json";
    // The second and third rules are unusable, one for its folder and one for its empty profile,
    // so the warning counts 2. valid() refuses settings holding such rules, so the reader has to
    // drop them for the rest to be usable.
    const std::string bytes =
        R"({"Version":1,"Toggle":"Ctrl+Q","Aim":"hide","Rules":[{"Program":"cs2","Profile":"A"},)"
        R"({"Program":"/usr/bin/cs2","Profile":"A"},{"Program":"game.exe","Profile":""},)"
        R"({"Program":"game.exe","Profile":"B"}]})";
    spit(path, bytes);
    const SettingsRead read = readSettings(path, "Windows");
    Settings expected;
    hotkeyText(expected, Action::Toggle) = "Ctrl+Q";
    expected.Aim = "hide";
    expected.Rules = {{"cs2", "A"}, {"game.exe", "B"}};
    EXPECT_EQ(read.settings, expected);
    // The text is compared in full because it must tell the player that the next change of
    // settings writes the file without the skipped rules.
    EXPECT_EQ(read.warning, "В файле настроек " + pathToUtf8(path) +
                                " есть правила, которые Велтрейн не может применить (пропущено: 2). Остальные "
                                "настройки прочитаны, файл не изменён; первое изменение настроек в редакторе "
                                "запишет его без этих правил.");
    EXPECT_EQ(slurp(path), bytes);

    std::string many = R"({"Version":1,"Rules":[)";
    // Makes 66 rules, g0 to g65, with a comma before each but the first. The first 64 are kept, so
    // the last is g63, and g64 and g65 are the 2 skipped.
    for (int i = 0; i < 66; ++i) many += std::string(i ? "," : "") + R"({"Program":"g)" + std::to_string(i) + R"(","Profile":"A"})";
    spit(path, many + "]}");
    const SettingsRead capped = readSettings(path, "Windows");
    ASSERT_EQ(capped.settings.Rules.size(), 64u);
    EXPECT_EQ(capped.settings.Rules.back().Program, "g63");
    EXPECT_NE(capped.warning.find("(пропущено: 2)"), std::string::npos) << capped.warning;
}

// Deep nesting has to end in an ordinary refusal: a parser that recursed once per level without a
// limit could exhaust the stack and take the program down.
TEST(SettingsFile, DeeplyNestedFileGivesDefaultsAndAWarning) {
    TempDir dir;
    const fs::path path = dir / "settings.json";
    const std::string bytes = testing::nestedObjectOfSize("Rules", 1 << 20, R"("Version":1)");
    spit(path, bytes);
    const SettingsRead read = readSettings(path, "Windows");
    EXPECT_EQ(read.settings, Settings{});
    EXPECT_EQ(read.warning, "Файл настроек " + pathToUtf8(path) +
                                " повреждён. Горячие клавиши, прицеливание и профили для игр взяты по умолчанию, "
                                "файл не изменён; первое изменение этих настроек в редакторе заменит его.");
    EXPECT_EQ(slurp(path), bytes);
    // The bodies of settings and autostart writes must withstand the same kind of nesting as the
    // file.
    EXPECT_FALSE(parseSettingsWrite(testing::nestedObject("Settings", 200000, R"("Revision":0)"), "Windows"));
    EXPECT_FALSE(parseAutostartWrite(testing::nestedObject("x", 60000, R"("On":true)")));
}

// A file that exists but can't be read is told apart from a missing one, which gives no warning. A
// folder at the path makes reading fail without depending on permissions.
TEST(SettingsFile, UnreadableFileGivesDefaultsWithTheSystemText) {
    TempDir dir;
    const fs::path path = dir / "settings.json";
    fs::create_directory(path);  // a folder of that name
    const SettingsRead read = readSettings(path, "Windows");
    EXPECT_EQ(read.settings, Settings{});
    // Only the start is compared; what follows the colon is the system's own text and differs
    // between machines.
    EXPECT_EQ(read.warning.rfind("Не удалось прочитать файл настроек " + pathToUtf8(path) + ": ", 0), 0u)
        << read.warning;
}

TEST(SettingsFile, FailedSaveLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const fs::path folder = dir / "Veltrane";
    const fs::path path = folder / "settings.json";
    ASSERT_FALSE(saveSettings(path, Settings{}));
    const std::string before = slurp(path);
    // A folder in the way makes the final rename fail, for any user on any system.
    const fs::path blocked = folder / "blocked.json";
    // The folder holds another one, so it is not empty and can't be replaced by a rename.
    fs::create_directories(blocked / "inside");
    EXPECT_TRUE(saveSettings(blocked, someSettings()));
    // Clears the obstacle first, so that the listing below would show a temporary file left by the
    // failed save.
    fs::remove_all(blocked);
    EXPECT_EQ(slurp(path), before);
    EXPECT_EQ(TempDir::list(folder), std::vector<std::string>{"settings.json"});
}

// A write body carries the settings and a revision number. Keys match whatever their case, and
// text after the first JSON value is ignored.
TEST(SettingsFile, WriteBodyReadsSettingsAndRevision) {
    const auto body = parseSettingsWrite(R"({"revision":3,"settings":{"Version":1,"Beacon":"Alt+B"}} trailing)", "Windows");
    ASSERT_TRUE(body);
    EXPECT_EQ(body.value.revision, 3);
    EXPECT_EQ(hotkeyText(body.value.settings, Action::Beacon), "Alt+B");
    // An absent hotkey takes the factory combination of the system passed in, just as when reading
    // a file.
    EXPECT_EQ(hotkeyText(body.value.settings, Action::Toggle), "Ctrl+Alt+F8");
    // A body without settings still parses. It is valid() that refuses it, so a caller has to
    // check both.
    EXPECT_FALSE(valid(parseSettingsWrite(R"({"Revision":0})", "Windows").value.settings));  // no settings, no version
    // A revision given as a string is refused, not converted.
    EXPECT_FALSE(parseSettingsWrite(R"({"Revision":"0"})", "Windows"));
    EXPECT_FALSE(parseSettingsWrite("[1", "Windows"));
}

}  // namespace
}  // namespace veltrane
