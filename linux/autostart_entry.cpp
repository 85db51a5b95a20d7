#include "desktop/player_logic.h"
#include "autostart_entry.h"

#include <cstdlib>
#include <optional>

#include "model/files.h"

namespace veltrane {
namespace {

// The Desktop Entry escapes of a string value, undone; an unknown escape stays as written.
std::string unescapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: (out += '\\') += next;
        }
    }
    return out;
}

std::string escapeValue(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

struct EntryKeys {
    std::optional<std::string> exec;
    bool switchedOff = false;
};

// The keys of the [Desktop Entry] group that tell what starts and whether it is switched off.
EntryKeys readKeys(std::string_view text) {
    EntryKeys keys;
    bool inEntry = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inEntry || equals == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view raw = trim(line.substr(equals + 1));
        const std::string value = unescapeValue(raw);
        // Exec stays as written: execProgram undoes its escapes, once.
        if (key == "Exec") keys.exec = std::string(raw);
        else if (key == "Hidden" && value == "true") keys.switchedOff = true;
        else if (key == "X-GNOME-Autostart-enabled" && value == "false") keys.switchedOff = true;
    }
    return keys;
}

}  // namespace

Result<std::filesystem::path> autostartEntryPath(const char* configHome, const char* home) {
    // The base directory specification ignores a relative XDG_CONFIG_HOME.
    std::filesystem::path base;
    if (configHome && configHome[0] == '/') base = configHome;
    else if (home && home[0] == '/') base = std::filesystem::path(home) / ".config";
    else return Result<std::filesystem::path>::fail("не задана домашняя папка (HOME): запуск вместе с системой не настроить.");
    return {base / "autostart" / "veltrane.desktop", std::nullopt};
}

Result<std::filesystem::path> autostartEntryPath() {
    return autostartEntryPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string autostartExec(std::string_view exePath) {
    std::string quoted = "\"";
    for (const char c : exePath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += "\" ";
    quoted += kAutostartArgument;
    return escapeValue(quoted);
}

std::string execProgram(std::string_view exec) {
    const std::string command = unescapeValue(exec);
    std::string program;
    std::size_t i = command.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    if (command[i] == '"') {
        for (++i; i < command.size() && command[i] != '"'; ++i) {
            if (command[i] == '\\' && i + 1 < command.size()) ++i;
            program += command[i];
        }
    } else {
        for (; i < command.size() && command[i] != ' ' && command[i] != '\t'; ++i) program += command[i];
    }
    std::string unpercent;
    for (std::size_t j = 0; j < program.size(); ++j) {
        unpercent += program[j];
        if (program[j] == '%' && j + 1 < program.size() && program[j + 1] == '%') ++j;
    }
    return unpercent;
}

std::string autostartEntryText(std::string_view exePath) {
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Veltrane\n"
        "Comment=Прицел поверх игр\n"
        "Exec=";
    text += autostartExec(exePath);
    text += "\nTerminal=false\n";
    return text;
}

AutostartStatus readAutostartEntry(const std::filesystem::path& entry, std::string_view exePath) {
    AutostartStatus status;
    status.available = true;
    const Result<std::string> text = readFile(entry);
    if (!text) return status;
    const EntryKeys keys = readKeys(text.value);
    status.disabled = keys.switchedOff;
    const std::string program = keys.exec ? execProgram(*keys.exec) : std::string();
    const bool starts = !program.empty() && program == exePath;
    status.on = starts && !status.disabled;
    if (!starts) status.other = program;
    return status;
}

Status writeAutostartEntry(const std::filesystem::path& entry, std::string_view exePath, bool on) {
    if (!on) {
        Status removed = removeFile(entry);
        if (removed && removed->notFound) return std::nullopt;
        return removed;
    }
    return saveFileAtomically(entry, ".veltrane-", autostartEntryText(exePath));
}

}  // namespace veltrane
