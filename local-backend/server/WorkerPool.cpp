#include "WorkerPool.h"

namespace lb {

WorkerPool::WorkerPool(std::vector<std::unique_ptr<RequestHandler>> handlers)
    : handlers_(std::move(handlers)) {
    threads_.reserve(handlers_.size());
    for (const auto& handler : handlers_)
        threads_.emplace_back([this, h = handler.get()] { work(*h); });
}

WorkerPool::~WorkerPool() {
    stop();
}

void WorkerPool::submit(Job job) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::stop() {
    std::deque<Job> dropped;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
    // Dropped outside the lock: a job may own what waits for its answer.
    dropped.clear();
}

void WorkerPool::work(RequestHandler& handler) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(handler);
    }
}

} // namespace lb
