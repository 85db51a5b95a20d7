#pragma once
// Package family name of the Game Bar widget app, whose LocalState folder receives the frame
// file: the identity name "Veltrane.GameBar" and the publisher id of "CN=Veltrane", the
// Publisher of gamebar/winrt/Package.appxmanifest (a test keeps the two in step).
namespace veltrane {
inline constexpr wchar_t kWidgetPackageFamily[] = L"Veltrane.GameBar_r56s3mn90ywd4";
}
