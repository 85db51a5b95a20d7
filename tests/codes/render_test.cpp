// Every profile made from a table code renders a visible frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codes/import.h"
#include "real_codes.h"
#include "render/render.h"

namespace veltrane::codes {
namespace {

bool anythingDrawn(const Image& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 0) return true;
    return false;
}

TEST(ImportedProfiles, EveryTableCodeRenders) {
    std::vector<std::string> codes;
    for (const auto& r : testing::cs2Rows()) codes.emplace_back(r.code);
    for (const auto& r : testing::csgoRows()) codes.emplace_back(r.code);
    for (const auto& r : testing::pixelLegacyRows()) codes.emplace_back(r.code);
    for (const auto& r : testing::valorantRows()) codes.emplace_back(r.code);
    for (int height : {768, 1080, 2160}) {
        for (const std::string& code : codes) {
            Result<Imported> imported = importCode(code, height);
            ASSERT_TRUE(imported) << code;
            Image frame = render(false, imported.value.profile);
            EXPECT_GT(frame.width, 4) << code;
            EXPECT_TRUE(anythingDrawn(frame)) << code << " at " << height;
        }
    }
}

}  // namespace
}  // namespace veltrane::codes
