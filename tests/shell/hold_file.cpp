// hold_file.exe PATH: opens PATH sharing it for reading only, as a virus scanner or a backup tool may
// hold a program file, prints "held" and keeps it until its standard input closes. Exit code
// 2 when the file cannot be opened.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hold_file PATH\n");
        return 64;
    }
    std::wstring path;
    int length = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
    if (length > 0) {
        path.resize(length);
        MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, path.data(), length);
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    std::printf("held\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    CloseHandle(file);
    return 0;
}
