#include "base/Parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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

// Threads that wait for a job, take its pieces one by one and go back to waiting.
class WorkerPool {
public:
    // False when the pool is busy with another caller's job; the caller then runs its own pieces.
    // With `threadOf`, piece k runs on the thread threadOf[k] names (see WorkerSlot()), and only there.
    bool Run(int n, const std::function<void(int)>& job, const std::vector<int>* threadOf = nullptr) {
        if (insideJob_)
            return false;
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        if (!threadOf)
            Start(std::min(n, kMaxWorkers) - 1);
        Job current{&job, n};
        current.threadOf = threadOf;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            current.threads = int(threads_.size());
            job_ = &current;
            generation_++;
        }
        wake_.notify_all();
        Work(current);
        // The workers' last pieces end soon after the caller's, and a caller asleep is woken only a
        // while after the last of them (a tenth of a millisecond and more on some machines, a good
        // part of reading a large file): it watches for the end for a moment before it sleeps.
        const auto until = std::chrono::steady_clock::now() + kWatchForEnd;
        while (!current.finished.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        std::unique_lock<std::mutex> lock(mutex_);
        // Every piece ended and no worker still holds the job.
        // (A worker woken late may still have taken the job after `finished` was first set.)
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
        const std::vector<int>* threadOf = nullptr; // the thread of each piece, when bound
        int threads = 0;                            // of the pool when the job began
        std::atomic<int> next{0};
        int ended = 0;                     // under mutex_
        int holders = 0;                   // workers inside Work, under mutex_
        std::atomic<bool> finished{false}; // every piece ended and no worker holds the job
        std::vector<std::exception_ptr> failed;
    };

    static constexpr auto kWatchForEnd = std::chrono::milliseconds(1);

    // Under mutex_.
    void CheckFinished(Job& job) {
        if (job.ended == job.count && job.holders == 0) {
            job.finished.store(true, std::memory_order_release);
            done_.notify_all();
        }
    }

    // Keeps the calling pool thread to one core, its own: the `index`-th after the first of the
    // cores the thread may use, going round when there are fewer. The system puts a thread woken
    // for a job near the one that woke it, and where it cannot tell which cores share a cache (as
    // in some virtual machines) it leaves several of them queued on one busy core for
    // milliseconds while others stand idle; a thread kept to its core is woken there. The pieces
    // of a job are taken in turn, so a core busy with another program holds up one piece at most.
    static void KeepToOwnCore(int index) {
#ifdef __linux__
        cpu_set_t allowed;
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
            return;
        const int want = (index + 1) % CPU_COUNT(&allowed);
        for (int c = 0, seen = 0; c < CPU_SETSIZE; c++) {
            if (!CPU_ISSET(c, &allowed) || seen++ != want)
                continue;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(c, &one);
            sched_setaffinity(0, sizeof one, &one);
            return;
        }
#else
        (void)index;
#endif
    }

    void Start(int want) {
        std::lock_guard<std::mutex> lock(mutex_);
        while (int(threads_.size()) < want) {
            try {
                const int index = int(threads_.size());
                threads_.emplace_back([this, index] {
                    slot_ = index + 1;
                    KeepToOwnCore(index);
                    Loop();
                });
            } catch (...) {
                break; // no thread to be had: fewer workers take the pieces
            }
        }
    }

    void Work(Job& job) {
        int ended = 0;
        auto piece = [&](int k) {
            insideJob_ = true;
            try {
                (*job.fn)(k);
            } catch (...) {
                job.failed[size_t(k)] = std::current_exception();
            }
            insideJob_ = false;
            ended++;
        };
        if (job.threadOf) {
            // The calling thread takes the pieces of slot 0 and of slots the pool has no thread for.
            for (int k = 0; k < job.count; k++) {
                const int s = (*job.threadOf)[size_t(k)];
                if (s == slot_ || (slot_ == 0 && (s < 0 || s > job.threads)))
                    piece(k);
            }
        } else {
            for (int k; (k = job.next.fetch_add(1)) < job.count;)
                piece(k);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        job.ended += ended;
        CheckFinished(job);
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
            job->holders--;
            CheckFinished(*job);
        }
    }

