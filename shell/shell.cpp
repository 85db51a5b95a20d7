#include "shell/shell.h"

namespace veltrane {

Shell& shell() {
    static Shell instance;
    return instance;
}

}  // namespace veltrane
