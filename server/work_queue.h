#pragma once
// A queue of jobs with threads that start while work waits and end after a while without
// work, so an idle service keeps no thread here and a burst gets threads up to a cap.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace veltrane {

class WorkQueue {
public:
    WorkQueue(int maxThreads, std::chrono::milliseconds idleLife) : maxThreads_(maxThreads), idleLife_(idleLife) {}
    ~WorkQueue() { stop(); }
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Queues a job; false (and the job is dropped) once the lane has stopped. A job must not
    // throw: whatever escapes it is swallowed so that the thread goes on.
    bool post(std::function<void()> job);
    // Drops every job that has not started; no job starts from now on. Returns at once.
    void drop();
    // Drops every job that has not started and waits for the ones running. Must not be
    // called from a job.
    void stop();
    // Threads alive now, busy or idle.
    int threads();

private:
    void work();
    // Starts one more thread; false when the system refuses one.
    bool spawn();

    const int maxThreads_;
    const std::chrono::milliseconds idleLife_;
    std::mutex mu_;
    std::condition_variable wake_;   // jobs queued or stopping
    std::condition_variable ended_;  // a thread ended
    std::deque<std::function<void()>> jobs_;
    int threads_ = 0;
    int idle_ = 0;
    bool stopping_ = false;
};

}  // namespace veltrane
