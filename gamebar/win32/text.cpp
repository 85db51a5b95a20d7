#include "gamebar/win32/text.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace veltrane::gamebar::win32 {

namespace {

constexpr double kDefaultFontSize = 14;  // view pixels, the XAML default

// GDI objects of one drawing, released in reverse order on every way out.
struct GdiText {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    ~GdiText() {
        if (oldFont) SelectObject(dc, oldFont);
        if (font) DeleteObject(font);
        if (dc) DeleteDC(dc);
    }
};

}  // namespace

TextMask renderText(const std::wstring& text, int maxWidth, bool wrap, double scale) {
    TextMask mask;
    if (text.empty() || maxWidth <= 0) return mask;
    GdiText gdi;
    if (!gdi.dc) return mask;
    gdi.font = CreateFontW(-static_cast<int>(std::lround(kDefaultFontSize * scale)), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, L"Segoe UI");
    if (gdi.font) gdi.oldFont = SelectObject(gdi.dc, gdi.font);

    UINT format = DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE) | DT_CENTER;
    RECT bounds{0, 0, maxWidth, 0};
    DrawTextW(gdi.dc, text.c_str(), static_cast<int>(text.size()), &bounds, format | DT_CALCRECT);
    mask.width = std::min<int>(bounds.right, maxWidth);
    mask.height = bounds.bottom;
    if (mask.width <= 0 || mask.height <= 0) return {};

    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), mask.width, -mask.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(gdi.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return {};
    HGDIOBJ oldBitmap = SelectObject(gdi.dc, bitmap);
    // White ink on black: any channel is the coverage.
    std::fill_n(static_cast<std::uint32_t*>(bits), std::size_t(mask.width) * mask.height, 0u);
    SetTextColor(gdi.dc, RGB(255, 255, 255));
    SetBkMode(gdi.dc, TRANSPARENT);
    RECT area{0, 0, mask.width, mask.height};
    DrawTextW(gdi.dc, text.c_str(), static_cast<int>(text.size()), &area, format);
    GdiFlush();

    mask.coverage.resize(std::size_t(mask.width) * mask.height);
    auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (std::size_t i = 0; i < mask.coverage.size(); ++i)
        mask.coverage[i] = std::max({pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]});
    SelectObject(gdi.dc, oldBitmap);
    DeleteObject(bitmap);
    return mask;
}

}  // namespace veltrane::gamebar::win32
