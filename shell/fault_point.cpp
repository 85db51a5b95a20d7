// Kept in a file of its own: a test program that defines faultPoint itself makes the linker
// leave this one out of the library.
#include "shell/fault_point.h"

namespace veltrane {

void faultPoint(const char*) {}

}  // namespace veltrane
