// message_box.exe: Veltrane's error boxes (caption "Велтрейн") seen from outside.
//   message_box.exe [SECONDS]  waits for a box, prints its text as UTF-8 and closes it with OK;
//                              exit code 2 when no box appeared in time.
//   message_box.exe list       prints one line per box now open: its handle, a tab, its text.
//   message_box.exe close HWND closes that box with OK.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kStaticTextId = 0xFFFF;  // the message text control of a MessageBox

std::string utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

std::string boxText(HWND box) {
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, kStaticTextId, text, 1024);
    return utf8(text);
}

BOOL CALLBACK collect(HWND window, LPARAM boxes) {
    wchar_t className[16] = {}, title[16] = {};
    GetClassNameW(window, className, 16);
    GetWindowTextW(window, title, 16);
    if (std::wcscmp(className, L"#32770") == 0 && std::wcscmp(title, L"Велтрейн") == 0)
        reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(window);
    return TRUE;
}

std::vector<HWND> openBoxes() {
    std::vector<HWND> boxes;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "list") == 0) {
        for (HWND box : openBoxes())
            std::printf("%llu\t%s\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(box)),
                        boxText(box).c_str());
        return 0;
    }
    if (argc > 2 && std::strcmp(argv[1], "close") == 0) {
        HWND box = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(argv[2], nullptr, 0)));
        return PostMessageW(box, WM_COMMAND, IDOK, 0) ? 0 : 1;
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    for (int tries = 0; tries < seconds * 10; ++tries) {
        if (HWND box = FindWindowW(L"#32770", L"Велтрейн")) {
            const std::string shown = boxText(box);
            std::fwrite(shown.data(), 1, shown.size(), stdout);
            std::fflush(stdout);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return 0;
        }
        Sleep(100);
    }
    return 2;
}
