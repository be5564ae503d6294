/*
 * Turns graph coordinates into pixels and draws grid, axes, markers, segments, titles and legend
 * through one shared target context. SetRect comes first, because it derives the margins and plot
 * rectangle that everything else measures from, and BeginDraw paints the client rectangle it
 * stores. BeginDraw then picks the target, a memory bitmap or the given context itself, and
 * EndDraw copies the bitmap if there is one and clears the target. Text passes through shared font
 * and alignment state: SetFont and SetTextAlignment fill it, and DrawText reads it. For a printer,
 * BeginPrint goes before BeginDraw.
 */
#include "Editor/Windows/GraphControl.h"

#include "Common/System/DecimalNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr COLORREF kPalette[cGraphControl::kPaletteSize] = {
    RGB(0, 0, 0),       RGB(255, 0, 0),     RGB(0, 255, 0),   RGB(0, 0, 255),
    RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(128, 128, 128), RGB(128, 128, 0),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(255, 255, 0), RGB(128, 0, 0),
    RGB(0, 128, 0),     RGB(0, 0, 128),     RGB(192, 192, 192), RGB(160, 160, 160),
};
// The palette entry markers draw in the custom marker colour instead.
constexpr int kCustomMarkerEntry = 11;
constexpr int kDefaultPrintScale = 8;
constexpr double kDefaultWindowMax = 30.0;
constexpr int kDefaultXTicks = 20;
constexpr int kDefaultYTicks = 50;
constexpr int kDefaultDivisions = 10;
// Every tenth of a tick count carries a label.
constexpr int kLabelsPerAxis = 10;
// The frame sits this far inside the outer rectangle.
constexpr int kFrameInset = 5;
constexpr int kMinTextHeight = 10;
constexpr int kLabelWeight = 500;
constexpr int kTitleWeight = 700;
// Font heights as shares of the shorter plot side: 440 pixels give 17 for labels, 22 for axis
// names and 29 for titles, after truncation.
constexpr double kLabelFontFactor = 0.04;
constexpr double kAxisNameFontFactor = 0.05;
constexpr double kTitleFontFactor = 1.0 / 15.0;
// The face asked for; the platform's sans-serif stands in where it is missing.
constexpr const char* kFontFace = "Ariel";
constexpr COLORREF kLegendShadow = RGB(127, 127, 127);
constexpr int kLegendShadowOffset = 3;
// |v| above this is written with 12 significant digits; below the other, "0".
constexpr double kWholeNumberLimit = 0.99999;
constexpr double kZeroLimit = 1e-10;
constexpr int kMaxDecimals = 5;
constexpr int kSegmentSteps = 100;

// Cuts toward zero. Converting a double beyond the int range is undefined in C++, which is why
// SetRect and Map test their pixels with FitsInt first.
int ToInt(double value) { return static_cast<int>(value); }

bool FitsInt(double value) { return std::isfinite(value) && value > INT_MIN && value < INT_MAX; }

// Any index, negative ones included, falls on an entry.
int PaletteIndex(int colour)
{
    // In C++ the remainder takes the sign of the dividend, so one % is not enough: -1 % 16 is -1,
    // adding 16 gives 15, and the second % keeps 15. Index 18 becomes 18 + 16 reduced... that is
    // 2.
    constexpr int kSize = cGraphControl::kPaletteSize;
    return (colour % kSize + kSize) % kSize;
}

// Removes just the run of `ch` at the end, so "0.250" without its zeros is "0.25"; the empty test
// stops the loop when the text holds nothing else.
void TrimTrailing(CString& text, char ch)
{
    while (!text.IsEmpty() && text[text.GetLength() - 1] == ch)
        text.Delete(text.GetLength() - 1);
}
} // namespace

cGraphControl::cGraphControl()
    : m_PrintScale(kDefaultPrintScale), m_XMin(0.0), m_YMin(0.0), m_XMax(kDefaultWindowMax),
      m_YMax(kDefaultWindowMax), m_Fractions{0.0, 0.0, 1.0, 1.0}, m_Background(RGB(255, 255, 255)),
      m_GridColour(RGB(185, 185, 185)), m_BoxColour(RGB(185, 185, 185)), m_LabelColour(RGB(0, 0, 0)),
      m_TitleColour(RGB(255, 0, 0)), m_MarkerColour(RGB(0, 0, 0)), m_XTicks(kDefaultXTicks),
      m_YTicks(kDefaultYTicks), m_XDivisions(kDefaultDivisions), m_YDivisions(kDefaultDivisions)
{
    std::copy(std::begin(kPalette), std::end(kPalette), m_Palette);
    m_Font.lfQuality = PROOF_QUALITY;
    std::strncpy(m_Font.lfFaceName, kFontFace, sizeof(m_Font.lfFaceName) - 1);
}

