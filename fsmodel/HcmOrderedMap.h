#pragma once
// A map from a 32-bit number to a value that keeps the order of insertion, holds each number once
// and finds a number by hashing. The fields of records and the entries of a pack live in one.
// Records made from one field table share their key index until one of them changes its keys.

#include <QHash>
#include <QList>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

namespace fsmodel {

// Blocks for arenas that fill on other threads, allocated by the thread that keeps the stock
// filled. The allocator keeps what a thread frees in that thread's own heap, and threads that
// take different shares of the work on each reading would leave each heap as large as its
// largest share; blocks from one thread are given back to one heap, which the next reading takes
// again whole.
class HcmBlockStock {
public:
    explicit HcmBlockStock(size_t blockBytes) : blockBytes_(blockBytes) {}
    HcmBlockStock(const HcmBlockStock&) = delete;
    HcmBlockStock& operator=(const HcmBlockStock&) = delete;
    ~HcmBlockStock() {
        for (char* b : blocks_)
            std::free(b);
    }
    size_t blockBytes() const { return blockBytes_; }

    // Allocates blocks on the calling thread until `count` are in stock.
    void Fill(size_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        while (blocks_.size() < count) {
            char* b = static_cast<char*>(std::malloc(blockBytes_));
            if (!b)
                return;
            blocks_.push_back(b);
        }
    }
    // A block of blockBytes(), or null when the stock is empty; the taker frees it with free().
    char* Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (blocks_.empty())
            return nullptr;
        char* b = blocks_.back();
        blocks_.pop_back();
        return b;
    }

private:
    const size_t blockBytes_;
    std::mutex mutex_;
    std::vector<char*> blocks_; // under the mutex
};

// Room for the values of many maps made at once (the records of a file being read): a bump in a
// large block instead of an allocation each, which the allocator makes dear once the heap is
// fragmented. Room is handed out only until Close(); it is never given back piece by piece, but
// with the last map that took room from it.
class HcmBlockArena {
public:
    HcmBlockArena() = default;
    // Readers that share a file among several arenas take smaller blocks: the unused end of each
    // arena's last block is lost for the life of its maps.
    explicit HcmBlockArena(size_t blockBytes) : blockBytes_(blockBytes) {}
    // Blocks taken from `stock` while it has some.
    explicit HcmBlockArena(std::shared_ptr<HcmBlockStock> stock)
        : blockBytes_(stock->blockBytes()), stock_(std::move(stock)) {}
    HcmBlockArena(const HcmBlockArena&) = delete;
    HcmBlockArena& operator=(const HcmBlockArena&) = delete;
    ~HcmBlockArena() {
        for (const Block& b : blocks_)
            std::free(b.begin);
    }

    // Null when closed or out of memory: the caller allocates as usual then.
    void* Take(size_t bytes, size_t align) {
        if (closed_ || bytes > blockBytes_ / 4)
            return nullptr;
        size_t at = (used_ + align - 1) & ~(align - 1);
        if (!current_ || at + bytes > blockBytes_) {
            char* block = stock_ ? stock_->Take() : nullptr;
            if (!block)
                block = static_cast<char*>(std::malloc(blockBytes_));
            if (!block)
                return nullptr;
            const Block b{block, block + blockBytes_};
            blocks_.insert(std::upper_bound(blocks_.begin(), blocks_.end(), b, Before), b);
            current_ = block;
            at = 0;
        }
        used_ = at + bytes;
        return current_ + at;
    }

    // After this the arena only answers Owns(), so maps that keep it may live on any thread.
    void Close() {
        closed_ = true;
        stock_.reset(); // its blocks not taken go back now, not with the last map
    }

    bool Owns(const void* p) const {
        const char* c = static_cast<const char*>(p);
        auto it = std::upper_bound(blocks_.begin(), blocks_.end(), c,
                                   [](const char* x, const Block& b) { return x < b.begin; });
        return it != blocks_.begin() && c < std::prev(it)->end;
    }

private:
    size_t blockBytes_ = 256 * 1024;
    std::shared_ptr<HcmBlockStock> stock_;
    struct Block {
        char* begin;
        char* end;
    };
    static bool Before(const Block& a, const Block& b) { return a.begin < b.begin; }
    std::vector<Block> blocks_; // by address
    char* current_ = nullptr;
    size_t used_ = 0;
    bool closed_ = false;
};

// The ordinary allocator, or room from an arena for maps made by a reader. A copy of a map never
// takes the arena along; a move does.
template <class T> struct HcmArenaAlloc {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    std::shared_ptr<HcmBlockArena> arena;

    HcmArenaAlloc() = default;
    explicit HcmArenaAlloc(std::shared_ptr<HcmBlockArena> a) : arena(std::move(a)) {}
    template <class U> HcmArenaAlloc(const HcmArenaAlloc<U>& o) : arena(o.arena) {}

    T* allocate(size_t n) {
        if (arena)
            if (void* p = arena->Take(n * sizeof(T), alignof(T)))
                return static_cast<T*>(p);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
        if (arena && arena->Owns(p))
            return;
        std::allocator<T>().deallocate(p, n);
    }
    HcmArenaAlloc select_on_container_copy_construction() const { return HcmArenaAlloc(); }

    template <class U> bool operator==(const HcmArenaAlloc<U>& o) const { return arena == o.arena; }
};

