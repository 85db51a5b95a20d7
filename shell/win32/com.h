#pragma once
// COM for one call: interface pointers released on every way out, and the apartment of the
// calling thread for the call's length.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include "shell/win32/handles.h"

namespace veltrane::win32 {

template <class T>
void releaseCom(T* object) {
    object->Release();
}
template <class T>
using Com = Owned<T*, releaseCom<T>>;
using Bstr = Owned<BSTR, SysFreeString>;

// COM on the calling thread for one call; a thread where COM already runs in another model
// keeps it (and the call works in that one).
class ComThread {
public:
    explicit ComThread(DWORD model) : result_(CoInitializeEx(nullptr, model)) {}
    ComThread(const ComThread&) = delete;
    ComThread& operator=(const ComThread&) = delete;
    ~ComThread() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }

private:
    HRESULT result_;
};

}  // namespace veltrane::win32
