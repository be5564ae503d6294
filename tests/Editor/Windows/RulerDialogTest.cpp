// The ruler's read-out without a display.
#include "Editor/Windows/RulerDialog.h"

#include <gtest/gtest.h>

namespace
{
CString Field(const cRulerDialog& ruler, int id) { return ruler.GetDlgItem(id)->GetWindowText(); }
} // namespace

// With no origin set yet, the differences are taken from 0, 0, 0. The point 3, 4, 0 therefore
// reads back as itself, and the distance is the root of 9 + 16, which is 5.
TEST(RulerDialog, DifferencesAndDistanceFollowBothPoints)
{
    cRulerDialog ruler;
    ASSERT_TRUE(ruler.Create(cRulerDialog::kTemplateId));
    EXPECT_EQ(ruler.GetProfileSection(), "Ruler");
    ruler.SetCurrent(3, 4, 0);
    EXPECT_EQ(Field(ruler, cRulerDialog::kCurrentIds[0]), "3.00");
    EXPECT_EQ(Field(ruler, cRulerDialog::kDifferenceIds[0]), "3.00");
    EXPECT_EQ(Field(ruler, cRulerDialog::kDifferenceIds[1]), "4.00");
    EXPECT_EQ(Field(ruler, cRulerDialog::kDifferenceIds[2]), "0.00");
    EXPECT_EQ(Field(ruler, cRulerDialog::kDistanceId), "5.00");

    ruler.SetMouseOver(cRulerDialog::kNoEntity);
    EXPECT_EQ(Field(ruler, cRulerDialog::kMouseOverId), "*NONE*");

    // A right click takes the current point as the origin.
    ruler.SetCurrent(10.5f, -2.25f, 7.25f);
    // The origin is put exactly on the current point, so the differences and the distance must be
    // refreshed to zero by this call alone, without another SetCurrent.
    ruler.SetOrigin(10.5f, -2.25f, 7.25f);
    EXPECT_EQ(Field(ruler, cRulerDialog::kOriginIds[2]), "7.25");
    for (int id : cRulerDialog::kDifferenceIds)
        EXPECT_EQ(Field(ruler, id), "0.00");
    EXPECT_EQ(Field(ruler, cRulerDialog::kDistanceId), "0.00");
    // Differences are current minus origin and keep their sign: 0.75 - (-2.25) = 3 and 3.25 - 7.25
    // = -4, while the distance is again 5.
    ruler.SetCurrent(10.5f, 0.75f, 3.25f);
    EXPECT_EQ(Field(ruler, cRulerDialog::kDifferenceIds[1]), "3.00");
    EXPECT_EQ(Field(ruler, cRulerDialog::kDifferenceIds[2]), "-4.00");
    EXPECT_EQ(Field(ruler, cRulerDialog::kDistanceId), "5.00");
}
