#pragma once
// Values shared while one file is read. The readers of the three forms (text, JSON, workbook) take
// each value's list from here, so that equal values of a file share one list.
#include "base/Bytes.h"
#include "fsmodel/HcmEntryCells.h"
#include "fsmodel/HcmLentList.h"

#include <QLatin1String>
#include <QStringView>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

namespace fsmodel {

using HCMFS::CellString;
using HCMFS::CoordShare;
using HCMFS::CoordValues;
using HCMFS::HcmEntry;
using HCMFS::HcmValues;

// Open addressing over precomputed hashes; the caller compares the candidates.
template <class V> class HashSlots {
public:
    size_t size() const { return count_; }

    template <class Eq> V* Find(size_t hash, Eq equal) {
        if (slots_.empty())
            return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask; slots_[i].used; i = (i + 1) & mask)
            if (slots_[i].hash == hash && equal(slots_[i].value))
                return &slots_[i].value;
        return nullptr;
    }

    void Insert(size_t hash, V value) {
        if ((count_ + 1) * 2 > slots_.size())
            Grow();
        Place(hash, std::move(value));
        count_++;
    }

private:
    struct Slot {
        size_t hash = 0;
        bool used = false;
        V value;
    };

    void Place(size_t hash, V&& value) {
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i].used)
            i = (i + 1) & mask;
        slots_[i].hash = hash;
        slots_[i].used = true;
        slots_[i].value = std::move(value);
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        // Small at first: each piece of a file read on several threads has a table per field.
        slots_.resize(old.empty() ? 16 : old.size() * 2);
        for (Slot& s : old)
            if (s.used)
                Place(s.hash, std::move(s.value));
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// The bytes of a value: UTF-16 units of a text, or the bytes of a plain ASCII line.
inline std::pair<const char*, size_t> ViewBytes(QStringView v) {
    return {reinterpret_cast<const char*>(v.data()), size_t(v.size()) * sizeof(QChar)};
}
inline std::pair<const char*, size_t> ViewBytes(QLatin1String v) {
    return {v.data(), size_t(v.size())};
}

// Eight bytes a step: most values are short, and every value of a line is hashed.
template <class View> inline size_t HashView(View v, size_t h = 1469598103934665603ull) {
    const char* p = ViewBytes(v).first;
    size_t left = ViewBytes(v).second;
    auto mix = [&h](std::uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
    };
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        mix(w);
    }
    std::uint64_t w = left;
    if (left)                     // an empty view may have no data pointer at all
        std::memcpy(&w, p, left); // the length stays in the bytes above the tail
    mix(w ^ (std::uint64_t(left) << 56));
    return h;
}

template <class View> [[gnu::always_inline]] inline bool SameText(View a, View b) {
    return a.size() == b.size() &&
           base::SameBytes(ViewBytes(a).first, ViewBytes(b).first, ViewBytes(a).second);
}

