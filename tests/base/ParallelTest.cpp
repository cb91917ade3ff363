#include "base/Parallel.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>
#ifdef __linux__
#include <sched.h>
#endif

using namespace base;

TEST(Parallel, EveryPieceRunsOnceForAnyCount) {
    for (int n : {1, 2, 3, 8, 13}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(n));
        RunParallel(n, [&](int k) { runs[size_t(k)]++; });
        for (int k = 0; k < n; k++)
            EXPECT_EQ(runs[size_t(k)].load(), 1) << n << " pieces, piece " << k;
    }
}

TEST(Parallel, AFailureIsThrownOnceEveryPieceHasEnded) {
    std::atomic<int> ended{0};
    EXPECT_THROW(RunParallel(6,
                             [&](int k) {
                                 ended++;
                                 if (k == 3)
                                     throw std::runtime_error("piece 3");
                             }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 6);
    // The workers are free for the next job.
    std::atomic<int> again{0};
    RunParallel(4, [&](int) { again++; });
    EXPECT_EQ(again.load(), 4);
}

TEST(Parallel, NestedAndConcurrentJobsComplete) {
    std::atomic<int> inner{0};
    RunParallel(3, [&](int) { RunParallel(4, [&](int) { inner++; }); });
    EXPECT_EQ(inner.load(), 12);

    std::atomic<int> pieces{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; c++)
        callers.emplace_back([&] {
            for (int r = 0; r < 50; r++)
                RunParallel(5, [&](int) { pieces++; });
        });
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(pieces.load(), 4 * 50 * 5);
}

TEST(Parallel, PiecesShareTheThreadsOfThePool) {
    // Each piece waits until two are being run at once, so two threads must hold one each, whatever
    // the system's scheduling; the wait is bounded so that a fault fails instead of hanging.
    std::mutex m;
    std::condition_variable twoIn;
    std::set<std::thread::id> threads;
    RunParallel(4, [&](int) {
        std::unique_lock<std::mutex> lock(m);
        threads.insert(std::this_thread::get_id());
        twoIn.notify_all();
        twoIn.wait_for(lock, std::chrono::seconds(20), [&] { return threads.size() >= 2; });
    });
    EXPECT_GE(threads.size(), 2u);
}

TEST(Parallel, WorkerCountFollowsTheSize) {
    EXPECT_EQ(WorkerCount(100, 1000), 1);
    EXPECT_EQ(WorkerCount(0, 1000), 1);
    EXPECT_GE(WorkerCount(1LL << 40, 1000), 1);
    EXPECT_LE(WorkerCount(1LL << 40, 1000), 8);
    EXPECT_EQ(WorkerCount(100, 1000, 5), 5);
}

#ifdef __linux__
// A process allowed fewer cores than the machine has (a container, `taskset`) counts only those
// and takes no more workers than it may run at once.
TEST(Parallel, WorkerCountKeepsToTheCoresAllowed) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    for (int allowed : {1, 2}) {
        if (CPU_COUNT(&before) < allowed)
            continue;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < allowed; cpu++)
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &some);
                taken++;
            }
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(UsableCores(), allowed);
        EXPECT_EQ(WorkerCount(1LL << 40, 1000), allowed);
        EXPECT_EQ(WorkerCount(1LL << 40, 1000, 5), 5); // a count asked for is kept
        ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    }
}
#endif
