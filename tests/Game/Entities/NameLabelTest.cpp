// Name labels as the game draws them on the recording device: the box
// blended behind the text in the entity's colours, the label's rectangle
// kept for picks, the text in the label font, and the lookup of the entity
// under a point of the screen.
#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/System/Text.h"
#include "Common/Win32/Drawing/DrawingFixture.h"
#include "Game/App/GameObject/LabelRects.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityHost.h"
#include "TestSupport/FixedTextFont.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
struct cColourVertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

// Glyphs 10 units wide, 16 high; keeps the glyphs it is asked to draw.
class cKeptGlyphsFont : public cFixedTextFont
{
public:
    void DrawGlyphs(const cTextGlyph* glyphs, int count, int) override { drawn.insert(drawn.end(), glyphs, glyphs + count); }
    static inline std::vector<cTextGlyph> drawn;
};

class cNameLabelHost : public cEntityHost
{
public:
    cNameLabelHost() : m_Previous(SetEntityHost(this)) {}
    ~cNameLabelHost() override { SetEntityHost(m_Previous); }

    bool ShowsNameLabels() const override { return shown; }
    cCamera* GetCamera() const override { return camera; }
    bool IsSelected(const cEntity& entity) const override { return selected.count(&entity) > 0; }
    void DrawLabel(cEntity& entity, const cEntityLabel& label) override { DrawNameLabel(entity, label, rects); }

    bool shown = true;
    cCamera* camera = nullptr;
    std::set<const cEntity*> selected;
    cLabelRects rects;

private:
    cEntityHost* m_Previous;
};

class NameLabel : public cDrawingFixture
{
protected:
    void SetUp() override
    {
        cDrawingFixture::SetUp();
        // The reference screen's size: no scaling between label and vertices.
        cGfxApi::Shutdown();
        StartDevice(800, 600);
        WriteFile("inf/fonts.inf", "sima = sima.fnt\r\n");
        cText::SetFontMaker([](const CString&) -> cTextFont* { return new cKeptGlyphsFont; });
        cText::SetScreenSize(800, 600);
        g_Text = new cText("inf/fonts.inf");
        cKeptGlyphsFont::drawn.clear();
        m_Camera.SetEye({0, 0, 0});
        m_Camera.SetTarget({0, 10, 0});
        m_Camera.Invalidate();
        m_Host.camera = &m_Camera;
        m_Prototype = static_cast<cEntity*>(cEntity::GetStaticClass()->CreateObject());
        m_Entity = static_cast<cEntity*>(m_Prototype->Clone(&cEntity::kShareCompanions));
        m_Entity->SetName("Tank7");
    }

    void TearDown() override
    {
        m_Entity->Destruct();
        m_Prototype->Destruct();
        delete g_Text;
        g_Text = nullptr;
        cText::SetFontMaker(nullptr);
        cDrawingFixture::TearDown();
    }

    static cColourVertex Corner(const cRecordedUserDraw& draw, size_t i) { return VertexOf<cColourVertex>(draw, i); }

    cCamera m_Camera;
    cNameLabelHost m_Host;
    cEntity* m_Prototype = nullptr;
    cEntity* m_Entity = nullptr;
};
} // namespace

// "Tank7" is 50 x 16 in the label font; at the screen's centre its label is
// centred above the entity's point with a margin of 2.
TEST_F(NameLabel, TheBoxIsDrawnBehindTheTextInTheEntitysColoursAndRecorded)
{
    struct cCase
    {
        float distance;
        bool selected;
        uint32_t box;  // 0: nothing drawn
        uint32_t text;
    };
    const cCase cases[] = {
        {10, false, 0xC0104020, 0xFFC0C0C0},
        {10, true, 0xC0208040, 0xFFFFFF00},
        {65, false, 0x5E104020, 0x7DC0C0C0}, // alpha 125, the box 125 × 192 / 255
        {70, false, 0, 0},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.distance);
        m_Host.rects.Clear();
        Device().ClearUserDraws();
        cKeptGlyphsFont::drawn.clear();
        m_Host.selected.clear();
        if (c.selected)
            m_Host.selected.insert(m_Entity);
        m_Entity->SetPos({0, c.distance, 0});
        m_Entity->Draw();
        if (c.box == 0)
        {
            EXPECT_TRUE(UserDraws().empty());
            EXPECT_EQ(m_Host.rects.GetCount(), 0);
            EXPECT_TRUE(cKeptGlyphsFont::drawn.empty());
            continue;
        }
        ASSERT_EQ(UserDraws().size(), 1u);
        const cRecordedUserDraw& box = UserDraws()[0];
        EXPECT_EQ(box.type, D3DPT_TRIANGLEFAN);
        EXPECT_EQ(Corner(box, 0).colour, c.box);
        EXPECT_FLOAT_EQ(Corner(box, 0).x, 373);
        EXPECT_FLOAT_EQ(Corner(box, 0).y, 282);
        EXPECT_FLOAT_EQ(Corner(box, 2).x, 427);
        EXPECT_FLOAT_EQ(Corner(box, 2).y, 302);

        ASSERT_EQ(m_Host.rects.GetCount(), 1);
        const cLabelRects::cLabelRect& rect = m_Host.rects.Get(0);
        EXPECT_EQ(rect.entity, m_Entity);
        EXPECT_FLOAT_EQ(rect.x, 373);
        EXPECT_FLOAT_EQ(rect.y, 282);
        EXPECT_FLOAT_EQ(rect.width, 54);
        EXPECT_FLOAT_EQ(rect.height, 20);

        ASSERT_EQ(cKeptGlyphsFont::drawn.size(), 5u) << "the name, one glyph a letter";
        EXPECT_EQ(cKeptGlyphsFont::drawn[0].color, c.text);
        EXPECT_FLOAT_EQ(cKeptGlyphsFont::drawn[0].x, 375);
    }
}

TEST_F(NameLabel, NoLabelWithTheSwitchOffBehindTheCameraOrWithoutCamera)
{
    m_Entity->SetPos({0, 10, 0});
    m_Host.shown = false;
    m_Entity->Draw();
    m_Host.shown = true;
    m_Entity->SetPos({0, -10, 0});
    m_Entity->Draw();
    m_Entity->SetPos({0, 10, 0});
    m_Host.camera = nullptr;
    m_Entity->Draw();
    EXPECT_TRUE(UserDraws().empty());
    EXPECT_EQ(m_Host.rects.GetCount(), 0);
}

// Later labels lie over earlier ones: the lookup scans from the last
// rectangle added; left and top edges are inside, right and bottom outside.
TEST(LabelRects, TheLastLabelAddedUnderThePointWins)
{
    cEntity* const first = reinterpret_cast<cEntity*>(0x10);
    cEntity* const second = reinterpret_cast<cEntity*>(0x20);
    cLabelRects rects;
    rects.AddLabelRect(first, 100, 100, 50, 20);
    rects.AddLabelRect(second, 140, 110, 50, 20);
    struct cCase
    {
        float x, y;
        cEntity* found;
    };
    const cCase cases[] = {
        {100, 100, first}, {149.9f, 119.9f, second}, {145, 105, first}, {139.9f, 115, first},
        {150, 105, nullptr}, {120, 120, nullptr},    {190, 115, nullptr}, {99.9f, 110, nullptr},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(rects.FindLabelEntityAt(c.x, c.y), c.found) << c.x << ", " << c.y;

    rects.Forget(second);
    EXPECT_EQ(rects.FindLabelEntityAt(145, 115), first) << "a forgotten entity's label is gone";
    rects.Clear();
    EXPECT_EQ(rects.FindLabelEntityAt(110, 110), nullptr);
}
