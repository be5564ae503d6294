/*
 * Checks how cMouse loads and chooses cursors, animates and draws them, detects screen edges, and
 * takes and returns the system clip and cursor. The fixture writes a small cursor file into a
 * temporary tree and installs hooks for pictures, screen size and GUI position, with each draw
 * noted as text in a log. Mouse and hooks are static state shared by the process, so they are
 * removed after each test. The last test uses the bundled data instead and only looks for names
 * and picture files.
 */
#include "Game/App/Input/Mouse.h"

#include "Common/System/Exception.h"
#include "Game/AI/CommandTypeNames.h"
#include "Platform/Framework/Input.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Pictures that note what the mouse asks of them.
class cNotedImage : public cCursorImage
{
public:
    cNotedImage(std::vector<std::string>& log, CString name, int frames) : m_Log(log), m_Name(name), m_Frames(frames) {}
    int GetFrameCount() const override { return m_Frames; }
    std::pair<int, int> GetSize() const override { return {0, 0}; }
    void SetPosition(float x, float y) override { m_X = x, m_Y = y; }
    void SetFrame(int frame) override { m_Frame = frame; }
    // Coordinates are cut to whole numbers, giving entries such as "Arrow 0 at 8,7 own size". The
    // animation test reads the frame from a fixed place in this text, so the format matters.
    void Draw(bool scaled) override
    {
        m_Log.push_back(std::string(m_Name.GetString()) + " " + std::to_string(m_Frame) + " at " +
                        std::to_string(int(m_X)) + "," + std::to_string(int(m_Y)) + (scaled ? " scaled" : " own size"));
    }

private:
    std::vector<std::string>& m_Log;
    CString m_Name;
    int m_Frames;
    float m_X = 0, m_Y = 0;
    int m_Frame = 0;
};

// Two sections share the type ScrollRight but have different pictures, so a draw tells which one a
// lookup found.
constexpr const char* kCursors = "Scales = 0\n"
                                 "[Arrow]\n{\ntype = \"NONE\"\nwildcard = \"Gfx\\\\Cursors\\\\Arrow\"\ncenter = 2, 3\n}\n"
                                 "[Right]\n{\ntype = \"ScrollRight\"\nwildcard = \"Gfx\\\\Cursors\\\\Spin\"\n}\n"
                                 "[Again]\n{\ntype = \"ScrollRight\"\nwildcard = \"Gfx\\\\Cursors\\\\Other\"\n}\n";

class MouseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A mouse an earlier test of the process left behind would hide the
        // cursor before `showCount` is read.
        cMouse::DeleteInstance();
        // The log name is what follows the last backslash, so "Gfx\Cursors\Spin" is noted as
        // "Spin". Only that picture gets four frames; the others get one and stand still.
        cMouse::SetImageMaker([this](const CString& base) -> std::unique_ptr<cCursorImage> {
            const bool spins = base.Find("Spin") >= 0;
            return std::make_unique<cNotedImage>(drawn, base.Mid(base.ReverseFind('\\') + 1), spins ? 4 : 1);
        });
        cMouse::SetScreenSize([] { return std::make_pair(1024, 768); });
        // Reads the member at each call, so a test moves the cursor by assigning to gui.
        cMouse::SetGuiPosition([this] { return gui; });
        data.Write("inf/mouse.inf", kCursors);
        ClipCursor(nullptr);
        // ShowCursor returns the count after its change, so the old count is one less. The next
        // call undoes the increment.
        showCount = ShowCursor(TRUE) - 1;
        ShowCursor(FALSE);
    }

    void TearDown() override
    {
        // The mouse goes first, while the log its pictures write to is still there.
        cMouse::DeleteInstance();
        cMouse::SetImageMaker(nullptr);
        cMouse::SetScreenSize(nullptr);
        cMouse::SetGuiPosition(nullptr);
        ShowCursorAtLeast(showCount);
    }

    std::vector<std::string> drawn;
    std::pair<float, float> gui = {100.0f, 50.0f};
    cTempTree data;
    // Must follow data, whose root it takes: members are initialized in the order of declaration.
    cDataRootGuard root{data.Root()};
    int showCount = 0;
};
} // namespace

