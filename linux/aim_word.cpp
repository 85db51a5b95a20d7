#include "aim_word.h"

#include <charconv>

namespace veltrane {

std::string aimWord(unsigned poll, const AimSample& sample) {
    return "aim-" + std::to_string(poll) + ":" + std::to_string(static_cast<int>(sample.state)) + ":" +
           (sample.down ? "1" : "0") + ":" + sample.detail;
}

std::optional<AimReport> readAimWord(std::string_view word) {
    if (!word.starts_with("aim-")) return std::nullopt;
    word.remove_prefix(4);
    AimReport report;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), report.poll);
    word.remove_prefix(static_cast<std::size_t>(end - word.data()));
    // ":S:D:" after the number, S one of the four states and D 0 or 1.
    if (error != std::errc() || word.size() < 5 || word[0] != ':' || word[2] != ':' || word[4] != ':') return std::nullopt;
    if (word[1] < '0' || word[1] > '3' || (word[3] != '0' && word[3] != '1')) return std::nullopt;
    report.sample.state = static_cast<DeviceState>(word[1] - '0');
    report.sample.down = word[3] == '1';
    report.sample.detail = std::string(word.substr(5));
    return report;
}

}  // namespace veltrane
