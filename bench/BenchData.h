#pragma once
// Data several benchmarks build for themselves: HCM entry lines and files, and whole terrain tiles
// of gently varying heights; the hills, stations and settings of the list-run benchmarks.
#include "base/Progress.h"
#include "fscalc/CalcLists.h"
#include "fscalc/CalcParams.h"
#include "fscalc/CalcStation.h"
#include "fsmodel/AppCFG.h"
#include "terrain/TileFormat.h"

#include <QByteArray>
#include <QChar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace bench {

// Entry i's site in the 4C form: spread over 13..18 E and 45..46 N so no two neighbours coincide.
inline QString SiteCoords(int i) {
    return QString("0%1E%2%3")
               .arg(13 + i % 6)
               .arg(i % 60, 2, 10, QChar('0'))
               .arg((i * 7) % 60, 2, 10, QChar('0')) +
           QString("45N%1%2").arg(i % 60, 2, 10, QChar('0')).arg((i * 3) % 60, 2, 10, QChar('0'));
}

// How generated entries look.
struct EntryShape {
    int pairs = 18; // points in each antenna pattern
    // 40 antenna types with patterns of their own; otherwise one pattern for all.
    bool antennaTypes = true;
    // Entries ready for a calculation (frequencies in MHz, heights, polarisation H and V), every
    // other one with patterns of its own and the rest with the standard ones.
    bool calculable = false;
};

// Entry i as one line of the text form (no line end): TX, RX, TX, RX, PTX, PRX over and over,
// with the fields of a realistic entry.
inline QByteArray HcmEntryLine(int i, const EntryShape& shape = {}) {
    static const char* kinds[] = {"TX", "RX", "TX", "RX", "PTX", "PRX"};
    const bool calc = shape.calculable;
    const int type = shape.antennaTypes ? i % 40 : 12;
    QStringList v;
    v << kinds[i % 6];
    if (calc)
        v << QString::number(7100 + (i % 50) * 10) << "M";
    else
        v << QString::number(7.1 + (i % 50) * 0.01) << "G";
    v << "A"
      << "FX"
      << "CO"
      << "P"
      << "01022024" << QString("Station %1").arg(i) << "HRV" << SiteCoords(i)
      << QString::number(100 + i % 900) << "28M0D7W"
      << "Maker"
      << "Radio-18"
      << "STM-1";
    if (calc)
        v << "0"
          << "0"
          << "14"
          << "45"
          << "28"
          << "60";
    else
        v << "28"
          << "0"
          << "30"
          << "45"
          << "60"
          << "60";
    v << ""
      << ""
      << ""
      << ""
      << ""
      << "" << (calc ? "4H" : "A") << ""
      << "28"
      << "10.5" << (calc ? "3" : "") << QString::number((i * 37) % 3600 / 10.0) << "-1.5"
      << (calc && i % 2 == 0 ? "H" : "V") << "-140"
      << "2.5"
      << "25"
      << "Remark"
      << "A"
      << "15012024"
      << "20022024"
      << "HRV2024Z000001001001"
      << "AntCo" << QString("ANT-%1").arg(type) << "7.1"
      << "8.5" << QString::number(30 + type * 0.25);
    if (calc && i % 2 == 0) {
        v << ""
          << ""
          << ""
          << "";
    } else {
        v << "CP" << QString::number(shape.pairs);
        for (int k = 0; k < shape.pairs; k++)
            v << QString::number(k * 10) << QString::number(k * (2 + type * 0.1));
        v << "XP" << QString::number(shape.pairs);
        for (int k = 0; k < shape.pairs; k++)
            v << QString::number(k * 10) << QString::number(30 + k * (calc ? 1 : 1 + type * 0.05));
    }
    return (v.join(';') + ';').toUtf8();
}

// The header line of generated files (no line end).
inline QByteArray HcmHeaderLine() {
    return "1;Benchmark;F;HRV;;;;;10000;07032024;";
}

// A whole text file of `entries` generated entries, lines ended by CR LF.
inline QByteArray HcmTextFile(int entries, const EntryShape& shape = {}) {
    QByteArray data = HcmHeaderLine() + "\r\n";
    for (int i = 0; i < entries; i++)
        data += HcmEntryLine(i, shape) + "\r\n";
    return data;
}

