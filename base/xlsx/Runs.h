#pragma once
// A sheet's rows read in runs by the helpers of one reading, and the helpers' work loop.
#include "base/XlsxReader.h"
#include "base/xlsx/Zip.h"

#include <QStringList>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base::xlsx {

// Runs of whole rows read by the helpers, taken back in order by the reader that cut them. Each run
// is read as a part of its own by the same scanner and handler; a run that does not read cleanly as
// whole rows, or rows out of order with what came before, makes the whole reading give up, so that
// what is handed out always equals what reading the sheet at once gives. While no helper holds a
// row slot (none came yet, or there are none), the reader reads the runs it waits for itself.
class RowRuns {
public:
    // `slotCount`: the row slots of `fns` (one run at a time in each). `earned`: the
    // room the part earned so far, to which each run taken adds its own.
    RowRuns(Crew& crew, int slotCount, const QStringList* shared, const XlsxReader::BatchRows& fns,
            XlsxStreamInfo& info, qint64& earned);
    RowRuns(const RowRuns&) = delete;
    RowRuns& operator=(const RowRuns&) = delete;

    // The reader's side. Hands a run over, waiting while too many are under way; false once the
    // reading gives up.
    bool Add(std::string_view bytes, qint64 end);
    // Every run read and taken; false when the reading gave up.
    bool Finish();
    // Whether reading the part at once, `left` short of its slack at its end, could have been
    // refused as too large anywhere: that reading's room lags behind its bytes by at most a read and
    // a run.
    bool Refusable(qint64 left, size_t chunkBytes) const;

    // A helper's side, under the crew's lock: a slot of its own as it comes (-1: none left), whether
    // a run is waiting, and reading it in `slot` (the lock is let go meanwhile).
    int Join();
    bool Wanted(int slot) const;
    void ReadNext(std::unique_lock<std::mutex>& lock, int slot);

private:
    struct Run_ {
        std::string bytes;
        size_t number = 0;
        qint64 end = 0, earned = 0;
        XlsxStreamInfo info;
        int firstRow = -1;
        bool ok = false;
        bool taken = false, done = false; // under the lock
    };

    void Collect(bool waitForOne);
    void Merge(const Run_& r);
    void Read(Run_& r, int slot);

    Crew& crew_;
    const QStringList* shared_;
    const XlsxReader::BatchRows& fns_;
    XlsxStreamInfo& info_;
    qint64& earned_;
    const size_t limit_;
    qint64 longest_ = 0;
    std::vector<std::pair<qint64, qint64>> checks_; // each run's end, the room earned before it
    std::deque<std::unique_ptr<Run_>> underWay_;    // the reader's own, in order
    std::vector<std::unique_ptr<Run_>> spare_;      // the reader's own
    size_t next_ = 0;
    bool ok_ = true;
    std::deque<Run_*> queue_;    // under the lock
    std::vector<int> freeSlots_; // under the lock
    int helpersReading_ = 0;     // under the lock: helpers holding a slot
};

// What a helper of a reading does until the reading ends: reading runs of rows in a row slot of its
// own while there are slots to be had, unpacking ahead otherwise. Either may be null.
void Help(Crew& crew, InflateAhead* ahead, RowRuns* runs);

} // namespace base::xlsx