// The values of a file repeat a great deal (units, codes, empty fields, heights, dates, whole
// antenna patterns). While one file is read, equal values share one list, which keeps a large pack
// small; a value changed later detaches as usual. `View` is QStringView for decoded lines and
// QLatin1String for plain ASCII lines read as bytes, whose texts stay in the file's bytes while
// the pool lives.
template <class View> class HcmValuePool {
    static constexpr bool kBytes = std::is_same_v<View, QLatin1String>;
    // What a pool item keeps of the text it was made from.
    using Raw = std::conditional_t<kBytes, QLatin1String, QString>;
    static Raw KeepRaw(View raw) {
        if constexpr (kBytes)
            return raw;
        else
            return raw.toString();
    }

public:
    // The list one field stores for the text `raw`; `convert` turns the text into the stored
    // value (dates). Each field has its own table, and a field whose values hardly ever repeat
    // (names, co-ordinates) stops being looked up.
    template <class Convert>
    [[gnu::always_inline]] void One(HcmValues& dst, int field, View raw, Convert convert) {
        FieldPool& fp = fields_[size_t(field) < fields_.size() ? size_t(field) : fields_.size() - 1];
        // Neighbouring records often repeat a field's value, however long: tried before anything.
        if (fp.last && SameText(View(fp.last->raw), raw)) {
            fp.lookups++;
            fp.hits++;
            fp.last->list.GiveTo(dst);
            return;
        }
        Look(dst, fp, raw, convert);
    }

    // The angle and attenuation lists of `n` pairs starting at values[first]; `inLine` when the
    // values are views into one line, so that the pairs are one stretch of it (always so for bytes).
    template <class Cells>
    void Pairs(const Cells& values, size_t first, qint64 n, HcmValues& an, HcmValues& at, bool inLine) {
        if (kBytes || inLine) {
            // One hash and one comparison over the stretch instead of one per value.
            const View last = values[first + size_t(2 * n - 1)];
            const View span(values[first].data(), last.data() + last.size() - values[first].data());
            const size_t h = HashView(span, size_t(n));
            auto same = [&](const SpanPairs& p) {
                return p.an.list().size() == n && SameText(View(p.span), span);
            };
            if (auto* hit = spans_.Find(h, same)) {
                hit->an.GiveTo(an);
                hit->at.GiveTo(at);
                return;
            }
            MakePairs(values, first, n, an, at);
            if (spans_.size() < kMaxItems)
                spans_.Insert(h, SpanPairs{KeepRaw(span), HcmLentList(an), HcmLentList(at)});
            return;
        }
        if constexpr (!kBytes) {
            size_t h = 1469598103934665603ull;
            for (qint64 k = 0; k < 2 * n; k++)
                h = HashView(values[first + size_t(k)], h) * 31 + 1;
            auto same = [&](const std::pair<HcmValues, HcmValues>& p) {
                if (p.first.size() != n)
                    return false;
                for (qint64 k = 0; k < n; k++)
                    if (!SameText(QStringView(p.first[k]), values[first + size_t(2 * k)]) ||
                        !SameText(QStringView(p.second[k]), values[first + size_t(2 * k + 1)]))
                        return false;
                return true;
            };
            if (auto* hit = pairs_.Find(h, same)) {
                an = hit->first;
                at = hit->second;
                return;
            }
            MakePairs(values, first, n, an, at);
            if (pairs_.size() < kMaxItems)
                pairs_.Insert(h, std::make_pair(an, at));
        }
    }

    void Coord(HcmEntry& e, View raw) { coords_.Set(e, raw); }

    template <class Cells>
    static void MakePairs(const Cells& values, size_t first, qint64 n, HcmValues& an, HcmValues& at) {
        an = HcmValues::Build(n, [&](qsizetype k) { return CellString(values[first + size_t(2 * k)]); });
        at = HcmValues::Build(n, [&](qsizetype k) { return CellString(values[first + size_t(2 * k + 1)]); });
    }

    // The list kept for the text `key` whatever the field, made by `make` when new; null when the
    // pool keeps no more. A null text and the empty one are different keys (they make different
    // values). The list stays where it is while the pool lives.
    template <class Make> [[gnu::always_inline]] HcmLentList* Keep(View key, Make make) {
        return kept_.Keep(ViewBytes(key).first, ViewBytes(key).second, make);
    }
    // The list kept for `key` (see Keep), or null.
    const HcmLentList* Kept(View key) { return kept_.Find(ViewBytes(key).first, ViewBytes(key).second); }

private:
    struct Item {
        Raw raw; // the text as read (for texts, shared with the stored value when they are equal)
        HcmLentList list;
    };
    struct FieldPool {
        HashSlots<Item> items;
        // The item found or made last: one of the table until the table changes, or `own`.
        Item* last = nullptr;
        Item own; // the value made last that the table does not keep
        size_t lookups = 0;
        size_t hits = 0;
        bool enabled = true;
    };

    static Item MakeItem(View raw, HcmValues list) {
        Item item;
        if constexpr (kBytes)
            item.raw = raw;
        else
            item.raw = list.first() == raw ? list.first() : raw.toString();
        item.list = HcmLentList(std::move(list));
        return item;
    }

    template <class Convert> void Look(HcmValues& dst, FieldPool& fp, View raw, Convert convert) {
        if (!fp.enabled || raw.size() > kMaxLength) {
            fp.own = MakeItem(raw, HcmValues(convert(raw)));
            fp.last = &fp.own;
            dst = fp.own.list.list();
            return;
        }
        fp.lookups++;
        const size_t h = HashView(raw);
        if (Item* hit = fp.items.Find(h, [&](const Item& it) { return SameText(View(it.raw), raw); })) {
            fp.hits++;
            fp.last = hit;
            hit->list.GiveTo(dst);
            return;
        }
        if (fp.lookups >= 512 && fp.hits * 4 < fp.lookups)
            fp.enabled = false;
        Item item = MakeItem(raw, HcmValues(convert(raw)));
        dst = item.list.list();
        if (fp.enabled && fp.items.size() < kMaxItems) {
            fp.last = nullptr; // the table may move its items
            fp.items.Insert(h, std::move(item));
        } else {
            fp.own = std::move(item);
            fp.last = &fp.own;
        }
    }

    static constexpr qsizetype kMaxLength = 16;
    static constexpr size_t kMaxItems = 1 << 14;
    // Lists by the bytes of their key, whatever the field: one hash and, mostly, one comparison a
    // look-up. The keys' bytes stay where they are while the pool lives (the file's bytes).
    class KeptLists {
    public:
        template <class Make> HcmLentList* Keep(const char* key, size_t n, Make make) {
            if (n > kMaxBytes)
                return nullptr;
            const std::uint64_t h = Hash(key, n);
            if (const Slot* s = Look(key, n, h))
                return s->list;
            if (lists_.size() >= kMaxValues)
                return nullptr;
            if ((lists_.size() + 1) * 2 > slots_.size())
                Grow();
            Slot& s = Place(h);
            s.raw = key;
            s.len = std::uint32_t(n);
            s.tag = Tag(h);
            lists_.emplace_back(make());
            s.list = &lists_.back();
            return s.list;
        }
        const HcmLentList* Find(const char* key, size_t n) {
            if (n > kMaxBytes)
                return nullptr;
            const Slot* s = Look(key, n, Hash(key, n));
            return s ? s->list : nullptr;
        }

    private:
        static constexpr size_t kMaxValues = size_t(1) << 16;
        static constexpr size_t kMaxBytes = size_t(1) << 20;
        struct Slot {
            const char* raw = nullptr;
            std::uint32_t len = 0;
            std::uint32_t tag = 0;       // bits of the hash, never 0 in a used slot
            HcmLentList* list = nullptr; // in lists_
        };
        static std::uint32_t Tag(std::uint64_t h) { return std::uint32_t(h >> 32) | 1u; }

        // The length goes in, and whether there are bytes at all: a null key is not the empty one.
        static std::uint64_t Hash(const char* p, size_t n) {
            std::uint64_t a = 0, b = 0;
            if (n >= 8) {
                for (size_t i = 0; i + 8 < n; i += 8) { // every whole word but the last
                    std::uint64_t w;
                    std::memcpy(&w, p + i, 8);
                    a = (a ^ w) * 0x9E3779B97F4A7C15ull;
                }
                std::memcpy(&b, p + n - 8, 8);
            } else if (n >= 4) {
                std::uint32_t x, y;
                std::memcpy(&x, p, 4);
                std::memcpy(&y, p + n - 4, 4);
                a = x;
                b = y;
            } else if (n > 0) {
                a = std::uint64_t(uchar(p[0])) | std::uint64_t(uchar(p[n / 2])) << 8 |
                    std::uint64_t(uchar(p[n - 1])) << 16;
            }
            const unsigned __int128 m =
                (unsigned __int128)(a ^ 0x243F6A8885A308D3ull ^ (p ? n : ~n)) * (b ^ 0x13198A2E03707344ull);
            return std::uint64_t(m) ^ std::uint64_t(m >> 64);
        }

        [[gnu::always_inline]] Slot* Look(const char* key, size_t n, std::uint64_t h) {
            if (!mask_)
                return nullptr;
            Slot* const at = slots_.data();
            for (size_t i = size_t(h) & mask_;; i = (i + 1) & mask_) {
                Slot& s = at[i];
                if (!s.tag)
                    return nullptr;
                if (s.tag == Tag(h) && s.len == n && (s.raw == nullptr) == (key == nullptr) &&
                    (n == 0 || base::SameBytes(s.raw, key, n)))
                    return &s;
            }
        }

        Slot& Place(std::uint64_t h) {
            const size_t mask = slots_.size() - 1;
            size_t i = size_t(h) & mask;
            while (slots_[i].tag)
                i = (i + 1) & mask;
            return slots_[i];
        }

        void Grow() {
            std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
            old.swap(slots_);
            mask_ = slots_.size() - 1;
            for (Slot& s : old) {
                if (!s.tag)
                    continue;
                // The slot's place comes from the hash, which only the bytes give again.
                size_t i = size_t(Hash(s.raw, s.len)) & mask_;
                while (slots_[i].tag)
                    i = (i + 1) & mask_;
                slots_[i] = s;
            }
        }

        std::vector<Slot> slots_;       // a power of two long, at most half used
        size_t mask_ = 0;               // its length less one, once it has slots
        std::deque<HcmLentList> lists_; // they stay where they are, so pointers hold
    };
    KeptLists kept_;
    std::array<FieldPool, 64> fields_; // by field number; the last one serves every other number
    HashSlots<std::pair<HcmValues, HcmValues>> pairs_;
    struct SpanPairs {
        Raw span; // the pairs as they stand in the line, separators included
        HcmLentList an, at;
    };
    HashSlots<SpanPairs> spans_;
    struct CoordsByText {
        struct Item {
            Raw raw;
            CoordValues values;
        };
        HashSlots<Item> items;
        const CoordValues* Find(View text) {
            const Item* hit =
                items.Find(HashView(text), [&](const Item& it) { return SameText(View(it.raw), text); });
            return hit ? &hit->values : nullptr;
        }
        void Insert(View text, CoordValues values) {
            items.Insert(HashView(text), Item{KeepRaw(text), std::move(values)});
        }
        size_t size() const { return items.size(); }
        void clear() { items = {}; }
    };
    CoordShare<CoordsByText> coords_{kMaxLength, kMaxItems};
};

} // namespace fsmodel
