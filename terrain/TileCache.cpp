#include "terrain/TileCache.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace terrain {

bool Tile::Four(const SamplePos& p, std::int16_t s[4]) const {
    const int r = int(p.row), c = int(p.col);
    // Inside the block and the file: the four samples at their offsets from the first.
    if (p.block >= 0 && p.block < kBlocks && r >= 0 && r + 1 < kRows && c >= 0 && c + 1 < w_) {
        const std::size_t i = std::size_t(SampleOffset(p.block, r, c, w_) / 2), n = std::size_t(w_);
        if (i + n + 1 < samples_.size()) {
            s[0] = samples_[i];
            s[1] = samples_[i + 1];
            s[2] = samples_[i + n];
            s[3] = samples_[i + n + 1];
            return true;
        }
    }
    const auto a = Sample(p.block, r, c), b = Sample(p.block, r, c + 1);
    const auto d = Sample(p.block, r + 1, c), e = Sample(p.block, r + 1, c + 1);
    if (!a || !b || !d || !e)
        return false;
    s[0] = *a;
    s[1] = *b;
    s[2] = *d;
    s[3] = *e;
    return true;
}

std::optional<Tile> ReadTile(const std::string& path, int w) {
    // A named pipe in a tile's place would hold the opening for ever, a device would never end.
    std::error_code kind;
    if (!std::filesystem::is_regular_file(path, kind))
        return std::nullopt;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A tile is never larger than its layout; more bytes than that are not read.
    const std::size_t want = ec ? std::size_t(TileBytes(101)) / 2 : std::size_t(size / 2);
    std::vector<std::int16_t> samples(want);
    std::size_t got = 0;
    while (got < want) {
        const std::size_t n = std::fread(samples.data() + got, 2, want - got, f);
        if (n == 0)
            break;
        got += n;
    }
    std::fclose(f);
    samples.resize(got);
    if constexpr (std::endian::native == std::endian::big) {
        for (auto& v : samples)
            v = std::int16_t(std::uint16_t(v) >> 8 | std::uint16_t(v) << 8);
    }
    return Tile(std::move(samples), w);
}

std::uint64_t TileCache::Key(Cell cell, Kind kind, int w) {
    return (std::uint64_t(std::uint32_t(cell.lonI + 1024)) << 24) |
           (std::uint64_t(std::uint32_t(cell.latI + 512)) << 12) | (std::uint64_t(w) << 1) |
           (kind == Kind::Morpho ? 1u : 0u);
}

std::string TileCache::TilePath(const std::string& folder, Cell cell, Kind kind, int w) {
    return JoinPath(folder, TileSubPath(TileName(cell, kind, false, w)));
}

std::shared_ptr<const Tile> TileCache::Get(const std::string& folder, Cell cell, Kind kind, int w) {
    if (folder.empty())
        return nullptr;
    if (w == 0)
        w = RowWidth(cell.latI);
    const int k = kind == Kind::Height ? 0 : 1;
    const std::uint64_t key = Key(cell, kind, w);
    {
        std::shared_lock lock(mutex_);
        if (folder_[k] == folder) {
            const auto it = tiles_.find(key);
            if (it != tiles_.end())
                return it->second;
            if (misses_.contains(key))
                return nullptr;
        }
    }
    // Read outside the lock: other threads keep reading cached tiles meanwhile; two threads that
    // miss the same tile both read it and the first one stored wins.
    auto tile = ReadTile(ResolvePathNoCase(TilePath(folder, cell, kind, w)), w);
    std::unique_lock lock(mutex_);
    if (!tile) {
        // Remembered for the folder the kind's tiles come from (its first tile sets it).
        if (memories_ > 0 && folder_[k] == folder)
            misses_.insert(key);
        return nullptr;
    }
    if (folder_[k] != folder) {
        std::erase_if(tiles_, [k](const auto& e) { return int(e.first & 1u) == k; });
        std::erase_if(misses_, [k](std::uint64_t e) { return int(e & 1u) == k; });
        folder_[k] = folder;
    }
    return tiles_.emplace(key, std::make_shared<const Tile>(std::move(*tile))).first->second;
}

void TileCache::Clear() {
    std::unique_lock lock(mutex_);
    tiles_.clear();
    misses_.clear();
    folder_[0].clear();
    folder_[1].clear();
}

TileCache::MissMemory::MissMemory(TileCache& cache) : cache_(cache) {
    std::unique_lock lock(cache_.mutex_);
    ++cache_.memories_;
}

TileCache::MissMemory::~MissMemory() {
    std::unique_lock lock(cache_.mutex_);
    if (--cache_.memories_ == 0)
        cache_.misses_.clear();
}

std::size_t TileCache::Size() const {
    std::shared_lock lock(mutex_);
    return tiles_.size();
}

} // namespace terrain
