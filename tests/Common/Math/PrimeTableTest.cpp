// The shared prime table grows on demand and never shrinks.
#include "Common/Math/PrimeTable.h"

#include <gtest/gtest.h>

// Grows the one shared table with rising counts and checks length and contents after each call.
// The exact 128 at the start holds only while nothing else in the process has grown the table
// before.
TEST(PrimeTable, FillsAtLeast128AndAppendsOnDemand)
{
    FillPrimeTable(0);
    ASSERT_EQ(128, PrimeTable.count);
    const int first[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(first[i], PrimeTable[i]);
    EXPECT_EQ(719, PrimeTable[127]);

    FillPrimeTable(100);
    EXPECT_EQ(128, PrimeTable.count);

    FillPrimeTable(130);
    ASSERT_EQ(130, PrimeTable.count);
    EXPECT_EQ(727, PrimeTable[128]);
    EXPECT_EQ(733, PrimeTable[129]);
    for (int i = 0; i < PrimeTable.count; ++i)
        for (int j = 2; j * j <= PrimeTable[i]; ++j)
            EXPECT_NE(0, PrimeTable[i] % j) << PrimeTable[i];
}
