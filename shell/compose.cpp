#include "shell/compose.h"

#include "model/files.h"
#include "shell/widget_frame.h"
#include "shell/win32/handles.h"

namespace veltrane {

Status compose(HWND window, const Image& frame, ScreenPoint centre) {
    win32::ScreenDC screen;
    if (!screen) return Error{"GetDC"};
    win32::MemoryDC memory(CreateCompatibleDC(screen.get()));
    if (!memory) return Error{"CreateCompatibleDC"};

    BITMAPINFO bitmapInfo{};
    bitmapInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bitmapInfo.bmiHeader.biWidth = frame.width;
    bitmapInfo.bmiHeader.biHeight = -frame.height;  // top-down, like the frame
    bitmapInfo.bmiHeader.biPlanes = 1;
    bitmapInfo.bmiHeader.biBitCount = 32;
    bitmapInfo.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win32::Bitmap bitmap(CreateDIBSection(screen.get(), &bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return Error{"CreateDIBSection"};
    win32::Selection selected(memory.get(), bitmap.get());
    // Without the bitmap in the memory DC, UpdateLayeredWindow would read the DC's default
    // 1 × 1 bitmap and could report success for a picture that is not the frame.
    if (!selected) return Error{"SelectObject"};

    premultiplyToBgra(frame, static_cast<std::uint8_t*>(bits));

    const WindowOrigin origin = frameOrigin(centre, frame.width, frame.height);
    POINT destination{origin.x, origin.y};
    SIZE size{frame.width, frame.height};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (!UpdateLayeredWindow(window, screen.get(), &destination, &size, memory.get(), &source, 0, &blend,
                             ULW_ALPHA))
        return Error{systemErrorText(static_cast<int>(GetLastError()))};
    return {};
}

}  // namespace veltrane
