#pragma once
// The tray icon as the StatusNotifierItem protocol carries it: one picture per size, each
// pixel four bytes A, R, G, B (ARGB32 in network byte order, straight alpha).
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "images/image.h"
#include "model/error.h"

namespace veltrane {

struct IconPixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> argb;  // width * height * 4 bytes, A R G B, top row first
};

// The sizes panels ask for at 100 % (16, 22) and on larger or scaled panels (32, 48); a
// host picks the nearest, so none is scaled twice.
inline constexpr std::array<int, 4> kTrayIconSizes = {16, 22, 32, 48};

// One picture in the protocol's byte order.
IconPixmap argbPixmap(const Image& image);

// The program's icon at every tray size: the editor's icon.png made into pictures by the
// function below at build time (linux/tray_icon_tool.cpp), so that the program neither
// decodes nor resamples at start-up.
[[nodiscard]] Result<std::vector<IconPixmap>> trayIconPixmaps();
// The same from any PNG's bytes.
[[nodiscard]] Result<std::vector<IconPixmap>> trayIconPixmaps(std::string_view png);

}  // namespace veltrane
