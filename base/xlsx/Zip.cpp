/*
 * Reads a zip package part by part, keeping what each part and the whole workbook may unpack to
 * within limits. Package finds and opens a part, wraps it in a ZipEntryDevice and passes that to a
 * callback; the device charges the bytes it gets against both limits. With an InflateAhead, those
 * bytes come through a ring of blocks that helper threads fill and the reader empties, both under
 * the crew's lock. The device starts the ring when it is built and stops it before the part is
 * closed.
 */
#include "base/xlsx/Zip.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace base::xlsx {

// ---------------------------------------------------------------------------------------------
// Unpacking ahead

InflateAhead::InflateAhead(Crew& crew, size_t blocks, size_t blockBytes)
    : crew_(crew), blockBytes_(std::max<size_t>(1, blockBytes)), ring_(std::max<size_t>(1, blocks)) {
    for (Block& b : ring_)
        b.bytes.resize(blockBytes_);
}

// Sets only the file: the ring positions and the end mark stay as they are, so one object serves
// one part.
void InflateAhead::Start(zip_file_t* file) {
    {
        std::lock_guard<std::mutex> lock(crew_.mutex);
        file_ = file;
    }
    crew_.toUnpacker.notify_one();
}

void InflateAhead::Stop() {
    std::unique_lock<std::mutex> lock(crew_.mutex);
    // Cleared before the wait, so that Wanted() turns false and no helper begins another block
    // once the running one is done.
    file_ = nullptr;
    crew_.toReader.wait(lock, [this] { return !busy_; });
}

// The test of busy_ keeps zip_fread to one thread at a time, which also keeps the blocks in file
// order.
bool InflateAhead::Wanted() const {
    return file_ && !busy_ && !ended_ && filled_ < ring_.size() && !crew_.over;
}

// A slot equal to the ring's size means the bytes went straight to the reader's buffer: then only
// the end of the part is noted and no block is counted.
void InflateAhead::Unpacked(zip_int64_t n, size_t slot) {
    busy_ = false;
    if (n <= 0) {
        ended_ = true;
        endValue_ = n < 0 ? -1 : 0;
    } else if (slot < ring_.size()) {
        ring_[slot].n = size_t(n);
        head_ = (head_ + 1) % ring_.size();
        ++filled_;
    }
}

void InflateAhead::Unpack(std::unique_lock<std::mutex>& lock) {
    // Slot and file are copied while the lock is held, since Stop may clear file_ during the
    // unpacking. The block at head_ is free because Wanted() found room.
    const size_t slot = head_;
    zip_file_t* const file = file_;
    busy_ = true;
    lock.unlock();
    const zip_int64_t n = zip_fread(file, ring_[slot].bytes.data(), blockBytes_);
    lock.lock();
    Unpacked(n, slot);
    crew_.toReader.notify_all();
}

// Filled blocks are used up before the end is looked at, so damage after good bytes shows only in
// the next call. With blocks of 6 bytes and max 10, the first gives 6 and the second 4; taken_
// stays 4 and the next call begins with the remaining 2.
zip_int64_t InflateAhead::Read(char* out, size_t max) {
    size_t got = 0;
    std::unique_lock<std::mutex> lock(crew_.mutex);
    while (got < max) {
        if (filled_ > 0) {
            // The block at the tail is the reader's alone until it is handed back.
            Block& b = ring_[tail_];
            lock.unlock();
            const size_t take = std::min(max - got, b.n - taken_);
            std::memcpy(out + got, b.bytes.data() + taken_, take);
            got += take;
            taken_ += take;
            lock.lock();
            if (taken_ == b.n) {
                taken_ = 0;
                tail_ = (tail_ + 1) % ring_.size();
                // Room for a block: a helper may have stopped for the want of it.
                if (filled_-- == ring_.size())
                    crew_.toUnpacker.notify_one();
            }
            continue;
        }
        // Every later call gives the same answer at the end.
        if (ended_)
            return got > 0 ? zip_int64_t(got) : endValue_;
        if (busy_) {
            crew_.toReader.wait(lock); // a helper's block is coming
            continue;
        }
        // No block ready and nobody unpacking: the next bytes are unpacked here, straight into place.
        busy_ = true;
        lock.unlock();
        const zip_int64_t n = zip_fread(file_, out + got, max - got);
        lock.lock();
        Unpacked(n, ring_.size());
        // A helper that found busy_ set may have gone to sleep, so it is told that the part is
        // free again.
        crew_.toUnpacker.notify_one();
        if (n > 0)
            got += size_t(n);
    }
    return zip_int64_t(got);
}

