/*
 * Checks that engine error codes map to their exact message texts.
 */
#include "msengine/EngineBinding.h"
#include "msengine/EngineInput.h"

#include <gtest/gtest.h>

using namespace velantra;

TEST(EngineErrorText, KnownAndUnknownCodes) {
    EXPECT_EQ(EngineErrorText(0), "No error");
    EXPECT_EQ(EngineErrorText(1028), "The distance is more than acceptable. Calculations are impossible");
    EXPECT_EQ(EngineErrorText(3100), "x-km line calculation doesn't support variable Tx coordinates");
    // A code without a text, positive or negative, gets this common fallback, not an empty string.
    EXPECT_EQ(EngineErrorText(37), "Unknown error code");
    EXPECT_EQ(EngineErrorText(-1), "Unknown error code");
}
