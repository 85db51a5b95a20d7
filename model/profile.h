#pragma once
// The crosshair design record, the persisted state and one monitor's description.
// Plain values; the field order is also the JSON key order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/color.h"
#include "model/forms.h"

namespace veltrane {

struct Arm {
    bool On = false;
    double Length = 0;
    double Width = 0;
    double Gap = 0;
    bool operator==(const Arm&) const = default;
};

struct Layer {
    bool On = false;
    double Size = 0;
    double Width = 0;
    veltrane::Color Color;  // qualified: the field keeps the name of its type, as in JSON
    bool operator==(const Layer&) const = default;
};

struct Profile {
    std::string Name;
    // Qualified: these fields keep the names of their types, as in JSON.
    veltrane::Color Color;
    veltrane::Color OutlineColor;
    std::array<Arm, 4> Arms{};  // 0 up, 1 right, 2 down, 3 left (before rotation)
    Layer Dot;
    Layer Ring;
    double Angle = 0;    // degrees, clockwise on screen
    double Outline = 0;  // px
    double Opacity = 0;  // percent
    bool Rounded = false;
    bool SquareDot = false;
    veltrane::RingForm RingForm = veltrane::RingForm::Full;
    veltrane::ArmForm ArmForm = veltrane::ArmForm::Bar;
    std::string ImageID;   // empty for a drawn profile
    std::int64_t ImageSize = 0;
    double AnchorX = 0;
    double AnchorY = 0;
    bool operator==(const Profile&) const = default;
};

struct State {
    std::int64_t Version = 0;
    std::vector<Profile> Profiles;
    std::int64_t Active = 0;
    bool Visible = false;
    bool GameBar = false;
    std::string Monitor;
    std::int64_t X = 0;
    std::int64_t Y = 0;
    bool operator==(const State&) const = default;
};

// A rename the editor made: the profile named From (before a state write) is named To after
// it. Profiles have no id in profiles.json, so the editor says which name became which.
struct ProfileRename {
    std::string From;
    std::string To;
    bool operator==(const ProfileRename&) const = default;
};

struct Display {
    std::string ID;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    bool Primary = false;
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    bool operator==(const Display&) const = default;
};

// The factory profile "Простая точка": the base of the presets, of imported picture
// profiles and of the highlight ring.
Profile baseProfile();

// The factory state, used when there is no state file. A fresh value on every call.
State defaults();

bool valid(const Profile& profile);
bool valid(const State& state);

// True when text is exactly 64 lower-case hexadecimal digits.
bool validImageID(const std::string& text);

}  // namespace veltrane
