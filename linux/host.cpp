#include "linux/host.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "desktop/player_logic.h"
#include "linux/active_program.h"
#include "linux/aim_word.h"
#include "linux/pad_reader.h"
#include "linux/x_aim_readers.h"
#include "linux/x_keymap.h"
#include "model/aim_keys.h"
#include "linux/autostart_entry.h"
#include "linux/browser.h"
#include "linux/editor_forward.h"
#include "linux/pointer_map.h"
#include "linux/private_folder.h"
#include "linux/snap_browser.h"
#include "linux/texts.h"
#include "model/files.h"
#include "linux/program.h"
#include "linux/x_hotkeys.h"
#include "linux/x_lost_connection.h"
#include "render/raster.h"
#include "linux/x11.h"

namespace veltrane {
namespace {

// The refresh cycle's view of the overlay window and the renderer. There is no Game Bar
// widget here, so there is never a frame file to write or delete.
class XOutput final : public RefreshOutput {
public:
    explicit XOutput(Program& p) : program_(p) {}
    Result<Image> raster(bool highlight, const Profile& profile) override {
        return veltrane::raster(program_.app.images, highlight, profile);
    }
    void hide() override { program_.overlay->hide(); }
    Status writeFrame(const Image*) override { return {}; }
    Status deleteFrame() override { return {}; }
    Status compose(const Image& frame, ScreenPoint centre) override { return program_.overlay->compose(frame, centre); }
    void showOnTop() override { program_.overlay->showOnTop(); }

private:
    Program& program_;
};


// The programs with windows that the window manager lists, for the editor's choice of a rule's
// program. The service thread asks, so it uses a connection of its own.
std::vector<std::string> listedPrograms() {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    surviveLostConnection(display);
    std::vector<std::string> names = clientPrograms(display);
    XCloseDisplay(display);
    return programList(std::move(names));
}

std::string selfPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace

LinuxHost::LinuxHost(Program& program) : program_(program), output_(std::make_unique<XOutput>(program)) {}

LinuxHost::~LinuxHost() = default;

HotkeyRegistry& LinuxHost::hotkeys() {
    // Made on first use, once the display is open.
    if (!grabs_) grabs_ = std::make_unique<XHotkeyRegistry>(program_.x, RootWindow(program_.x, program_.screen));
    return *grabs_;
}

// The poller runs on the player's input; its reports come back to the main loop as actions
// that carry the poll's number, so one from a poller stopped since is not taken for the new one.
std::string LinuxHost::pollAim(const std::optional<AimInput>& input) {
    aim_.stop();
    ++aimPoll_;
    if (!input) return {};
    Result<std::unique_ptr<AimReader>> reader = aimReader(*input);
    if (!reader) return reader.error->text;
    aim_.start(std::move(reader.value), [this, poll = aimPoll_](const AimSample& sample) { post(aimWord(poll, sample)); });
    return {};
}

Result<std::unique_ptr<AimReader>> LinuxHost::aimReader(const AimInput& input) {
    switch (input.device) {
        case AimDevice::Key: {
            std::vector<std::uint8_t> codes = aimKeyCodes(program_.x, input.key);
            if (codes.empty())
                return Result<std::unique_ptr<AimReader>>::fail(
                    "на клавиатуре нет клавиши «" + std::string(aimKeyName(input.key)) + "» для прицеливания.");
            return keyReader(std::move(codes));
        }
        case AimDevice::Pad:
            return {std::make_unique<PadReader>("/", input.pad, input.threshold), std::nullopt};
        case AimDevice::Mouse: break;
    }
    // X reports logical buttons; the map tells which one a physical button acts as.
    return buttonReader(buttonToRead(input.button, input.side, pointerButtonMap(program_.x), ButtonReport::Logical));
}

bool LinuxHost::aimReport(std::string_view word) {
    const std::optional<AimReport> report = readAimWord(word);
    if (!report) return word.starts_with("aim-");
    if (report->poll == aimPoll_) program_.desktop.aimSampled(report->sample);
    return true;
}

std::string LinuxHost::activeProgram() { return veltrane::activeProgram(program_.x); }

bool LinuxHost::post(std::string_view word) {
    program_.actions.post(std::string(word));
    return true;
}

void LinuxHost::watchPrograms(bool on) {
    if (!on) nextLook_.reset();
    else if (!nextLook_) nextLook_ = Clock::now() + kRulesPeriod;
}

void LinuxHost::refreshAfter(std::optional<std::chrono::milliseconds> after) {
    if (after) liveDeadline_ = Clock::now() + *after;
    else liveDeadline_.reset();
}

std::optional<LinuxHost::Clock::time_point> LinuxHost::deadline() const {
    if (liveDeadline_ && nextLook_) return std::min(*liveDeadline_, *nextLook_);
    return liveDeadline_ ? liveDeadline_ : nextLook_;
}

void LinuxHost::due(Clock::time_point now) {
    if (liveDeadline_ && now >= *liveDeadline_) {
        liveDeadline_.reset();
        program_.desktop.refresh();  // the live frame is too old now: the stored state comes back
    }
    if (nextLook_ && now >= *nextLook_) {
        nextLook_ = now + kRulesPeriod;
        program_.desktop.lookAtPrograms();
    }
}

// There is no toolkit for a message box: the program puts the text on the editor's warning
// line, and the system's own words go to the standard error stream.
bool LinuxHost::showFailure(const std::string& text, const std::string& details) {
    std::fprintf(stderr, "veltrane: %s%s%s\n", text.c_str(), details.empty() ? "" : " ", details.c_str());
    return false;
}

std::filesystem::path LinuxHost::pagePlace() {
    const std::optional<std::string> snap = snapOfDesktopEntry(htmlHandler());
    if (!snap || program_.paths.home.empty()) return program_.paths.forward;
    // The snap makes its folder on its first run; a browser that never ran has none, and the
    // page stays where it is (it then gets an access-denied page, as before).
    const std::filesystem::path folder = snapPageFolder(program_.paths.home, *snap);
    std::error_code error;
    if (!std::filesystem::is_directory(folder.parent_path(), error)) return program_.paths.forward;
    if (makePrivateFolder(folder)) return program_.paths.forward;
    snapPage_ = folder / "editor.html";
    return *snapPage_;
}

void LinuxHost::removeSnapPage() {
    if (snapPage_) static_cast<void>(removeFile(*snapPage_));
}

Status LinuxHost::openBrowser(const std::string& url) {
    const std::filesystem::path page = pagePlace();
    if (Status failed = writeForwardPage(page, url)) return failed;
    collectChildren();
    Result<pid_t> opener = openInBrowser(page);
    if (!opener) return opener.error;
    opener_ = opener.value;
    return {};
}

void LinuxHost::collectChildren() {
    const std::optional<int> status = collectEndedChildren(opener_);
    if (!status) return;
    opener_ = 0;
    if (std::string failure = openerFailure(*status); !failure.empty()) program_.desktop.browserFailed(failure);
}

void LinuxHost::exit() { program_.running = false; }

bool LinuxHost::keyEvent(XEvent& event) {
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        if (grabs_ && (event.xmapping.request == MappingKeyboard || event.xmapping.request == MappingModifier))
            program_.desktop.keymapChanged([this] { grabs_->refreshKeymap(); });
        // The aiming key's codes are the keymap's too, and a left-handed switch changes which
        // logical button a physical one is: what to read is chosen again.
        if (event.xmapping.request == MappingKeyboard || event.xmapping.request == MappingModifier ||
            event.xmapping.request == MappingPointer)
            program_.desktop.restartAim();
        return true;
    }
    if ((event.type != KeyPress && event.type != KeyRelease) || !grabs_) return false;
    if (const std::optional<std::size_t> slot = grabs_->pressed(event.xkey)) program_.desktop.hotkeyPressed(*slot);
    return true;
}

void LinuxHost::release() {
    grabs_.reset();  // lets the combinations go, before the display closes
    aim_.stop();
    ++aimPoll_;
}

PlayerHost LinuxHost::playerHost() {
    PlayerHost host;
    host.gameBar = false;
    host.system = "Linux";
    const std::string exe = selfPath();
    if (Result<std::filesystem::path> entry = autostartEntryPath()) {
        host.readAutostart = [path = entry.value, exe] { return readAutostartEntry(path, exe); };
        host.writeAutostart = [path = entry.value, exe](bool on) -> Status {
            const Status failed = writeAutostartEntry(path, exe, on);
            if (!failed) return failed;
            // The editor shows the answer inside a Russian sentence: the C library's English
            // words stay out of it.
            std::fprintf(stderr, "veltrane: %s\n", failed->text.c_str());
            return Error{"файл " + pathToUtf8(path) + (on ? texts::kAutostartNotWritten : texts::kAutostartNotRemoved)};
        };
    }
    host.programs = listedPrograms;
    host.moveHotkeys = program_.desktop.hotkeyMover();
    return host;
}

}  // namespace veltrane
