/*
 * Draws with the graph control into a recording device context and compares the recorded shapes,
 * pixels, pens, brushes and texts with worked-out values. The fixture lays the control out, gives
 * it a window of 0 to 10 on both axes and begins drawing, in that order. One unit is then 30
 * pixels across and 22 pixels up, so (5, 5) falls on pixel (200, 140). Tests clear the records
 * between drawings, so that each check sees only what the last calls drew.
 */
#include "Editor/Windows/GraphControl.h"

#include "Platform/Framework/RecordingDC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr RECT kClient{0, 0, 400, 300};
// With the client above: plot (50, 30) - (350, 250), 300 by 220 pixels.
constexpr RECT kPlot{50, 30, 350, 250};

class GraphControlTest : public testing::Test
{
protected:
    // BeginDraw paints the background, which is recorded too. Clearing the records afterwards
    // leaves a test with its own drawing only.
    GraphControlTest()
    {
        graph.SetRect(kClient);
        graph.SetWindow(0, 0, 10, 10);
        graph.BeginDraw(&dc);
        dc.ClearRecords();
    }

    // Picks the records of one kind in drawing order. They are copies, so they stay valid when the
    // context's records are cleared.
    std::vector<cDrawRecord> Of(cDrawRecord::eKind kind) const
    {
        std::vector<cDrawRecord> found;
        for (const cDrawRecord& record : dc.GetRecords())
            if (record.kind == kind)
                found.push_back(record);
        return found;
    }

    // Joins the points of the recorded lines into one list in drawing order, start before end, so
    // two lines give four points.
    std::vector<POINT> LineEnds() const
    {
        std::vector<POINT> ends;
        for (const cDrawRecord& record : Of(cDrawRecord::eLine))
            ends.insert(ends.end(), record.points.begin(), record.points.end());
        return ends;
    }

    // Declared before the graph, so it is destroyed after the control that was given its address.
    cRecordingDC dc{400, 300};
    cGraphControl graph;
};

std::string Formatted(int format, double value)
{
    CString text;
    cGraphControl::FormatNumber(format, text, value);
    return text.GetString();
}
} // namespace

TEST_F(GraphControlTest, LaysThePlotOutInsideMargins)
{
    EXPECT_EQ(graph.GetOuterRect(), kClient);
    EXPECT_EQ(graph.GetPlotRect(), kPlot);

    // The fractions are left, top, right and bottom of the client area: half of 400 is 200 and
    // half of 300 is 150. Of that 200 by 150 part, the margins take 25 pixels at each side, 15
    // above and 25 below.
    cGraphControl part;
    part.SetPlotFractions(0.5, 0.0, 1.0, 0.5);
    part.SetRect(kClient);
    EXPECT_EQ(part.GetOuterRect(), (RECT{200, 0, 400, 150}));
    EXPECT_EQ(part.GetPlotRect(), (RECT{225, 15, 375, 125}));
    // The right margin grows from 25 to 37 pixels, and 400 - 37 is 363. SetRect runs again so that
    // the layout is worked out with the legend's room.
    part.SetLegendRoom(true);
    part.SetRect(kClient);
    EXPECT_EQ(part.GetPlotRect().right, 363) << "the right margin grows by half";
}

TEST_F(GraphControlTest, DrawsThroughAnOffScreenBitmapThatEndDrawCopies)
{
    // A context of its own keeps the background record that the fixture clears away. Context 0 is
    // the window and context 1 the memory bitmap, so the order checked is background and frame
    // into 1, then one copy from 1 to 0.
    cRecordingDC window(400, 300);
    cGraphControl plot;
    plot.SetRect(kClient);
    plot.BeginDraw(&window);
    plot.DrawFrame(RGB(255, 0, 0), 1);
    plot.EndDraw(&window);

    const std::vector<cDrawRecord>& records = window.GetRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, cDrawRecord::eRectangle) << "the background";
    EXPECT_EQ(records[0].rect, kClient);
    EXPECT_EQ(records[0].brush.GetColour(), RGB(255, 255, 255));
    EXPECT_EQ(records[0].context, 1) << "into the memory context";
    EXPECT_EQ(records[1].rect, (RECT{5, 5, 395, 295})) << "the frame, 5 pixels inside";
    EXPECT_EQ(records[1].pen.GetColour(), RGB(255, 0, 0));
    EXPECT_TRUE(records[1].brush.IsHollow());
    EXPECT_EQ(records[2].kind, cDrawRecord::eBlit);
    EXPECT_EQ(records[2].context, 0);
    EXPECT_EQ(records[2].source, 1);
    EXPECT_EQ(records[2].rect, kClient);

    cRecordingDC direct(400, 300);
    // Without the buffer the background goes straight to the window, and EndDraw has nothing to
    // copy, which leaves a single record.
    plot.SetDoubleBuffered(false);
    plot.BeginDraw(&direct);
    plot.EndDraw(&direct);
    ASSERT_EQ(direct.GetRecords().size(), 1u);
    EXPECT_EQ(direct.GetRecords()[0].context, 0);
}