cGraphControl::~cGraphControl() = default;

bool cGraphControl::SetWindow(double xMin, double yMin, double xMax, double yMax)
{
    // Written as a negation so that a NaN limit is refused too. The x range is not tested here; an
    // empty one is caught later by Map.
    if (!(yMax > yMin))
        return false;
    m_XMin = xMin;
    m_YMin = yMin;
    m_XMax = xMax;
    m_YMax = yMax;
    return true;
}

// Takes effect at the next SetRect, which is where the fractions are read. The initial 0, 0, 1, 1
// use the whole client rectangle.
void cGraphControl::SetPlotFractions(double left, double top, double right, double bottom)
{
    m_Fractions[0] = left;
    m_Fractions[1] = top;
    m_Fractions[2] = right;
    m_Fractions[3] = bottom;
}

void cGraphControl::SetRect(const RECT& client)
{
    m_Client = client;
    // Widened to double before subtracting, so that extreme coordinates cannot overflow an int.
    const double width = double(client.right) - client.left;
    const double height = double(client.bottom) - client.top;
    // Fractions outside the int range give an empty plot rather than a wild one.
    const double outer[4] = {client.left + width * m_Fractions[0], client.top + height * m_Fractions[1],
                             client.right - width * (1.0 - m_Fractions[2]),
                             client.bottom - height * (1.0 - m_Fractions[3])};
    if (!std::all_of(std::begin(outer), std::end(outer), FitsInt))
        m_Outer = {};
    else
        m_Outer = {ToInt(outer[0]), ToInt(outer[1]), ToInt(outer[2]), ToInt(outer[3])};
    // Margins are integer shares of the outer size. An outer rectangle of 800 x 600 at the origin
    // gets 100 left and right, 60 above and 100 below, so the plot is (100, 60) to (700, 500), 600
    // x 440. With legend room the right margin grows to 150 and the plot ends at 650.
    const int w = m_Outer.right - m_Outer.left;
    const int h = m_Outer.bottom - m_Outer.top;
    m_LeftMargin = w / 8;
    m_RightMargin = m_LegendRoom ? w / 8 * 3 / 2 : w / 8;
    m_TopMargin = h / 10;
    m_BottomMargin = h / 6;
    m_Plot = {m_Outer.left + m_LeftMargin, m_Outer.top + m_TopMargin, m_Outer.right - m_RightMargin,
              m_Outer.bottom - m_BottomMargin};
    m_PlotWidth = m_Plot.right - m_Plot.left;
    m_PlotHeight = m_Plot.bottom - m_Plot.top;
    m_UnitsPerPixelX = (m_XMax - m_XMin) / m_PlotWidth;
    m_UnitsPerPixelY = (m_YMax - m_YMin) / m_PlotHeight;
    // The shorter side sets the text size, so a long, flat plot does not get letters too tall for
    // it.
    m_TextBasis = std::min(m_PlotHeight, m_PlotWidth);
}

// Chooses the target for all drawing calls up to EndDraw. The target starts as `dc` and changes
// only once both memory context and bitmap exist, so a failed creation falls back to drawing
// directly.
void cGraphControl::BeginDraw(CDC* dc)
{
    m_DC = dc;
    m_Target = dc;
    if (!m_Printing && m_DoubleBuffered)
    {
        dc->GetClipBox(&m_ClipBox);
        auto memory = std::make_unique<CDC>();
        if (memory->CreateCompatibleDC(dc) &&
            m_Bitmap.CreateCompatibleBitmap(dc, m_ClipBox.right - m_ClipBox.left, m_ClipBox.bottom - m_ClipBox.top))
        {
            m_PreviousBitmap = memory->SelectObject(&m_Bitmap);
            // Puts the clip box corner on the bitmap's first pixel, so drawing code uses the same
            // client coordinates for either target: with a clip box starting at x = 40, x = 40
            // lands in column 0. EndDraw's copy relies on this when it passes the clip corner as
            // source position.
            memory->SetWindowOrg(m_ClipBox.left, m_ClipBox.top);
            m_Memory = std::move(memory);
            m_Target = m_Memory.get();
        }
    }
    // The background, outlined with the context's current pen.
    CBrush background(m_Background);
    CBrush* previous = m_Target->SelectObject(&background);
    m_Target->Rectangle(&m_Client);
    // The brush is a local, so it has to leave the context before it is destroyed at the end of
    // the scope.
    m_Target->SelectObject(previous);
}

