#pragma once

#include "RequestHandler.h"

#include <QByteArray>
#include <QHash>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lb {

// Short requests (sign-ins, writes, screening) and long ones (table reads,
// downloads), which may take many seconds each.
enum class Lane { Short, Long };

// Threads that answer requests, one handler each, so a slow query or a big
// reply being built holds up one worker, never the connections. Short jobs go
// first; long jobs take at most `longWorkers` workers at once, so short ones
// always find one, and one holder's long jobs leave a worker of those to
// others, so a client with many long reads queued cannot make another's read
// wait behind all of them.
class WorkerPool {
public:
    using Job = std::function<void(RequestHandler&)>;

    // `longWorkers` is clamped to 1 .. the number of handlers.
    WorkerPool(std::vector<std::unique_ptr<RequestHandler>> handlers, int longWorkers);
    explicit WorkerPool(std::vector<std::unique_ptr<RequestHandler>> handlers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs the job on the first free worker its lane allows.
    void submit(Job job, Lane lane = Lane::Short, QByteArray holder = {});
    // Lets the running jobs finish, drops the waiting ones and joins the
    // threads. Later jobs are dropped unrun. Safe to call more than once.
    void stop();

private:
    struct LongJob {
        Job job;
        QByteArray holder;
    };

    void work(RequestHandler& handler);
    // Under the lock: the next job this worker may run, if any.
    // A long job's holder is set in longHolder.
    bool takeNext(Job& job, std::optional<QByteArray>& longHolder);

    std::vector<std::unique_ptr<RequestHandler>> handlers_;
    std::vector<std::thread> threads_;
    const int longWorkers_;
    const int longWorkersPerHolder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> shortJobs_;
    std::deque<LongJob> longJobs_;
    int longRunning_ = 0;
    QHash<QByteArray, int> longRunningBy_;
    bool stopping_ = false;
};

} // namespace lb
