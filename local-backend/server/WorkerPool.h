#pragma once

#include "RequestHandler.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lb {

// Threads that answer requests, one handler each, so a slow query or a big
// reply being built holds up one worker, never the connections.
class WorkerPool {
public:
    using Job = std::function<void(RequestHandler&)>;

    explicit WorkerPool(std::vector<std::unique_ptr<RequestHandler>> handlers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs the job on the first free worker.
    void submit(Job job);
    // Lets the running jobs finish, drops the waiting ones and joins the
    // threads. Later jobs are dropped unrun.
    void stop();

private:
    void work(RequestHandler& handler);

    std::vector<std::unique_ptr<RequestHandler>> handlers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
};

} // namespace lb
