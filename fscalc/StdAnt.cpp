/*
 * Builds the standard antenna patterns once, in the constructor, and hands out copies by gain.
 * Entries are stored in key order without gaps, so Find gets from key to entry by subtraction
 * alone. GetCp and GetXp both go through it.
 */
#include "fscalc/StdAnt.h"

#include "fscalc/StdAntTables.h"

#include <cstddef>

namespace fscalc {

static_assert(TStdAnt::kLastKey - TStdAnt::kFirstKey + 1 == kStdAntRows);

// Each limit belongs to the higher step: 229 gives 15 dB, 230 gives 20 dB.
double CrossPolarLevel(int key) {
    if (key < 230)
        return 15.0;
    if (key < 270)
        return 20.0;
    if (key < 300)
        return 25.0;
    return 30.0;
}

TStdAnt::TStdAnt() {
    entries_.reserve(kStdAntRows);
    for (int r = 0; r < kStdAntRows; r++) {
        StdAntEntry e;
        e.gain = kFirstKey + r;
        e.cpPoints.reserve(kStdAntPoints);
        for (int c = 0; c < kStdAntPoints; c++)
            e.cpPoints.emplace_back(StdAntAngleTable[r][c], StdAntAttenuationTable[r][c]);
        // The cross-polar pattern is the co-polar one held up to the floor.
        const double level = CrossPolarLevel(e.gain);
        // The first angle is kept at the floor value; later points below the floor are dropped,
        // not raised.
        e.xpPoints.emplace_back(e.cpPoints.front().first, level);
        for (std::size_t c = 1; c < e.cpPoints.size(); c++)
            if (e.cpPoints[c].second >= level)
                e.xpPoints.push_back(e.cpPoints[c]);
        entries_.push_back(std::move(e));
    }
}

const StdAntEntry* TStdAnt::Find(double gain) const {
    const double scaled = gain * 10;
    // Checked before the cut: a gain far out of range (or not a number) has no int key.
    if (!(scaled > kFirstKey - 1 && scaled < kLastKey + 1))
        return nullptr;
    const int key = int(scaled);
    // 19.95 dB scales to 199.5, passes the first check and is cut to 199, so the key is tested
    // again.
    if (key < kFirstKey || key > kLastKey)
        return nullptr;
    return &entries_[std::size_t(key - kFirstKey)];
}

int TStdAnt::GetCp(double gain, AntPoints& points) const {
    const StdAntEntry* e = Find(gain);
    if (!e)
        return 3;
    points = e->cpPoints;
    return 0;
}

int TStdAnt::GetXp(double gain, AntPoints& points) const {
    const StdAntEntry* e = Find(gain);
    if (!e)
        return 3;
    points = e->xpPoints;
    return 0;
}

} // namespace fscalc
