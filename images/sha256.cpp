#include "images/sha256.h"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <limits>

#include "model/files.h"
#else
#include <dlfcn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <string>
#endif

namespace veltrane {

#ifdef _WIN32

namespace {

// BCrypt answers with an NTSTATUS, which has no message table of its own in user mode.
Result<Sha256Digest> bcryptFailure(const char* call, NTSTATUS status) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed: NTSTATUS 0x%08lX", call, static_cast<unsigned long>(status));
    return Result<Sha256Digest>::fail(text);
}

// bcrypt.dll is loaded at the first picture stored, not with the program: Wine builds it on
// GnuTLS, which costs every run over 2 MiB, and a player who imports nothing never needs it.
// Loaded once and kept: imports come in runs.
class Bcrypt {
public:
    Bcrypt() : module_(LoadLibraryExW(L"bcrypt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        if (!module_) {
            missing_ = "bcrypt.dll: " + systemErrorText(static_cast<int>(GetLastError()));
            return;
        }
        open_ = function<decltype(&BCryptOpenAlgorithmProvider)>("BCryptOpenAlgorithmProvider");
        hash_ = function<decltype(&BCryptHash)>("BCryptHash");
        close_ = function<decltype(&BCryptCloseAlgorithmProvider)>("BCryptCloseAlgorithmProvider");
    }
    ~Bcrypt() {
        if (module_) FreeLibrary(module_);
    }
    Bcrypt(const Bcrypt&) = delete;
    Bcrypt& operator=(const Bcrypt&) = delete;

    Result<Sha256Digest> sha256(std::string_view bytes) const {
        if (!missing_.empty()) return Result<Sha256Digest>::fail(missing_);
        if (!open_ || !hash_ || !close_) return Result<Sha256Digest>::fail("bcrypt.dll has no SHA-256 functions");
        BCRYPT_ALG_HANDLE algorithm = nullptr;
        NTSTATUS status = open_(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
        if (status < 0) return bcryptFailure("BCryptOpenAlgorithmProvider", status);
        Sha256Digest digest{};
        status = hash_(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                       static_cast<ULONG>(bytes.size()), digest.data(), static_cast<ULONG>(digest.size()));
        close_(algorithm, 0);
        if (status < 0) return bcryptFailure("BCryptHash", status);
        return {digest, {}};
    }

private:
    template <typename Function>
    Function function(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

    HMODULE module_;
    std::string missing_;  // why bcrypt.dll could not be loaded
    decltype(&BCryptOpenAlgorithmProvider) open_ = nullptr;
    decltype(&BCryptHash) hash_ = nullptr;
    decltype(&BCryptCloseAlgorithmProvider) close_ = nullptr;
};

}  // namespace

Result<Sha256Digest> sha256(std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<ULONG>::max()) return Result<Sha256Digest>::fail("SHA-256: input too large");
    static const Bcrypt bcrypt;
    return bcrypt.sha256(bytes);
}

#else

namespace {

// libcrypto is loaded at the first picture stored, as bcrypt.dll is on Windows: its load alone
// makes 1.4 MiB of the idle program resident, and a player who imports nothing never needs it.
// The headers give the functions' types; the library of the same major version gives them.
class Crypto {
public:
    Crypto() : module_(dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL)) {
        if (!module_) {
            const char* why = dlerror();
            missing_ = why ? why : kLibrary;
            return;
        }
        digest_ = function<decltype(&EVP_Digest)>("EVP_Digest");
        sha256_ = function<decltype(&EVP_sha256)>("EVP_sha256");
        error_ = function<decltype(&ERR_get_error)>("ERR_get_error");
        errorText_ = function<decltype(&ERR_error_string_n)>("ERR_error_string_n");
    }
    ~Crypto() {
        if (module_) dlclose(module_);
    }
    Crypto(const Crypto&) = delete;
    Crypto& operator=(const Crypto&) = delete;

    Result<Sha256Digest> sha256(std::string_view bytes) const {
        if (!missing_.empty()) return Result<Sha256Digest>::fail(missing_);
        if (!digest_ || !sha256_ || !error_ || !errorText_)
            return Result<Sha256Digest>::fail(std::string(kLibrary) + " has no SHA-256 functions");
        Sha256Digest digest{};
        unsigned int length = 0;
        if (!digest_(bytes.data(), bytes.size(), digest.data(), &length, sha256_(), nullptr) || length != digest.size()) {
            char text[256] = "SHA-256 failed";
            if (unsigned long code = error_()) errorText_(code, text, sizeof text);
            return Result<Sha256Digest>::fail(text);
        }
        return {digest, {}};
    }

private:
#define VELTRANE_TEXT(x) #x
#define VELTRANE_VERSION(x) VELTRANE_TEXT(x)
    static constexpr const char* kLibrary = "libcrypto.so." VELTRANE_VERSION(OPENSSL_VERSION_MAJOR);
#undef VELTRANE_VERSION
#undef VELTRANE_TEXT

    template <typename Function>
    Function function(const char* name) const {
        return reinterpret_cast<Function>(dlsym(module_, name));
    }

    void* module_;
    std::string missing_;  // why libcrypto could not be loaded
    decltype(&EVP_Digest) digest_ = nullptr;
    decltype(&EVP_sha256) sha256_ = nullptr;
    decltype(&ERR_get_error) error_ = nullptr;
    decltype(&ERR_error_string_n) errorText_ = nullptr;
};

}  // namespace

Result<Sha256Digest> sha256(std::string_view bytes) {
    static const Crypto crypto;
    return crypto.sha256(bytes);
}

#endif

std::string hexLower(const Sha256Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (std::uint8_t byte : digest) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

}  // namespace veltrane
