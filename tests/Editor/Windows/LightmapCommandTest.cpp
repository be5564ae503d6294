// "LightMap generator" without a display: the size multiplier, the flags
// word and the settings a run is made with.
#include "Editor/Windows/LightmapCommand.h"

#include "Editor/Tools/LightmapScene.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

namespace
{
CString ItemText(const CDialog& dialog, int id) { return dialog.GetDlgItem(id)->GetWindowText(); }

// Setting the text is not enough: the dialog takes the multiplier when the field loses the focus,
// so that message is sent by hand.
void TypeMultiplier(cLightMapGeneratorDialog& dialog, const char* text)
{
    dialog.GetDlgItem(cLightMapGeneratorDialog::kMultiplierId)->SetWindowText(text);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(cLightMapGeneratorDialog::kMultiplierId, EN_KILLFOCUS), 0);
}
} // namespace

TEST(LightmapCommandTest, TheSizeMultiplierScalesTheSizeAndTheBottomRightOnly)
{
    cLightMapGeneratorDialog dialog;
    dialog.m_Width = 1024;
    dialog.m_Height = 512;
    dialog.m_X0 = 100;
    dialog.m_Y0 = 50;
    dialog.m_X1 = 1024;
    dialog.m_Y1 = 300;
    dialog.m_Multiplier = 3; // reset when the dialog opens
    ASSERT_TRUE(dialog.Create(cLightMapGeneratorDialog::kTemplateId));
    EXPECT_EQ(ItemText(dialog, cLightMapGeneratorDialog::kOutputId), "Lightmap.tga");
    EXPECT_EQ(ItemText(dialog, cLightMapGeneratorDialog::kMultiplierId), "8");
    EXPECT_EQ(ItemText(dialog, cLightMapGeneratorDialog::kWidthId), "1024");

    // Sizes scale by new over old, here 4 / 8: 1024 x 512 becomes 512 x 256, and the bottom right
    // (1024, 300) becomes (512, 150).
    TypeMultiplier(dialog, "4");
    EXPECT_EQ(dialog.m_Width, 512) << "8 → 4 halves (a whole-number ratio would give 0)";
    EXPECT_EQ(dialog.m_Height, 256);
    EXPECT_FLOAT_EQ(dialog.m_X1, 512);
    EXPECT_FLOAT_EQ(dialog.m_Y1, 150);
    EXPECT_FLOAT_EQ(dialog.m_X0, 100) << "the top left is not scaled";
    EXPECT_EQ(ItemText(dialog, cLightMapGeneratorDialog::kWidthId), "512");

    // The ratio is taken from the raised value: 1 / 4 of 512 is 128.
    TypeMultiplier(dialog, "-7");
    EXPECT_EQ(ItemText(dialog, cLightMapGeneratorDialog::kMultiplierId), "1") << "raised to 1";
    EXPECT_EQ(dialog.m_Width, 128);
    // Eleven digits are typed and the last is dropped; 128 * (1234567890 / 1) is far beyond an
    // int, so the width stops at INT_MAX.
    TypeMultiplier(dialog, "12345678901");
    EXPECT_EQ(dialog.m_Multiplier, 1234567890) << "ten characters read";
    EXPECT_EQ(dialog.m_Width, INT_MAX) << "the size saturates";
}

TEST(LightmapCommandTest, SettingsCarryTheFlagsTheClampedWindowAndTheEntityMapLight)
{
    cLightmapCommand command;
    cLightMapGeneratorDialog& dialog = command.GetDialog();
    EXPECT_EQ(dialog.GetFlags(), eLightmapLandscapeCastsShadow | eLightmapLandscapeReceivesShadow |
                                     eLightmapLandscapeShade | eLightmapObjectsCastShadow)
        << "the defaults";
    // The settings come from the members alone, so the dialog never has to be opened here.
    dialog.m_Width = 256;
    dialog.m_Height = 128;
    // The right edge lies beyond the width of 256 and is cut back to it; the bottom edge of 100 is
    // inside the height of 128 and stays.
    dialog.m_X1 = 300;
    dialog.m_Y1 = 100;
    // One flag is added to the defaults and one taken away, so the flags word below has four bits
    // set, as before, but not the same four.
    dialog.m_ObjectsShade = 1;
    dialog.m_LandscapeCastsShadow = 0;
    cLightmapSettings settings = command.MakeSettings({1, 2, -2});
    EXPECT_FLOAT_EQ(settings.x1, 256);
    EXPECT_FLOAT_EQ(settings.y1, 100);
    EXPECT_EQ(settings.flags, 0x2E);
    EXPECT_EQ(settings.lightDirection, (tVec3<float>{1, 2, -2}));
    EXPECT_EQ(settings.occluderHeightLimit, 0);

    dialog.m_EntityMapMode = 1;
    // The height is doubled before normalising: (1, 2, -2) becomes (1, 2, -4), whose length is the
    // root of 1 + 4 + 16 = 21. This mode also turns the height limit from 0 to 0.5.
    settings = command.MakeSettings({1, 2, -2});
    EXPECT_NEAR(settings.lightDirection.x, 1 / std::sqrt(21.0f), 1e-6f) << "normalise(x, y, 2z)";
    EXPECT_NEAR(settings.lightDirection.z, -4 / std::sqrt(21.0f), 1e-6f);
    EXPECT_FLOAT_EQ(settings.occluderHeightLimit, 0.5f);
}