TEST_F(GraphControlTest, AWindowWithoutAHeightIsRefused)
{
    // The arguments are x min, y min, x max and y max. An equal or reversed y range returns false
    // and keeps the window set before, which the marker then shows.
    EXPECT_FALSE(graph.SetWindow(0, 5, 20, 5));
    EXPECT_FALSE(graph.SetWindow(0, 6, 20, 5));
    graph.DrawMarker(0, 5, 5, 6, 3);
    ASSERT_EQ(Of(cDrawRecord::eRectangle).size(), 1u);
    EXPECT_EQ(Of(cDrawRecord::eRectangle)[0].rect, (RECT{197, 137, 203, 143})) << "the old window (0, 0, 10, 10) maps";
    EXPECT_TRUE(graph.SetWindow(0, 0, 20, 5)) << "the x range is not compared";
}

TEST_F(GraphControlTest, AxesCarryTicksAndLabelsOfAtLeastTenPixels)
{
    graph.DrawAxes();
    int xTicks = 0;
    int yTicks = 0;
    for (const cDrawRecord& line : Of(cDrawRecord::eLine))
    {
        // Each comparison adds 1 when it holds. A tick of the x axis starts on the plot's bottom
        // edge and runs straight up or down, one of the y axis starts on the left edge and runs
        // level.
        xTicks += line.points[0].y == kPlot.bottom && line.points[1].x == line.points[0].x;
        yTicks += line.points[0].x == kPlot.left && line.points[1].y == line.points[0].y;
    }
    EXPECT_EQ(xTicks, 19);
    EXPECT_EQ(yTicks, 49);
    const std::vector<cDrawRecord> labels = Of(cDrawRecord::eText);
    // Eleven labels for each axis, 0 to 10: first the x axis from left to right, then the y axis
    // from the top down.
    ASSERT_EQ(labels.size(), 22u);
    EXPECT_EQ(labels.front().text, "0");
    EXPECT_EQ(labels[10].text, "10") << "the x axis runs to x max";
    EXPECT_EQ(labels[11].text, "10") << "the y axis starts at the top with y max";
    EXPECT_EQ(labels.back().text, "0");
    // A negative font height gives the size of the characters themselves, so -10 or less means ten
    // pixels or more.
    for (const cDrawRecord& label : labels)
        EXPECT_LE(label.font.lfHeight, -10);
    // Labels of the x axis are centred under their tick a fifth of the margin below the plot.
    EXPECT_EQ(labels[1].points[0].y, kPlot.bottom + 50 / 5);
    EXPECT_EQ(labels[1].points[0].x, 80 - 3) << "\"1\" is 6 pixels wide in the recording";
}

TEST_F(GraphControlTest, TheGridIsDottedInsideThePlot)
{
    graph.DrawGrid();
    const std::vector<cDrawRecord> lines = Of(cDrawRecord::eLine);
    // Nine upright lines for x = 1 to 9, then nine level ones from y = 9 down; the plot's edges
    // get none. Lines stop one pixel inside the plot, at 31 and 249. The first level line is at
    // 250 - 9 * 22 = 52.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0].pen.GetStyle(), PS_DOT);
    EXPECT_EQ(lines[0].pen.GetColour(), RGB(185, 185, 185));
    EXPECT_EQ(lines[0].points[0].x, 80);
    EXPECT_EQ(lines[0].points[0].y, 31);
    EXPECT_EQ(lines[0].points[1].y, 249);
    EXPECT_EQ(lines[9].points[0].y, 52);
    EXPECT_EQ(lines[9].points[0].x, 51);
}

