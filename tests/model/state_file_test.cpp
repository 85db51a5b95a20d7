/*
 * Follows the profile state to its JSON file and back. Input texts are mostly built from
 * toJSON(defaults()) with one part altered, put in a fresh temporary folder and read with
 * readState; several are then saved again with saveState so the bytes can be compared. A missing
 * file reads as the factory state, while a damaged or unreadable one gives an error and no state.
 * A save returns something that is true on failure, so ASSERT_FALSE around it means success.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "model/files.h"
#include "model/json.h"
#include "model/state_file.h"
#include "testing/nested_json.h"
#include "testing/temp_dir.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::TempDir;

TEST(StateFile, MissingFileGivesDefaultsAndCreatesNothing) {
    TempDir dir;
    const fs::path path = dir / "Veltrane" / "profiles.json";
    auto s = readState(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s.value, defaults());
    EXPECT_FALSE(fs::exists(dir / "Veltrane"));

    // The save has to create the missing folder itself, since the read above left nothing behind.
    ASSERT_FALSE(saveState(path, s.value));
    EXPECT_TRUE(fs::exists(path));
}

TEST(StateFile, SavedFileIsOneCompactLine) {
    TempDir dir;
    const fs::path path = dir / "a" / "b" / "profiles.json";
    State s = defaults();
    // The name has backslashes, each of which must be doubled in the JSON text.
    s.Monitor = "\\\\.\\DISPLAY2";
    s.X = -12;
    ASSERT_FALSE(saveState(path, s));
    const std::string text = slurp(path);
    EXPECT_EQ(text, toJSON(s) + "\n");
    // The first newline is also the last character, so the whole state sits on one line.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    EXPECT_EQ(text.rfind(R"({"Version":1,"Profiles":[{"Name":"Простая точка",)", 0), 0u);
    EXPECT_NE(text.find(R"(],"Active":0,"Visible":true,"GameBar":false,"Monitor":"\\\\.\\DISPLAY2","X":-12,"Y":0})"),
              std::string::npos);
    EXPECT_EQ(TempDir::list(path.parent_path()), std::vector<std::string>{"profiles.json"});
#ifndef _WIN32
    // A folder made by the save is open to its owner alone, 0700 in octal. The mask drops special
    // bits such as set-group-ID, which a new folder can inherit from its parent.
    EXPECT_EQ(fs::status(dir / "a").permissions() & fs::perms::all, fs::perms::owner_all);
#endif
    auto back = readState(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value, s);
}

TEST(StateFile, UnknownKeysAreGoneAfterTheNextSave) {
    TempDir dir;
    const fs::path path = dir / "profiles.json";
    std::string text = toJSON(defaults());
    // Position 1 is just after the opening brace, so the unknown key comes before all the known
    // ones and its nested value has to be skipped correctly.
    text.insert(1, R"("Extra":{"x":[1,2]},)");
    spit(path, text);
    auto s = readState(path);
    ASSERT_TRUE(s);
    ASSERT_FALSE(saveState(path, s.value));
    // The read does not carry unknown keys along, so saving what was read drops them.
    EXPECT_EQ(slurp(path).find("Extra"), std::string::npos);
}

// The factory state's text with the first profile's form words replaced.
std::string withForms(std::string_view ringWord, std::string_view armWord) {
    std::string text = toJSON(defaults());
    const auto put = [&](std::string_view key, std::string_view word) {
        const std::string empty = std::string(key) + R"("")";
        // The first match belongs to the first profile. This relies on that profile having no form
        // words of its own: were none found, find would return npos and replace would throw.
        text.replace(text.find(empty), empty.size(), std::string(key) + '"' + std::string(word) + '"');
    };
    put(R"("RingForm":)", ringWord);
    put(R"("ArmForm":)", armWord);
    return text;
}

// The factory state's text with the first colour replaced.
std::string withColor(std::string_view text) {
    std::string state = toJSON(defaults());
    // The opening quote is part of the search text, so "OutlineColor" cannot match in place of
    // "Color".
    const std::string first = R"("Color":"#FFFFFF")";
    return state.replace(state.find(first), first.size(), R"("Color":")" + std::string(text) + '"');
}

TEST(StateFile, ColoursComeBackLetterForLetter) {
    for (std::string_view text : {"#a9ffd6", "#A9fFd6", "#0A0b0C"}) {
        TempDir dir;
        const fs::path path = dir / "profiles.json";
        // The newline is added because a save ends the file with one, and the comparison below
        // covers the whole file.
        const std::string file = withColor(text) + "\n";
        spit(path, file);
        auto s = readState(path);
        ASSERT_TRUE(s) << text;
        ASSERT_FALSE(saveState(path, s.value));
        // Reading "#A9fFd6" and saving it must not change the case of a single letter, so colours
        // keep their spelling and not just their value.
        EXPECT_EQ(slurp(path), file) << text;
    }
}

// Each word must both select the right enum value, "pair" giving RingForm::Pair, and be written
// back unchanged. Checking only the bytes would miss two words swapped in reading and swapped back
// in writing.
TEST(StateFile, FormWordsComeBackWordForWord) {
    const struct {
        std::string_view ringWord, armWord;
        RingForm ring;
        ArmForm arm;
    } cases[] = {
        {"", "", RingForm::Full, ArmForm::Bar},
        {"pair", "triangle", RingForm::Pair, ArmForm::Triangle},
        {"sectors", "", RingForm::Sectors, ArmForm::Bar},
        {"square", "triangle", RingForm::Square, ArmForm::Triangle},
        {"corners", "", RingForm::Corners, ArmForm::Bar},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path path = dir / "profiles.json";
        const std::string text = withForms(c.ringWord, c.armWord) + "\n";
        spit(path, text);
        auto s = readState(path);
        ASSERT_TRUE(s) << c.ringWord;
        EXPECT_EQ(s.value.Profiles[0].RingForm, c.ring) << c.ringWord;
        EXPECT_EQ(s.value.Profiles[0].ArmForm, c.arm) << c.ringWord;
        ASSERT_FALSE(saveState(path, s.value));
        EXPECT_EQ(slurp(path), text) << c.ringWord;
    }
}

TEST(StateFile, DamagedFilesNameTheirPath) {
    State wrongVersion = defaults();
    wrongVersion.Version = 2;
    State activePastEnd = defaults();
    activePastEnd.Active = 4;
    State tooMany = defaults();
    // The 61 added profiles are valid ones, so the count of 65 is the only fault.
    tooMany.Profiles.resize(65, baseProfile());
    // Broken syntax, unknown words and states that parse but fail the checks are all refused with
    // the same message. Form words must match in letter case: "pair" is read, "Pair" is not. One
    // letter after an otherwise good state is enough to spoil the file.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"byte-order mark", "\xEF\xBB\xBF" + toJSON(defaults())},
        {"not JSON", "profiles"},
        {"wrong type", R"({"Version":"1"})"},
        {"version 2", toJSON(wrongVersion)},
        {"active past the end", toJSON(activePastEnd)},
        {"65 profiles", toJSON(tooMany)},
        {"trailing garbage", toJSON(defaults()) + "x"},
        {"ring form capitalised", withForms("Pair", "")},
        {"ring form unknown", withForms("circle", "")},
        {"arm form capitalised", withForms("", "Triangle")},
        {"colour with three digits", withColor("#FFF")},
        {"colour without its hash", withColor("FFFFFF")},
        {"1 MiB nested before the version", testing::nestedObjectOfSize("Profiles", 1 << 20, R"("Version":1)")},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path path = dir / "profiles.json";
        spit(path, c.bytes);
        auto s = readState(path);
        ASSERT_FALSE(s) << c.name;
        EXPECT_EQ(s.error->text, "повреждён файл настроек " + pathToUtf8(path)) << c.name;
        // A refused file stays byte for byte as it was, so its contents are not lost to a failed
        // read.
        EXPECT_EQ(slurp(path), c.bytes) << c.name;
    }
}

TEST(StateFile, UnreadableFileReportsTheSystemError) {
    TempDir dir;
    const fs::path path = dir / "profiles.json";
    fs::create_directory(path);  // a folder of that name
    auto s = readState(path);
    ASSERT_FALSE(s);
    // A system failure must not be described as damage, and the flag below keeps it apart from a
    // missing file, which would yield the factory state.
    EXPECT_EQ(s.error->text.find("повреждён"), std::string::npos);
    EXPECT_FALSE(s.error->notFound);
}

// A save that fails leaves the file it aimed at as it was and no temporary beside it.
TEST(StateFile, FailedSaveLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const fs::path folder = dir / "Veltrane";
    const fs::path path = folder / "profiles.json";
    ASSERT_FALSE(saveState(path, defaults()));
    const std::string before = slurp(path);
    State changed = defaults();
    changed.X = 5;

#ifndef _WIN32
    // Root passes permission checks regardless of the folder's bits, so this way of forcing a
    // failure works only for other users.
    if (::geteuid() != 0) {
        // A folder without write permission refuses the temporary file.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(saveState(path, changed));
        // Write permission has to come back, or the folder's contents could not be removed
        // afterwards.
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(slurp(path), before);
        EXPECT_EQ(TempDir::list(folder), std::vector<std::string>{"profiles.json"});
        // The failure has been shown, so the second way of forcing one below is left to root and
        // Windows.
        return;
    }
#endif
    // Windows has no owner-only folder bits to withhold, and root ignores them: the save aims
    // at a name held by a folder that is not empty, so its rename fails.
    const fs::path blocked = folder / "blocked.json";
    fs::create_directories(blocked / "inside");
    Status failed = saveState(blocked, changed);
    ASSERT_TRUE(failed);
    // The error must name the target the caller asked for, not just some temporary file.
    EXPECT_NE(failed->text.find("blocked.json"), std::string::npos) << failed->text;
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    // The temporary could have been left inside the blocking folder or beside it, so both places
    // are listed.
    EXPECT_EQ(TempDir::list(blocked), std::vector<std::string>{"inside"});
    EXPECT_EQ(TempDir::list(folder), (std::vector<std::string>{"blocked.json", "profiles.json"}));
    EXPECT_EQ(slurp(path), before);
}

TEST(StateFile, FolderThatIsAFileFailsCleanly) {
    TempDir dir;
    // A plain file takes the folder's name, so the folder cannot be created; the save must report
    // that as an error.
    spit(dir / "Veltrane", "not a folder");
    EXPECT_TRUE(saveState(dir / "Veltrane" / "profiles.json", defaults()));
}

}  // namespace
}  // namespace veltrane
