#include "shell/win32/com.h"

namespace veltrane::win32 {
namespace {

template <class Function>
Function exported(const Library& library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library.get(), name)));
}

}  // namespace

ComSession::ComSession(DWORD model)
    : ole32_(LoadLibraryW(L"ole32.dll")), oleaut32_(LoadLibraryW(L"oleaut32.dll")) {
    using Initialize = HRESULT(WINAPI*)(LPVOID, DWORD);
    const auto initialize = exported<Initialize>(ole32_, "CoInitializeEx");
    create_ = exported<decltype(create_)>(ole32_, "CoCreateInstance");
    uninitialize_ = exported<decltype(uninitialize_)>(ole32_, "CoUninitialize");
    allocate_ = exported<decltype(allocate_)>(oleaut32_, "SysAllocString");
    free_ = exported<decltype(free_)>(oleaut32_, "SysFreeString");
    if (!initialize || !create_ || !uninitialize_ || !allocate_ || !free_) return;
    const HRESULT result = initialize(nullptr, model);
    initialized_ = SUCCEEDED(result);
    ready_ = initialized_ || result == RPC_E_CHANGED_MODE;
}

ComSession::~ComSession() {
    if (initialized_) uninitialize_();
}

}  // namespace veltrane::win32
