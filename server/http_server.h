#pragma once
// The network side of the editor service over Boost.Beast. Kept to one translation unit:
// the Beast and Asio headers are slow to compile.
#include <string>
#include <string_view>

#include "server/app.h"
#include "server/front.h"

namespace veltrane {

// Runs raw bytes of one or more requests through the same parser, body limits and handler
// as a connection does, and returns the bytes that would be sent back. The input counts as
// the whole of what the client sent. For tests and fuzzing.
std::string answerBytes(App& app, const Site& site, std::string_view raw);

}  // namespace veltrane
