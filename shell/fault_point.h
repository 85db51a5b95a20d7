#pragma once
// Places on the window thread where a test build of the program can make the work throw,
// to show that a fault inside a refresh or an action is caught and reported. Veltrane.exe
// links the empty definition (fault_point.cpp); the test build Veltrane_faults.exe links
// tests/shell/fault_points.cpp in its place, which throws on request.
namespace veltrane {

// "refresh" at the start of every refresh, "open-editor" at the start of openEditor.
void faultPoint(const char* site);

}  // namespace veltrane