// Writes a complete tile for the cell: heights rise and fall over 0..2499 m; a morphology tile has
// class 1 on every third sample and `morphoOther` elsewhere.
inline void WriteTile(const std::string& folder, terrain::Cell cell, terrain::Kind kind,
                      std::int16_t morphoOther) {
    const std::string path =
        terrain::JoinPath(folder, terrain::TileSubPath(terrain::TileName(cell, kind, false)));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int w = terrain::RowWidth(cell.latI);
    std::vector<std::int16_t> s(std::size_t(terrain::TileBytes(w) / 2));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = kind == terrain::Kind::Height ? std::int16_t((i * 7919) % 2500)
                                             : std::int16_t(i % 3 == 0 ? 1 : morphoOther);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(s.data()), std::streamsize(s.size() * 2));
}

// ---- list runs over generated hills: terrain, stations and the files they come from

inline constexpr int kHillsLon0 = 14, kHillsLon1 = 19, kHillsLat0 = 43, kHillsLat1 = 47; // cells written

// A whole tile of row width 101 for the cell (lonI, latI); value() takes seconds east of kHillsLon0
// and north of kHillsLat0.
inline void WriteHillsTile(const QString& path, int lonI, int latI, std::int16_t (*value)(int, int)) {
    QDir().mkpath(QFileInfo(path).path());
    std::string b(std::size_t(terrain::TileBytes(101)), '\0');
    std::size_t at = 0;
    const int x0 = (lonI - kHillsLon0) * 3600, y0 = (latI - kHillsLat0) * 3600;
    for (int k = 0; k < terrain::kBlocks; ++k)
        for (int r = 0; r < terrain::kRows; ++r)
            for (int c = 0; c < 101; ++c) {
                const auto v = std::uint16_t(value(x0 + (k % 12) * 300 + c * 3, y0 + (k / 12) * 300 + r * 3));
                b[at++] = char(v & 0xff);
                b[at++] = char(v >> 8);
            }
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary)
        .write(b.data(), std::streamsize(b.size()));
}

inline std::int16_t HillsHeight(int xs, int ys) {
    const double h = 350 + 300 * std::sin(xs / 9000.0) * std::cos(ys / 7000.0) + 80 * std::sin(xs / 800.0) +
                     40 * std::cos((xs + ys) / 300.0);
    return std::int16_t(std::max(h - 150, 0.0));
}

// Sea in the south-west, a coastal band along it, inland elsewhere.
inline std::int16_t HillsMorpho(int xs, int ys) {
    const int d = xs + ys - 9000;
    return std::int16_t(d < 0 ? 1 : d < 1500 ? 4 : 0);
}

// The terrain folders of hills, valleys and coast over 20 cells, written once for every benchmark of
// the program.
struct HillsTerrain {
    QTemporaryDir dir;
    HillsTerrain() {
        for (int lon = kHillsLon0; lon < kHillsLon1; ++lon)
            for (int lat = kHillsLat0; lat < kHillsLat1; ++lat) {
                const QString rel = QString::fromStdString(terrain::ProfileTileName(0, lon + 0.5, lat + 0.5));
                WriteHillsTile(dir.filePath("TOPO/" + rel), lon, lat, &HillsHeight);
                const QString relM =
                    QString::fromStdString(terrain::ProfileTileName(1, lon + 0.5, lat + 0.5));
                WriteHillsTile(dir.filePath("MORPHO/" + relM), lon, lat, &HillsMorpho);
            }
    }
};

inline const HillsTerrain& TheHillsTerrain() {
    static const HillsTerrain t;
    return t;
}