void cGraphControl::EndDraw(CDC* dc)
{
    // No memory context means the drawing already went to `dc`. This is also the path that ends
    // print mode, as BeginDraw makes no bitmap while printing.
    if (!m_Memory)
    {
        m_Printing = false;
        m_Target = nullptr;
        return;
    }
    dc->BitBlt(m_ClipBox.left, m_ClipBox.top, m_ClipBox.right - m_ClipBox.left, m_ClipBox.bottom - m_ClipBox.top,
               m_Memory.get(), m_ClipBox.left, m_ClipBox.top, SRCCOPY);
    // The old bitmap goes back in first, because GDI does not delete a bitmap that is still
    // selected into a context.
    m_Memory->SelectObject(m_PreviousBitmap);
    m_Bitmap.DeleteObject();
    m_Memory.reset();
    m_Target = nullptr;
}

void cGraphControl::DrawGrid()
{
    if (!m_Target)
        return;
    CPen pen(PS_DOT, 1, m_GridColour);
    CPen* previous = m_Target->SelectObject(&pen);
    // Inner lines only, since the plot's own outline marks the edges: 10 divisions give 9 lines.
    // Multiplying before dividing spreads the rounding: at width 605 the third line is at 181,
    // where three steps of 60 would give 180.
    for (int i = 1; i < m_XDivisions; ++i)
    {
        const int x = m_Plot.left + m_PlotWidth * i / m_XDivisions;
        m_Target->MoveTo(x, m_Plot.top + 1);
        m_Target->LineTo(x, m_Plot.bottom - 1);
    }
    for (int i = 1; i < m_YDivisions; ++i)
    {
        const int y = m_Plot.top + m_PlotHeight * i / m_YDivisions;
        m_Target->MoveTo(m_Plot.left + 1, y);
        m_Target->LineTo(m_Plot.right - 1, y);
    }
    m_Target->SelectObject(previous);
}

void cGraphControl::DrawFrame(COLORREF colour, int width)
{
    if (!m_Target)
        return;
    CPen pen(PS_SOLID, width, colour);
    CBrush hollow;
    CPen* previousPen = m_Target->SelectObject(&pen);
    CBrush* previousBrush = m_Target->SelectObject(&hollow);
    const int inset = Scaled(kFrameInset);
    m_Target->Rectangle(m_Outer.left + inset, m_Outer.top + inset, m_Outer.right - inset, m_Outer.bottom - inset);
    m_Target->SelectObject(previousBrush);
    m_Target->SelectObject(previousPen);
}

void cGraphControl::DrawAxes()
{
    if (!m_Target)
        return;
    m_Target->SetBkMode(TRANSPARENT);
    CPen pen(PS_SOLID, 1, m_BoxColour);
    CBrush hollow;
    CPen* previousPen = m_Target->SelectObject(&pen);
    CBrush* previousBrush = m_Target->SelectObject(&hollow);
    m_Target->Rectangle(&m_Plot);
    // Font and colour are set once for both tick runs; each run sets its own alignment before its
    // labels.
    SetFont(kLabelFontFactor, kLabelWeight, 0);
    m_Target->SetTextColor(m_LabelColour);
    DrawXTicks();
    DrawYTicks();
    m_Target->SelectObject(previousBrush);
    m_Target->SelectObject(previousPen);
}

void cGraphControl::DrawXTicks()
{
    // Labels hang centred below their tick. The last three numbers divide the bottom margin: at
    // 100 pixels, labels start 20 out, long ticks reach 14 and short ones 7.
    SetTextAlignment(kAlignCentre, kAlignStart);
    DrawTicks({m_XTicks, m_XFormat, m_XMin, m_XMax, {m_Plot.left, m_Plot.bottom}, {m_PlotWidth, 0}, {0, 1},
               m_BottomMargin, 5, 7, 14});
}

