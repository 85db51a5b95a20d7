// The PNG upload: its 8 MiB edge, decoding refusals, the stored picture and its profile.
#include <gtest/gtest.h>

#include "images/decode_import.h"
#include "images/png.h"
#include "model/json.h"
#include "server_fixture.h"

namespace veltrane::testing {
namespace {

constexpr std::size_t kEightMiB = 8'388'608;
constexpr std::string_view kTooLarge = "Не удалось загрузить PNG. Максимальный размер — 8 МиБ.\n";

std::string smallPng() {
    Image picture(40, 20);
    for (int x = 0; x < 40; ++x) {
        std::uint8_t* p = picture.at(x, 10);
        p[0] = 255;
        p[3] = 200;
    }
    return encodePng(picture).value;
}

TEST(Upload, EightMiBIsReadAndOneByteMoreIsRefused) {
    ServiceFixture service;
    std::string body(kEightMiB, 'x');
    auto atLimit = service.api("POST", "/api/images", body);
    ASSERT_TRUE(atLimit);
    // Read whole and handed to the decoder, which refuses the bytes.
    EXPECT_EQ(atLimit->status, 400);
    EXPECT_EQ(atLimit->body, "Выберите корректный PNG-файл\n");

    body += 'x';
    auto over = service.api("POST", "/api/images", body);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 413);
    EXPECT_EQ(over->body, kTooLarge);
    EXPECT_EQ(*over->header("Content-Type"), "text/plain; charset=utf-8");
}

TEST(Upload, ChunkedBodyOverTheLimitIsRefused) {
    ServiceFixture service;
    std::string chunk(1 << 20, 'x');
    std::string raw = "POST /api/images HTTP/1.1\r\nHost: " + service.host + "\r\nX-Veltrane-Key: " + service.key +
                      "\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 9; ++i) raw += "100000\r\n" + chunk + "\r\n";
    raw += "0\r\n\r\n";
    Connection connection(service.port);
    connection.send(raw);
    auto reply = connection.read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 413);
    EXPECT_EQ(reply->body, kTooLarge);
}

TEST(Upload, DeclaredLengthOverTheLimitIsRefusedBeforeTheBody) {
    ServiceFixture service;
    Connection connection(service.port);
    connection.send("POST /api/images HTTP/1.1\r\nHost: " + service.host + "\r\nX-Veltrane-Key: " + service.key +
                    "\r\nContent-Length: 8388609\r\n\r\n");
    auto reply = connection.read(std::chrono::seconds(3));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 413);
    EXPECT_EQ(*reply->header("Connection"), "close");
}

TEST(Upload, TextFileIsNotAPng) {
    ServiceFixture service;
    auto reply = service.api("POST", "/api/images", "just some text pretending to be crosshair.png\n");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    EXPECT_EQ(reply->body, "Выберите корректный PNG-файл\n");
}

TEST(Upload, SmallPngIsStoredAndAnsweredWithItsProfile) {
    ServiceFixture service;
    std::string png = smallPng();
    auto reply = service.api("POST", "/api/images", png);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200) << reply->body;
    EXPECT_EQ(*reply->header("Content-Type"), "application/json");
    auto profile = parseProfile(reply->body.substr(0, reply->body.size() - 1));
    ASSERT_TRUE(profile);
    ASSERT_TRUE(reply->body.ends_with("}\n"));
    EXPECT_EQ(profile.value.ImageSize, 40);
    EXPECT_TRUE(std::filesystem::exists(service.app.images.imagePath(profile.value.ImageID)));
    auto decoded = decodeImport(png);
    EXPECT_EQ(reply->body, toJSON(importedProfile(profile.value.ImageID, decoded.value)) + "\n");

    auto again = service.api("POST", "/api/images", png);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, reply->body);  // same picture, same id
}

TEST(Upload, FailedStoreAnswers500) {
    ServiceFixture service;
    spit(service.dir / "blocked", "x");
    service.app.images.setStateFile(service.dir / "blocked" / "profiles.json");
    auto reply = service.api("POST", "/api/images", smallPng());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_TRUE(reply->body.starts_with("Не удалось сохранить PNG: ")) << reply->body;
}

TEST(Upload, KeyIsCheckedBeforeAnything) {
    ServiceFixture service;
    auto reply = request(service.port, "POST", "/api/images", service.hostHeader(), smallPng());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 403);

    // Refused on the header alone: the declared 8 MiB are neither awaited nor reserved.
    Connection connection(service.port);
    connection.send("POST /api/images HTTP/1.1\r\nHost: " + service.host + "\r\nContent-Length: 8388608\r\n\r\n");
    auto early = connection.read(std::chrono::seconds(3));
    ASSERT_TRUE(early);
    EXPECT_EQ(early->status, 403);
    EXPECT_EQ(early->body, "Откройте редактор через Veltrane.exe\n");
}

}  // namespace
}  // namespace veltrane::testing
