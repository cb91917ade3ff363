#pragma once
// Data several benchmarks build for themselves: HCM entry lines and files, and whole terrain tiles
// of gently varying heights.
#include "terrain/TileFormat.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

} // namespace bench
