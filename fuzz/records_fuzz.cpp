// Any bytes through the readers of profiles.json, settings.json and the request bodies built
// on them: each answers with a record or an error, never crashes, whatever the nesting; a
// file that reads as valid writes back to text that reads as the same record.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/require.h"
#include "model/json.h"
#include "model/settings_file.h"

using namespace veltrane;
using veltrane::fuzz::require;

namespace {

// NaN never compares equal; a valid state has none, but the reader may still produce one
// for a field that valid does not look at.
bool sameText(const State& a, const State& b) { return toJSON(a) == toJSON(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Result<State> state = parseState(text);
    if (state && valid(state.value)) {
        Result<State> again = parseState(toJSON(state.value));
        require(again.ok() && sameText(again.value, state.value));
    }
    Result<Settings> settings = parseSettings(text, "Linux");
    if (settings && valid(settings.value)) {
        Result<Settings> again = parseSettings(settingsJSON(settings.value), "Linux");
        require(again.ok() && again.value == settings.value);
    }
    (void)parseStateWrite(text);
    (void)parseSettingsWrite(text, "Linux");
    (void)parseProfile(text, Trailing::Ignore);
    (void)parseAutostartWrite(text);
    (void)parseStringMember(text, "Code");
    return 0;
}
