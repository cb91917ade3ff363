#include "fsmodel/HcmLentList.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

using namespace HCMFS;
using namespace fsmodel;

namespace {

struct LendCase {
    int step;       // counts taken at a time
    int maxReserve; // beyond it copies are counted one by one
    int gives;      // copies given
    int released;   // of them, released while the list still lends
    int occupied;   // of them, given to stores that already held values
};

void PrintTo(const LendCase& c, std::ostream* os) {
    *os << "step " << c.step << ", max " << c.maxReserve << ", " << c.gives << " given, " << c.released
        << " released, " << c.occupied << " to stores with values";
}

} // namespace

class HcmLentListCases : public ::testing::TestWithParam<LendCase> {};

// Whatever is given, released or moved while lending, the values end with exactly one count for
// each store that holds them, and never run out of counts on the way.
TEST_P(HcmLentListCases, EveryStoreEndsCountedOnce) {
    const LendCase c = GetParam();
    HcmValues watch(QString("shared")); // one store that outlives everything
    std::vector<HcmValues> stores(size_t(c.gives));
    for (int i = 0; i < c.occupied; i++)
        stores[size_t(i)] = HcmValues(QString("old"));
    {
        std::optional<HcmLentList> lent(std::in_place, watch, c.step, c.maxReserve);
        for (int i = 0; i < c.gives; i++) {
            if (i == c.gives / 2) { // moved while lending: the counts go along
                HcmLentList moved(std::move(*lent));
                lent.emplace(HCMFS::HcmValues(), c.step, c.maxReserve);
                *lent = std::move(moved);
            }
            lent->GiveTo(stores[size_t(i)]);
            ASSERT_EQ(stores[size_t(i)].first(), "shared");
        }
        for (int i = 0; i < c.released; i++) {
            stores[size_t(c.gives - 1 - i)].clear();
            ASSERT_GE(watch.UseCount(), 2 + c.gives - 1 - i) << "ran out of counts";
        }
    }
    EXPECT_EQ(watch.UseCount(), 1 + c.gives - c.released);
    stores.clear();
    EXPECT_EQ(watch.UseCount(), 1);
    EXPECT_EQ(watch.first(), "shared");
}

INSTANTIATE_TEST_SUITE_P(HcmLentList, HcmLentListCases,
                         ::testing::Values(LendCase{1 << 24, 1 << 30, 0, 0, 0}, // never given
                                           LendCase{1 << 24, 1 << 30, 1, 0, 0},
                                           LendCase{1 << 24, 1 << 30, 100, 40, 0},
                                           LendCase{1 << 24, 1 << 30, 100, 100, 0}, // all released
                                           LendCase{4, 1 << 30, 37, 5, 0},          // many reserves
                                           LendCase{4, 8, 37, 20, 0}, // counted one by one past 8
                                           LendCase{4, 8, 37, 0, 3},  // stores with values: counted
                                           LendCase{1, 1, 5, 5, 2}));

TEST(HcmLentList, AListWithoutValuesGivesNone) {
    HcmLentList lent;
    HcmValues a, b(QString("kept"));
    lent.GiveTo(a);
    lent.GiveTo(b);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_TRUE(b.isEmpty());
}
