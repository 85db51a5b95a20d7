#include "aim_buttons.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "linux/xinput_library.h"

namespace veltrane {
namespace {

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
Owned<Reply> owned(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

constexpr char kNoXInput[] = "X-сервер без расширения XInput 2: кнопку прицеливания не прочитать.";
constexpr char kNoPointer[] = "у X-сервера нет указателя: кнопку прицеливания не прочитать.";
constexpr char kNoLibrary[] = "библиотеки XInput 2 не загрузить, кнопку прицеливания не прочитать: ";
constexpr char kNoAnswer[] = "состояние кнопок мыши не прочитать: X-сервер не ответил.";
constexpr char kNoKeyAnswer[] = "состояние клавиатуры не прочитать: X-сервер не ответил.";

}  // namespace

void AimButtons::Disconnect::operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }

Result<AimButtons> AimButtons::open(const char* displayName) {
    const Result<const XInputLibrary*> library = xinputLibrary();
    if (!library) return Result<AimButtons>::fail(std::string(kNoLibrary) + library.error->text);
    const XInputLibrary& xi = *library.value;
    int screenNumber = 0;
    AimButtons buttons;
    buttons.xi_ = &xi;
    buttons.connection_.reset(xcb_connect(displayName, &screenNumber));
    xcb_connection_t* connection = buttons.connection_.get();
    if (xcb_connection_has_error(connection))
        return Result<AimButtons>::fail("нет подключения к X-серверу: кнопку прицеливания не прочитать.");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return Result<AimButtons>::fail(kNoPointer);
    buttons.root_ = screens.data->root;
    // The server takes XInput 2 requests from a client only after it said which version it speaks.
    const auto version = owned(xi.queryVersionReply(connection, xi.queryVersion(connection, 2, 0), nullptr));
    if (!version || version->major_version < 2) return Result<AimButtons>::fail(kNoXInput);
    const auto devices = owned(xi.queryDevicesReply(connection, xi.queryDevices(connection, XCB_INPUT_DEVICE_ALL_MASTER), nullptr));
    if (!devices) return Result<AimButtons>::fail(kNoXInput);
    for (auto info = xi.devicesBegin(devices.get()); info.rem; xi.deviceNext(&info))
        if (info.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_POINTER) {
            buttons.pointer_ = info.data->deviceid;
            return {std::move(buttons), std::nullopt};
        }
    return Result<AimButtons>::fail(kNoPointer);
}

void AimButtons::ask() {
    xcb_connection_t* connection = connection_.get();
    asked_ = xi_->queryPointer(connection, root_, static_cast<xcb_input_device_id_t>(pointer_)).sequence;
    xcb_flush(connection);
}

Result<bool> AimButtons::held(int button) {
    if (!asked_) ask();
    const xcb_input_xi_query_pointer_cookie_t cookie{*asked_};
    asked_.reset();
    // The master pointer stays as long as the server runs: no answer means the server is gone.
    const auto reply = owned(xi_->queryPointerReply(connection_.get(), cookie, nullptr));
    if (!reply) return Result<bool>::fail(kNoAnswer);
    // The button mask: bit n of the 32-bit words is button n.
    const std::uint32_t* words = xi_->pointerButtons(reply.get());
    const int length = xi_->pointerButtonsLength(reply.get());
    const int word = button / 32;
    return {word < length && ((words[word] >> (button % 32)) & 1U) != 0, std::nullopt};
}

void AimButtons::askKeys() {
    askedKeys_ = xcb_query_keymap(connection_.get()).sequence;
    xcb_flush(connection_.get());
}

Result<bool> AimButtons::keysHeld(std::span<const std::uint8_t> codes) {
    if (!askedKeys_) askKeys();
    const xcb_query_keymap_cookie_t cookie{*askedKeys_};
    askedKeys_.reset();
    const auto reply = owned(xcb_query_keymap_reply(connection_.get(), cookie, nullptr));
    if (!reply) return Result<bool>::fail(kNoKeyAnswer);
    // 32 bytes, bit n of them key code n.
    for (const std::uint8_t code : codes)
        if ((reply->keys[code / 8] >> (code % 8)) & 1U) return {true, std::nullopt};
    return {false, std::nullopt};
}

Result<bool> AimButtons::down(std::string_view aimButton) {
    const std::optional<int> button = aimButtonNumber(aimButton);
    if (!button) return Result<bool>::fail("неизвестная кнопка прицеливания «" + std::string(aimButton) + "».");
    ask();
    return held(*button);
}

}  // namespace veltrane
