#include "linux/tray_icon_pixmaps.h"

#include "images/png.h"
#include "images/resample.h"
#include "linux/texts.h"

namespace veltrane {

IconPixmap argbPixmap(const Image& image) {
    IconPixmap pixmap{image.width, image.height, std::vector<std::uint8_t>(image.pixels.size())};
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        pixmap.argb[i] = image.pixels[i + 3];
        pixmap.argb[i + 1] = image.pixels[i];
        pixmap.argb[i + 2] = image.pixels[i + 1];
        pixmap.argb[i + 3] = image.pixels[i + 2];
    }
    return pixmap;
}

Result<std::vector<IconPixmap>> trayIconPixmaps(std::string_view png) {
    Result<Image> decoded = decodePng(png);
    if (!decoded) return Result<std::vector<IconPixmap>>::fail(texts::kIconFailed + decoded.error->text);
    std::vector<IconPixmap> pixmaps;
    for (int size : kTrayIconSizes) {
        const Rect fitted = fitDimensions(decoded.value.width, decoded.value.height, size);
        pixmaps.push_back(argbPixmap(resizeCatmullRom(decoded.value, fitted.width, fitted.height)));
    }
    return {std::move(pixmaps), {}};
}

}  // namespace veltrane
