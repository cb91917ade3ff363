#pragma once
// Running the pieces of one large job on the machine's cores: readers of big data files cut the
// bytes into pieces that do not depend on each other and join the results in order.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace base {

// The cores this thread may run on: a container or `taskset` may allow fewer than the machine
// has, and more threads than cores only take turns.
int UsableCores();

// How many pieces a job over `bytes` bytes is worth: one per `bytesPerPiece`, at most one per core
// and at most 8; 1 below that, so small files take no thread at all. `forced` (tests) > 0 wins.
int WorkerCount(long long bytes, long long bytesPerPiece, int forced = 0);

// Where a job's bytes are cut into pieces that its workers take in turn: pieces of about the size
// asked, and the last two rounds (a piece a worker each) a quarter of that, so that the workers end
// within a small piece of each other rather than a whole one. Each cut is then moved to where the
// form allows one.
struct PiecePlan {
    long long count = 1; // pieces in all
    long long full = 1;  // of them the first, of the size asked
    long long tailBytes = 0;

    // `span` bytes, `workers` taking pieces of about `pieceBytes`, at least `minFull` of them. The
    // small pieces only for several workers, and where they are at most a quarter of the bytes.
    static PiecePlan For(long long span, int workers, long long pieceBytes, long long minFull);
    // Where piece k of `span` bytes starting at `from` ends.
    long long End(long long from, long long span, long long k) const;
};

// Runs job(k) for k in 0..n-1 and waits for all of them. The calling thread takes pieces too, on
// threads kept for the life of the program (starting threads for every file costs more than a
// small file takes to read). A job started from inside a job, or while another caller's job runs,
// runs its pieces on its own thread. An exception of any piece is thrown again here once every
// piece has ended.
void RunParallel(int n, const std::function<void(int)>& job);

// The thread running this: 0 for a thread outside the pool, 1 + i for the pool's thread i. The
// allocator keeps each thread's memory apart, and what one thread frees of another's memory that
// other takes again slowly: memory is best given back by the thread that took it.
int WorkerSlot();

// Runs job(k) for k in 0..threadOf.size()-1 and waits for all of them, each on the thread that
// threadOf[k] names (see WorkerSlot()); those of slot 0, of a slot the pool has no thread for, and
// all of them when called from inside a job or while another caller's job runs, on the calling
// thread. Exceptions as RunParallel.
void RunOnSlots(const std::vector<int>& threadOf, const std::function<void(int)>& job);

// The pieces of a job that become ready one after another, such as the pieces of a file while it
// is read: one thread says how many are ready, the others take them in order, each piece once.
// A thread takes a piece only once it is ready, so one that waits holds none and one that the
// system lets run late leaves the pieces to the others.
class PiecesInTurn {
public:
    // True for the first thread that asks only: the one that makes the pieces ready.
    bool ClaimPublishing() { return !claimed_.exchange(true); }
    // The first `n` pieces are ready; `last`: there are no more. Never fewer than said before.
    void Publish(std::int64_t n, bool last = false);
    // No piece is taken any more (the publisher failed).
    void Abandon();
    // The next piece not yet taken, once it is ready; -1 once every piece has been taken, or the
    // pieces were abandoned.
    std::int64_t Take();

private:
    void Wake();

    std::atomic<std::int64_t> ready_{0}, next_{0};
    std::atomic<bool> last_{false}, abandoned_{false}, claimed_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    int sleeping_ = 0; // under mutex_
};

} // namespace base