inline fscalc::CalcStation HillsStation(bool tx, double lon, double lat, int n, double ghz) {
    fscalc::CalcStation s;
    s.isTx = tx;
    s.frequency = ghz;
    s.name_of_station = QStringLiteral("Bench %1").arg(n);
    s.country = QStringLiteral("HRV");
    s.longitude = lon;
    s.latitude = lat;
    s.h_asl = 200;
    s.channel_spacing = 28;
    s.power = -10;
    s.azimuth = double((n * 37) % 360);
    s.noise = -130;
    s.losses = 1;
    s.h_ant = 30;
    s.gain = 38;
    s.polarization = QStringLiteral("H");
    s.mask = {{0, 0}, {14, 45}, {70, 45}, {98, 50}};
    s.cpData = {{0, 0}, {1, 3}, {2, 12}, {10, 30}, {48, 55}, {180, 55}};
    s.xpData = {{0, 30}, {10, 30}, {48, 55}, {180, 55}};
    return s;
}

// n Testing transmitters and n Reference receivers inside the written cells, all on 13 GHz.
inline void MakeHillsLists(int n, fscalc::CalcLists& test, fscalc::CalcLists& ref) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> lon(kHillsLon0 + 0.2, kHillsLon1 - 0.2),
        lat(kHillsLat0 + 0.2, kHillsLat1 - 0.2);
    for (int i = 0; i < n; ++i) {
        test.txList.push_back(HillsStation(true, lon(rng), lat(rng), i, 13.0));
        ref.rxList.push_back(HillsStation(false, lon(rng), lat(rng), i, 13.0));
    }
}

// The configuration and parameters of a run over the hills: default parameters, so every row is kept.
struct HillsSetup {
    fsmodel::AppCFG cfg;
    fscalc::CalcParams params;
    explicit HillsSetup(const HillsTerrain& t)
        : cfg(t.dir.filePath("k.ini")), params(t.dir.filePath("k.ini")) {
        cfg.paths.topo_path = t.dir.filePath("TOPO");
        cfg.paths.morpho_path = t.dir.filePath("MORPHO");
    }
};

// A position in the 4C form (DDDEMMSS DDNMMSS), whole seconds.
inline QString SiteText(double lon, double lat) {
    const auto part = [](double v, int width, QChar pos, QChar neg) {
        const int s = int(std::lround(std::fabs(v) * 3600));
        return QString("%1%2%3%4")
            .arg(s / 3600, width, 10, QChar('0'))
            .arg(v < 0 ? neg : pos)
            .arg(s / 60 % 60, 2, 10, QChar('0'))
            .arg(s % 60, 2, 10, QChar('0'));
    };
    return part(lon, 3, 'E', 'W') + part(lat, 2, 'N', 'S');
}

// Entry i of the calculable shape as `kind` on `ghz` at (lon, lat).
inline QByteArray HcmEntryLineAt(int i, const char* kind, double ghz, double lon, double lat) {
    EntryShape shape;
    shape.calculable = true;
    QStringList v = QString::fromUtf8(HcmEntryLine(i, shape)).split(';');
    v[0] = QString::fromLatin1(kind);
    v[1] = QString::number(ghz);
    v[2] = "G";
    v[10] = SiteText(lon, lat);
    return v.join(';').toUtf8();
}

// Processor time of the whole process: steadier than the wall clock on a loaded machine.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A progress without a window that keeps, in `maxGapSeconds`, the longest wall time it stood still
// while shown: between Show, every Step and Refresh, and Close.
class GapProgress : public base::Progress {
public:
    explicit GapProgress(double& maxGapSeconds) : maxGap_(maxGapSeconds) {}
    void SetTitle(const QString&) override {}
    void SetText(const QString&) override {}
    void SetTotal(int total) override { total_ = total; }
    void SetPos(int pos) override { pos_ = pos; }
    int Pos() const override { return pos_; }
    int Total() const override { return total_; }
    bool Step() override {
        ++pos_;
        Moved();
        return false;
    }
    bool Canceled() const override { return false; }
    void Show() override {
        shown_ = true;
        last_ = Clock::now();
    }
    void Close() override {
        Moved();
        shown_ = false;
    }
    void Refresh() override { Moved(); }

private:
    using Clock = std::chrono::steady_clock;
    void Moved() {
        const Clock::time_point now = Clock::now();
        if (shown_)
            maxGap_ = std::max(maxGap_, std::chrono::duration<double>(now - last_).count());
        last_ = now;
    }
    double& maxGap_;
    int pos_ = 0, total_ = 0;
    bool shown_ = false;
    Clock::time_point last_;
};

} // namespace bench