TEST_F(MouseTest, CursorsAreChosenByTheirExactName)
{
    cMouse& mouse = cMouse::Instance();
    mouse.LoadCursors();
    ASSERT_EQ(mouse.GetCursorCount(), 3);
    EXPECT_FALSE(mouse.GetScaleCursors());
    EXPECT_EQ(mouse.GetCurrentCursor()->name, "NONE");
    EXPECT_EQ(mouse.GetCurrentCursor()->centerX, 2.0f);
    EXPECT_EQ(mouse.GetCurrentCursor()->centerY, 3.0f);
    mouse.SetCursor("ScrollRight");
    mouse.DrawCursor();
    // A name differing only in case is unknown too, so neither this call nor the next moves away
    // from Spin.
    mouse.SetCursor("scrollright");
    mouse.SetCursor("Nothing");
    mouse.DrawCursor();
    EXPECT_EQ(drawn, (std::vector<std::string>{"Spin 0 at 100,50 own size", "Spin 0 at 100,50 own size"}))
        << "the first of the name; unknown names keep it";
}

TEST_F(MouseTest, AnimationsAdvanceAThirdOfAFramePerDraw)
{
    cMouse& mouse = cMouse::Instance();
    mouse.LoadCursors();
    mouse.SetCursor("ScrollRight");
    std::vector<int> frames;
    for (int i = 0; i < 15; ++i)
    {
        drawn.clear();
        mouse.DrawCursor();
        // "Spin " is five characters long, so index 5 holds the frame, a single digit from 0 to 3.
        frames.push_back(drawn.at(0)[5] - '0');
    }
    // 0.3 added in float: the tenth sum falls just short of 3.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 0}));

    drawn.clear();
    mouse.SetCursor("NONE");
    // With the hot spot at 2, 3 the picture lands at 10 - 2 = 8 and 10 - 3 = 7.
    gui = {10.0f, 10.0f};
    mouse.DrawCursor();
    EXPECT_EQ(drawn, std::vector<std::string>{"Arrow 0 at 8,7 own size"}) << "less the hot spot";

    drawn.clear();
    *mouse.GetCursorSuppressedAddress() = true;
    mouse.DrawCursor();
    *mouse.GetCursorSuppressedAddress() = false;
    // Suppression is lifted again before this, so the second draw is held back by the draw switch
    // alone.
    mouse.SetDrawCursor(false);
    mouse.DrawCursor();
    EXPECT_TRUE(drawn.empty());

    data.Write("inf/mouse.inf", "Scales = 1\n");
    mouse.SetDrawCursor(true);
    mouse.LoadCursors();
    mouse.DrawCursor();
    EXPECT_TRUE(drawn.empty()) << "an empty set draws nothing";
    EXPECT_TRUE(mouse.GetScaleCursors());
}

TEST_F(MouseTest, AMissingCursorFileKeepsTheCursorsThere)
{
    cMouse& mouse = cMouse::Instance();
    mouse.LoadCursors();
    std::filesystem::remove(data.Root() / "inf" / "mouse.inf");
    // The failed load must leave the old set whole, so the cursors may not be cleared before the
    // file has been opened.
    EXPECT_THROW(mouse.LoadCursors(), cException);
    EXPECT_EQ(mouse.GetCursorCount(), 3);
}

