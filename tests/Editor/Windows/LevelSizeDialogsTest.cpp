// "Create new world" and "Rescale Level" without a display: what they show
// first, what they read back, and the sizes they refuse.
#include "Editor/Windows/NewWorldDialog.h"
#include "Editor/Windows/RescaleLevel.h"

#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/RadioButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Catches message boxes for the length of a test: each text goes into boxes and the answer is OK
// at once, so a refusal can be checked without anyone to press a button.
class LevelSizeDialogsTest : public testing::Test
{
protected:
    LevelSizeDialogsTest()
    {
        previous = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            boxes.emplace_back(text);
            return IDOK;
        });
    }
    // The handler holds a pointer to this fixture, so the earlier one must be back in place before
    // the fixture is gone.
    ~LevelSizeDialogsTest() override { SetMessageBoxHandler(std::move(previous)); }

    // Only sets the text and sends no focus message itself; these dialogs read their fields in
    // UpdateData or when the window goes.
    static void Type(CDialog& dialog, int id, const char* text) { dialog.GetDlgItem(id)->SetWindowText(text); }
    static CString Shown(const CDialog& dialog, int id) { return dialog.GetDlgItem(id)->GetWindowText(); }

    std::vector<std::string> boxes;
    tMessageBoxHandler previous;
};
} // namespace

TEST_F(LevelSizeDialogsTest, ANewWorldStartsAt257AndRefusesSizesOutside33To2049)
{
    // Both limits are accepted, so 33 and 2049 pass while 32 and 2050 fail; a negative number and
    // plain letters are refused as well.
    const struct
    {
        const char* width;
        const char* length;
        bool accepted;
    } cases[] = {
        {"257", "257", true}, {"33", "2049", true}, {"32", "257", false},
        {"257", "2050", false}, {"-5", "257", false}, {"abc", "257", false},
    };
    for (const auto& c : cases)
    {
        // Cleared for each row, so that an empty list means no box for this row and not for the
        // ones before.
        boxes.clear();
        cNewWorldDialog dialog;
        ASSERT_TRUE(dialog.Create(cNewWorldDialog::kTemplateId));
        EXPECT_EQ(Shown(dialog, cNewWorldDialog::kWidthId), "257");
        EXPECT_EQ(Shown(dialog, cNewWorldDialog::kLengthId), "257");
        Type(dialog, cNewWorldDialog::kWidthId, c.width);
        Type(dialog, cNewWorldDialog::kLengthId, c.length);
        // UpdateData(TRUE) carries the fields into the members and gives FALSE when one is
        // refused; a refusal must come with a box and an acceptance without one.
        EXPECT_EQ(dialog.UpdateData(TRUE) != FALSE, c.accepted) << c.width << " x " << c.length;
        EXPECT_EQ(boxes.empty(), c.accepted) << c.width << " x " << c.length;
        // Refused rows are left out because their members are not settled, and std::stoi would
        // throw on "abc".
        if (c.accepted)
        {
            EXPECT_EQ(dialog.m_Width, std::stoi(c.width));
        }
    }
    cNewWorldDialog refused;
    refused.Create(cNewWorldDialog::kTemplateId);
    Type(refused, cNewWorldDialog::kWidthId, "2050");
    refused.UpdateData(TRUE);
    EXPECT_EQ(boxes.back(), "Please enter an integer between 33 and 2049.");
}

TEST_F(LevelSizeDialogsTest, RescaleShowsTheCurrentSizeWithTheCentreAnchor)
{
    // Width and height differ, so a mix-up of the two would show.
    CRescaleLevel dialog(257, 193);
    ASSERT_TRUE(dialog.Create(CRescaleLevel::kTemplateId));
    EXPECT_EQ(Shown(dialog, CRescaleLevel::kCurrentWidthId), "257");
    EXPECT_EQ(Shown(dialog, CRescaleLevel::kNewWidthId), "257");
    EXPECT_EQ(Shown(dialog, CRescaleLevel::kCurrentHeightId), "193");
    EXPECT_EQ(Shown(dialog, CRescaleLevel::kNewHeightId), "193");
    // The anchor buttons must have consecutive ids from kFirstAnchorId on, in the order of the
    // anchor numbers.
    for (int index = 0; index < CRescaleLevel::kAnchorCount; ++index)
        EXPECT_EQ(GetDialogItem<CRadioButton>(dialog, CRescaleLevel::kFirstAnchorId + index)->GetCheck(),
                  index == CRescaleLevel::kCentreAnchor ? BST_CHECKED : BST_UNCHECKED);
    // The members are checked only after this because the dialog reads its controls into them as
    // the window is destroyed.
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.m_Anchor, 4);
    EXPECT_EQ(dialog.m_NewWidth, 257);
    EXPECT_EQ(dialog.m_NewHeight, 193);
}

TEST_F(LevelSizeDialogsTest, RescaleReadsItsAnswersAsDecimalTextWhenItGoes)
{
    // Reading takes the leading number and drops the rest: "65abc" gives 65, leading blanks are
    // skipped, text without digits gives 0, and numbers too big for 32 bits stop at the limits.
    // Nothing is refused here, unlike in the new world dialog.
    const struct
    {
        const char* width;
        const char* height;
        int anchor;
        int newWidth;
        // The lowest value is written as -2147483647 - 1 because C++ reads 2147483648 first, which
        // does not fit an int, and negates it afterwards.
        int newHeight;
    } cases[] = {
        {"129", "513", 0, 129, 513},
        {"65abc", " 65", 8, 65, 65},
        {"abc", "", 3, 0, 0},
        {"99999999999", "-99999999999", 5, 2147483647, -2147483647 - 1},
    };
    for (const auto& c : cases)
    {
        CRescaleLevel dialog(257, 257);
        ASSERT_TRUE(dialog.Create(CRescaleLevel::kTemplateId));
        Type(dialog, CRescaleLevel::kNewWidthId, c.width);
        Type(dialog, CRescaleLevel::kNewHeightId, c.height);
        GetDialogItem<CRadioButton>(dialog, CRescaleLevel::kFirstAnchorId + c.anchor)->Check();
        // BST_CHECKED is 1 and BST_UNCHECKED is 0, so the sum counts the checked buttons. A sum of
        // 1 shows that checking one button cleared the centre one.
        int checked = 0;
        for (int index = 0; index < CRescaleLevel::kAnchorCount; ++index)
            checked += GetDialogItem<CRadioButton>(dialog, CRescaleLevel::kFirstAnchorId + index)->GetCheck();
        EXPECT_EQ(checked, 1);
        dialog.DestroyWindow();
        EXPECT_EQ(dialog.m_Anchor, c.anchor) << c.width;
        EXPECT_EQ(dialog.m_NewWidth, c.newWidth) << c.width;
        EXPECT_EQ(dialog.m_NewHeight, c.newHeight) << c.height;
    }
}
