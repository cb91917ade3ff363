#pragma once
// The floors the readers are measured against, in the same process: the least work any reader of
// the file must do (read the bytes and find the line ends; inflate the sheet and find its tags).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <zip.h>

namespace bench {

template <class F> double BestMs(int runs, F&& f) {
    double best = 1e300;
    for (int i = 0; i < runs; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

inline qint64 CountByte(const char* p, qint64 n, char c) {
    qint64 count = 0;
    const char* end = p + n;
    while (p < end) {
        const void* hit = std::memchr(p, c, size_t(end - p));
        if (!hit)
            break;
        count++;
        p = static_cast<const char*>(hit) + 1;
    }
    return count;
}

// Reading the whole file and counting its lines. The buffer is kept from run to run, so that the
// best run never counts first touches of fresh memory: in some processes here those cost 60-100 ms
// for 20 MB (every readAll() then touched fresh pages), which made the floor worthless.
inline double ReadMemchrMs(const QString& path) {
    volatile qint64 sink = 0;
    QByteArray b;
    return BestMs(5, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        b.resize(f.size());
        const qint64 n = f.read(b.data(), b.size());
        sink = sink + CountByte(b.constData(), std::max<qint64>(n, 0), '\n');
    });
}

// Inflating one part of a workbook and counting its tags; the part's unpacked size in `bytes`.
inline double InflateScanMs(const QString& path, const char* part, qint64* bytes = nullptr) {
    volatile qint64 sink = 0;
    qint64 total = 0;
    const double ms = BestMs(3, [&] {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!z)
            return;
        zip_file_t* f = zip_fopen(z, part, 0);
        if (f) {
            static char buf[256 * 1024];
            total = 0;
            zip_int64_t n;
            while ((n = zip_fread(f, buf, sizeof buf)) > 0) {
                total += n;
                sink = sink + CountByte(buf, n, '<');
            }
            zip_fclose(f);
        }
        zip_discard(z);
    });
    if (bytes)
        *bytes = total;
    return ms;
}

// Bytes in use on the heap over every malloc arena. mallinfo2() counts the main arena only, which
// misses what other threads allocate; malloc_info's totals cover them all.
inline double HeapInUseMb() {
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    if (!f)
        return -1;
    malloc_info(0, f);
    std::fclose(f);
    // The totals of all arenas follow the last "</heap>".
    const char* totals = text;
    for (const char* at = text; (at = std::strstr(at, "</heap>")); at++)
        totals = at;
    auto field = [&](const char* tag) -> double {
        const char* at = std::strstr(totals, tag);
        if (!at)
            return 0;
        at = std::strstr(at, "size=\"");
        return at ? std::strtod(at + 6, nullptr) : 0;
    };
    const double inUse = field("<system type=\"current\"") - field("<total type=\"fast\"") -
                         field("<total type=\"rest\"") + field("<total type=\"mmap\"");
    std::free(text);
    return inUse / (1024.0 * 1024.0);
}

inline double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace bench
