#pragma once
// What `veltrane --help` prints: how to start the program and the actions a desktop shortcut
// can send to the running copy, one line per row of the action table.
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

inline constexpr std::string_view kHelpArgument = "--help";

// Whether the command line asks for the help text (--help or -h anywhere in it).
bool helpAsked(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace veltrane
