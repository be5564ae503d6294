// Where controls land on the back buffer: border sizes snapped to whole
// tiles, areas that keep their pixel size at any resolution, and screen
// quads scaled from the 800 x 600 GUI space while segments are not.
#include "PrismFixture.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBorderDrawer.h"
#include "Common/Win32/ScreenPrimitives.h"

#include <gtest/gtest.h>

namespace
{
class PrismLayoutTest : public cPrismFixture
{
protected:
    void SetUp() override
    {
        cPrismFixture::SetUp();
        WriteFile("gui/tile16.tga", Picture(16, 16));
        WriteFile("gui/tile8x32.tga", Picture(8, 32));
    }

    // A screen with one control of that area and border keys.
    const cPrismControl& Control(const std::string& area, const std::string& border = "",
                                 const std::string& keys = "")
    {
        Build("[S]\n{\n[C]\n{\ntype = \"ComboBox\"\nTwoDArea = " + area + "\n" + keys +
              "[BorderDrawer]\n{\n" + border + "}\n}\n}\n");
        return cPrismFixture::Control("S", "C");
    }
};
} // namespace

TEST_F(PrismLayoutTest, BorderSizesSnapToWholeTilesOfTheirImages)
{
    struct cCase
    {
        const char* area;
        const char* border;
        float width, height;
    };
    const cCase cases[] = {
        {"0, 0, 100, 104", "Top = \"gui/tile16.tga\"\nLeft = \"gui/tile16.tga\"\n", 96, 112},
        {"0, 0, 104, 100", "Bottom = \"gui/tile16.tga\"\nRight = \"gui/tile16.tga\"\n", 112, 96},
        {"0, 0, 100, 100", "Background = \"gui/tile8x32.tga\"\n", 104, 96},
        {"0, 0, 7, 15", "Top = \"gui/tile16.tga\"\nLeft = \"gui/tile16.tga\"\n", 0, 16},
        {"0, 0, 100, 104", "", 100, 104}, // no images: the area as it is
    };
    for (const cCase& c : cases)
    {
        const cPrismBorderDrawer& border = Control(c.area, c.border).GetBorder();
        EXPECT_EQ(border.GetWidth(), c.width) << c.area << " " << c.border;
        EXPECT_EQ(border.GetHeight(), c.height) << c.area << " " << c.border;
    }
    EXPECT_EQ(Warnings(), "");
}

TEST_F(PrismLayoutTest, NonScalingAreasKeepTheirPixelSizeAroundTheirCentre)
{
    struct cCase
    {
        unsigned width, height;
        float left, top; // in pixels
    };
    // An area of 100 x 50 pixels whose top-left lies 100, 60 pixels short of
    // the bottom-right corner, which is its centre.
    const cCase cases[] = {{800, 600, 700, 540}, {1024, 768, 924, 708}, {640, 480, 540, 420}};
    for (const cCase& c : cases)
    {
        UseBackBuffer(c.width, c.height);
        const cPrism2dAreas& areas =
            Control("700, 540, 100, 50", "", "Scales = 0\nNonScalingCenter = 800, 600\n").GetAreas();
        ASSERT_EQ(areas.GetCount(), 1);
        const cPrism2dAreas::cRect& area = areas.GetArea(0);
        float left, top, right, bottom;
        cPrism::VirtualToBackBuffer(area.x, area.y, left, top);
        cPrism::VirtualToBackBuffer(area.x + area.width, area.y + area.height, right, bottom);
        EXPECT_NEAR(left, c.left, 1e-3) << c.width;
        EXPECT_NEAR(top, c.top, 1e-3) << c.width;
        EXPECT_NEAR(right - left, 100, 1e-3) << c.width;
        EXPECT_NEAR(bottom - top, 50, 1e-3) << c.width;
    }
}

TEST_F(PrismLayoutTest, ScreenQuadsScaleToTheBackBufferAndSegmentsDoNot)
{
    UseBackBuffer(1024, 768);
    const ScreenQuadVertex corner = {400, 300, 0.5f, 1, 0xFFFFFFFF, 0, 0};
    const ScreenQuadVertex quad[4] = {corner, corner, corner, corner};
    const ScreenQuadVertex segment[2] = {corner, corner};
    DrawScreenQuad(quad);
    DrawScreenSegment(segment);
    ASSERT_EQ(UserDraws().size(), 2u);
    const auto quadVertex = VertexOf<ScreenQuadVertex>(UserDraws()[0], 0);
    const auto segmentVertex = VertexOf<ScreenQuadVertex>(UserDraws()[1], 0);
    EXPECT_EQ(UserDraws()[0].type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ((std::pair{quadVertex.x, quadVertex.y}), (std::pair{512.0f, 384.0f}));
    EXPECT_EQ(UserDraws()[1].type, D3DPT_LINELIST);
    EXPECT_EQ((std::pair{segmentVertex.x, segmentVertex.y}), (std::pair{400.0f, 300.0f}));
    EXPECT_EQ(quad[0].x, 400.0f) << "the caller's vertices are not changed";
}
