#pragma once
// Real crosshair codes with the values published for them: by the game (codes that CS2
// copied, checked against the console values it wrote), by a player-settings site, or in
// the test data of public decoders. Sizes as the game stores them.
#include <string_view>
#include <vector>

#include "codes/cs2_code.h"
#include "codes/csgo_code.h"

namespace veltrane::codes::testing {

struct Cs2Row {
    std::string_view code;
    PixelCrosshair values;
};

struct CsgoRow {
    std::string_view code;
    CsgoCrosshair values;
};

struct PixelLegacyRow {
    std::string_view code;
    int version;
    PixelCrosshair values;
};

struct ValorantRow {
    std::string_view code;
    std::string_view note;
};

// {screenHeight, style, followRecoil, dot, tStyle, color, outlineColor, thickness, outlineMode,
//  gap, length, spreadLimit, splitDistance, innerSplitAlpha, outerSplitAlpha, splitSizeRatio,
//  scopeDotInCrosshairColor, scopeDotScale}
inline const std::vector<Cs2Row>& cs2Rows() {
    static const std::vector<Cs2Row> rows = {
        // Copied by CS2 1.41.8.8; the game's console values are in the decoder's test data.
        {"CSvbPubOq37zTGqtsPTP5QTrp5CB4xFXiKRLfzJsm49ZRe",
         {768, 2, false, true, false, {255, 0, 0, 255}, {0, 0, 0, 255}, 1, 0, 0, 5, 181, 3, 100, 5, 0, false, 90}},
        // The same with the scope dot in the crosshair colour.
        {"CSoYQNXCQtL5b44fPZKwPPZZCUpsywopyvJW3koh75uFih",
         {768, 2, false, true, false, {255, 0, 0, 255}, {0, 0, 0, 255}, 1, 0, 0, 5, 181, 3, 100, 5, 0, true, 90}},
        // The same with a scope dot scale of 0.55.
        {"CSHt3ObzKS3ikGJLRBVrKjPUrhOCikyke53na8cJFtNZKa",
         {768, 2, false, true, false, {255, 0, 0, 255}, {0, 0, 0, 255}, 1, 0, 0, 5, 181, 3, 100, 5, 0, true, 45}},
        // A professional player's code with the values a player-settings site publishes.
        {"CSmruJvT2oNMbuQTnT7AxpUbmoAippt23rntOEkDXkT7wL",
         {960, 4, false, false, false, {37, 255, 0, 255}, {0, 0, 0, 255}, 2, 0, 1, 2, 227, 3, 0, 70, 100, false, 90}},
    };
    return rows;
}

// {gap, outlineHalves, color, splitDistance, followRecoil, fixedGap, colorIndex, outline,
//  innerSplitAlpha, outerSplitAlpha, splitSizeRatio, thickness, style, dot, weaponGap,
//  useAlpha, tStyle, length}; tenths of the console values.
inline const std::vector<CsgoRow>& csgoRows() {
    static const std::vector<CsgoRow> rows = {
        {"CSGO-Cn37R-YE7vo-pLCAL-aURmZ-z6zkG",
         {-13, 4, {175, 81, 213, 137}, 6, false, 30, 5, true, 6, 4, 5, 12, 2, true, true, true, true, 46}},
        {"CSGO-LibdP-VCVEd-ESayK-rSivi-2UBtG",
         {10, 2, {50, 250, 50, 200}, 7, false, 30, 1, false, 10, 5, 3, 5, 3, false, false, false, false, 50}},
        {"CSGO-9JzcN-4dZtA-DdXis-8qz5T-rCnkP",
         {10, 2, {50, 250, 50, 200}, 7, false, 43, 5, false, 10, 5, 3, 5, 1, true, true, true, false, 50}},
        {"CSGO-fCUBz-CBHss-a74RP-SEdO8-mvZpG",
         {10, 2, {50, 250, 50, 200}, 7, true, 43, 5, false, 10, 5, 3, 5, 2, true, true, true, false, 50}},
        {"CSGO-WsnnD-eHaMw-QNDf9-oxuDh-ydOUD",
         {-22, 2, {50, 250, 50, 200}, 3, true, 30, 1, true, 0, 10, 10, 6, 2, false, true, true, false, 100}},
        {"CSGO-ZrEjo-yASEP-OAdce-Sf44w-rhK5O",
         {-12, 2, {232, 88, 227, 136}, 7, true, 30, 5, false, 5, 6, 5, 15, 2, true, false, false, true, 72}},
        // From a public crosshair image generator's documentation, with its console output.
        {"CSGO-rUuMj-MY8W3-85qXc-xVDi5-L9ksF",
         {-26, 0, {0, 255, 255, 255}, 7, false, 30, 5, false, 10, 5, 3, 5, 5, true, false, true, false, 25}},
    };
    return rows;
}

// CS2's first pixel records, still in the "CSGO-" form; split alphas as hundredths.
inline const std::vector<PixelLegacyRow>& pixelLegacyRows() {
    static const std::vector<PixelLegacyRow> rows = {
        {"CSGO-MnUCC-89iG7-2cVar-wy7Yn-amCpF", 3,
         {1080, 6, false, true, false, {252, 15, 192, 255}, {0, 0, 0, 255}, 3, 1, 4, 8, 255, 7, 100, 15, 30, false, 90}},
        {"CSGO-tsJdC-2PFX6-fw8qD-6GDaX-rYCUM", 3,
         {768, 4, false, true, false, {0, 40, 255, 255}, {0, 0, 0, 255}, 3, 0, 0, 0, 181, 4, 100, 0, 0, false, 90}},
        {"CSGO-vcmKL-TWb8f-ddSDD-qM2Xx-T66VH", 3,
         {1080, 4, true, true, false, {172, 14, 61, 255}, {0, 0, 0, 255}, 5, 1, 0, 4, 255, 3, 0, 70, 100, false, 90}},
        {"CSGO-cA4U9-hiJwT-Wo9NA-YmTS8-WfH4C", 3,
         {960, 6, false, false, false, {0, 255, 14, 255}, {0, 0, 0, 255}, 2, 1, 2, 2, 227, 6, 100, 10, 30, false, 90}},
        {"CSGO-p4NqQ-mV2es-p2UF3-Q9HWe-fVmoE", 3,
         {1080, 3, false, false, false, {0, 255, 0, 255}, {0, 0, 0, 255}, 1, 1, 4, 8, 255, 7, 100, 15, 30, false, 90}},
        {"CSGO-hLbCn-69VT6-Bok83-9MOqW-SWzwQ", 3,
         {1080, 4, false, false, false, {50, 250, 50, 255}, {0, 0, 0, 255}, 2, 0, 4, 8, 255, 7, 100, 10, 30, false, 90}},
        {"CSGO-G8oAC-RyvWc-Hi3CZ-voSwn-QJbfE", 4,
         {768, 8, false, true, false, {124, 57, 57, 255}, {0, 0, 0, 255}, 20, 1, 25, 7, 181, 3, 100, 5, 0, false, 90}},
        {"CSGO-sP6xU-TSyN9-sZcO5-2D48M-UppkP", 4,
         {768, 2, true, true, false, {255, 0, 0, 255}, {0, 0, 0, 255}, 1, 0, 0, 5, 255, 3, 100, 0, 0, false, 90}},
    };
    return rows;
}

// Valorant codes as players and guides publish them; a Valorant code spells out its own
// values, and a key it leaves out keeps the game's default.
inline const std::vector<ValorantRow>& valorantRows() {
    static const std::vector<ValorantRow> rows = {
        {"0", "every setting at the game's default"},
        {"0;P;c;5;h;0;m;1;0l;4;0o;2;0a;1;0f;0;1b;0", "a starter code many professionals use"},
        {"0;P;c;5;h;0;f;0;0t;2;0l;4;0o;2;0a;1;0f;0;1b;0", "cyan cross without outlines"},
        {"0;P;c;5;o;1;d;1;z;3;0t;4;0l;1;0o;2;0a;1", "dot with short thick lines"},
        {"0;P;c;8;u;12AB34FF", "custom colour"},
        {"0;P;0g;1;0l;4;0v;9", "vertical lines apart"},
        {"0;P;0l;4;0v;9", "vertical length ignored without 0g"},
        {"0;s;1;P;c;1;u;000000FF;o;1;s;0;0t;3;0l;1;0v;0;0g;1;0o;0;0a;1;0f;0;1t;1;1l;3;1g;1;1o;0;1a;1;1m;0;1f;0;S;c;0;s;0.9;o;1",
         "small cross with outlines"},
        {"0;c;1;s;1;P;u;000000FF;o;1;d;1;0l;1;0o;1;0a;1;0f;0;1b;0;S;b;1;c;8;t;000000FF;o;1", "dot, thicker outlines"},
        {"0;c;1;s;1;P;c;1;u;000000FF;o;0.22;d;1;0t;4;0l;1;0o;0;0a;1;0f;0;1t;4;1l;1;1o;0;1a;1;1m;0;1f;0;S;c;0;s;0.273",
         "round outline dot"},
        {"0;s;1;P;c;7;o;0.3;f;0;0l;4;0o;0;0a;1;0f;0;1t;8;1l;1;1o;0;1a;1;1m;0;1f;0;S;s;0.58;o;1", "red, thick outer lines"},
    };
    return rows;
}

}  // namespace veltrane::codes::testing
