// The crosshair-code routes over a real socket: a code made into a profile for the chosen
// monitor, a profile made into a CS2 code, and every refusal with its text.
#include <gtest/gtest.h>

#include "codes/cs2_export.h"
#include "codes/import.h"
#include "codes/limits.h"
#include "codes/texts.h"
#include "model/json.h"
#include "server/api.h"
#include "server/limits.h"
#include "server_fixture.h"

namespace veltrane::testing {
namespace {

constexpr std::string_view kDonk = "CSmruJvT2oNMbuQTnT7AxpUbmoAippt23rntOEkDXkT7wL";  // 960 lines, 2 px arms

std::string codeBody(std::string_view code) {
    std::string body = "{\"Code\":";
    writeJSON(body, code);
    return body + "}";
}

// The answers, written out: the route adds nothing to the import but its JSON form.
constexpr std::string_view kDonkAt1080 =
    R"({"Profile":{"Name":"CS2 · 2 px, зелёный","Color":"#25FF00","OutlineColor":"#000000","Arms":[{"On":true,"Length)"
    R"(":2,"Width":2,"Gap":1},{"On":true,"Length":2,"Width":2,"Gap":1},{"On":true,"Length":2,"Width":2,"Gap":1},{"On")"
    R"(:true,"Length":2,"Width":2,"Gap":1}],"Dot":{"On":false,"Size":1,"Width":1,"Color":"#25FF00"},"Ring":{"On":fals)"
    R"(e,"Size":1,"Width":1,"Color":"#25FF00"},"Angle":0,"Outline":0,"Opacity":100,"Rounded":false,"SquareDot":true,")"
    R"(RingForm":"","ArmForm":"","ImageID":"","ImageSize":0,"AnchorX":0,"AnchorY":0},"Lost":[]})"
    "\n";
constexpr std::string_view kDonkAt1440 =
    R"({"Profile":{"Name":"CS2 · 3 px, зелёный","Color":"#25FF00","OutlineColor":"#000000","Arms":[{"On":true,"Length)"
    R"(":3,"Width":3,"Gap":2},{"On":true,"Length":3,"Width":3,"Gap":2},{"On":true,"Length":3,"Width":3,"Gap":2},{"On")"
    R"(:true,"Length":3,"Width":3,"Gap":2}],"Dot":{"On":false,"Size":1.5,"Width":1,"Color":"#25FF00"},"Ring":{"On":fa)"
    R"(lse,"Size":1,"Width":1,"Color":"#25FF00"},"Angle":0,"Outline":0,"Opacity":100,"Rounded":false,"SquareDot":true)"
    R"(,"RingForm":"","ArmForm":"","ImageID":"","ImageSize":0,"AnchorX":0,"AnchorY":0},"Lost":[]})"
    "\n";
constexpr std::string_view kCsgoAt1080 =
    R"({"Profile":{"Name":"CS:GO · 10 px, фиолетовый","Color":"#AF51D5","OutlineColor":"#000000","Arms":[{"On":false,)"
    R"("Length":10,"Width":3,"Gap":2},{"On":true,"Length":10,"Width":3,"Gap":2},{"On":true,"Length":10,"Width":3,"Gap)"
    R"(":2},{"On":true,"Length":10,"Width":3,"Gap":2}],"Dot":{"On":true,"Size":1.5,"Width":1,"Color":"#AF51D5"},"Ring)"
    R"(":{"On":false,"Size":1,"Width":1,"Color":"#AF51D5"},"Angle":0,"Outline":2,"Opacity":53.7,"Rounded":false,"Squa)"
    R"(reDot":true,"RingForm":"","ArmForm":"","ImageID":"","ImageSize":0,"AnchorX":0,"AnchorY":0},"Lost":["Динамическ)"
    R"(ий стиль показан неподвижным: прицел не расходится при движении и стрельбе","Разделение линий при стрельбе не )"
    R"(переносится"]})"
    "\n";
