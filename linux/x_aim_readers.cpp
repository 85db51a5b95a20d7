#include "x_aim_readers.h"

#include <utility>

#include "aim_buttons.h"

namespace veltrane {
namespace {

class ButtonReader final : public AimReader {
public:
    ButtonReader(AimButtons buttons, int button) : buttons_(std::move(buttons)), button_(button) {}
    void ask() override { buttons_.ask(); }
    Result<AimSample> read(std::chrono::steady_clock::time_point) override {
        const Result<bool> held = buttons_.held(button_);
        if (!held) return Result<AimSample>::fail(*held.error);
        return {AimSample{DeviceState::Present, held.value, {}}, std::nullopt};
    }

private:
    AimButtons buttons_;
    int button_;
};

class KeyReader final : public AimReader {
public:
    KeyReader(AimButtons keys, std::vector<std::uint8_t> codes) : keys_(std::move(keys)), codes_(std::move(codes)) {}
    void ask() override { keys_.askKeys(); }
    Result<AimSample> read(std::chrono::steady_clock::time_point) override {
        const Result<bool> held = keys_.keysHeld(codes_);
        if (!held) return Result<AimSample>::fail(*held.error);
        return {AimSample{DeviceState::Present, held.value, {}}, std::nullopt};
    }

private:
    AimButtons keys_;
    std::vector<std::uint8_t> codes_;
};

}  // namespace

Result<std::unique_ptr<AimReader>> buttonReader(int button) {
    Result<AimButtons> opened = AimButtons::open(nullptr);
    if (!opened) return Result<std::unique_ptr<AimReader>>::fail(*opened.error);
    return {std::make_unique<ButtonReader>(std::move(opened.value), button), std::nullopt};
}

Result<std::unique_ptr<AimReader>> keyReader(std::vector<std::uint8_t> codes) {
    Result<AimButtons> opened = AimButtons::open(nullptr);
    if (!opened) return Result<std::unique_ptr<AimReader>>::fail(*opened.error);
    return {std::make_unique<KeyReader>(std::move(opened.value), std::move(codes)), std::nullopt};
}

}  // namespace veltrane
