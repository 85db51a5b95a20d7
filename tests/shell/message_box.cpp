// message_box.exe [SECONDS]: waits for Veltrane's error box (caption "Велтрейн"), prints its
// text as UTF-8 and closes it with OK. Exit code 2 when no box appeared in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    constexpr int kStaticTextId = 0xFFFF;  // the message text control of a MessageBox
    for (int tries = 0; tries < seconds * 10; ++tries) {
        if (HWND box = FindWindowW(L"#32770", L"Велтрейн")) {
            wchar_t text[1024] = {};
            GetDlgItemTextW(box, kStaticTextId, text, 1024);
            const std::string shown = utf8(text);
            std::fwrite(shown.data(), 1, shown.size(), stdout);
            std::fflush(stdout);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return 0;
        }
        Sleep(100);
    }
    return 2;
}