void cGraphControl::DrawYTicks()
{
    // Labels end left of their tick, centred on its height. The run goes from the top down, hence
    // y max as first value and y min as last.
    SetTextAlignment(kAlignEnd, kAlignCentre);
    DrawTicks({m_YTicks, m_YFormat, m_YMax, m_YMin, {m_Plot.left, m_Plot.top}, {0, m_PlotHeight}, {-1, 0},
               m_LeftMargin, 6, 10, 20});
}

// Walks from the axis origin to its far end, placing position and value by the same fraction c /
// count. With 20 ticks over a 600 pixel plot starting at 100 and a window of 0 to 30, tick 4 is at
// pixel 220 and reads 6. The caller has already checked the target and set font, colour and
// alignment.
void cGraphControl::DrawTicks(const cTickAxis& axis)
{
    // The count must be at least 10, or the step is 0 and the remainder below divides by zero. The
    // initial 20 and 50 give steps 2 and 5, so 11 labels each, both ends included.
    const int step = axis.count / kLabelsPerAxis;
    for (int c = 0; c <= axis.count; ++c)
    {
        const POINT at = {axis.origin.x + c * axis.extent.x / axis.count,
                          axis.origin.y + c * axis.extent.y / axis.count};
        const auto outward = [&](int divisor) {
            const int distance = axis.margin / divisor;
            return POINT{at.x + axis.outward.x * distance, at.y + axis.outward.y * distance};
        };
        const bool labelled = c % step == 0;
        if (labelled)
        {
            CString text;
            FormatNumber(axis.format, text, axis.first + c * (axis.last - axis.first) / axis.count);
            const POINT label = outward(axis.labelDivisor);
            DrawText(label.x, label.y, 0.0, text);
        }
        // The corner ticks are not drawn, their labels are.
        if (c < 1 || c >= axis.count)
            continue;
        const POINT end = outward(labelled ? axis.longDivisor : axis.shortDivisor);
        m_Target->MoveTo(at.x, at.y);
        m_Target->LineTo(end.x, end.y);
    }
}

void cGraphControl::FormatNumber(int format, CString& text, double value)
{
    const int decimals = std::clamp(format, 0, kMaxDecimals);
    text.Format("%.*f", decimals, value);
    // Without decimals there are no zeros to trim, and trimming would harm: 0.3 is written "0"
    // here and would end up empty.
    if (decimals == 0)
        return;
    if (std::fabs(value) > kWholeNumberLimit)
    {
        // Reading back the rounded text and writing it with %g drops the trailing zeros but keeps
        // those of the whole part: 12.5 with three decimals goes from "12.500" to "12.5", and 10
        // from "10.000" to "10".
        text.Format("%.12g", ReadDecimalDouble(text));
        TrimTrailing(text, '.');
    }
    else if (std::fabs(value) < kZeroLimit)
        text = "0";
    else
        TrimTrailing(text, '0');
}

void cGraphControl::SetTextAlignment(int horizontal, int vertical)
{
    m_HAlign = horizontal;
    m_VAlign = vertical;
}

void cGraphControl::SetFont(double factor, int weight, int escapement)
{
    // A negative lfHeight asks GDI for character height rather than cell height, so the minimum of
    // two negatives is the larger font: a basis of 200 gives -8 for labels, which becomes -10.
    // Escapement is in tenths of a degree.
    m_Font.lfHeight = std::min(-ToInt(m_TextBasis * factor), -kMinTextHeight);
    m_Font.lfWeight = weight;
    m_Font.lfEscapement = escapement;
}

// Shifts the start point so that the text's own box is aligned on (x, y). `angle` only steers this
// shift; the turning of the letters comes from the escapement in the shared font, so the two must
// agree. A text of 60 x 20 centred at 90 degrees starts 10 pixels left of and 30 below the point,
// then runs upward.
void cGraphControl::DrawText(int x, int y, double angle, const CString& text)
{
    if (!m_Target)
        return;
    CFont font;
    font.CreateFontIndirect(&m_Font);
    CFont* previous = m_Target->SelectObject(&font);
    // Measured with the new font selected, because the shift depends on its size.
    const SIZE extent = m_Target->GetTextExtent(text);
    const double a = angle * std::numbers::pi / 180.0;
    double dx = 0.0;
    double dy = 0.0;
    if (m_HAlign == kAlignCentre || m_HAlign == kAlignEnd)
    {
        const double share = m_HAlign == kAlignCentre ? 0.5 : 1.0;
        dx -= std::cos(a) * extent.cx * share;
        dy += std::sin(a) * extent.cx * share;
    }
    if (m_VAlign == kAlignCentre || m_VAlign == kAlignEnd)
    {
        const double share = m_VAlign == kAlignCentre ? 0.5 : 1.0;
        dx -= std::sin(a) * extent.cy * share;
        dy -= std::cos(a) * extent.cy * share;
    }
    // The shift already holds the alignment, so the context must place text by its top left
    // corner; its former setting is put back afterwards.
    const UINT align = m_Target->SetTextAlign(TA_LEFT | TA_TOP);
    m_Target->TextOut(x + ToInt(dx), y + ToInt(dy), text);
    m_Target->SetTextAlign(align);
    m_Target->SelectObject(previous);
}

