// The fault points of the test build Veltrane_faults.exe. While the file "fault.txt" lies
// beside profiles.json and holds "SITE KIND", every pass through that site throws:
//   KIND out_of_range | filesystem_error | bad_alloc | other (not a std::exception).
// Without the file the program behaves as Veltrane.exe.
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "shell/fault_point.h"
#include "shell/shell.h"

namespace veltrane {

void faultPoint(const char* site) {
    std::ifstream file(shell().app.path.parent_path() / "fault.txt");
    std::string where, kind;
    if (!(file >> where >> kind) || where != site) return;
    if (kind == "out_of_range") throw std::out_of_range("vector::_M_range_check: __n (which is 7) >= this->size()");
    if (kind == "filesystem_error")
        throw std::filesystem::filesystem_error("cannot remove", shell().framePath,
                                                std::make_error_code(std::errc::permission_denied));
    if (kind == "bad_alloc") throw std::bad_alloc();
    throw 42;
}

}  // namespace veltrane
