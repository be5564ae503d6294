// Screens and the control base as a frame sees them: what is drawn in which
// order, what the hit test finds, which controls are activated, and the
// states a control's flags and images go through.
#include "PrismFixture.h"

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismToolTip.h"
#include "Common/System/TimerServer.h"

#include <gtest/gtest.h>

namespace
{
using tLines = std::vector<std::string>;

// Builds small screens from text, runs frames and compares what was logged, drawn or hit. Probes
// bound by Watch and WatchControl write one line per event, as the screen's or control's name and
// the event's number, and Frame returns the lines of its frame. Draw order is read from the
// recording device instead. Tests that look at the shared log directly clear it first, so that
// lines from building or activating don't mix in.
class PrismScreenTest : public cPrismFixture
{
protected:
    void SetUp() override
    {
        cPrismFixture::SetUp();
        WriteFile("gui/back.tga", Picture(8, 8));
        WriteFile("gui/over.tga", Picture(8, 8, 0xFF00FF00));
        WriteFile("gui/off.tga", Picture(8, 8, 0xFFFF0000));
    }

    // The x of every image the recording device drew, in order.
    std::vector<float> DrawnImageXs()
    {
        // Takes the first float of each draw's first vertex as its x, which identifies an image by
        // the left position of its control. Draws other than triangle strips and lists are passed
        // over.
        std::vector<float> xs;
        for (const cRecordedUserDraw& draw : UserDraws())
        {
            if (draw.type == D3DPT_TRIANGLESTRIP || draw.type == D3DPT_TRIANGLELIST)
                xs.push_back(VertexOf<float>(draw, 0));
        }
        return xs;
    }
};
} // namespace

TEST_F(PrismScreenTest, AScreenWithoutControlsFiresItsDrawEventsAndIsNeverHit)
{
    Build("[Empty]\n{\n}\n");
    Activate({"Empty"});
    Watch("Empty", {kGuiBeforeRender, kGuiAfterRender, kGuiButtonPressed});
    MoveTo(100, 100);
    // The button stays down through both frames, and kGuiButtonPressed is watched, so a press that
    // reached the screen would add a line.
    KeyDown(kLeftButtonKey);
    EXPECT_EQ(Frame(), (tLines{"Empty#23", "Empty#24"})) << "no press: the screen is no hit screen";
    EXPECT_EQ(Frame(), (tLines{"Empty#23", "Empty#24"}));
    Screen("Empty").Deactivate();
    EXPECT_EQ(Frame(), tLines{}) << "an inactive screen is not drawn";
}

TEST_F(PrismScreenTest, ADeactivatedScreenIsDrawnWhileItsClosingTrackPlays)
{
    // The model's animation "RUN" lasts 1000 units: a quarter second of tracks.
    cBmodWriter writer;
    bmod_pieces::NodeTree(writer, 0);
    const tBmodBytes bytes = writer.Finish().bytes;
    WriteFile("models/tree.bmod", std::string(bytes.begin(), bytes.end()));
    Build("[Closing]\n{\nmodel = \"models/tree.bmod\"\nOnDeActivateTrack = \"RUN\"\n}\n");
    Activate({"Closing"});
    Watch("Closing", {kGuiBeforeRender, kGuiAfterRender});
    // Moves the visual timer on by 100 by hand, so the length of the track is measured in test
    // steps and not in real time.
    const auto tick = [] {
        VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + 100);
        VisualTimerServer.Update();
    };
    tick();
    EXPECT_EQ(Frame(), (tLines{"Closing#23", "Closing#24"}));

    Screen("Closing").Deactivate();
    // Deactivate has to start the closing track at once; otherwise the loop below would not run
    // and the test would show nothing about it.
    ASSERT_TRUE(Screen("Closing").GetAnimator().IsPlaying());
    int drawn = 0;
    // The limit of 10 frames ends the loop even if the track doesn't, and the check after it then
    // fails instead of the test hanging.
    for (int frame = 0; frame < 10 && Screen("Closing").GetAnimator().IsPlaying(); ++frame, ++drawn)
    {
        EXPECT_EQ(Frame(), (tLines{"Closing#23", "Closing#24"})) << "once per drawn frame, frame " << frame;
        tick();
    }
    EXPECT_GE(drawn, 2) << "the track outlives the deactivation by some frames";
    EXPECT_LT(drawn, 10) << "and ends";
    EXPECT_EQ(Frame(), tLines{}) << "once the track has ended the screen is not drawn";
}

