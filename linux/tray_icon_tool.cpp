// Writes the C++ file that holds the tray icon's pictures (trayIconPixmaps()), made from the
// editor's icon.png by trayIconPixmaps(png) at build time: the program then neither decodes
// nor resamples at start-up, and the PNG decoder and the resampler stay out of the idle
// program's memory until a picture is imported.
//   veltrane_tray_icon_tool OUTPUT.cpp
#include <cstdio>
#include <string>

#include "linux/tray_icon_pixmaps.h"
#include "model/files.h"
#include "server/static_files.h"

namespace veltrane {
namespace {

std::string source(const std::vector<IconPixmap>& pixmaps) {
    std::string text = "// Generated at build time from the editor's icon.png by linux/tray_icon_tool.cpp. Do not edit.\n"
                       "#include \"linux/tray_icon_pixmaps.h\"\n\nnamespace veltrane {\nnamespace {\n\n";
    for (std::size_t i = 0; i < pixmaps.size(); ++i) {
        text += "const unsigned char pixmap" + std::to_string(i) + "[] = {";
        for (std::size_t b = 0; b < pixmaps[i].argb.size(); ++b)
            text += (b % 16 == 0 ? "\n" : "") + std::to_string(pixmaps[i].argb[b]) + ",";
        text += "\n};\n\n";
    }
    text += "}  // namespace\n\nResult<std::vector<IconPixmap>> trayIconPixmaps() {\n    std::vector<IconPixmap> pixmaps;\n";
    for (std::size_t i = 0; i < pixmaps.size(); ++i) {
        const std::string name = "pixmap" + std::to_string(i);
        text += "    pixmaps.push_back({" + std::to_string(pixmaps[i].width) + ", " + std::to_string(pixmaps[i].height) +
                ", std::vector<std::uint8_t>(std::begin(" + name + "), std::end(" + name + "))});\n";
    }
    text += "    return {std::move(pixmaps), {}};\n}\n\n}  // namespace veltrane\n";
    return text;
}

int run(const char* output) {
    const EmbeddedFile* icon = editorFileFrom("icon.png");
    if (!icon) {
        std::fprintf(stderr, "tray_icon_tool: the editor has no icon.png\n");
        return 1;
    }
    const Result<std::vector<IconPixmap>> pixmaps = trayIconPixmaps(icon->bytes);
    if (!pixmaps) {
        std::fprintf(stderr, "tray_icon_tool: %s\n", pixmaps.error->text.c_str());
        return 1;
    }
    if (const Status written = saveFileAtomically(output, "tray-icon-", source(pixmaps.value))) {
        std::fprintf(stderr, "tray_icon_tool: %s\n", written->text.c_str());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace veltrane

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltrane_tray_icon_tool OUTPUT.cpp\n");
        return 2;
    }
    return veltrane::run(argv[1]);
}