constexpr std::string_view kValorantDefaultAt1080 =
    R"({"Profile":{"Name":"Valorant · 6 px, белый","Color":"#FFFFFF","OutlineColor":"#000000","Arms":[{"On":true,"Len)"
    R"(gth":6,"Width":2,"Gap":3},{"On":true,"Length":6,"Width":2,"Gap":3},{"On":true,"Length":6,"Width":2,"Gap":3},{")"
    R"(On":true,"Length":6,"Width":2,"Gap":3}],"Dot":{"On":false,"Size":1,"Width":1,"Color":"#FFFFFF"},"Ring":{"On":f)"
    R"(alse,"Size":1,"Width":1,"Color":"#FFFFFF"},"Angle":0,"Outline":1,"Opacity":80,"Rounded":false,"SquareDot":true)"
    R"(,"RingForm":"","ArmForm":"","ImageID":"","ImageSize":0,"AnchorX":0,"AnchorY":0},"Lost":["Внешние линии Valoran)"
    R"(t не переносятся: показаны только внутренние","Динамический стиль показан неподвижным: прицел не расходится пр)"
    R"(и движении и стрельбе","Прозрачность обводки не переносится: обводка показана непрозрачной"]})"
    "\n";
constexpr std::string_view kValorantCyanAt1080 =
    R"({"Profile":{"Name":"Valorant · 4 px, голубой","Color":"#00FFFF","OutlineColor":"#000000","Arms":[{"On":true,"L)"
    R"(ength":4,"Width":2,"Gap":2},{"On":true,"Length":4,"Width":2,"Gap":2},{"On":true,"Length":4,"Width":2,"Gap":2},)"
    R"({"On":true,"Length":4,"Width":2,"Gap":2}],"Dot":{"On":false,"Size":1,"Width":1,"Color":"#00FFFF"},"Ring":{"On")"
    R"(:false,"Size":1,"Width":1,"Color":"#00FFFF"},"Angle":0,"Outline":0,"Opacity":100,"Rounded":false,"SquareDot":t)"
    R"(rue,"RingForm":"","ArmForm":"","ImageID":"","ImageSize":0,"AnchorX":0,"AnchorY":0},"Lost":[]})"
    "\n";

void expectText(const std::optional<Reply>& reply, int status, std::string_view text) {
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, status);
    EXPECT_EQ(reply->body, std::string(text) + "\n");
    EXPECT_EQ(*reply->header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(*reply->header("Cache-Control"), "no-store");
}

TEST(ApiCode, CodeBecomesAProfileForTheDefaultHeight) {
    ServiceFixture service;
    auto reply = service.api("POST", "/api/code", codeBody(kDonk));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(*reply->header("Content-Type"), "application/json");
    EXPECT_EQ(*reply->header("Cache-Control"), "no-store");
    EXPECT_EQ(reply->body, kDonkAt1080);
    Result<Profile> profile = parseProfile(reply->body.substr(11), Trailing::Ignore);
    ASSERT_TRUE(profile);
    EXPECT_TRUE(valid(profile.value));
    EXPECT_EQ(profile.value.Name, "CS2 · 2 px, зелёный");
}

TEST(ApiCode, SizesFollowTheChosenMonitor) {
    ServiceFixture service;
    Display primary{"\\\\.\\DISPLAY1", 1920, 1080, true, 0, 0};
    Display tall{"\\\\.\\DISPLAY2", 2560, 1440, false, 1920, 0};
    struct {
        std::string monitor;
        std::string_view body;
    } const cases[] = {{"", kDonkAt1080}, {tall.ID, kDonkAt1440}, {"\\\\.\\GONE", kDonkAt1080}, {primary.ID, kDonkAt1080}};
    for (const auto& c : cases) {
        {
            std::lock_guard lock(service.app.mu);
            service.app.displays = {primary, tall};
            service.app.state.Monitor = c.monitor;
        }
        auto reply = service.api("POST", "/api/code", codeBody(kDonk));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->body, c.body) << c.monitor;
    }
    // The donk code at 1440 lines: 2 px × 1.5 = 3 px arms.
    EXPECT_NE(kDonkAt1440.find("\"Length\":3"), std::string::npos);
}

TEST(ApiCode, EveryFormatImportsAndListsWhatItLoses) {
    ServiceFixture service;
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"CSGO-Cn37R-YE7vo-pLCAL-aURmZ-z6zkG", kCsgoAt1080},
        {"0", kValorantDefaultAt1080},
        {"0;P;c;5;h;0;m;1;0l;4;0o;2;0a;1;0f;0;1b;0", kValorantCyanAt1080},
    };
    for (const auto& [code, body] : cases) {
        auto reply = service.api("POST", "/api/code", codeBody(code));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << code;
        EXPECT_EQ(reply->body, body) << code;
    }
    auto reply = service.api("POST", "/api/code", codeBody("0"));
    EXPECT_NE(reply->body.find(std::string(codes::kLostOuterLines)), std::string::npos);
    // The console command as CS2 prints it gives the plain code's profile.
    auto console = service.api("POST", "/api/code", codeBody("apply_crosshair_code CSGO-Cn37R-YE7vo-pLCAL-aURmZ-z6zkG"));
    ASSERT_TRUE(console);
    EXPECT_EQ(console->status, 200);
    EXPECT_EQ(console->body, kCsgoAt1080);
}

