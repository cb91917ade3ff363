#pragma once
// Whole-file terrain tiles and a cache of them that several threads may share.
//
//   ReadTile(path, w)          the file's samples, or none when it cannot be opened
//   Tile::Sample(block, r, c)  one sample; none where the file ends before it
//   Tile::Four(pos, out)       the sample at pos and its east, north and north-east neighbours
//   TileCache::Get(...)        a tile read at most once while it can be opened; a failed read is
//                              not remembered, so the next request tries the file again, except
//                              while a TileCache::MissMemory of the cache lives
#include "terrain/TileFormat.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace terrain {

class Tile {
public:
    Tile() = default;
    Tile(std::vector<std::int16_t> samples, int w) : samples_(std::move(samples)), w_(w) {}

    int Width() const { return w_; }
    std::size_t SampleCount() const { return samples_.size(); }
    // False for a file shorter than its layout: the samples it lacks read as absent.
    bool Complete() const { return std::int64_t(samples_.size()) * 2 >= TileBytes(w_); }

    std::optional<std::int16_t> Sample(int block, int row, int col) const {
        if (block < 0 || block >= kBlocks || row < 0 || row >= kRows || col < 0 || col >= w_)
            return std::nullopt;
        const std::size_t i = std::size_t(SampleOffset(block, row, col, w_) / 2);
        if (i >= samples_.size())
            return std::nullopt;
        return samples_[i];
    }
    // s[0] at (floor row, floor col), s[1] east of it, s[2] north, s[3] north-east. False when
    // any lies beyond the end of the file or outside the block.
    bool Four(const SamplePos& p, std::int16_t s[4]) const;

private:
    std::vector<std::int16_t> samples_;
    int w_ = 101;
};

// The samples of the file at `path`, read whole (little-endian int16), laid out with row width w;
// none when the file cannot be opened. A read that fails part-way keeps what was read.
std::optional<Tile> ReadTile(const std::string& path, int w);

class TileCache {
public:
    // The tile of `cell` and `kind` under `folder` (path: folder/e012/e012n45.33E, resolved
    // without regard to case), laid out with row width w (0: from the cell's latitude).
    std::shared_ptr<const Tile> Get(const std::string& folder, Cell cell, Kind kind, int w = 0);
    // The path Get reads for the cell (before case resolution).
    static std::string TilePath(const std::string& folder, Cell cell, Kind kind, int w = 0);
    void Clear();
    std::size_t Size() const;

    // While one lives, a tile that could not be read is not looked for again: a calculation over
    // many paths samples cells without tiles thousands of times, each look a search of the folders.
    // The last one to end forgets the misses.
    class MissMemory {
    public:
        explicit MissMemory(TileCache& cache);
        ~MissMemory();
        MissMemory(const MissMemory&) = delete;
        MissMemory& operator=(const MissMemory&) = delete;

    private:
        TileCache& cache_;
    };

private:
    static std::uint64_t Key(Cell cell, Kind kind, int w);

    mutable std::shared_mutex mutex_;
    std::string folder_[2]; // the folder each kind's tiles came from; a new folder empties the kind
    std::unordered_map<std::uint64_t, std::shared_ptr<const Tile>> tiles_;
    int memories_ = 0; // MissMemory objects alive
    std::unordered_set<std::uint64_t> misses_;
};

} // namespace terrain
