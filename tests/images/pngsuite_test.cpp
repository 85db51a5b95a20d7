// The import over PngSuite: a golden table of every file's outcome, and the decoded pixels
// of every accepted file against the suite's expected RGBA. The table is only ever written by
// an explicit step, scripts/regenerate-pngsuite-golden.sh, after a deliberate change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "images/decode_import.h"
#include "images/png.h"
#include "pngsuite_outcome.h"
#include "testing/temp_dir.h"

namespace veltrane {
namespace {
namespace fs = std::filesystem;

const fs::path kGolden = testing::sourceDir() / "tests" / "images" / "pngsuite_golden.txt";

std::vector<int> readNumbers(const fs::path& file) {
    std::vector<int> numbers;
    std::string text = testing::slurp(file);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] >= '0' && text[i] <= '9') {
            int value = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
            numbers.push_back(value);
        } else {
            ++i;
        }
    }
    return numbers;
}

std::map<std::string, std::string> readGolden() {
    std::map<std::string, std::string> table;
    std::istringstream in(testing::slurp(kGolden));
    for (std::string line; std::getline(in, line);) {
        auto tab = line.find('\t');
        if (tab != std::string::npos) table[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return table;
}

class PngSuite : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing suite fails: a run that skipped it would pass without reading a single file.
        if (!fs::is_directory(testing::pngSuiteDir() / "png"))
            FAIL() << "PngSuite missing: " << testing::pngSuiteDir() << " (set VELTRANE_SHARED)";
        for (auto& entry : fs::directory_iterator(testing::pngSuiteDir() / "png"))
            if (entry.path().extension() == ".png") files_.push_back(entry.path());
        std::sort(files_.begin(), files_.end());
    }
    std::vector<fs::path> files_;
};

TEST_F(PngSuite, EveryFileHasItsGoldenOutcome) {
    std::map<std::string, std::string> actual;
    for (const auto& file : files_) actual[file.stem().string()] = importOutcome(decodeImport(testing::slurp(file)));
    EXPECT_EQ(actual, readGolden());
}

TEST_F(PngSuite, CorruptFilesAreRefusedWithTheImportTexts) {
    for (const auto& file : files_) {
        std::string name = file.stem().string();
        if (name[0] != 'x') continue;
        std::string text = importOutcome(decodeImport(testing::slurp(file)));
        EXPECT_TRUE(text == "Выберите корректный PNG-файл" || text == "Не удалось прочитать пиксели PNG")
            << name << ": " << text;
    }
}

TEST_F(PngSuite, AcceptedFilesDecodeToTheExpectedPixels) {
    int compared = 0;
    for (const auto& file : files_) {
        std::string name = file.stem().string();
        if (name[0] == 'x') continue;
        auto result = decodeImport(testing::slurp(file));
        ASSERT_TRUE(result) << name << ": " << result.error->text;
        std::string bytes = testing::slurp(file);
        bool sixteenBit = readPngHeader(bytes).value.bitDepth == 16;
        fs::path reduced = testing::pngSuiteDir() / "json" / (name + "_to8.json");
        std::vector<int> expected;
        if (fs::exists(reduced)) {
            expected = readNumbers(reduced);
        } else {
            expected = readNumbers(testing::pngSuiteDir() / "json" / (name + ".json"));
            if (sixteenBit)
                for (int& sample : expected) sample = (sample + 128) / 257;
        }
        ASSERT_EQ(expected.size(), result.value.pixels.size()) << name;
        // 16-bit samples may be reduced by rounding or by dropping the low byte.
        int tolerance = sixteenBit ? 1 : 0;
        int worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::abs(expected[i] - result.value.pixels[i]));
        EXPECT_LE(worst, tolerance) << name;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace veltrane
