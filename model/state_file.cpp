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
    const auto folder = path.parent_path();
    if (auto error = createFolders(folder)) return error;
    auto temp = TempFile::create(folder, "state-", ".tmp");
    if (!temp) return temp.error;
    // From here the temporary name is removed on every way out (TempFile's destructor).
    std::string text = toJSON(state);
    text += '\n';
    Status failure = temp.value.write(text);
    if (!failure) failure = temp.value.flush();
    Status closed = temp.value.close();
    if (failure) return failure;
    if (closed) return closed;
    return temp.value.renameTo(path);
}

}  // namespace veltrane
