/*
 * Runs queued jobs on one thread per request handler, taking short jobs first and holding long
 * jobs to a number of workers at a time and to a share per holder. submit queues under the mutex
 * and wakes one worker; each worker picks its next job through takeNext under the same lock, runs
 * it outside the lock, then gives its long-lane slot back. stop ends the loop after running jobs
 * finish and drops what still waits.
 */
#include "WorkerPool.h"

#include <algorithm>
#include <limits>

namespace lb {

// With 4 long workers one holder may take 3 at once, leaving one to others; with 1 the holder may
// take that 1. The threads start last, once every field they read is set.
WorkerPool::WorkerPool(std::vector<std::unique_ptr<RequestHandler>> handlers, int longWorkers)
    : handlers_(std::move(handlers)),
      longWorkers_(std::clamp(longWorkers, 1, std::max(1, int(handlers_.size())))),
      longWorkersPerHolder_(std::max(1, longWorkers_ - 1)) {
    threads_.reserve(handlers_.size());
    for (const auto& handler : handlers_)
        threads_.emplace_back([this, h = handler.get()] { work(*h); });
}

// Lets long jobs take any number of workers, since the clamp brings it down to the handler count.
WorkerPool::WorkerPool(std::vector<std::unique_ptr<RequestHandler>> handlers)
    : WorkerPool(std::move(handlers), std::numeric_limits<int>::max()) {}

WorkerPool::~WorkerPool() {
    stop();
}

void WorkerPool::submit(Job job, Lane lane, QByteArray holder) {
    {
        const std::lock_guard lock(mutex_);
        // After stop the job is discarded without running.
        if (stopping_)
            return;
        if (lane == Lane::Short)
            shortJobs_.push_back(std::move(job));
        else
            longJobs_.push_back({std::move(job), std::move(holder)});
    }
    wake_.notify_one();
}

void WorkerPool::stop() {
    // Swapping the queues out leaves them to be destroyed when this function returns, after the
    // lock is released.
    std::deque<Job> droppedShort;
    std::deque<LongJob> droppedLong;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        droppedShort.swap(shortJobs_);
        droppedLong.swap(longJobs_);
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
    // Dropped outside the lock: a job may own what waits for its answer.
}

bool WorkerPool::takeNext(Job& job, std::optional<QByteArray>& longHolder) {
    if (!shortJobs_.empty()) {
        job = std::move(shortJobs_.front());
        shortJobs_.pop_front();
        return true;
    }
    // Once the long lane is full, long jobs wait even when this worker is free, so a worker stays
    // for short ones.
    if (longRunning_ >= longWorkers_)
        return false;
    // The oldest long job whose holder has not taken its part of the lane.
    for (auto it = longJobs_.begin(); it != longJobs_.end(); ++it) {
        if (longRunningBy_.value(it->holder) >= longWorkersPerHolder_)
            continue;
        ++longRunningBy_[it->holder];
        ++longRunning_;
        job = std::move(it->job);
        longHolder = std::move(it->holder);
        longJobs_.erase(it);
        return true;
    }
    return false;
}

void WorkerPool::work(RequestHandler& handler) {
    for (;;) {
        Job job;
        std::optional<QByteArray> longHolder;
        {
            std::unique_lock lock(mutex_);
            // takeNext runs only while not stopping, and may claim a job within this predicate.
            wake_.wait(lock, [&] { return stopping_ || takeNext(job, longHolder); });
            if (stopping_)
                return;
        }
        job(handler);
        // Dropped before the lane is given back: it may own a large reply.
        job = nullptr;
        // Only long jobs took a lane slot and a holder count, so only they give them back.
        if (longHolder) {
            {
                const std::lock_guard lock(mutex_);
                --longRunning_;
                const auto it = longRunningBy_.find(*longHolder);
                // The holder's entry is erased at zero so the hash holds only holders with long
                // jobs running.
                if (--*it == 0)
                    longRunningBy_.erase(it);
            }
            // Any worker may now run a long job it could not before.
            wake_.notify_all();
        }
    }
}

} // namespace lb
