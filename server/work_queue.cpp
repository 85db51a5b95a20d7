#include "server/work_queue.h"

#include <system_error>
#include <thread>

namespace veltrane {

bool WorkQueue::post(std::function<void()> job) {
    std::unique_lock lock(mu_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
    // Idle threads already woken count too: each takes one job.
    if (jobs_.size() <= static_cast<std::size_t>(idle_) || threads_ >= maxThreads_ || !spawn()) {
        wake_.notify_one();
    }
    // A refused thread leaves the job queued for a thread that is running or starts later;
    // with none at all it waits for the next post.
    return true;
}

// Called with mu_ held.
bool WorkQueue::spawn() {
    try {
        std::thread([this] { work(); }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    ++threads_;
    return true;
}

void WorkQueue::work() {
    std::unique_lock lock(mu_);
    for (;;) {
        ++idle_;
        bool ready = wake_.wait_for(lock, idleLife_, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (stopping_ || !ready) break;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        try {
            job();
        } catch (...) {
        }
        job = nullptr;  // whatever the job holds goes before the lock is taken again
        lock.lock();
    }
    // The last touch of this object: stop() may destroy it as soon as the lock is free.
    --threads_;
    ended_.notify_all();
}

void WorkQueue::drop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
        dropped.swap(jobs_);
        wake_.notify_all();
    }
    // Destroyed without the lock: a job may own things whose release posts more work.
}

void WorkQueue::stop() {
    drop();
    std::unique_lock lock(mu_);
    ended_.wait(lock, [this] { return threads_ == 0; });
}

int WorkQueue::threads() {
    std::lock_guard lock(mu_);
    return threads_;
}

}  // namespace veltrane