TEST(GraphControl, FormatNumberTrimsToTheShortestText)
{
    struct cCase
    {
        int format;
        double value;
        const char* text;
    };
    // The format is the number of decimals wanted, and zeros at the end of the fraction are
    // dropped, but not those of a whole number such as 10. A negative format counts as none, so
    // 2.5 gives "2", and asking for nine gives five. A value that rounds to nothing reads "0" with
    // no point or sign.
    const cCase cases[] = {
        {3, 0.5, "0.5"},        {3, 2.5, "2.5"},          {1, 3.0, "3"},       {1, 0.0, "0"},
        {5, 0.0, "0"},          {0, 10.0, "10"},          {0, 3.7, "4"},       {3, 0.1, "0.1"},
        {2, 123456.789, "123456.79"}, {4, 1e-11, "0"},    {3, -0.25, "-0.25"}, {-2, 2.5, "2"},
        {9, 0.123456789, "0.12346"},  {5, 1e300, "1e+300"},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(Formatted(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST_F(GraphControlTest, SegmentsAreClippedToThePlotInStepsOfOnePercent)
{
    // Clipping keeps whole percents of a segment's length. From (5, 5) to (5, 20) is 330 pixels
    // upward and the plot's top is 110 away, so 33 percent fit: 108.9 pixels, which ends at 31
    // instead of 30. The sideways pixel is added to an upright line as well, hence 199 and 201.
    struct cCase
    {
        double x1, y1, x2, y2;
        std::vector<POINT> ends;
    };
    // (5, 5) is pixel (200, 140); ends are widened by 1 pixel to the sides.
    const cCase cases[] = {
        {5, 5, 7, 5, {{199, 140}, {261, 140}}},
        {5, 5, 15, 5, {{199, 140}, {351, 140}}},  // 50 % of the way lands on the right edge
        {-5, 5, 5, 5, {{49, 140}, {201, 140}}},
        {5, 5, 5, 20, {{199, 140}, {201, 31}}},   // upward: 330 pixels long, 33 % inside
        {12, 5, 15, 5, {}},                      // wholly outside
        {5, 5, std::numeric_limits<double>::quiet_NaN(), 5, {}},
        {5, 5, 1e300, 5, {}},
    };
    // A target that is not a number, or is as far off as 1e300, draws no line at all, although the
    // segment starts inside the plot.
    for (const cCase& c : cases)
    {
        dc.ClearRecords();
        graph.DrawSegment(4, c.x1, c.y1, c.x2, c.y2);
        std::vector<POINT> ends = LineEnds();
        EXPECT_EQ(ends.size(), c.ends.size()) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        // Bounded by both sizes, so a wrong number of ends is reported above without reading past
        // either list.
        for (size_t i = 0; i < ends.size() && i < c.ends.size(); ++i)
            EXPECT_EQ(ends[i], c.ends[i]) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " end " << i;
    }
    graph.DrawSegment(-12, 1, 1, 2, 2);
    EXPECT_EQ(Of(cDrawRecord::eLine).back().pen.GetColour(), RGB(255, 0, 255)) << "-12 is palette entry 4";
}

TEST_F(GraphControlTest, EachMarkerShapeDrawsItsPrimitives)
{
    struct cCase
    {
        int shape;
        cDrawRecord::eKind kind;
        size_t count;
        bool filled;
    };
    // Shapes 0 to 2 are made of strokes. Shapes 7 to 10 repeat the outlines of 3 to 6 with the
    // inside filled.
    const cCase cases[] = {
        {0, cDrawRecord::eLine, 2, false},      {1, cDrawRecord::eLine, 2, false},
        {2, cDrawRecord::eLine, 3, false},      {3, cDrawRecord::eEllipse, 1, false},
        {4, cDrawRecord::ePolygon, 1, false},   {5, cDrawRecord::ePolygon, 1, false},
        {6, cDrawRecord::eRectangle, 1, false}, {7, cDrawRecord::eEllipse, 1, true},
        {8, cDrawRecord::ePolygon, 1, true},    {9, cDrawRecord::ePolygon, 1, true},
        {10, cDrawRecord::eRectangle, 1, true},
    };
    for (const cCase& c : cases)
    {
        dc.ClearRecords();
        graph.DrawMarker(2, 5, 5, c.shape, 3);
        ASSERT_EQ(dc.GetRecords().size(), c.count) << "shape " << c.shape;
        for (const cDrawRecord& record : dc.GetRecords())
        {
            EXPECT_EQ(record.kind, c.kind) << "shape " << c.shape;
            EXPECT_EQ(record.pen.GetColour(), RGB(0, 255, 0));
            // A line has no inside, so the brush matters only for the closed shapes.
            if (c.kind != cDrawRecord::eLine)
            {
                EXPECT_EQ(record.brush.IsHollow(), !c.filled) << "shape " << c.shape;
            }
        }
    }
    dc.ClearRecords();
    graph.DrawMarker(2, 5, 5, 4, 3);
    // Size 3 around (200, 140): the base lies a third of the size below the centre, at 141, and
    // the tip the full 3 pixels above it.
    EXPECT_EQ(dc.GetRecords()[0].points, (std::vector<POINT>{{197, 141}, {203, 141}, {200, 137}}));
    dc.ClearRecords();
    graph.DrawMarker(2, 5, 5, 5, 3);
    EXPECT_EQ(dc.GetRecords()[0].points, (std::vector<POINT>{{197, 140}, {200, 143}, {203, 140}, {200, 137}}));
    dc.ClearRecords();
    graph.DrawMarker(2, 5, 5, 1, 3);
    // The diagonals go 2 pixels each way, since 3 times the cosine of 45 degrees is 2.1, so the
    // arms are about as long as the size.
    EXPECT_EQ(LineEnds(), (std::vector<POINT>{{198, 138}, {202, 142}, {198, 142}, {202, 138}}));
    dc.ClearRecords();
    graph.DrawMarker(2, 5, 5, 2, 4);
    // Three strokes 60 degrees apart: at size 4 the slanted ones reach 4 * 0.5 = 2 across and 4 *
    // 0.87 = 3.5, cut to 3, up and down.
    EXPECT_EQ(LineEnds(), (std::vector<POINT>{{196, 140}, {204, 140}, {198, 143}, {202, 137}, {198, 137}, {202, 143}}));
}

TEST_F(GraphControlTest, MarkersFindTheirColourAndSkipWhatMapsNowhere)
{
    struct cCase
    {
        int colour;
        COLORREF rgb;
    };
    // Colour numbers wrap round at 16: 18 is entry 2, the green of the shape test, and -5 is entry
    // 11, black like 11 itself.
    const cCase colours[] = {
        {11, RGB(0, 0, 0)}, {-1, RGB(160, 160, 160)}, {18, RGB(0, 255, 0)}, {-4, RGB(0, 128, 0)}, {-5, RGB(0, 0, 0)},
    };
    for (const cCase& c : colours)
    {
        dc.ClearRecords();
        // Shape 10 is a filled square, so its brush shows the colour.
        graph.DrawMarker(c.colour, 5, 5, 10, 3);
        ASSERT_EQ(dc.GetRecords().size(), 1u);
        EXPECT_EQ(dc.GetRecords()[0].brush.GetColour(), c.rgb) << c.colour;
    }
    dc.ClearRecords();
    graph.DrawMarker(0, 10.5, 5, 6, 3); // beyond the right edge
    graph.DrawMarker(0, 5, std::numeric_limits<double>::infinity(), 6, 3);
    graph.DrawMarker(0, 5, 5, 11, 3); // no such shape
    // SetWindow takes this window because it compares only the y range, so the drawing calls
    // themselves have to cope with an x range of zero.
    graph.SetWindow(3, 0, 3, 10);    // no x range
    graph.DrawMarker(0, 0, 5, 6, 3);
    graph.DrawSegment(0, 0, 5, 0, 6);
    EXPECT_TRUE(dc.GetRecords().empty());
    graph.SetWindow(0, 0, 10, 10);
    // The centre decides, and the edge counts as inside: (10, 0) is pixel (350, 250), the bottom
    // right corner, though half the marker hangs over.
    graph.DrawMarker(0, 10, 0, 6, 3);
    EXPECT_EQ(dc.GetRecords().size(), 1u) << "the plot's corner is inside";
}

TEST_F(GraphControlTest, TextIsAlignedAlongItsTurnedBaseline)
{
    // Alignment shifts the origin back along the text's own directions. Centred and level, it
    // moves by half of 24 and half of 10, to (88, 95). At 90 degrees the text runs upward, so the
    // width moves the origin down: 12 pixels when centred, 24 when aligned at its end.
    struct cCase
    {
        int horizontal;
        int vertical;
        double angle;
        POINT origin;
    };
    // "abcd" in the recording's 10-pixel font: 24 by 10 pixels.
    const cCase cases[] = {
        {cGraphControl::kAlignStart, cGraphControl::kAlignStart, 0, {100, 100}},
        {cGraphControl::kAlignCentre, cGraphControl::kAlignCentre, 0, {88, 95}},
        {cGraphControl::kAlignEnd, cGraphControl::kAlignEnd, 0, {76, 90}},
        {cGraphControl::kAlignCentre, cGraphControl::kAlignCentre, 90, {95, 112}},
        {cGraphControl::kAlignEnd, cGraphControl::kAlignStart, 90, {100, 124}},
    };
    graph.DrawAxes(); // sets the label font
    for (const cCase& c : cases)
    {
        // Also drops the labels that DrawAxes wrote, so exactly one text is left to find.
        dc.ClearRecords();
        graph.SetTextAlignment(c.horizontal, c.vertical);
        graph.DrawText(100, 100, c.angle, "abcd");
        const std::vector<cDrawRecord> texts = Of(cDrawRecord::eText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].points[0], c.origin) << c.horizontal << "/" << c.vertical << " at " << c.angle;
    }
}
