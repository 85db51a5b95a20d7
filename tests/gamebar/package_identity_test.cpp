#include "gamebar/package_identity.h"

#include <gtest/gtest.h>

#include <regex>

#include "gamebar/package_family.h"
#include "images/sha256.h"
#include "shell/package_family.h"
#include "testing/temp_dir.h"

namespace veltrane::gamebar {
namespace {

std::string familyName(std::string_view name, std::string_view publisher) {
    auto digest = veltrane::sha256(publisherHashInput(publisher));
    EXPECT_TRUE(digest.ok());
    return packageFamilyName(name, publisherId(digest.value));
}

TEST(PackageIdentityTest, KnownPublisherIds) {
    EXPECT_EQ(familyName("Microsoft.WindowsCalculator",
                         "CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US"),
              "Microsoft.WindowsCalculator_8wekyb3d8bbwe");
}

TEST(PackageIdentityTest, PublisherIsHashedAsUtf16LittleEndian) {
    EXPECT_EQ(publisherHashInput("CN=A"), std::string("C\0N\0=\0A\0", 8));
    EXPECT_EQ(publisherHashInput("CN=Ё"), std::string("C\0N\0=\0\x01\x04", 8));
    EXPECT_EQ(publisherHashInput("😀"), std::string("\x3D\xD8\x00\xDE", 4));
}

TEST(PackageIdentityTest, PublisherIdSpellsTheFirst64BitsAndAZeroBit) {
    std::array<std::uint8_t, 32> ones{};
    for (int i = 0; i < 8; ++i) ones[i] = 0xFF;
    // 64 one bits and the appended zero: twelve "z" and 0b11110.
    EXPECT_EQ(publisherId(ones), "zzzzzzzzzzzzy");
    EXPECT_EQ(publisherId({}), "0000000000000");
}

TEST(PackageIdentityTest, ManifestIdentityYieldsTheWidgetsFamilyName) {
    auto manifest = veltrane::testing::slurp(veltrane::testing::sourceDir() / "gamebar" / "winrt" / "Package.appxmanifest");
    std::smatch identity;
    ASSERT_TRUE(std::regex_search(manifest, identity, std::regex(R"re(<Identity\b[^>]*>)re")));
    std::string element = identity.str();
    std::smatch name, publisher;
    ASSERT_TRUE(std::regex_search(element, name, std::regex(R"re(\bName="([^"]*)")re")));
    ASSERT_TRUE(std::regex_search(element, publisher, std::regex(R"re(\bPublisher="([^"]*)")re")));

    std::wstring constant = kPackageFamily;
    EXPECT_EQ(familyName(name[1].str(), publisher[1].str()), std::string(constant.begin(), constant.end()));
}

// Veltrane.exe writes the frame file into the LocalState folder of the family it names.
TEST(PackageIdentityTest, MainProgramNamesTheWidgetsFamily) {
    EXPECT_EQ(std::wstring(veltrane::kWidgetPackageFamily), std::wstring(kPackageFamily));
}

}  // namespace
}  // namespace veltrane::gamebar
