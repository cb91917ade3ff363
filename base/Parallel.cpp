#include "base/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>
#ifdef __linux__
#include <sched.h>
#endif

namespace base {

namespace {

constexpr int kMaxWorkers = 8;
// More threads than this are never started, whatever a job asks.
constexpr int kMaxThreads = 64;

// Threads that wait for a job, take its pieces one by one and go back to waiting.
class WorkerPool {
public:
    // False when the pool is busy with another caller's job; the caller then runs its own pieces.
    bool Run(int n, const std::function<void(int)>& job) {
        if (insideJob_)
            return false;
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        Start(std::min(n, kMaxThreads) - 1);
        Job current(&job, n);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &current;
            generation_++;
        }
        wake_.notify_all();
        Work(current);
        std::unique_lock<std::mutex> lock(mutex_);
        // Every piece ended and no worker still holds the job.
        done_.wait(lock, [&] { return current.ended == n && current.holders == 0; });
        job_ = nullptr;
        lock.unlock();
        for (const std::exception_ptr& e : current.failed)
            if (e)
                std::rethrow_exception(e);
        return true;
    }

private:
    struct Job {
        Job(const std::function<void(int)>* f, int n) : fn(f), count(n), failed(static_cast<size_t>(n)) {}
        const std::function<void(int)>* fn;
        int count;
        std::atomic<int> next{0};
        int ended = 0;   // under mutex_
        int holders = 0; // workers inside Work, under mutex_
        std::vector<std::exception_ptr> failed;
    };

    void Start(int want) {
        std::lock_guard<std::mutex> lock(mutex_);
        while (int(threads_.size()) < want) {
            try {
                threads_.emplace_back([this] { Loop(); });
            } catch (...) {
                break; // no thread to be had: fewer workers take the pieces
            }
        }
    }

    void Work(Job& job) {
        int ended = 0;
        insideJob_ = true;
        for (int k; (k = job.next.fetch_add(1)) < job.count; ended++) {
            try {
                (*job.fn)(k);
            } catch (...) {
                job.failed[size_t(k)] = std::current_exception();
            }
        }
        insideJob_ = false;
        std::lock_guard<std::mutex> lock(mutex_);
        job.ended += ended;
        if (job.ended == job.count && job.holders == 0)
            done_.notify_all();
    }

    void Loop() {
        unsigned long long seen = 0;
        for (;;) {
            Job* job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen && job_; });
                seen = generation_;
                job = job_;
                job->holders++;
            }
            Work(*job);
            std::lock_guard<std::mutex> lock(mutex_);
            if (--job->holders == 0 && job->ended == job->count)
                done_.notify_all();
        }
    }

    std::mutex busy_; // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Job* job_ = nullptr;
    unsigned long long generation_ = 0;
    std::vector<std::thread> threads_;
    static thread_local bool insideJob_;
};

thread_local bool WorkerPool::insideJob_ = false;

WorkerPool& Pool() {
    // Never destroyed: its threads wait for work until the program ends.
    static WorkerPool* pool = new WorkerPool;
    return *pool;
}

// Every piece on the calling thread; the first exception is thrown again once all have run.
void RunHere(int n, const std::function<void(int)>& job) {
    std::exception_ptr first;
    for (int k = 0; k < n; k++) {
        try {
            job(k);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace

int UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int WorkerCount(long long bytes, long long bytesPerPiece, int forced) {
    if (forced > 0)
        return forced;
    const int cores = UsableCores();
    const long long byBytes = bytesPerPiece > 0 ? bytes / bytesPerPiece : 1;
    return int(std::clamp<long long>(byBytes, 1, std::min(cores, kMaxWorkers)));
}

void RunParallel(int n, const std::function<void(int)>& job) {
    if (n <= 1 || !Pool().Run(n, job))
        RunHere(n, job);
}

} // namespace base
