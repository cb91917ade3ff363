#pragma once
// Data several benchmarks build for themselves: the site co-ordinates of generated HCM entries and
// whole terrain tiles of gently varying heights.
#include "terrain/TileFormat.h"

#include <QChar>
#include <QString>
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