// The window minimum is not subtracted here. With a plot from (100, 60) to (700, 500) and both
// ranges 30, the point (15, 15) falls on pixel (400, 280); y is taken from the bottom since pixel
// rows count downward. The outputs may be written even when the result is false, so callers must
// test it.
bool cGraphControl::Map(double x, double y, double& px, double& py) const
{
    const double xRange = m_XMax - m_XMin;
    const double yRange = m_YMax - m_YMin;
    if (xRange == 0.0 || yRange == 0.0 || m_PlotWidth <= 0 || m_PlotHeight <= 0)
        return false;
    px = m_Plot.left + m_PlotWidth * x / xRange;
    py = m_Plot.bottom - m_PlotHeight * y / yRange;
    return FitsInt(px) && FitsInt(py);
}

// All four edges count as inside. The coordinates must have passed Map, which keeps the conversion
// to int in range.
bool cGraphControl::IsInPlot(double px, double py) const
{
    const int x = ToInt(px);
    const int y = ToInt(py);
    return x >= m_Plot.left && x <= m_Plot.right && y >= m_Plot.top && y <= m_Plot.bottom;
}

void cGraphControl::DrawMarker(int colour, double x, double y, int shape, int size)
{
    if (!m_Target)
        return;
    double px = 0.0;
    double py = 0.0;
    // Only the centre is tested, so a marker near an edge can reach past the plot. Map runs first,
    // as IsInPlot needs its pixels.
    if (!Map(x, y, px, py) || !IsInPlot(px, py))
        return;
    const int index = PaletteIndex(colour);
    // The index is already reduced, so colour 27 also means entry 11 and takes the marker colour.
    // DrawSegment uses the palette entry itself.
    const COLORREF rgb = index == kCustomMarkerEntry ? m_MarkerColour : m_Palette[index];
    CPen pen(PS_SOLID, 1, rgb);
    // Shapes 7 to 10 are the filled forms of 3 to 6.
    CBrush fill = shape >= 7 ? CBrush(rgb) : CBrush();
    CPen* previousPen = m_Target->SelectObject(&pen);
    CBrush* previousBrush = m_Target->SelectObject(&fill);
    DrawMarkerShape(ToInt(px), ToInt(py), shape, Scaled(size));
    m_Target->SelectObject(previousBrush);
    m_Target->SelectObject(previousPen);
}

// Draws one shape around (px, py) with the pen and brush that DrawMarker selected; the paired
// cases share an outline, and the brush makes the difference. Numbers outside 0 to 10 draw
// nothing.
void cGraphControl::DrawMarkerShape(int px, int py, int shape, int s)
{
    const auto line = [this](int x1, int y1, int x2, int y2) {
        m_Target->MoveTo(x1, y1);
        m_Target->LineTo(x2, y2);
    };
    const double root3 = std::numbers::sqrt3;
    switch (shape)
    {
    case 0:
        line(px - s, py, px + s, py);
        line(px, py - s, px, py + s);
        break;
    case 1: {
        // Shortens the diagonals so that each arm is about `s` long: 10 gives 7 in both
        // directions.
        const int h = ToInt(s * std::numbers::sqrt2 / 2.0);
        line(px - h, py - h, px + h, py + h);
        line(px - h, py + h, px + h, py - h);
        break;
    }
    case 2: {
        // Three strokes 60 degrees apart: for s = 10 the slanted ones end 5 across and 8 up or
        // down, again about 10 from the centre.
        const int half = s / 2;
        const int high = ToInt(s * root3 / 2.0);
        line(px - s, py, px + s, py);
        line(px - half, py + high, px + half, py - high);
        line(px - half, py - high, px + half, py + high);
        break;
    }
    case 3:
    case 7: m_Target->Ellipse(px - s, py - s, px + s, py + s); break;
    case 4:
    case 8: {
        // An equilateral triangle whose centre of gravity is the point: with s = 10 the base is 20
        // wide and 5 below, the tip 11 above.
        const POINT corners[] = {{px - s, py + ToInt(s * root3 / 3.0)},
                                 {px + s, py + ToInt(s * root3 / 3.0)},
                                 {px, py - ToInt(2.0 * s * root3 / 3.0)}};
        m_Target->Polygon(corners, 3);
        break;
    }
    case 5:
    case 9: {
        const POINT corners[] = {{px - s, py}, {px, py + s}, {px + s, py}, {px, py - s}};
        m_Target->Polygon(corners, 4);
        break;
    }
    case 6:
    case 10: m_Target->Rectangle(px - s, py - s, px + s, py + s); break;
    default: break;
    }
}

