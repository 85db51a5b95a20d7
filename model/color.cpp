#include "model/color.h"

#include <cstdio>
#include <ostream>

namespace veltrane {

Color Color::of(const Rgb& rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return *of(std::string_view(text, 7));
}

std::ostream& operator<<(std::ostream& out, const Color& color) { return out << '"' << color.text() << '"'; }

}  // namespace veltrane