// ---------------------------------------------------------------------------------------------
// A part as a device

ZipEntryDevice::ZipEntryDevice(zip_file_t* file, qint64 partCap, qint64* totalLeft, const qint64* earned,
                               InflateAhead* ahead)
    : file_(file), partLeft_(partCap), totalLeft_(totalLeft), earned_(earned), ahead_(ahead) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (ahead_)
        ahead_->Start(file_);
}

ZipEntryDevice::~ZipEntryDevice() {
    if (ahead_)
        ahead_->Stop(); // a helper may be unpacking the part: done before the part is closed
    if (file_)
        zip_fclose(file_);
}

qint64 ZipEntryDevice::readData(char* data, qint64 maxSize) {
    if (eof_)
        return 0;
    const zip_int64_t n =
        ahead_ ? ahead_->Read(data, size_t(maxSize)) : zip_fread(file_, data, zip_uint64_t(maxSize));
    if (n < 0) {
        damaged = true;
        eof_ = true;
        return -1;
    }
    if (n == 0) {
        eof_ = true;
        return 0;
    }
    // Charged after unpacking, so the read that breaks a limit is refused whole. With a cap of 100
    // and 50 earned, 120 bytes leave -20, and -20 + 50 is still allowed.
    partLeft_ -= n;
    *totalLeft_ -= n;
    if (partLeft_ + (earned_ ? *earned_ : 0) < 0 || *totalLeft_ < 0) {
        tooLarge = true;
        eof_ = true;
        return -1;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// The package

Package::~Package() {
    Close();
}

bool Package::Open(const QString& path, QString& why) {
    Close();
    int zerr = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (zip_)
        return true;
    zip_error_t ze;
    zip_error_init_with_code(&ze, zerr);
    why = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return false;
}

void Package::Close() {
    // Discarding closes the archive without writing anything back.
    if (zip_)
        zip_discard(zip_);
    zip_ = nullptr;
}

bool Package::Has(const QString& name) const {
    return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

qint64 Package::StatedSize(const QString& name) const {
    const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(zip_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(st.size);
}

Result Package::WithPart(const QString& name, bool required, qint64 cap, const ReadFn& read,
                         const qint64* earned, InflateAhead* ahead) {
    const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        if (required)
            return Result::Fail(QStringLiteral("The workbook part ") + name + QStringLiteral(" is missing"));
        return Result::Ok();
    }
    const QString tooLarge = QStringLiteral("The workbook part ") + name + QStringLiteral(" is too large");
    // The stored size may lie; the device counts the bytes really unpacked as well.
    zip_stat_t st;
    zip_stat_init(&st);
    // A streamed part earns its room while it is read, so only the total is known beforehand.
    if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        ((!earned && st.size > zip_uint64_t(cap)) || qint64(st.size) > totalLeft))
        return Result::Fail(tooLarge);
    zip_file_t* f = zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!f)
        return Result::Fail(QStringLiteral("Cannot unpack ") + name + QStringLiteral(": ") +
                            QString::fromUtf8(zip_strerror(zip_)));
    // The device owns the opened part from here and closes it on every return below.
    ZipEntryDevice dev(f, cap, &totalLeft, earned, ahead);
    QString why;
    const bool ok = read(dev, why);
    // The limits and damage are asked about before the callback's result: either makes the
    // device's read fail, and the callback's own reason would hide the real cause.
    if (dev.tooLarge)
        return Result::Fail(tooLarge);
    if (dev.damaged)
        return Result::Fail(QStringLiteral("The workbook part ") + name + QStringLiteral(" is damaged"));
    if (!ok)
        return Result::Fail(QStringLiteral("The workbook part ") + name +
                            QStringLiteral(" is not readable: ") + why);
    return Result::Ok();
}

} // namespace base::xlsx