TEST_F(MouseTest, EdgesAreTouchedWithinTheClipAndTheRightAndBottomForgiveALittle)
{
    cMouse& mouse = cMouse::Instance();
    mouse.SetFullScreen(1024, 768);
    EXPECT_EQ(mouse.GetClipRect().right, 1023);
    // The clip ends at 1023 and 767. Right needs x at 1022 and a last x no more than 10 past the
    // clip: 1033 counts, 1034 does not. Bottom works alike with 766 and 777. Left and top need
    // exactly 0.
    const struct
    {
        int x, y, lastX, lastY;
        bool left, top, right, bottom;
    } cases[] = {
        {1022, 300, 1033, 300, false, false, true, false},
        {1022, 300, 1034, 300, false, false, false, false},
        {1021, 300, 1021, 300, false, false, false, false},
        {0, 0, 0, 0, true, true, false, false},
        {1, 1, 1, 1, false, false, false, false},
        {500, 766, 500, 777, false, false, false, true},
        {500, 766, 500, 778, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        mouse.SetPosition(c.x, c.y);
        // Must come after SetPosition, which also sets the last position.
        mouse.SetLastPosition(c.lastX, c.lastY);
        EXPECT_EQ(mouse.IsAtLeftEdge(), c.left) << c.x << "," << c.y;
        EXPECT_EQ(mouse.IsAtTopEdge(), c.top) << c.x << "," << c.y;
        EXPECT_EQ(mouse.IsAtRightEdge(), c.right) << c.x << "," << c.lastX;
        EXPECT_EQ(mouse.IsAtBottomEdge(), c.bottom) << c.y << "," << c.lastY;
    }
    mouse.SetPosition(0, 0);
    // At 0, 0 both edges would count, as the table shows, so the result comes from the suppression
    // alone.
    mouse.SetCursorSuppressed(true);
    EXPECT_FALSE(mouse.IsAtLeftEdge() || mouse.IsAtTopEdge()) << "a suppressed cursor touches nothing";
}

TEST_F(MouseTest, TheClipIsTakenAndGivenBackAndTheSystemCursorHiddenOnce)
{
    const int before = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    RECT screen;
    GetClipCursor(&screen);
    cMouse& mouse = cMouse::Instance();
    // Creating the mouse lowers the display count by exactly one.
    EXPECT_EQ(ShowCursor(TRUE) - 1, before - 1);
    ShowCursor(FALSE);
    mouse.SetFullScreen(640, 480);
    RECT clip;
    GetClipCursor(&clip);
    EXPECT_EQ(clip.right, 639);
    EXPECT_EQ(clip.bottom, 479);
    mouse.SetPosition(320, 240);
    EXPECT_EQ(mouse.GetLastPosition().x, 320);
    cMouse::DeleteInstance();
    GetClipCursor(&clip);
    EXPECT_EQ(clip.right, screen.right) << "released on destruction";
    EXPECT_EQ(cMouse::Existing(), nullptr);
}

// Every name the game view asks for: the edges, turning, selection, the
// order cursors it picks over ground and units, and any command type's name.
std::vector<std::string> CursorNamesTheGameSets()
{
    std::vector<std::string> names = {"ScrollUp", "ScrollRightUp", "ScrollRight", "ScrollRightDown", "ScrollDown",
                                      "ScrollLeftDown", "ScrollLeft", "ScrollLeftUp", "Rotate", "SELECTION",
                                      "MOVE", "NO_MOVEMENT", "Blast", "NoLOS", "CantDamage", "Strike",
                                      "ThrowGrenade", "PlaceClaymore", "MOUNT", "UNABLE_TO_MOUNT"};
    for (int level = 0; level <= 4; ++level)
        names.push_back("FIRE" + std::to_string(level));
    for (int type = 0; type < kNoCommandType; ++type)
        names.push_back(GetCommandTypeName(type).GetString());
    return names;
}

TEST(BundledMouseCursors, NoneFirstThenEveryCursorTheGameSetsWithItsPicture)
{
    const std::filesystem::path data = VANTREL_DATA_DIR;
    const cDataRootGuard root(data);
    std::vector<std::string> missing;
    // Turns "Gfx\Cursors\Arrow" into "Gfx/Cursors/Arrow000.tga" and notes it if absent. Only this
    // first picture is looked for, and the cursors load without any image.
    cMouse::SetImageMaker([&](const CString& base) -> std::unique_ptr<cCursorImage> {
        std::string file = std::string(base.GetString()) + "000.tga";
        std::replace(file.begin(), file.end(), '\\', '/');
        if (!std::filesystem::exists(data / file))
            missing.push_back(file);
        return nullptr;
    });
    cMouse& mouse = cMouse::Instance();
    mouse.LoadCursors();
    EXPECT_EQ(mouse.GetCurrentCursor()->name, "NONE");
    for (const std::string& name : CursorNamesTheGameSets())
    {
        // An unknown name keeps the current cursor, so each lookup starts from NONE rather than
        // from the name before.
        mouse.SetCursor("NONE");
        mouse.SetCursor(name.c_str());
        EXPECT_EQ(mouse.GetCurrentCursor()->name, name.c_str()) << "no cursor named " << name;
    }
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(missing.empty()) << missing.front();
    cMouse::DeleteInstance();
    // The hook refers to locals of this test and must not outlive them.
    cMouse::SetImageMaker(nullptr);
}