TEST_F(PrismScreenTest, LaterControlsAreDrawnAboveAndHitFirstWhateverLiesBetweenThem)
{
    Build(R"([S]
{
[First] { type = "Probe" TwoDArea = 10, 10, 100, 100 BackgroundImage = "gui/back.tga" }
[Notes] { TwoDArea = 0, 0, 800, 600 }
[Second] { type = "Probe" TwoDArea = 60, 60, 100, 100 BackgroundImage = "gui/back.tga" }
[Hidden] { type = "Probe" TwoDArea = 0, 0, 800, 600 Visible = 0 }
}
)");
    // Watched before Activate so that an activation would be logged. "Second" is not watched,
    // which is why its activation is absent from the expected lines.
    WatchControl("S", "Hidden", {kGuiActivated});
    WatchControl("S", "First", {kGuiActivated});
    cPrismLog::Lines().clear();
    Activate({"S"});
    EXPECT_EQ(cPrismLog::Lines(), (tLines{"First#25"})) << "a control hidden at load is not activated";
    // The three are "First", "Second" and "Hidden": a control that is not visible still counts.
    EXPECT_EQ(Screen("S").GetControlCount(), 3) << "a subsection without a type is no control";
    Frame();
    std::vector<float> xs = DrawnImageXs();
    // Guards the two index accesses below.
    ASSERT_GE(xs.size(), 2u);
    EXPECT_LT(xs[0], xs[1]) << "First (at 10) is drawn before Second (at 60)";

    const struct
    {
        float x, y;
        // "First" covers 10 to 110 on both axes and "Second" 60 to 160. The point (80, 80) lies in
        // both and goes to the later one. At (200, 20) and (5, 5) there are just the untyped
        // "Notes" and the invisible "Hidden", neither of which can be hit, so nothing is found.
        const char* control;
    } hits[] = {{20, 20, "First"}, {80, 80, "Second"}, {150, 150, "Second"}, {200, 20, nullptr}, {5, 5, nullptr}};
    for (const auto& hit : hits)
    {
        const cPrismControl* found = Screen("S").GetControlAt(hit.x, hit.y);
        EXPECT_EQ(found, hit.control ? &Control("S", hit.control) : nullptr) << hit.x << ", " << hit.y;
    }
}

TEST_F(PrismScreenTest, FlagsAndImagesOfAControl)
{
    Build(R"([S]
{
[Off] { type = "Probe" TwoDArea = 0, 0, 50, 50 Enabled = 0 BackgroundImage = "gui/back.tga"
        MouseOverImage = "gui/over.tga" DisableImage = "gui/off.tga" }
[Plain] { type = "Probe" TwoDArea = 100, 0, 50, 50 BackgroundImage = "gui/back.tga" ToolTip = "*" }
[Parent] { type = "Probe" TwoDArea = 200, 0, 50, 50 Visible = 0 Children = "Child" }
[Child] { type = "Probe" TwoDArea = 300, 0, 50, 50 }
}
)");
    Activate({"S"});
    cPrismControl& off = Control("S", "Off");
    cPrismControl& plain = Control("S", "Plain");
    // "Child" has no Visible entry of its own; it is hidden because "Parent" names it in Children.
    EXPECT_FALSE(Control("S", "Child").IsVisible()) << "a control hidden at load hides its children";

    MoveTo(10, 10);
    Frame();
    Frame();
    // The pointer is inside "Off", which has a mouse-over image as well, so this shows which of
    // the two states decides.
    EXPECT_EQ(off.GetCurrentImage(), off.GetDisableIndex()) << "disabled wins over the mouse";
    off.Show();
    EXPECT_FALSE(off.IsEnabled()) << "showing a visible control changes nothing";
    // Going from hidden to shown enables the control, even though its section says Enabled = 0.
    // The Show before it had no such effect because the control was already visible.
    off.Hide();
    off.Show();
    EXPECT_TRUE(off.IsEnabled());
    Frame();
    EXPECT_NE(off.GetCurrentImage(), off.GetDisableIndex());

    MoveTo(110, 10);
    Frame();
    Frame();
    EXPECT_TRUE(plain.IsMouseOver());
    EXPECT_EQ(plain.GetCurrentImage(), plain.GetBackgroundIndex()) << "no mouse-over image: the background stays";
    // A tool tip of "*" is replaced by a text that contains the control's name.
    EXPECT_NE(std::string(plain.GetToolTip().GetText().GetString()).find("Plain"), std::string::npos)
        << "the reminder names the control";
}

// A screen-wide event reaches every screen in the file's order, active or
// not, and every binding of its key answers, whatever its parameter filter.
TEST_F(PrismScreenTest, AScreenEventReachesEveryScreenBottomFirstWhateverItsFilter)
{
    // Just "High" is activated, so the lines from "Low" and "Middle" prove that inactive screens
    // are reached too. "ToolTip" has no probe and leaves no line.
    Build("[Low]\n{\n}\n[ToolTip]\n{\n}\n[Middle]\n{\n}\n[High]\n{\n}\n");
    Activate({"High"});
    Watch("Low", {kGuiActivated});
    Watch("Middle", {kGuiActivated});
    // The event keeps a pointer to the probe, so the probe is stored in the fixture and outlives
    // this statement. Holding it by unique_ptr keeps its address when the vector grows.
    probes.push_back(std::make_unique<cScreenProbe>(cScreenProbe{"High"}));
    // Bound by hand because the binding needs its own parameter filter, 3, whereas the other two
    // go through Watch.
    Screen("High").GetEvents().SetEvent(
        MakeEvent(kGuiActivated, probes.back().get(), &cScreenProbe::On, uint32_t(kGuiActivated)), 3);
    // Activating "High" may have logged lines already; they must not be mistaken for answers to
    // the event fired next.
    cPrismLog::Lines().clear();

    root->FireScreenEvent(kGuiActivated);
    EXPECT_EQ(cPrismLog::Lines(), (tLines{"Low#25", "Middle#25", "High#25"}));
    cPrismLog::Lines().clear();
    root->FireScreenEvent(kGuiDeactivated);
    EXPECT_EQ(cPrismLog::Lines(), tLines{}) << "no screen binds that key";
}
