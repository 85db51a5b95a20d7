#pragma once
// Package family name of this app: the identity name "Veltrane.GameBar" and the publisher id
// of "CN=Veltrane", as winrt/Package.appxmanifest declares them. The Win32 build keeps its
// local folder under this name, as installing the package would. Veltrane.exe, which writes
// the frame file there, holds the same name in a constant of its own; a test keeps the
// manifest and both constants in step.
namespace veltrane::gamebar {
inline constexpr wchar_t kPackageFamily[] = L"Veltrane.GameBar_r56s3mn90ywd4";
}
