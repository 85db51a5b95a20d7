#pragma once
// Where a Windows test runs: some outcomes differ between Windows and Wine by design.
#ifdef _WIN32
#include <windows.h>

namespace veltrane::testing {

inline bool underWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace veltrane::testing
#endif
