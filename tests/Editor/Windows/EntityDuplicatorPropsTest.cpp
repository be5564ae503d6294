// "Entity mover properties" without a display: the values it starts from and
// the ranges OK enforces.
#include "Editor/Windows/EntityDuplicatorProps.h"

#include "Platform/Framework/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EntityDuplicatorPropsTest, ShowsTheToolsValuesAndRefusesOutOfRangeEntries)
{
    std::vector<std::string> boxes;
    // The handler holds a reference to the local list, so the former handler must be put back
    // before the test ends.
    tMessageBoxHandler previous = SetMessageBoxHandler([&boxes](const char* text, const char*, unsigned) {
        boxes.emplace_back(text);
        return IDOK;
    });
    // The limits themselves are accepted: -1000 to 1000 for the two offsets and 0 to 90 for the
    // angle. The refused rows lie just outside them, as 1000.5 and 91 do, or are no number at all.
    const struct
    {
        const char* x;
        const char* y;
        const char* angle;
        bool accepted;
    } cases[] = {
        {"100", "100", "90", true},   {"-1000", "1000", "0", true}, {"1000.5", "0", "0", false},
        {"0", "-1001", "0", false},   {"0", "0", "91", false},      {"0", "0", "-1", false},
        {"abc", "0", "0", false},     {"nan", "0", "0", false},
    };
    for (const auto& c : cases)
    {
        boxes.clear();
        CEntityDuplicatorProps dialog;
        // Set before Create, which fills the fields from these members.
        dialog.m_XAddPercent = 100;
        dialog.m_YAddPercent = 100;
        dialog.m_RotationAngle = 90;
        ASSERT_TRUE(dialog.Create(CEntityDuplicatorProps::kTemplateId));
        EXPECT_EQ(dialog.GetDlgItem(CEntityDuplicatorProps::kXAddId)->GetWindowText(), "100");
        EXPECT_EQ(dialog.GetDlgItem(CEntityDuplicatorProps::kRotationId)->GetWindowText(), "90");
        dialog.GetDlgItem(CEntityDuplicatorProps::kXAddId)->SetWindowText(c.x);
        dialog.GetDlgItem(CEntityDuplicatorProps::kYAddId)->SetWindowText(c.y);
        dialog.GetDlgItem(CEntityDuplicatorProps::kRotationId)->SetWindowText(c.angle);
        // With TRUE the fields are read back into the members; the result is false when an entry
        // is refused.
        EXPECT_EQ(dialog.UpdateData(TRUE) != FALSE, c.accepted) << c.x << " " << c.y << " " << c.angle;
        // A refusal must show a box and an accepted entry must not.
        EXPECT_EQ(boxes.empty(), c.accepted) << c.x << " " << c.y << " " << c.angle;
        if (c.accepted)
        {
            EXPECT_EQ(dialog.m_YAddPercent, std::stof(c.y));
        }
    }
    SetMessageBoxHandler(std::move(previous));
}
