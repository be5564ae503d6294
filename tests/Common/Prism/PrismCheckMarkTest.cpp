// Check boxes and radio buttons: toggling by any button, group unchecking,
// tracks and sounds of a press on a checked radio button, the label area,
// what is drawn, and the label the data must give.
#include "PrismTextFixture.h"

#include "Common/Prism/PrismCheckBox.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismRadioButton.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/System/Exception.h"

#include <gtest/gtest.h>

namespace
{
// The entries differ in what the tests need. Box has only an unchecked image and A only a checked
// one; B has no image and an area narrower than its text. A and B share group 2, Other is in group
// 1 and Zero names no group. Big uses a font taller than its image.
constexpr const char* kMarks = R"(
[Marks]
{
    [Box] { type = "CheckBox" TwoDArea = 100, 100, 200, 20 Text = "Sound" UnCheckedImage = "textures/gui/mark.tga" }
    [A] { type = "RadioButton" TwoDArea = 100, 200, 200, 20 Text = "A" Group = 2 Checked = 1
          CheckedImage = "textures/gui/mark.tga" }
    [B] { type = "RadioButton" TwoDArea = 100, 230, 10, 20 Text = "Bee" Group = 2 }
    [Other] { type = "RadioButton" TwoDArea = 100, 260, 200, 20 Text = "Other" Group = 1 Checked = 1 }
    [Zero] { type = "RadioButton" TwoDArea = 100, 290, 200, 20 Text = "Zero" Checked = 1 }
    [Big] { type = "RadioButton" TwoDArea = 100, 320, 200, 20 Text = "Big" Font = "big"
            CheckedImage = "textures/gui/mark.tga" }
}
)";

class PrismCheckMarkTest : public cPrismTextFixture
{
protected:
    // The image is written before the layout that names it is built, and one frame runs before the
    // first press.
    void SetUp() override
    {
        cPrismTextFixture::SetUp();
        WriteFile("textures/gui/mark.tga", Picture(16, 16));
        Build(kMarks);
        Activate({"Marks"});
        Frame();
    }

    cPrismCheckBox& Box() { return dynamic_cast<cPrismCheckBox&>(Control("Marks", "Box")); }
    cPrismRadioButton& Radio(const char* name) { return dynamic_cast<cPrismRadioButton&>(Control("Marks", name)); }

    // Clicks at the point and returns only the lines of the press frame. Two frames follow the
    // release because the first still lists the button as held; after the second, the next call
    // starts with the button up.
    std::vector<std::string> Press(float x, float y, int button)
    {
        MoveTo(x, y);
        Frame();
        Down(button);
        std::vector<std::string> lines = Frame();
        Up(button);
        Frame();
        Frame();
        return lines;
    }
};
} // namespace

TEST_F(PrismCheckMarkTest, AnyButtonPressTogglesTheCheckBox)
{
    WatchControl("Marks", "Box", {kGuiButtonPressed, kGuiLeftPressed, kGuiMiddlePressed, kGuiRightPressed});
    // Each press logs the general event #5 and then the one of its own button: #13 for middle, #15
    // for right.
    EXPECT_EQ(Press(150, 110, kMiddleButtonKey), (std::vector<std::string>{"Box#5", "Box#13"}));
    EXPECT_TRUE(Box().IsChecked());
    EXPECT_EQ(Press(150, 110, kRightButtonKey), (std::vector<std::string>{"Box#5", "Box#15"}));
    EXPECT_FALSE(Box().IsChecked());
    // Held and released inputs do not toggle.
    MoveTo(150, 110);
    // The box starts this part unchecked. The button stays down for two frames, and the result
    // must be one toggle, so a second toggle from a held frame would leave it unchecked again.
    Down(kLeftButtonKey);
    Frame();
    Frame();
    Up(kLeftButtonKey);
    Frame();
    EXPECT_TRUE(Box().IsChecked());
}