    std::mutex busy_; // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Job* job_ = nullptr;
    unsigned long long generation_ = 0;
    std::vector<std::thread> threads_;
    static thread_local bool insideJob_;

public:
    static thread_local int slot_; // 0 outside the pool, 1 + index on its threads
};

thread_local bool WorkerPool::insideJob_ = false;
thread_local int WorkerPool::slot_ = 0;

WorkerPool& Pool() {
    // Never destroyed: its threads wait for work until the program ends.
    static WorkerPool* pool = new WorkerPool;
    return *pool;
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

PiecePlan PiecePlan::For(long long span, int workers, long long pieceBytes, long long minFull) {
    PiecePlan plan;
    if (pieceBytes <= 0)
        return plan;
    const long long small = 2 * (long long)workers;
    if (workers > 1 && span >= 4 * small * (pieceBytes / 4))
        plan.tailBytes = small * (pieceBytes / 4);
    plan.full = std::max(std::max(minFull, 1LL), (span - plan.tailBytes) / pieceBytes);
    plan.count = plan.full + (plan.tailBytes ? small : 0);
    return plan;
}

long long PiecePlan::End(long long from, long long span, long long k) const {
    const long long head = std::max(0LL, span - tailBytes);
    if (k < full)
        return from + head * (k + 1) / full;
    return from + head + (span - head) * (k + 1 - full) / (count - full);
}

int WorkerSlot() {
    return WorkerPool::slot_;
}

namespace {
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

void RunOnSlots(const std::vector<int>& threadOf, const std::function<void(int)>& job) {
    const int n = int(threadOf.size());
    const bool anyPool = std::any_of(threadOf.begin(), threadOf.end(), [](int s) { return s > 0; });
    if (!anyPool || !Pool().Run(n, job, &threadOf))
        RunHere(n, job);
}

void RunParallel(int n, const std::function<void(int)>& job) {
    if (n <= 1 || !Pool().Run(n, job))
        RunHere(n, job);
}

void PiecesInTurn::Publish(std::int64_t n, bool last) {
    ready_.store(n, std::memory_order_release);
    if (last)
        last_.store(true, std::memory_order_release);
    Wake();
}

void PiecesInTurn::Abandon() {
    abandoned_.store(true);
    last_.store(true, std::memory_order_release);
    Wake();
}

void PiecesInTurn::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (sleeping_ == 0)
            return;
    }
    arrived_.notify_all();
}

std::int64_t PiecesInTurn::Take() {
    // Pieces come every few microseconds while a file in memory is read: a thread waits for them
    // giving its core away for a moment at a time, and sleeps only when they take longer, as from a
    // slow disk. A sleeper woken while the publisher goes on is often queued behind it on its core
    // and runs only once it stops: woken at every piece it would take the publisher's core, and at
    // the end it would stay asleep while pieces are left.
    std::chrono::steady_clock::time_point since;
    for (;;) {
        const bool last = last_.load(std::memory_order_acquire); // before the count it ends
        if (abandoned_.load())
            return -1;
        const std::int64_t ready = ready_.load(std::memory_order_acquire);
        std::int64_t k = next_.load(std::memory_order_relaxed);
        if (k < ready) {
            if (next_.compare_exchange_weak(k, k + 1, std::memory_order_relaxed))
                return k;
            continue;
        }
        if (last)
            return -1;
        const auto now = std::chrono::steady_clock::now();
        if (since == std::chrono::steady_clock::time_point())
            since = now;
        if (now - since < std::chrono::microseconds(500)) {
            std::this_thread::yield();
            continue;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        sleeping_++;
        arrived_.wait(lock, [&] {
            return ready_.load(std::memory_order_acquire) > ready || last_.load(std::memory_order_acquire);
        });
        sleeping_--;
    }
}

} // namespace base
