#pragma once
// The standard co-polar and cross-polar antenna patterns, one for every gain from 20.0 to 50.0 dB
// in steps of 0.1 dB. A station that names no pattern of its own takes the one of its gain.
#include <utility>
#include <vector>

namespace fscalc {

// (angle in degrees, attenuation in dB) points, angles ascending.
using AntPoints = std::vector<std::pair<double, double>>;

struct StdAntEntry {
    int gain = 0; // the key: gain in dB times 10
    AntPoints cpPoints;
    AntPoints xpPoints;
};

// The cross-polar floor of a key in dB: 15, 20, 25 or 30.
double CrossPolarLevel(int key);

class TStdAnt {
public:
    static constexpr int kFirstKey = 200;
    static constexpr int kLastKey = 500;

    TStdAnt();

    // The key is the gain times 10 cut toward zero. 0 with the points copied into `points`; 3 with
    // `points` untouched when no pattern has that key.
    int GetCp(double gain, AntPoints& points) const;
    int GetXp(double gain, AntPoints& points) const;

    const std::vector<StdAntEntry>& Entries() const { return entries_; }

private:
    const StdAntEntry* Find(double gain) const;

    std::vector<StdAntEntry> entries_;
};

} // namespace fscalc