void cGraphControl::DrawSegment(int colour, double x1, double y1, double x2, double y2)
{
    if (!m_Target)
        return;
    double ax = 0.0;
    double ay = 0.0;
    double bx = 0.0;
    double by = 0.0;
    if (!Map(x1, y1, ax, ay) || !Map(x2, y2, bx, by))
        return;
    // Each end outside the plot moves toward the other end, 1 % of the segment at a time.
    const auto pullIn = [this](double& x, double& y, double otherX, double otherY) {
        // Each step is computed from the original end, so rounding does not add up. From x = 0
        // toward 200 with the plot starting at 100, the loop stops at k = 50, on x = 100. At k = 0
        // the point sits on the other end, which bounds the loop.
        const double fromX = x;
        const double fromY = y;
        for (int k = kSegmentSteps; k >= 0 && !IsInPlot(x, y); --k)
        {
            x = otherX + (fromX - otherX) * k / kSegmentSteps;
            y = otherY + (fromY - otherY) * k / kSegmentSteps;
        }
    };
    pullIn(ax, ay, bx, by);
    pullIn(bx, by, ax, ay);
    // An end that met no inside point on its way has collapsed onto the other, outside end, and
    // the segment is dropped.
    if (!IsInPlot(ax, ay) || !IsInPlot(bx, by))
        return;
    // GDI leaves out the last pixel of a line, so a segment whose ends share one pixel would
    // vanish. Moving the start left and the end right by `e` turns 200 to 200 into 199 to 201.
    const int e = m_Printing ? m_PrintScale : 1;
    CPen pen(PS_SOLID, 1, m_Palette[PaletteIndex(colour)]);
    CPen* previous = m_Target->SelectObject(&pen);
    m_Target->MoveTo(ToInt(ax) - e, ToInt(ay));
    m_Target->LineTo(ToInt(bx) + e, ToInt(by));
    m_Target->SelectObject(previous);
}

void cGraphControl::DrawTitle(const CString& text, bool atBottom)
{
    if (!m_Target)
        return;
    SetFont(kTitleFontFactor, kTitleWeight, 0);
    SetTextAlignment(kAlignCentre, kAlignCentre);
    const int x = (m_Plot.left + m_Plot.right) / 2;
    const int y = atBottom ? m_Outer.bottom - m_BottomMargin / 3 : (m_Outer.top + m_Plot.top) / 2;
    m_Target->SetBkMode(TRANSPARENT);
    m_Target->SetTextColor(RGB(0, 0, 0));
    // The black copy one pixel lower goes first, so the coloured text on top leaves it showing as
    // a shadow.
    DrawText(x, y + 1, 0.0, text);
    m_Target->SetTextColor(m_TitleColour);
    DrawText(x, y, 0.0, text);
}

void cGraphControl::DrawXAxisName(const CString& text, bool atBottom)
{
    if (!m_Target)
        return;
    SetFont(kAxisNameFontFactor, kTitleWeight, 0);
    SetTextAlignment(kAlignCentre, kAlignCentre);
    m_Target->SetBkMode(TRANSPARENT);
    m_Target->SetTextColor(m_TitleColour);
    // The same spot as DrawTitle's for the same `atBottom`, so title and axis name need opposite
    // values to stay apart.
    const int y = atBottom ? m_Outer.bottom - m_BottomMargin / 3 : (m_Outer.top + m_Plot.top) / 2;
    DrawText((m_Plot.left + m_Plot.right) / 2, y, 0.0, text);
}

