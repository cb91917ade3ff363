#pragma once
// A list of values that a reader gives to many fields of the records it makes.
#include "fsmodel/HcmFld.h"

#include <QtGlobal>
#include <utility>

namespace fsmodel {

// Counting each copy of a shared list is an atomic operation a field, a large share of reading a
// file. A lent list instead takes a reserve of counts in advance, gives copies without counting
// them, and settles the count when it goes. A copy released meanwhile (a line that made no
// record, a field read twice) spends one count of the reserve, so the values never run out of
// counts while the list lives, and once it is gone each store holding them is counted once,
// whichever thread holds or releases it. Only one thread at a time may give.
class HcmLentList {
public:
    // `step`: counts taken at a time; copies beyond `maxReserve` are counted one by one.
    explicit HcmLentList(HCMFS::HcmValues list = {}, int step = 1 << 24, int maxReserve = 1 << 30)
        : list_(std::move(list)), step_(step), maxReserve_(maxReserve) {}
    HcmLentList(HcmLentList&& o) noexcept
        : list_(std::move(o.list_)), reserve_(std::exchange(o.reserve_, 0)),
          given_(std::exchange(o.given_, 0)), step_(o.step_), maxReserve_(o.maxReserve_) {}
    HcmLentList& operator=(HcmLentList&& o) noexcept {
        if (this != &o) {
            Settle();
            list_ = std::move(o.list_);
            reserve_ = std::exchange(o.reserve_, 0);
            given_ = std::exchange(o.given_, 0);
            step_ = o.step_;
            maxReserve_ = o.maxReserve_;
        }
        return *this;
    }
    HcmLentList(const HcmLentList&) = delete;
    HcmLentList& operator=(const HcmLentList&) = delete;
    ~HcmLentList() { Settle(); }

    const HCMFS::HcmValues& list() const { return list_; }

    // `dst` takes the values.
    [[gnu::always_inline]] void GiveTo(HCMFS::HcmValues& dst) {
        if (given_ == reserve_ && !Reserve()) {
            dst = list_;
            return;
        }
        if (list_.ShareUncounted(dst))
            given_++;
        else
            dst = list_;
    }

private:
    bool Reserve() {
        if (reserve_ + step_ > maxReserve_)
            return false;
        list_.AddRefs(step_);
        reserve_ += step_;
        return true;
    }
    void Settle() {
        if (reserve_)
            list_.AddRefs(int(given_ - reserve_));
        reserve_ = given_ = 0;
    }

    HCMFS::HcmValues list_;
    qint64 reserve_ = 0; // counts added in advance
    qint64 given_ = 0;   // copies given without a count
    int step_;
    int maxReserve_;
};

} // namespace fsmodel
