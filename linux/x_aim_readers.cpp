#include "x_aim_readers.h"

#include <utility>

#include "aim_buttons.h"

namespace veltrane {
namespace {

// The pointer's button or the keyboard's keys, asked at the end of one period, read at the next.
class XStateReader final : public AimReader {
public:
    XStateReader(AimButtons x, int button, std::vector<std::uint8_t> codes)
        : x_(std::move(x)), button_(button), codes_(std::move(codes)) {}
    void ask() override { codes_.empty() ? x_.ask() : x_.askKeys(); }
    Result<AimSample> read(std::chrono::steady_clock::time_point) override {
        const Result<bool> held = codes_.empty() ? x_.held(button_) : x_.keysHeld(codes_);
        if (!held) return Result<AimSample>::fail(*held.error);
        return {AimSample{DeviceState::Present, held.value, {}}, std::nullopt};
    }

private:
    AimButtons x_;
    int button_;
    std::vector<std::uint8_t> codes_;  // empty: the button is read
};

Result<std::unique_ptr<AimReader>> xReader(int button, std::vector<std::uint8_t> codes) {
    Result<AimButtons> opened = AimButtons::open(nullptr);
    if (!opened) return Result<std::unique_ptr<AimReader>>::fail(*opened.error);
    return {std::make_unique<XStateReader>(std::move(opened.value), button, std::move(codes)), std::nullopt};
}

}  // namespace

Result<std::unique_ptr<AimReader>> buttonReader(int button) { return xReader(button, {}); }

Result<std::unique_ptr<AimReader>> keyReader(std::vector<std::uint8_t> codes) { return xReader(0, std::move(codes)); }

}  // namespace veltrane
