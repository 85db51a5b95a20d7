#include "shell/editor_listener.h"

#include <winsock2.h>
#include <windows.h>

#include <utility>

#include "shell/messages.h"
#include "shell/shell.h"

namespace veltrane {
namespace {

// Window thread only.
struct Watch {
    SOCKET listener = INVALID_SOCKET;
    std::function<void()> begin;
};
Watch watch;

}  // namespace

void startServiceOnFirstConnection(std::uintptr_t listener, std::function<void()> begin) {
    watch.listener = static_cast<SOCKET>(listener);
    watch.begin = std::move(begin);
    // FD_ACCEPT is posted when a connection waits in the backlog, also one that came before
    // this call. The socket is made non-blocking by it; the service's own accepts are
    // overlapped and do not mind, and listenerReady puts it back as it was.
    if (WSAAsyncSelect(watch.listener, shell().window, kListenerMessage, FD_ACCEPT) != 0) listenerReady();
}

void listenerReady() {
    if (!watch.begin) return;  // a message that was on its way when the watch ended
    // "To set the socket back to blocking mode, an application must first disable
    // WSAAsyncSelect by calling WSAAsyncSelect with the lEvent parameter equal to zero."
    WSAAsyncSelect(watch.listener, shell().window, 0, 0);
    u_long blocking = 0;
    ioctlsocket(watch.listener, FIONBIO, &blocking);
    std::function<void()> begin = std::move(watch.begin);
    watch.begin = nullptr;
    begin();
}

}  // namespace veltrane