TEST_F(PrismCheckMarkTest, APressUnchecksItsOwnGroupOnly)
{
    // The point lies in B's own area, which spans x 100 to 110 and y 230 to 250. A was checked by
    // the layout and loses its mark because it shares B's group.
    Press(105, 240, kLeftButtonKey); // B
    EXPECT_TRUE(Radio("B").IsChecked());
    EXPECT_FALSE(Radio("A").IsChecked());
    EXPECT_TRUE(Radio("Other").IsChecked());
    EXPECT_TRUE(Radio("Zero").IsChecked());
    cPrismScreen& screen = Radio("B").GetScreen();
    EXPECT_EQ(screen.GetCheckedRadioButton(2), &Radio("B"));
    EXPECT_EQ(screen.GetCheckedRadioButton(1), &Radio("Other"));
    EXPECT_EQ(screen.GetCheckedRadioButton(7), nullptr) << "no such group";
    // Unchecking through the setter checks no other button in its place, so a group can be left
    // with none checked and callers of the lookup must expect null.
    Radio("B").SetChecked(false);
    EXPECT_EQ(screen.GetCheckedRadioButton(2), nullptr) << "none of the group checked";
    // Pressed again: still checked, events again.
    WatchControl("Marks", "B", {kGuiButtonPressed, kGuiLeftPressed});
    EXPECT_EQ(Press(105, 240, kLeftButtonKey), (std::vector<std::string>{"B#5", "B#11"}));
    EXPECT_TRUE(Radio("B").IsChecked());
}

TEST_F(PrismCheckMarkTest, TheLabelAreaSpansImageGapAndText)
{
    // 16 x 16 image + 8, then the text; the height is the larger of image and font.
    const auto textWidth = [](const char* font, const char* text) {
        // The width depends on the current font, so it is set before each measurement. "sima" is
        // used here for the buttons whose layout names no font.
        g_Text->SetFont(font);
        return g_Text->GetTextWidth(text, 1000);
    };
    const struct
    {
        const char* name;
        float width, height;
    } cases[] = {{"A", 24 + textWidth("sima", "A"), 16},
                 {"Big", 24 + textWidth("big", "Big"), 32},
                 {"B", textWidth("sima", "Bee"), 16}};
    for (const auto& c : cases)
    {
        cPrismRadioButton& radio = Radio(c.name);
        const cPrism2dAreas::cRect& label = radio.GetAreas().GetArea(radio.GetLabelArea());
        EXPECT_FLOAT_EQ(label.width, c.width) << c.name;
        EXPECT_FLOAT_EQ(label.height, c.height) << c.name;
        EXPECT_FLOAT_EQ(label.x, 100.0f) << c.name;
    }
    // The label is clickable: B's first area is 10 wide, its label 30.
    Press(125, 235, kLeftButtonKey);
    EXPECT_TRUE(Radio("B").IsChecked());
}

TEST_F(PrismCheckMarkTest, TheTextFollowsTheImageOfTheState)
{
    // Unchecked with an unchecked image: the text 8 units after it; checked
    // without a checked image: the text at the area's corner.
    const struct
    {
        // Unchecked, the text starts at 100 + 16 + 8 = 124. Checked, Box has no image to draw, so
        // it starts at 100.
        bool checked;
        float textX;
    } cases[] = {{false, 124}, {true, 100}};
    for (const auto& c : cases)
    {
        Box().SetChecked(c.checked);
        // The control is rendered directly, without a frame, so after this clear the first run can
        // only be its own text. The assertion below must come before front(), which is undefined
        // on an empty container.
        cTextRuns::Runs().clear();
        Box().Render();
        ASSERT_FALSE(cTextRuns::Runs().empty());
        EXPECT_FLOAT_EQ(cTextRuns::Runs().front().front().x, c.textX) << c.checked;
    }
}

TEST_F(PrismCheckMarkTest, ALabelWithoutTextIsALoadError)
{
    for (const char* type : {"CheckBox", "RadioButton"})
    {
        const std::string text = std::string("[S]\n{\n[Mute] { type = \"") + type + "\" TwoDArea = 0, 0, 10, 10 }\n}\n";
        try
        {
            Build(text);
            // Reached only if the build did not throw. It records a failure without leaving the
            // loop, so the second type is still tried.
            ADD_FAILURE() << type << " built without a label";
        }
        catch (const cException& error)
        {
            // The message must name the missing entry in quotes, so that whoever wrote the layout
            // can find it.
            EXPECT_NE(std::string(error.GetMessage().GetString()).find("\"Text\""), std::string::npos) << type;
        }
    }
}