TEST(ApiCode, RefusesBadCodesWithTheirReason) {
    ServiceFixture service;
    expectText(service.api("POST", "/api/code", codeBody("CSGO-11111-22222-33333-44444-55555")), 400,
               "В коде CS:GO есть знак, которого не бывает в кодах CS");
    expectText(service.api("POST", "/api/code", codeBody("CSkSCHQKunGr2yPsJr2U3RTd8ycMA2pEs9jWnxK5KjMmWL")), 400,
               "Код CS2 повреждён: не сходится контрольная сумма");
    expectText(service.api("POST", "/api/code", codeBody("0;P;h;1;o;1;0a;0;1b;0")), 400,
               "Этот код Valorant рисует одну обводку без линий и точки (их непрозрачность 0): "
               "полые линии Veltrane нарисовать не может, а профиль без них был бы пустым");
    expectText(service.api("POST", "/api/code", codeBody("")), 400, codes::kTextEmpty);
    expectText(service.api("POST", "/api/code", "{}"), 400, codes::kTextEmpty);
    expectText(service.api("POST", "/api/code", "{\"code\":\"bad\"}"), 400, codes::kTextUnknownShape);
    for (std::string_view body : {"", "{", "[]", "{\"Code\":5}", "\"CS\""})
        expectText(service.api("POST", "/api/code", body), 400, kTextBadProfile);
}

TEST(ApiCode, CodeLengthLimitHoldsAtItsEdge) {
    ServiceFixture service;
    std::string code(kDonk);
    std::string atLimit = code + std::string(codes::kMaxCodeLength - code.size(), ' ');
    auto ok = service.api("POST", "/api/code", codeBody(atLimit));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    expectText(service.api("POST", "/api/code", codeBody(atLimit + " ")), 400, codes::kTextTooLong);
}

TEST(ApiCode, BodyLimitHoldsAtItsEdge) {
    ServiceFixture service;
    std::string head = "{\"Code\":\"" + std::string(kDonk) + "\",\"Pad\":\"";
    std::string body = head + std::string(kJsonBodyLimit - head.size() - 2, 'x') + "\"}";
    ASSERT_EQ(body.size(), kJsonBodyLimit);
    auto ok = service.api("POST", "/api/code", body);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    std::string over = head + std::string(kJsonBodyLimit - head.size() - 1, 'x') + "\"}";
    expectText(service.api("POST", "/api/code", over), 400, kTextBadProfile);
}

TEST(ApiCode, OtherMethodsAndPathsAreNotFound) {
    ServiceFixture service;
    expectText(service.api("GET", "/api/code"), 404, kTextNotFound);
    expectText(service.api("PUT", "/api/code/cs2", "{}"), 404, kTextNotFound);
    expectText(service.api("POST", "/api/code/cs", "{}"), 404, kTextNotFound);
    expectText(service.api("POST", "/api/codes", "{}"), 404, kTextNotFound);
}

TEST(ApiCode, AccessCheckComesFirst) {
    ServiceFixture service;
    auto noKey = request(service.port, "POST", "/api/code", service.hostHeader(), codeBody(kDonk));
    expectText(noKey, 403, kTextForbidden);
    auto foreign = request(service.port, "POST", "/api/code/cs2",
                           service.apiHeaders({"Origin: http://127.0.0.1:1"}), toJSON(defaults().Profiles[1]));
    expectText(foreign, 403, kTextForbidden);
}

TEST(ApiCodeCs2, ProfileBecomesACodeForTheChosenMonitor) {
    ServiceFixture service;
    {
        std::lock_guard lock(service.app.mu);
        service.app.displays = {Display{"\\\\.\\DISPLAY1", 2560, 1440, true, 0, 0}};
    }
    Profile donk = codes::importCode(kDonk, 1440).value.profile;
    auto reply = service.api("POST", "/api/code/cs2", toJSON(donk));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(*reply->header("Content-Type"), "application/json");
    Result<codes::Exported> exported = codes::exportCs2(donk, 1440);
    ASSERT_TRUE(exported);
    EXPECT_EQ(reply->body, "{\"Code\":\"" + exported.value.code + "\",\"Lost\":[]}\n");
    Result<codes::PixelCrosshair> back = codes::decodeCs2(exported.value.code);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value.screenHeight, 1440);
    EXPECT_EQ(back.value.length, 3);
}

