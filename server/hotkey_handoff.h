#pragma once
// A hotkey move handed from a service thread to the window thread. RegisterHotKey ties a
// hotkey to the thread that registers it, so only the window thread may move them; the
// settings write must still know the outcome before it stores anything ("what is stored is
// what is bound"). The service thread leaves the pair here, wakes the window thread and
// waits for the outcome a bounded time. It must not hold App::mu while it waits: the window
// thread takes App::mu for every refresh, and a wait under it could never end.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "model/error.h"
#include "model/hotkey_slots.h"

namespace veltrane {

// When the window thread does not take up the move in time (busy, or gone at exit).
inline constexpr char kTextHotkeysBusy[] = "Горячие клавиши не изменены: программа не ответила. Повторите действие.";

class HotkeyHandoff {
public:
    // Service thread: leaves `wanted`, calls `wake` (which posts the window a message; false
    // when it could not) and waits up to `timeout` for the window thread to take it up. A
    // move not taken up in time is withdrawn, so it never happens later behind the caller's
    // back; one taken up is waited for to its end, as it is only a few system calls. One
    // call at a time: a second call withdraws the first's pair if it is still waiting.
    Result<HotkeyMove> call(const HotkeySlots& wanted, const std::function<bool()>& wake,
                            std::chrono::milliseconds timeout);

    // Window thread: makes the waiting move, if there is one, with `move`.
    void serve(const std::function<HotkeyMove(const HotkeySlots&)>& move);

private:
    struct Call {
        HotkeySlots wanted;
        bool started = false;
        bool finished = false;
        Result<HotkeyMove> outcome;
    };
    void finish(Call& call, Result<HotkeyMove> outcome);

    std::mutex lock_;
    std::condition_variable finished_;
    std::shared_ptr<Call> waiting_;  // the call not yet taken up
};

}  // namespace veltrane
