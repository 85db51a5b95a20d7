#pragma once
// A failed platform call: the platform's 32-bit result code (an HRESULT; Win32 errors are
// carried as HRESULT_FROM_WIN32, POSIX errno values in the same facility).
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace veltrane::gamebar {

using HResult = std::int32_t;

inline constexpr HResult kResultFail = static_cast<HResult>(0x80004005);           // E_FAIL
inline constexpr HResult kResultOutOfMemory = static_cast<HResult>(0x8007000E);    // E_OUTOFMEMORY
inline constexpr HResult kResultFileNotFound = static_cast<HResult>(0x80070002);   // ERROR_FILE_NOT_FOUND
inline constexpr HResult kResultPathNotFound = static_cast<HResult>(0x80070003);   // ERROR_PATH_NOT_FOUND
inline constexpr HResult kResultAccessDenied = static_cast<HResult>(0x80070005);   // ERROR_ACCESS_DENIED

// HRESULT_FROM_WIN32 of a system error number.
constexpr HResult resultFromSystemError(std::uint32_t code) {
    return code == 0 || (code & 0x80000000u) ? static_cast<HResult>(code)
                                             : static_cast<HResult>((code & 0xFFFFu) | 0x80070000u);
}

class PlatformError : public std::exception {
public:
    explicit PlatformError(HResult code);
    HResult code() const { return code_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    HResult code_;
    std::string text_;
};

// The outcome of a platform call that is expected to fail at times (the file functions):
// the value, or the error that the caller handles as a value.
template <class T>
struct Outcome {
    T value{};
    std::optional<PlatformError> error;

    Outcome(T succeeded) : value(std::move(succeeded)) {}
    static Outcome fail(HResult code) {
        Outcome failed{T{}};
        failed.error.emplace(code);
        return failed;
    }
    bool ok() const { return !error.has_value(); }
    explicit operator bool() const { return ok(); }
};

}  // namespace veltrane::gamebar
