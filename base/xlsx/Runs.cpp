#include "base/xlsx/Runs.h"

#include "base/xlsx/Rows.h"
#include "base/xlsx/Scan.h"

#include <algorithm>

namespace base::xlsx {

RowRuns::RowRuns(Crew& crew, int slotCount, const QStringList* shared, const XlsxReader::BatchRows& fns,
                 XlsxStreamInfo& info, qint64& earned)
    : crew_(crew), shared_(shared), fns_(fns), info_(info), earned_(earned), limit_(size_t(slotCount) + 1) {
    for (int k = slotCount - 1; k >= 0; --k)
        freeSlots_.push_back(k);
}

bool RowRuns::Add(std::string_view bytes, qint64 end) {
    if (!ok_)
        return false;
    std::unique_ptr<Run_> r;
    if (spare_.empty()) {
        r = std::make_unique<Run_>();
    } else {
        r = std::move(spare_.back());
        spare_.pop_back();
    }
    r->bytes.assign(bytes.data(), bytes.size());
    r->number = next_++;
    r->end = end;
    longest_ = std::max(longest_, qint64(bytes.size()));
    {
        std::lock_guard<std::mutex> lock(crew_.mutex);
        queue_.push_back(r.get());
    }
    crew_.toRunReaders.notify_one();
    underWay_.push_back(std::move(r));
    Collect(underWay_.size() >= limit_);
    return ok_;
}

bool RowRuns::Finish() {
    while (!underWay_.empty())
        Collect(true);
    return ok_;
}

bool RowRuns::Refusable(qint64 left, size_t chunkBytes) const {
    const qint64 lag = 2 * longest_ + qint64(chunkBytes) + 64;
    for (const auto& [end, earnedBefore] : checks_)
        if (end + lag - kStreamSlackBytes > earnedBefore)
            return true;
    return left + earned_ < lag;
}

int RowRuns::Join() {
    if (freeSlots_.empty())
        return -1;
    ++helpersReading_;
    const int slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
}

bool RowRuns::Wanted(int slot) const {
    return slot >= 0 && !queue_.empty() && !crew_.over;
}

void RowRuns::ReadNext(std::unique_lock<std::mutex>& lock, int slot) {
    Run_* r = queue_.front();
    queue_.pop_front();
    r->taken = true;
    lock.unlock();
    Read(*r, slot);
    lock.lock();
    r->done = true;
    crew_.toReader.notify_all();
}

void RowRuns::Collect(bool waitForOne) {
    while (!underWay_.empty()) {
        Run_* r = underWay_.front().get();
        {
            std::unique_lock<std::mutex> lock(crew_.mutex);
            if (!r->done && !waitForOne)
                return;
            // The first run under way, when not taken yet, is the first waiting: read here in a
            // slot lent for it while no helper holds one (none came yet, or none is to come), else
            // left to them.
            while (!r->done) {
                if (!r->taken && helpersReading_ == 0) {
                    const int slot = freeSlots_.back();
                    freeSlots_.pop_back();
                    ReadNext(lock, slot);
                    freeSlots_.push_back(slot);
                    continue;
                }
                crew_.toReader.wait(lock);
            }
        }
        waitForOne = false;
        if (!r->ok)
            ok_ = false;
        if (ok_)
            Merge(*r);
        if (ok_)
            fns_.taken(r->number);
        r->taken = r->done = false;
        r->info = XlsxStreamInfo();
        r->firstRow = -1;
        spare_.push_back(std::move(underWay_.front()));
        underWay_.pop_front();
    }
}

// The run's used area and order after those of the rows before it, as handing its rows out
// one by one would have left them.
void RowRuns::Merge(const Run_& r) {
    checks_.emplace_back(r.end, earned_);
    earned_ += r.earned;
    const XlsxStreamInfo& b = r.info;
    XlsxStreamInfo& in = info_;
    in.cells += b.cells;
    if (in.cells > XlsxReader::kMaxStreamedCells) {
        ok_ = false;
        return;
    }
    if (b.rowCount == 0)
        return;
    if ((in.rowCount > 0 && r.firstRow <= in.lastRowSeen) || !b.ordered)
        in.ordered = false;
    in.lastRowSeen = std::max(in.lastRowSeen, b.lastRowSeen);
    if (in.rowCount == 0) {
        in.firstRow = b.firstRow;
        in.firstCol = b.firstCol;
        in.rowCount = b.rowCount;
        in.colCount = b.colCount;
    } else {
        const int lastR = std::max(in.firstRow + in.rowCount - 1, b.firstRow + b.rowCount - 1);
        const int lastC = std::max(in.firstCol + in.colCount - 1, b.firstCol + b.colCount - 1);
        in.firstRow = std::min(in.firstRow, b.firstRow);
        in.firstCol = std::min(in.firstCol, b.firstCol);
        in.rowCount = lastR - in.firstRow + 1;
        in.colCount = lastC - in.firstCol + 1;
    }
}

void RowRuns::Read(Run_& r, int slot) {
    std::vector<XlsxSheet::ColumnInfo> cols;
    SheetHandler h;
    h.shared = shared_;
    h.cols = &cols;
    h.info = &r.info;
    h.fragment = true;
    const XlsxReader::RowFn onRow = [&](int row, const std::vector<XlsxRowCell>& cells) {
        if (r.firstRow < 0)
            r.firstRow = row;
        fns_.row(slot, row, cells);
    };
    h.onRow = &onRow;
    // A failure here (out of memory) fails the run, and with it this way of reading; the sheet is
    // then read at once, which meets it again on the calling thread.
    try {
        FastXml x(std::move(r.bytes));
        QString why;
        const bool ok = Scan(x, h, why);
        if (ok)
            h.Flush();
        r.ok = ok && h.error.isEmpty();
        r.earned = h.earned;
        r.bytes = x.TakeBuffer();
        fns_.batchEnd(slot, r.number);
    } catch (...) {
        r.ok = false;
        try {
            fns_.batchEnd(slot, r.number); // also after a failed run
        } catch (...) {
        }
    }
}

void Help(Crew& crew, InflateAhead* ahead, RowRuns* runs) {
    std::unique_lock<std::mutex> lock(crew.mutex);
    // The first helpers read runs, one in each row slot; the others unpack.
    if (const int slot = runs ? runs->Join() : -1; slot >= 0) {
        while (!crew.over) {
            if (runs->Wanted(slot))
                runs->ReadNext(lock, slot);
            else
                crew.toRunReaders.wait(lock);
        }
        return;
    }
    while (ahead && !crew.over) {
        if (ahead->Wanted())
            ahead->Unpack(lock);
        else
            crew.toUnpacker.wait(lock);
    }
}

} // namespace base::xlsx