TEST(ApiCodeCs2, ListsWhatTheCodeCannotCarry) {
    ServiceFixture service;
    // "Вектор": a white round dot (as wide as its 2 px arms), a 0.75 px outline.
    auto reply = service.api("POST", "/api/code/cs2", toJSON(defaults().Profiles[1]));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    std::string lost;
    for (std::string_view text : {codes::kLostOutlineWidth, codes::kLostDotColor, codes::kLostRoundDot}) {
        if (!lost.empty()) lost += ',';
        writeJSON(lost, text);
    }
    EXPECT_NE(reply->body.find(",\"Lost\":[" + lost + "]}\n"), std::string::npos) << reply->body;
}

TEST(ApiCodeCs2, RefusesInvalidAndInexpressibleProfiles) {
    ServiceFixture service;
    Profile invalid = defaults().Profiles[1];
    invalid.Opacity = 0;
    expectText(service.api("POST", "/api/code/cs2", toJSON(invalid)), 400, kTextBadProfile);
    expectText(service.api("POST", "/api/code/cs2", "{"), 400, kTextBadProfile);
    Profile picture = defaults().Profiles[1];
    picture.ImageID = std::string(64, 'a');
    picture.ImageSize = 32;
    expectText(service.api("POST", "/api/code/cs2", toJSON(picture)), 422, codes::kTextImageProfile);
    Profile empty = defaults().Profiles[0];
    empty.Dot.On = false;
    expectText(service.api("POST", "/api/code/cs2", toJSON(empty)), 422, codes::kTextNothingToExport);
}

}  // namespace
}  // namespace veltrane::testing

namespace veltrane::testing {
namespace {

TEST(ApiCodeValorant, ProfileBecomesTheGamesCode) {
    ServiceFixture service;
    Profile cyan = codes::importCode("0;P;c;5;h;0;m;1;0l;4;0o;2;0a;1;0f;0;1b;0", 1080).value.profile;
    auto reply = service.api("POST", "/api/code/valorant", toJSON(cyan));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(*reply->header("Content-Type"), "application/json");
    EXPECT_EQ(reply->body, "{\"Code\":\"0;P;c;5;h;0;0l;4;0o;2;0a;1;0f;0;1b;0\",\"Lost\":[]}\n");
    // On a 2160-line monitor the profile's 4 px are the game's 2.
    {
        std::lock_guard lock(service.app.mu);
        service.app.displays = {Display{"\\\\.\\DISPLAY1", 3840, 2160, true, 0, 0}};
    }
    reply = service.api("POST", "/api/code/valorant", toJSON(cyan));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "{\"Code\":\"0;P;c;5;h;0;0t;1;0l;2;0o;1;0a;1;0f;0;1b;0\",\"Lost\":[]}\n");
}

TEST(ApiCodeValorant, ListsWhatTheCodeCannotCarryAndRefusesWhatItCannotHold) {
    ServiceFixture service;
    Profile turned = codes::importCode("0;P;c;5;h;0;m;1;0l;4;0o;2;0a;1;0f;0;1b;0", 1080).value.profile;
    turned.Angle = 45;
    turned.Ring.On = true;
    auto reply = service.api("POST", "/api/code/valorant", toJSON(turned));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "{\"Code\":\"0;P;c;5;h;0;0l;4;0o;2;0a;1;0f;0;1b;0\",\"Lost\":[\"Кольцо не переносится\",\"Поворот не переносится\"]}\n");
    Profile picture = defaults().Profiles[1];
    picture.ImageID = std::string(64, 'a');
    picture.ImageSize = 32;
    expectText(service.api("POST", "/api/code/valorant", toJSON(picture)), 422,
               "Прицел из картинки нельзя передать кодом Valorant");
    Profile invalid = defaults().Profiles[1];
    invalid.Opacity = 0;
    expectText(service.api("POST", "/api/code/valorant", toJSON(invalid)), 400, kTextBadProfile);
}

