#include "base/Parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <map>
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

// Memory is given back on the thread that took it: pieces bound to a thread run there and only
// there, whatever else is going on, and every piece runs once.
TEST(Parallel, PiecesBoundToAThreadRunOnIt) {
    EXPECT_EQ(WorkerSlot(), 0);
    // The pool's threads, each met by a piece slow enough for all of them to take one.
    std::mutex m;
    std::map<int, std::thread::id> threadOfSlot;
    RunParallel(8, [&](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::lock_guard<std::mutex> lock(m);
        threadOfSlot[WorkerSlot()] = std::this_thread::get_id();
    });
    ASSERT_EQ(threadOfSlot[0], std::this_thread::get_id());
    ASSERT_GE(threadOfSlot.size(), 2u) << "no pool thread took a piece";
    const int last = threadOfSlot.rbegin()->first;
    // Every known slot several times over, slot 0, and slots no thread has.
    std::vector<int> threadOf;
    for (int r = 0; r < 3; r++)
        for (const auto& [slot, id] : threadOfSlot)
            threadOf.push_back(slot);
    threadOf.push_back(last + 50);
    threadOf.push_back(-1);
    auto check = [&](std::thread::id caller, bool bound) {
        std::vector<std::thread::id> ranOn(threadOf.size());
        std::vector<std::atomic<int>> runs(threadOf.size());
        RunOnSlots(threadOf, [&](int k) {
            runs[size_t(k)]++;
            ranOn[size_t(k)] = std::this_thread::get_id();
        });
        for (size_t k = 0; k < threadOf.size(); k++) {
            EXPECT_EQ(runs[k].load(), 1) << "piece " << k;
            const auto known = threadOfSlot.find(threadOf[k]);
            if (bound && known != threadOfSlot.end() && threadOf[k] != 0)
                EXPECT_EQ(ranOn[k], known->second) << "piece " << k << " of slot " << threadOf[k];
            else
                EXPECT_EQ(ranOn[k], caller) << "piece " << k << " of slot " << threadOf[k];
        }
    };
    for (int r = 0; r < 20; r++)
        check(std::this_thread::get_id(), true);
    // From inside a job, everything runs where it is called.
    RunParallel(2, [&](int k) {
        if (k == 1)
            check(std::this_thread::get_id(), false);
    });
    // While another caller's job holds the pool, too.
    std::atomic<bool> started{false}, release{false};
    std::thread other([&] {
        RunParallel(2, [&](int k) {
            if (k == 0) {
                started = true;
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    check(std::this_thread::get_id(), false);
    release = true;
    other.join();
    // A failure is thrown once every piece has run.
    std::atomic<int> ended{0};
    EXPECT_THROW(RunOnSlots(threadOf,
                            [&](int k) {
                                ended++;
                                if (k == 1)
                                    throw std::runtime_error("piece 1");
                            }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), int(threadOf.size()));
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
// Pieces cover the bytes end to end in order; with several workers and bytes enough the last two
// rounds are a quarter of the size asked, so that workers end close together.
TEST(Parallel, PiecesGetSmallerForTheLastRounds) {
    struct Case {
        long long span;
        int workers;
        long long pieceBytes, minFull;
        long long full, small; // expected counts
    };
    const Case cases[] = {
        {5'000'000, 8, 128 << 10, 8, 34, 16}, // a text file on eight cores
        {5'000'000, 2, 128 << 10, 2, 37, 4},  // on two
        {20'900'000, 2, 2'612'500, 1, 7, 4},  // a JSON file: four pieces a worker
        {1'000'000, 8, 128 << 10, 8, 8, 0},   // too small for small pieces: equal ones
        {100, 8, 128 << 10, 8, 8, 0},         // tiny, pieces forced
        {5'000'000, 1, 128 << 10, 1, 38, 0},  // one worker takes all in turn
        {0, 4, 128 << 10, 4, 4, 0},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.span) + " bytes, " + std::to_string(c.workers) + " workers";
        const PiecePlan plan = PiecePlan::For(c.span, c.workers, c.pieceBytes, c.minFull);
        EXPECT_EQ(plan.full, c.full) << what;
        EXPECT_EQ(plan.count, c.full + c.small) << what;
        long long at = 1000; // from an offset, as after a byte-order mark
        for (long long k = 0; k < plan.count; k++) {
            const long long end = plan.End(1000, c.span, k);
            EXPECT_GE(end, at) << what << ", piece " << k;
            if (c.small && k >= plan.full) {
                EXPECT_NEAR(double(end - at), double(c.pieceBytes / 4), 2) << what << ", piece " << k;
            } else if (c.span >= c.pieceBytes * c.full) {
                EXPECT_NEAR(double(end - at), double(c.pieceBytes), double(c.pieceBytes) / 2)
                    << what << ", piece " << k;
            }
            at = end;
        }
        EXPECT_EQ(at, 1000 + c.span) << what;
    }
}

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

TEST(Parallel, PiecesAreTakenOnceEachAndOnlyWhenReady) {
    // The publisher makes pieces ready in bursts, with pauses short and long enough for the
    // others to sleep; each piece's content is written before it is published.
    constexpr int kPieces = 200;
    for (int threads : {1, 2, 8}) {
        PiecesInTurn turns;
        std::vector<int> content(kPieces, 0);
        std::vector<std::atomic<int>> taken(kPieces);
        std::atomic<int> early{0};
        RunParallel(threads, [&](int) {
            if (turns.ClaimPublishing()) {
                for (int n = 0; n < kPieces;) {
                    const int burst = std::min(kPieces - n, 1 + n % 7);
                    for (int k = n; k < n + burst; k++)
                        content[size_t(k)] = k + 1;
                    n += burst;
                    turns.Publish(n, n == kPieces);
                    if (n % 50 < 7)
                        std::this_thread::sleep_for(std::chrono::milliseconds(3));
                    else if (n % 3 == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            }
            for (std::int64_t k; (k = turns.Take()) >= 0;) {
                taken[size_t(k)]++;
                if (content[size_t(k)] != k + 1)
                    early++;
            }
        });
        EXPECT_EQ(early.load(), 0) << threads;
        for (int k = 0; k < kPieces; k++)
            EXPECT_EQ(taken[size_t(k)].load(), 1) << threads << " threads, piece " << k;
    }
}

TEST(Parallel, AbandonedPiecesReleaseEveryWaiter) {
    PiecesInTurn turns;
    std::atomic<int> took{0};
    RunParallel(4, [&](int) {
        if (turns.ClaimPublishing()) {
            turns.Publish(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the others go to sleep
            turns.Abandon();
        }
        while (turns.Take() >= 0)
            took++;
    });
    EXPECT_LE(took.load(), 3);
    EXPECT_EQ(turns.Take(), -1);
}

#ifdef __linux__
TEST(Parallel, PoolThreadsKeepToCoresOfTheirOwn) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const int cores = CPU_COUNT(&allowed);
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex seenMutex;
    std::vector<std::pair<std::thread::id, int>> seen; // pool thread, its one core (-1: not one)
    for (int round = 0; round < 5; round++) {
        RunParallel(8, [&](int) {
            // Busy for a moment, so that the pool's threads take part.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
            while (std::chrono::steady_clock::now() < until) {
            }
            if (std::this_thread::get_id() == caller)
                return;
            cpu_set_t now;
            ASSERT_EQ(sched_getaffinity(0, sizeof now, &now), 0);
            int core = -1;
            for (int c = 0; c < CPU_SETSIZE; c++)
                if (CPU_ISSET(c, &now))
                    core = CPU_COUNT(&now) == 1 && CPU_ISSET(c, &allowed) ? c : -1;
            std::lock_guard<std::mutex> lock(seenMutex);
            seen.emplace_back(std::this_thread::get_id(), core);
        });
    }
    if (cores < 2)
        return; // one core: nothing to keep to
    ASSERT_FALSE(seen.empty());
    std::map<std::thread::id, int> coreOf;
    for (const auto& [thread, core] : seen) {
        EXPECT_GE(core, 0) << "a pool thread may run on more than one core, or on one not allowed";
        EXPECT_TRUE(coreOf.emplace(thread, core).first->second == core) << "a pool thread changed cores";
    }
    // With a core for each of the seven pool threads and one more, no two share one.
    if (cores >= 8) {
        std::set<int> distinct;
        for (const auto& [thread, core] : coreOf)
            distinct.insert(core);
        EXPECT_EQ(distinct.size(), coreOf.size());
    }
}
#endif

#ifdef __linux__
TEST(Parallel, ThreadsWaitingForSlowPiecesSleep) {
    // Pieces that come slowly, as from a slow disk: the waiting threads give their core away only
    // for a moment, then sleep, instead of keeping cores busy for the whole read.
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    PiecesInTurn turns;
    std::atomic<int> taken{0};
    const double before = cpuMs();
    RunParallel(4, [&](int) {
        if (turns.ClaimPublishing()) {
            for (int n = 1; n <= 10; n++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                turns.Publish(n, n == 10);
            }
        }
        while (turns.Take() >= 0)
            taken++;
    });
    const double spent = cpuMs() - before;
    EXPECT_EQ(taken.load(), 10);
    // Three threads waiting 200 ms each would spend 600 ms if they never slept.
    EXPECT_LT(spent, 60.0);
}
#endif