void cGraphControl::DrawYAxisName(const CString& text, bool atRight)
{
    if (!m_Target)
        return;
    // Read upward on the left, downward on the right.
    constexpr int kQuarterTurn = 900;
    SetFont(kAxisNameFontFactor, kTitleWeight, atRight ? -kQuarterTurn : kQuarterTurn);
    SetTextAlignment(kAlignCentre, kAlignCentre);
    m_Target->SetBkMode(TRANSPARENT);
    m_Target->SetTextColor(m_TitleColour);
    const int x = atRight ? m_Outer.right - m_RightMargin / 3 : m_Outer.left + m_LeftMargin / 3;
    // The angle in degrees has to match the escapement set above in tenths of a degree.
    DrawText(x, (m_Plot.top + m_Plot.bottom) / 2, atRight ? -90.0 : 90.0, text);
    // DrawText can be called directly and uses the font as it stands, so the turn must not stay
    // behind.
    m_Font.lfEscapement = 0;
}

void cGraphControl::DrawLegendBox(int entries)
{
    if (!m_Target)
        return;
    SetFont(kLabelFontFactor, kLabelWeight, 0);
    // lfHeight is negative, so this is the row height in pixels, at least 10. The box has one row
    // more than its entries, half above and half below them: three entries at 17 pixels make it 68
    // high. A negative count is treated as 0.
    const int entryHeight = -m_Font.lfHeight;
    const RECT box = {m_Plot.right + m_RightMargin / 8, m_Plot.top, m_Outer.right - m_RightMargin / 8,
                      m_Plot.top + (std::max(entries, 0) + 1) * entryHeight};
    CPen pen(PS_SOLID, 1, kLegendShadow);
    CBrush shadow(kLegendShadow);
    CBrush white(RGB(255, 255, 255));
    CPen* previousPen = m_Target->SelectObject(&pen);
    CBrush* previousBrush = m_Target->SelectObject(&shadow);
    m_Target->Rectangle(box.left + kLegendShadowOffset, box.top + kLegendShadowOffset,
                        box.right + kLegendShadowOffset, box.bottom + kLegendShadowOffset);
    m_Target->SelectObject(&white);
    m_Target->Rectangle(&box);
    m_Target->SelectObject(previousBrush);
    m_Target->SelectObject(previousPen);
}

// Goes after DrawLegendBox, whose white fill would cover it. Both derive the row height from the
// same font settings, which keeps the rows inside the box.
void cGraphControl::DrawLegendEntry(COLORREF colour, int index, const CString& text)
{
    if (!m_Target)
        return;
    SetFont(kLabelFontFactor, kLabelWeight, 0);
    const int entryHeight = -m_Font.lfHeight;
    const int left = m_Plot.right + m_RightMargin / 8 + entryHeight / 2;
    // The first half row is the box's padding, the last reaches the middle of the entry: with a
    // plot top of 60 and rows of 17, entry 0 is at 76 and entry 1 at 93.
    const int y = m_Plot.top + entryHeight / 2 + index * entryHeight + entryHeight / 2;
    CPen pen(PS_SOLID, 1, colour);
    CPen* previous = m_Target->SelectObject(&pen);
    m_Target->MoveTo(left, y);
    m_Target->LineTo(left + entryHeight, y);
    m_Target->SelectObject(previous);
    m_Target->SetBkMode(TRANSPARENT);
    m_Target->SetTextColor(colour);
    SetTextAlignment(kAlignStart, kAlignCentre);
    DrawText(left + entryHeight * 3 / 2, y, 0.0, text);
}

// Has to come before BeginDraw, which reads the print flag to decide against the bitmap; EndDraw
// clears the flag, so each printed drawing needs its own call.
void cGraphControl::BeginPrint(CDC* dc, const RECT& rect)
{
    m_Printing = true;
    const int resolution = dc->GetDeviceCaps(HORZRES) + dc->GetDeviceCaps(VERTRES);
    const int extent = std::abs(rect.bottom - rect.top) + std::abs(rect.right - rect.left);
    // A whole factor, the target's width plus height over the device's: 16000 over 1600 gives 10.
    // It is at least 1, so sizes never shrink to nothing, and a device reporting no resolution
    // avoids a division by zero.
    m_PrintScale = resolution > 0 ? std::max(extent / resolution, 1) : 1;
    SetRect(rect);
}
