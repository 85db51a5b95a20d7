#include "shell/instance_rules.h"

namespace veltrane {
namespace {

constexpr unsigned long kAccessDenied = 5;     // ERROR_ACCESS_DENIED
constexpr unsigned long kAlreadyExists = 183;  // ERROR_ALREADY_EXISTS

}  // namespace

MutexOutcome mutexOutcome(bool handle, unsigned long lastError) {
    if (handle) return lastError == kAlreadyExists ? MutexOutcome::Running : MutexOutcome::First;
    return lastError == kAccessDenied ? MutexOutcome::Running : MutexOutcome::Failed;
}

SecondStart secondStart(bool selfElevated, std::optional<bool> runningElevated, bool autostarted) {
    if (selfElevated && runningElevated == false) return SecondStart::Replace;
    return autostarted ? SecondStart::Quit : SecondStart::HandOver;
}

PostOutcome postOutcome(bool posted, unsigned long lastError) {
    if (posted) return PostOutcome::Delivered;
    return lastError == kAccessDenied ? PostOutcome::Refused : PostOutcome::Failed;
}

}  // namespace veltrane
