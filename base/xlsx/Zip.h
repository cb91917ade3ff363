#pragma once
// The workbook's package: its parts unpacked while they are read, each within its caps, and a part's
// unpacking done ahead of its reader by another piece of the same job.
#include "base/Result.h"

#include <QIODevice>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>
#include <zip.h>

namespace base::xlsx {

// What the pieces of one reading share (see base::RunParallel): one lock for all their hand-overs,
// a signal for each kind of piece that waits (the reader for blocks and runs, the unpacking helpers
// for room, the helpers reading runs for runs), and the end of the reading, after which the helpers
// leave.
struct Crew {
    std::mutex mutex;
    std::condition_variable toReader, toUnpacker, toRunReaders;
    bool over = false; // under mutex

    void End() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            over = true;
        }
        toUnpacker.notify_all();
        toRunReaders.notify_all();
    }
};

// A part unpacked a few blocks ahead of its reader by a helper, so that unpacking and scanning
// overlap. One unpacks at a time and the blocks are taken in order; the reader keeps every cap
// itself, so a bomb costs no more than the ring before it is refused. When no block is ready and
// nobody is unpacking, the reader unpacks itself: it never waits for a helper that did not come.
class InflateAhead {
public:
    InflateAhead(Crew& crew, size_t blocks, size_t blockBytes);
    InflateAhead(const InflateAhead&) = delete;
    InflateAhead& operator=(const InflateAhead&) = delete;

    // The reader's side. Start: the part is open; Stop: it is done with (waits for a helper that
    // is unpacking, so that the part may be closed).
    void Start(zip_file_t* file);
    void Stop();
    // As zip_fread: `max` bytes, fewer only at the end of the part; -1 once it is damaged.
    zip_int64_t Read(char* out, size_t max);

    // A helper's side, under the crew's lock: whether a block is wanted now, and unpacking it (the
    // lock is let go meanwhile).
    bool Wanted() const;
    void Unpack(std::unique_lock<std::mutex>& lock);

private:
    struct Block {
        std::vector<char> bytes;
        size_t n = 0;
    };
    // What zip_fread gave, under the lock: the blocks and the end of the part go in in that order.
    void Unpacked(zip_int64_t n, size_t slot);

    Crew& crew_;
    const size_t blockBytes_;
    std::vector<Block> ring_;
    zip_file_t* file_ = nullptr;              // under the lock
    size_t head_ = 0, tail_ = 0, filled_ = 0; // under the lock
    bool busy_ = false;                       // under the lock: someone is unpacking
    bool ended_ = false;                      // under the lock; then endValue_: 0 the end, -1 damage
    zip_int64_t endValue_ = 0;
    size_t taken_ = 0; // of the block at tail_; the reader's own
};

// One packed part, unpacked while the XML reader pulls it, within the size caps.
class ZipEntryDevice : public QIODevice {
public:
    // `earned`, when given, raises the part's cap as the reader finds content in it; `ahead`, when
    // given, unpacks the part ahead of the reader.
    ZipEntryDevice(zip_file_t* file, qint64 partCap, qint64* totalLeft, const qint64* earned = nullptr,
                   InflateAhead* ahead = nullptr);
    ~ZipEntryDevice() override;
    // What the part may still unpack to before its cap, the room it earned left out.
    qint64 PartLeft() const { return partLeft_; }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return eof_; }
    bool tooLarge = false;
    bool damaged = false;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* file_;
    qint64 partLeft_;
    qint64* totalLeft_;
    const qint64* earned_;
    bool eof_ = false;
    InflateAhead* ahead_;
};

// The workbook file as a package of parts.
class Package {
public:
    Package() = default;
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    ~Package();

    // `why`: the library's reason when the file is no package.
    bool Open(const QString& path, QString& why);
    bool IsOpen() const { return zip_ != nullptr; }
    void Close();
    bool Has(const QString& name) const;
    // The unpacked size the part states (it may lie); -1 when it states none.
    qint64 StatedSize(const QString& name) const;

    // Opens one part and hands it to `read`, unpacked within `cap` and the workbook's total; a
    // missing part is a failure only when `required`. `earned` and `ahead` as ZipEntryDevice's.
    using ReadFn = std::function<bool(ZipEntryDevice& dev, QString& why)>;
    Result WithPart(const QString& name, bool required, qint64 cap, const ReadFn& read,
                    const qint64* earned = nullptr, InflateAhead* ahead = nullptr);

    // What the workbook may still unpack to.
    qint64 totalLeft = 0;

private:
    zip_t* zip_ = nullptr;
};

} // namespace base::xlsx
