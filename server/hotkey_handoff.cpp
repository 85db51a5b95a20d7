#include "server/hotkey_handoff.h"

#include <string>
#include <utility>

#include "server/api.h"

namespace veltrane {

Result<HotkeyMove> HotkeyHandoff::call(const HotkeySlots& wanted, const std::function<bool()>& wake,
                                       std::chrono::milliseconds timeout) {
    auto call = std::make_shared<Call>();
    call->wanted = wanted;
    {
        std::lock_guard guard(lock_);
        waiting_ = call;
    }
    const bool woken = wake();
    std::unique_lock guard(lock_);
    if (woken) finished_.wait_for(guard, timeout, [&] { return call->started; });
    if (!call->started) {
        if (waiting_ == call) waiting_.reset();
        return Result<HotkeyMove>::fail(kTextHotkeysBusy);
    }
    finished_.wait(guard, [&] { return call->finished; });
    return std::move(call->outcome);
}

void HotkeyHandoff::serve(const std::function<HotkeyMove(const HotkeySlots&)>& move) {
    std::shared_ptr<Call> call;
    {
        std::lock_guard guard(lock_);
        call = std::exchange(waiting_, nullptr);
        if (!call) return;
        call->started = true;
    }
    finished_.notify_all();
    try {
        finish(*call, {move(call->wanted), {}});
    } catch (...) {
        // The caller must not wait for ever; the fault itself goes on to where the window
        // thread reports its faults.
        finish(*call, Result<HotkeyMove>::fail(std::string(kTextInternal)));
        throw;
    }
}

void HotkeyHandoff::finish(Call& call, Result<HotkeyMove> outcome) {
    {
        std::lock_guard guard(lock_);
        call.outcome = std::move(outcome);
        call.finished = true;
    }
    finished_.notify_all();
}

}  // namespace veltrane
