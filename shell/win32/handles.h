#pragma once
// Owners of Win32 handles and GDI objects, so each is released on every way out, in the
// reverse order of acquisition (C++ destroys locals in reverse).
#include <windows.h>

#include <utility>

namespace veltrane::win32 {

// One handle with its release function; empty when the handle is null.
template <class Handle, auto Release>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Handle{});
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    void reset() {
        if (handle_) Release(std::exchange(handle_, Handle{}));
    }

private:
    Handle handle_{};
};

using UniqueHandle = Owned<HANDLE, CloseHandle>;
using MemoryDC = Owned<HDC, DeleteDC>;
using Bitmap = Owned<HBITMAP, DeleteObject>;
using Menu = Owned<HMENU, DestroyMenu>;
using Library = Owned<HMODULE, FreeLibrary>;
using WinEventHook = Owned<HWINEVENTHOOK, UnhookWinEvent>;

// The screen's device context from GetDC(nullptr).
class ScreenDC {
public:
    ScreenDC() : dc_(GetDC(nullptr)) {}
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    ~ScreenDC() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
};

// An object selected into a DC; the previous one goes back when this ends.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() {
        if (*this) SelectObject(dc_, previous_);
    }
    // False when SelectObject failed: the object is not in the DC.
    explicit operator bool() const { return previous_ && previous_ != HGDI_ERROR; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace veltrane::win32
