#include "model/state_file.h"

#include "model/files.h"
#include "model/json.h"

namespace veltrane {

Result<State> readState(const std::filesystem::path& path) {
    auto bytes = readFile(path);
    if (!bytes) {
        if (bytes.error->notFound) return {defaults(), {}};
        return Result<State>::fail(*bytes.error);
    }
    auto parsed = parseState(bytes.value);
    if (!parsed || !valid(parsed.value)) return Result<State>::fail("повреждён файл настроек " + pathToUtf8(path));
    return parsed;
}

Status saveState(const std::filesystem::path& path, const State& state) {
    return saveFileAtomically(path, "state-", toJSON(state) + '\n');
}

}  // namespace veltrane
