#include "shell/logon_task.h"

#include "desktop/player_logic.h"
#include "model/file_names.h"
#include "model/markup.h"

namespace veltrane {
namespace {

std::string unescaped(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&#39;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (text.substr(i, entity.size()) == entity) {
                out += c;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::optional<std::string> quoted(std::string_view text) {
    if (text.find('"') != std::string_view::npos) return std::nullopt;
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

}  // namespace

std::string logonTaskName(std::string_view userSid) { return "Veltrane " + std::string(userSid); }

std::string logonTaskXml(std::string_view exePath, std::string_view userSid) {
    const std::string user = markupEscaped(userSid);
    std::string xml;
    xml += "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n";
    xml += "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n";
    xml += "  <RegistrationInfo>\r\n";
    xml += "    <Description>Велтрейн: запуск при входе в Windows с правами администратора</Description>\r\n";
    xml += "  </RegistrationInfo>\r\n";
    xml += "  <Triggers>\r\n";
    xml += "    <LogonTrigger>\r\n";
    xml += "      <Enabled>true</Enabled>\r\n";
    xml += "      <UserId>" + user + "</UserId>\r\n";
    xml += "    </LogonTrigger>\r\n";
    xml += "  </Triggers>\r\n";
    xml += "  <Principals>\r\n";
    xml += "    <Principal id=\"Author\">\r\n";
    xml += "      <UserId>" + user + "</UserId>\r\n";
    xml += "      <LogonType>InteractiveToken</LogonType>\r\n";
    xml += "      <RunLevel>HighestAvailable</RunLevel>\r\n";
    xml += "    </Principal>\r\n";
    xml += "  </Principals>\r\n";
    xml += "  <Settings>\r\n";
    xml += "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\r\n";
    xml += "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\r\n";
    xml += "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\r\n";
    xml += "    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\r\n";
    xml += "    <Priority>5</Priority>\r\n";
    xml += "  </Settings>\r\n";
    xml += "  <Actions Context=\"Author\">\r\n";
    xml += "    <Exec>\r\n";
    xml += "      <Command>" + markupEscaped(exePath) + "</Command>\r\n";
    xml += "      <Arguments>" + std::string(kAutostartArgument) + "</Arguments>\r\n";
    xml += "    </Exec>\r\n";
    xml += "  </Actions>\r\n";
    xml += "</Task>\r\n";
    return xml;
}

std::optional<std::string> logonTaskCommand(std::string_view xml) {
    constexpr std::string_view kOpen = "<Command>", kClose = "</Command>";
    const std::size_t exec = xml.find("<Exec>");
    if (exec == std::string_view::npos) return std::nullopt;
    const std::size_t start = xml.find(kOpen, exec);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t end = xml.find(kClose, start);
    if (end == std::string_view::npos) return std::nullopt;
    std::string command = unescaped(xml.substr(start + kOpen.size(), end - start - kOpen.size()));
    // Task Scheduler keeps the command as it was given; a quoted one is the same path.
    if (command.size() >= 2 && command.front() == '"' && command.back() == '"') command = command.substr(1, command.size() - 2);
    return command;
}

std::optional<std::string> schtasksCreate(std::string_view taskName, std::string_view xmlPath) {
    const std::optional<std::string> name = quoted(taskName), path = quoted(xmlPath);
    if (!name || !path) return std::nullopt;
    return "/Create /TN " + *name + " /XML " + *path + " /F";
}

std::optional<std::string> schtasksDelete(std::string_view taskName) {
    const std::optional<std::string> name = quoted(taskName);
    if (!name) return std::nullopt;
    return "/Delete /TN " + *name + " /F";
}


AutostartStatus withLogonTask(AutostartStatus status, const LogonTaskSeen& task, std::string_view exePath) {
    status.elevatedAvailable = true;
    if (!task.present) return status;
    if (!task.command || sameFileName(*task.command, exePath)) {
        status.on = true;
        status.elevated = true;
        status.other.clear();
        status.disabled = false;
    } else if (!status.on && status.other.empty()) {
        status.other = *task.command;
    }
    return status;
}

}  // namespace veltrane
