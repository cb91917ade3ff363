#pragma once
// Running the pieces of one large job on the machine's cores: readers of big data files cut the
// bytes into pieces that do not depend on each other and join the results in order; list runs
// share their paths out the same way.
#include <functional>

namespace base {

// The cores this thread may run on: a container or `taskset` may allow fewer than the machine
// has, and more threads than cores only take turns.
int UsableCores();

// How many pieces a job over `bytes` bytes is worth: one per `bytesPerPiece`, at most one per core
// and at most 8; 1 below that, so small files take no thread at all. `forced` > 0 wins.
int WorkerCount(long long bytes, long long bytesPerPiece, int forced = 0);

// Runs job(k) for k in 0..n-1 and waits for all of them. The calling thread takes pieces too, the
// others go to a pool of threads kept for the life of the program (starting threads for every
// file costs more than a small file takes to read). A job started from inside a job, or while
// another caller's job runs, runs its pieces on the calling thread. An exception of any piece is
// thrown again here once every piece has ended.
void RunParallel(int n, const std::function<void(int)>& job);

} // namespace base
