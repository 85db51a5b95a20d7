// compose_faults.exe: the real compose on a real layered window, with SelectObject and
// UpdateLayeredWindow seen through the import table. The program's calls go through the
// pointers __imp_SelectObject and __imp_UpdateLayeredWindow; defining them here puts these
// stand-ins in front of gdi32 and user32, which they call in turn. Needs a display; run by
// wine_e2e.py. Prints one line per case and ends with 1 when any case failed.
#include <windows.h>

#include <cstdio>
#include <string>

#include "shell/compose.h"

namespace {

using SelectObjectFunction = HGDIOBJ(WINAPI*)(HDC, HGDIOBJ);
using UpdateFunction = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

// What the next SelectObject of a bitmap answers: the system's own answer, or this failure.
HGDIOBJ selectFailure = nullptr;
bool failSelect = false;
int updates = 0;

template <class Function>
Function systemFunction(const wchar_t* library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(library), name)));
}

HGDIOBJ WINAPI selectObject(HDC dc, HGDIOBJ object) {
    if (failSelect && GetObjectType(object) == OBJ_BITMAP) {
        failSelect = false;
        return selectFailure;
    }
    static const auto real = systemFunction<SelectObjectFunction>(L"gdi32.dll", "SelectObject");
    return real(dc, object);
}

BOOL WINAPI updateLayeredWindow(HWND window, HDC screen, POINT* at, SIZE* size, HDC memory, POINT* source,
                                COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    ++updates;
    static const auto real = systemFunction<UpdateFunction>(L"user32.dll", "UpdateLayeredWindow");
    return real(window, screen, at, size, memory, source, key, blend, flags);
}

}  // namespace

extern "C" {
SelectObjectFunction __imp_SelectObject = selectObject;
UpdateFunction __imp_UpdateLayeredWindow = updateLayeredWindow;
}

int main() {
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = module;
    windowClass.lpszClassName = L"Compose_Faults";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_LAYERED,
                                  L"Compose_Faults", L"compose", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, module, nullptr);
    if (!window) {
        std::printf("FAIL no window\n");
        return 1;
    }
    veltrane::Image frame(8, 8);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = 200;

    struct Case {
        const char* name;
        bool fail;
        HGDIOBJ answer;
        std::string expected;  // the error text, empty for success
        int expectedUpdates;
    };
    const Case cases[] = {
        {"SelectObject answers null", true, nullptr, "SelectObject", 0},
        {"SelectObject answers HGDI_ERROR", true, HGDI_ERROR, "SelectObject", 0},
        {"SelectObject succeeds", false, nullptr, "", 1},
    };
    int failed = 0;
    for (const Case& c : cases) {
        failSelect = c.fail;
        selectFailure = c.answer;
        updates = 0;
        const veltrane::Status result = veltrane::compose(window, frame, {100, 100});
        const std::string got = result ? result->text : "";
        const bool ok = got == c.expected && updates == c.expectedUpdates;
        failed += ok ? 0 : 1;
        std::printf("%s %s: error \"%s\", %d UpdateLayeredWindow\n", ok ? "ok  " : "FAIL", c.name, got.c_str(), updates);
    }
    DestroyWindow(window);
    return failed ? 1 : 0;
}