template <class T> class HcmOrderedMap {
public:
    using Values = std::vector<T, HcmArenaAlloc<T>>;
    using iterator = typename Values::iterator;
    using const_iterator = typename Values::const_iterator;

    HcmOrderedMap() = default;
    HcmOrderedMap(const HcmOrderedMap&) = default;
    HcmOrderedMap(HcmOrderedMap&&) noexcept = default;
    HcmOrderedMap& operator=(const HcmOrderedMap&) = default;
    HcmOrderedMap& operator=(HcmOrderedMap&& o) noexcept {
        if (this != &o) {
            ReleaseTogether();
            keys_ = std::move(o.keys_);
            values_ = std::move(o.values_);
        }
        return *this;
    }
    ~HcmOrderedMap() { ReleaseTogether(); }
    // A copy of `other` whose values take their room from `arena` while it is open.
    HcmOrderedMap(const HcmOrderedMap& other, std::shared_ptr<HcmBlockArena> arena)
        : keys_(other.keys_), values_(other.values_, HcmArenaAlloc<T>(std::move(arena))) {}

    qsizetype size() const { return qsizetype(values_.size()); }
    bool isEmpty() const { return values_.empty(); }

    // Position of the number in map order, or -1.
    qsizetype indexOf(int key) const {
        if (!keys_)
            return -1;
        // Numbers that equal their position (field numbers 0..56, entries right after reading)
        // need no hashing, and those of the unbroken run from 0 no look at all.
        if (size_t(key) < keys_->identity)
            return key;
        if (key >= 0 && key < size() && keys_->order[size_t(key)] == key)
            return key;
        auto it = keys_->pos.constFind(key);
        return it == keys_->pos.cend() ? -1 : *it;
    }
    bool contains(int key) const { return indexOf(key) >= 0; }

    int keyAt(qsizetype pos) const { return keys_->order[size_t(pos)]; }
    // How many values from the first hold the numbers of their positions (0, 1, 2 ...).
    qsizetype NumberedRun() const { return keys_ ? qsizetype(std::min(keys_->identity, values_.size())) : 0; }
    T& valueAt(qsizetype pos) { return values_[size_t(pos)]; }
    const T& valueAt(qsizetype pos) const { return values_[size_t(pos)]; }

    T* find(int key) {
        qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &values_[size_t(i)];
    }
    const T* find(int key) const {
        qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &values_[size_t(i)];
    }

    // Appends under a new number; a number already held keeps its place and gets the value.
    // References into the map may move when it grows.
    T& insert(int key, T value) {
        qsizetype i = indexOf(key);
        if (i >= 0) {
            values_[size_t(i)] = std::move(value);
            return values_[size_t(i)];
        }
        Keys& k = MutableKeys();
        // A number that equals its position is found without the hash (see indexOf); remove()
        // hashes every number it moves.
        if (key != qsizetype(k.order.size()))
            k.pos.insert(key, qsizetype(k.order.size()));
        else if (k.identity == k.order.size())
            k.identity++;
        k.order.push_back(key);
        values_.push_back(std::move(value));
        return values_.back();
    }

    // The others keep their numbers and their order.
    bool remove(int key) {
        qsizetype i = indexOf(key);
        if (i < 0)
            return false;
        Keys& k = MutableKeys();
        k.order.erase(k.order.begin() + i);
        k.identity = std::min(k.identity, size_t(i));
        values_.erase(values_.begin() + i);
        k.pos.remove(key);
        for (size_t p = size_t(i); p < k.order.size(); p++)
            k.pos[k.order[p]] = qsizetype(p);
        return true;
    }

    void clear() {
        ReleaseTogether();
        keys_.reset();
        values_.clear();
    }
    void reserve(qsizetype n) { values_.reserve(size_t(n)); }
    // Gives this map a key index of its own. Maps copied from it share that one: readers on
    // several threads each take their own, as every copy and lookup touches the shared index.
    void DetachKeys() {
        if (keys_)
            keys_ = std::make_shared<Keys>(*keys_);
    }

    QList<int> keys() const {
        return keys_ ? QList<int>(keys_->order.begin(), keys_->order.end()) : QList<int>();
    }

    iterator begin() { return values_.begin(); }
    iterator end() { return values_.end(); }
    const_iterator begin() const { return values_.begin(); }
    const_iterator end() const { return values_.end(); }

private:
    // Values that can be let go of together (the entries of a file: see LetGoTogether) are,
    // before the map lets go of them one by one.
    void ReleaseTogether() noexcept {
        if constexpr (requires(std::span<T> all) { LetGoTogether(all); })
            if (!values_.empty())
                LetGoTogether(std::span<T>(values_));
    }

    struct Keys {
        Keys() = default;
        Keys(const Keys& o) : order(o.order), pos(o.pos), identity(o.identity) {}
        std::vector<int> order;
        QHash<int, qsizetype> pos;
        size_t identity = 0; // order[i] == i for every i below
    };

    Keys& MutableKeys() {
        if (!keys_)
            keys_ = std::make_shared<Keys>();
        else if (keys_.use_count() > 1)
            keys_ = std::make_shared<Keys>(*keys_);
        return *keys_;
    }

    std::shared_ptr<Keys> keys_;
    Values values_;
};

} // namespace fsmodel