// Each factory profile goes out as a Veltrane code and comes back through the code field as
// the very same record.
TEST(ApiCodeVeltrane, ProfilesGoOutAndComeBackExactly) {
    ServiceFixture service;
    for (const Profile& p : defaults().Profiles) {
        auto out = service.api("POST", "/api/code/veltrane", toJSON(p));
        ASSERT_TRUE(out);
        ASSERT_EQ(out->status, 200) << out->body;
        Result<std::string> code = parseStringMember(out->body, "Code");
        ASSERT_TRUE(code);
        EXPECT_TRUE(code.value.starts_with("VLT-")) << code.value;
        EXPECT_NE(out->body.find(",\"Lost\":[]}\n"), std::string::npos) << out->body;
        auto back = service.api("POST", "/api/code", codeBody(code.value));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->status, 200);
        EXPECT_EQ(back->body, "{\"Profile\":" + toJSON(p) + ",\"Lost\":[]}\n");
    }
    Profile picture = defaults().Profiles[1];
    picture.ImageID = std::string(64, 'a');
    picture.ImageSize = 32;
    expectText(service.api("POST", "/api/code/veltrane", toJSON(picture)), 422,
               "Прицел из картинки не помещается в код: картинку можно передать только файлом PNG");
    expectText(service.api("POST", "/api/code", codeBody("VLT-AAAA")), 400, "Код Veltrane обрезан: скопируйте его целиком");
}

constexpr std::string_view kOverwatchCross =
    R"({"Type":"crosshairs","Color":"#00FFFF","Thickness":2,"Length":6,"CenterGap":4,"Opacity":100,)"
    R"("OutlineOpacity":50,"DotSize":0,"DotOpacity":0,"Scale":true})";

TEST(ApiCodeOverwatch, ValuesBecomeAProfileForTheChosenMonitor) {
    ServiceFixture service;
    auto reply = service.api("POST", "/api/code/overwatch", kOverwatchCross);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body,
              R"({"Profile":{"Name":"Overwatch 2 · 6 px, голубой","Color":"#00FFFF","OutlineColor":"#000000","Arms":[)"
              R"({"On":true,"Length":6,"Width":2,"Gap":4},{"On":true,"Length":6,"Width":2,"Gap":4},{"On":true,"Length":6,)"
              R"("Width":2,"Gap":4},{"On":true,"Length":6,"Width":2,"Gap":4}],"Dot":{"On":false,"Size":0.25,"Width":1,)"
              R"("Color":"#00FFFF"},"Ring":{"On":false,"Size":1,"Width":1,"Color":"#00FFFF"},"Angle":0,"Outline":1,)"
              R"("Opacity":100,"Rounded":false,"SquareDot":false,"RingForm":"","ArmForm":"","ImageID":"","ImageSize":0,)"
              R"("AnchorX":0,"AnchorY":0},"Lost":["Прозрачность обводки не переносится: обводка показана непрозрачной"]})"
              "\n");
    {
        std::lock_guard lock(service.app.mu);
        service.app.displays = {Display{"\\\\.\\DISPLAY1", 3840, 2160, true, 0, 0}};
    }
    // Names in any letter case, as every body; the 2160-line monitor doubles the sizes.
    reply = service.api("POST", "/api/code/overwatch",
                        R"({"type":"dot","COLOR":"#ff0000","dotsize":3,"Opacity":100,"OutlineOpacity":0})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    EXPECT_NE(reply->body.find(R"("Name":"Overwatch 2 · точка, красный")"), std::string::npos) << reply->body;
    EXPECT_NE(reply->body.find(R"("Dot":{"On":true,"Size":3,"Width":1,"Color":"#FF0000"})"), std::string::npos)
        << reply->body;
}

TEST(ApiCodeOverwatch, RefusesValuesWithTheirReason) {
    ServiceFixture service;
    const std::pair<std::string, std::string> cases[] = {
        {R"({"Type":"crosshairs","Thickness":16})",
         "Значение Overwatch 2 вне допустимых пределов: толщина = 16 (можно от 1 до 15)"},
        {R"({"Type":"dot","DotSize":0})",
         "С этими значениями Overwatch 2 не рисует ничего: нет ни линий, ни круга, ни точки"},
        {R"({"Type":"cross"})", std::string(kTextBadProfile)},
        {R"({"Color":"green"})", std::string(kTextBadProfile)},
        {R"({"Thickness":"2"})", std::string(kTextBadProfile)},
        {R"({"Scale":1})", std::string(kTextBadProfile)},
        {"[1]", std::string(kTextBadProfile)},
        {"{", std::string(kTextBadProfile)},
    };
    for (const auto& [body, text] : cases) expectText(service.api("POST", "/api/code/overwatch", body), 400, text);
}

}  // namespace
}  // namespace veltrane::testing
