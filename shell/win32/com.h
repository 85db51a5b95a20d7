#pragma once
// COM for one call. ole32.dll and oleaut32.dll (with what they pull in) are resident some
// megabytes under Wine, for calls the program makes only when the player switches the start
// with Windows or an elevated copy opens the editor: they are loaded for the call and let go
// after it, as comctl32.dll is for the tray icon. Interface pointers are released on every way
// out, before the session ends.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <optional>
#include <string>

#include "shell/win32/handles.h"

namespace veltrane::win32 {

template <class T>
void releaseCom(T* object) {
    object->Release();
}
template <class T>
using Com = Owned<T*, releaseCom<T>>;

// Another interface of the object, or none.
template <class T>
std::optional<Com<T>> queried(IUnknown* object, REFIID id) {
    T* raw = nullptr;
    if (!object || FAILED(object->QueryInterface(id, reinterpret_cast<void**>(&raw))) || !raw) return std::nullopt;
    return Com<T>(raw);
}

class ComSession;

// A BSTR, freed through the session's oleaut32.dll.
class Bstr {
public:
    Bstr(const ComSession& session, BSTR value) : session_(session), value_(value) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr();
    BSTR get() const { return value_; }

private:
    const ComSession& session_;
    BSTR value_;
};

// The two libraries and COM on the calling thread, for one call; a thread where COM already
// runs in another model keeps it (and the call works in that one).
class ComSession {
public:
    explicit ComSession(DWORD model);
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;
    ~ComSession();
    // The libraries are there and COM runs on the thread.
    explicit operator bool() const { return ready_; }

    // CoCreateInstance; none when it fails.
    template <class T>
    std::optional<Com<T>> create(REFCLSID type, DWORD context, REFIID id) const {
        T* raw = nullptr;
        if (!ready_ || FAILED(create_(type, nullptr, context, id, reinterpret_cast<void**>(&raw))) || !raw)
            return std::nullopt;
        return Com<T>(raw);
    }
    Bstr text(const std::wstring& value) const { return Bstr(*this, allocate_ ? allocate_(value.c_str()) : nullptr); }
    // A BSTR a call handed out, to be freed.
    Bstr adopt(BSTR value) const { return Bstr(*this, value); }
    void free(BSTR value) const {
        if (value && free_) free_(value);
    }

private:
    Library ole32_;
    Library oleaut32_;
    HRESULT(WINAPI* create_)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*) = nullptr;
    BSTR(WINAPI* allocate_)(const OLECHAR*) = nullptr;
    void(WINAPI* free_)(BSTR) = nullptr;
    void(WINAPI* uninitialize_)() = nullptr;
    bool initialized_ = false;
    bool ready_ = false;
};

inline Bstr::~Bstr() { session_.free(value_); }

}  // namespace veltrane::win32
