// The graph control painting a 400 x 300 window, read back from the screen.
#include "Editor/Windows/GraphControl.h"

#include "Platform/Framework/FrameWnd.h"

#include "Editor/Windows/Gui/EditorGuiSupport.h"

#include <gtest/gtest.h>
#include <wx/image.h>

namespace
{
// The pixel positions checked in the test are worked out from this size, so changing either number
// moves them all.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The track view's paint sequence over a window of (0, 0) - (10, 10):
// a green square at (5, 5), a blue segment from (5, 2) out past the right edge.
class cPlotView : public CWnd
{
protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        RECT client;
        GetClientRect(&client);
        // Set again on each paint, so the layout follows the client area's current size.
        m_Graph.SetRect(client);
        m_Graph.BeginDraw(&dc);
        m_Graph.SetWindow(0, 0, 10, 10);
        m_Graph.DrawGrid();
        m_Graph.DrawFrame(RGB(255, 0, 0), 1);
        m_Graph.DrawAxes();
        m_Graph.DrawMarker(2, 5, 5, 10, 4);
        // The end at x 15 lies outside the 0 to 10 window on purpose, to show that the segment is
        // cut at the plot's edge.
        m_Graph.DrawSegment(3, 5, 2, 15, 2);
        m_Graph.EndDraw(&dc);
    }

private:
    cGraphControl m_Graph;
};

class cPlotFrame : public CFrameWnd
{
public:
    cPlotView view;

protected:
    int OnCreate() override
    {
        // Returning -1 reports the failure to the frame's creation.
        if (!view.CreatePanel(this, 0xE900))
            return -1;
        SetView(&view);
        return 0;
    }
};

bool Near(const wxImage& image, int x, int y, int r, int g, int b)
{
    // Wide enough for small colour shifts on screen, yet the outline's grey still differs from
    // white: 185 accepts 161 to 209, 255 only 231 and up.
    const int tolerance = 24;
    return std::abs(image.GetRed(x, y) - r) <= tolerance && std::abs(image.GetGreen(x, y) - g) <= tolerance &&
           std::abs(image.GetBlue(x, y) - b) <= tolerance;
}
} // namespace

TEST(GraphControlView, ThePlotAppearsWhereTheLayoutPutsIt)
{
    auto* frame = new cPlotFrame;
    ASSERT_TRUE(frame->LoadFrame("Plot", true, 0, 0, kWidth, kHeight));
    frame->ShowWindow(SW_SHOW);
    wxWindow* view = NativeOf(&frame->view);
    ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen() && view->GetClientSize() == wxSize(kWidth, kHeight); }));
    RECT screen;
    frame->view.GetWindowRect(&screen);
    // The last callback wants both the white corner and the green marker, so a window still blank
    // does not pass.
    const wxImage shot = ScreenshotOfWindow(
        view, screen,
        [&] {
            // Refresh only marks the view for painting; Update has it painted at once.
            view->Refresh();
            view->Update();
        },
        [](const wxImage& image) { return Near(image, 2, 2, 255, 255, 255) && Near(image, 200, 140, 0, 255, 0); });

    EXPECT_TRUE(Near(shot, 2, 2, 255, 255, 255)) << "white background";
    EXPECT_TRUE(Near(shot, 100, 280, 255, 255, 255));
    EXPECT_TRUE(Near(shot, 5, 150, 255, 0, 0)) << "the red frame 5 pixels inside the outer rectangle";
    // The last column is 399, and 399 - 5 = 394.
    EXPECT_TRUE(Near(shot, 394, 150, 255, 0, 0));
    EXPECT_TRUE(Near(shot, 200, 5, 255, 0, 0));
    EXPECT_TRUE(Near(shot, 8, 150, 255, 255, 255));
    EXPECT_TRUE(Near(shot, 50, 128, 185, 185, 185)) << "the plot's outline";
    EXPECT_TRUE(Near(shot, 200, 30, 185, 185, 185));
    // The plot spans x 50 to 350 and y 250 up to 30, so a unit is 30 by 22 pixels: 50 + 5 * 30 =
    // 200, 250 - 5 * 22 = 140.
    EXPECT_TRUE(Near(shot, 200, 140, 0, 255, 0)) << "the filled square of palette entry 2 at (5, 5)";
    EXPECT_TRUE(Near(shot, 197, 137, 0, 255, 0));
    // 250 - 2 * 22 = 206. Uncut, the segment would run on to x 500.
    EXPECT_TRUE(Near(shot, 300, 206, 0, 0, 255)) << "the segment at y 2";
    EXPECT_TRUE(Near(shot, 348, 206, 0, 0, 255)) << "reaching the plot's right edge";
    EXPECT_TRUE(Near(shot, 356, 206, 255, 255, 255)) << "and no further";
    // Counts dark pixels because glyph shapes depend on the font. All three channels must be low,
    // which leaves out the grey outline and the pure colours.
    int dark = 0;
    for (int y = 255; y < 280; ++y)
        for (int x = 40; x < 360; ++x)
            dark += shot.GetRed(x, y) < 100 && shot.GetGreen(x, y) < 100 && shot.GetBlue(x, y) < 100;
    EXPECT_GT(dark, 40) << "the x axis labels below the plot";
    frame->DestroyWindow();
}
