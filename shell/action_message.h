#pragma once
// The window message that carries an action another thread asks for.
#include <string_view>

namespace veltrane {

// The private window message for an action ("refresh", "beacon", "exit", "settings"); 0 for none.
unsigned messageForAction(std::string_view action);

}  // namespace veltrane
