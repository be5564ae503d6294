// cGraphControl: a two-dimensional plot drawn onto a device context given
// for each paint: background, dotted grid, a framed plot area with numbered
// axis ticks, and markers and straight segments placed in graph
// coordinates. It keeps no list of what it drew; its owner (the keyframe
// track view) redraws everything on every paint:
//
//     SetRect(client); BeginDraw(dc); SetWindow(...); DrawGrid();
//     DrawFrame(RGB(255, 0, 0), 1); DrawAxes(); DrawMarker(...) ...; EndDraw(dc);
//
// Between BeginDraw and EndDraw the drawing goes to an off-screen bitmap
// that EndDraw copies to the window, so repainting does not flicker.
//
// A graph point maps linearly onto the plot rectangle with 0 at its left and
// bottom edges: px = left + width * x / (x max - x min), py = bottom -
// height * y / (y max - y min); callers pass coordinates relative to the
// window's minimum. A point that maps nowhere (an empty range or plot, a
// non-finite value, a pixel beyond the int range) draws nothing.
#pragma once

#include "Platform/Framework/DC.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <memory>

class cGraphControl
{
public:
    static constexpr int kPaletteSize = 16;
    // Text alignments of DrawText.
    enum : int
    {
        kAlignStart = 0, // left or top
        kAlignCentre = 1,
        kAlignEnd = 2, // right or bottom
    };

    cGraphControl();
    ~cGraphControl();
    cGraphControl(const cGraphControl&) = delete;
    cGraphControl& operator=(const cGraphControl&) = delete;

    // Refused (false, nothing changes) unless y max > y min.
    bool SetWindow(double xMin, double yMin, double xMax, double yMax);
    // The part of the client rectangle used, as fractions of its width and height.
    void SetPlotFractions(double left, double top, double right, double bottom);
    // Lays the plot out in the client rectangle.
    void SetRect(const RECT& client);

    // The drawing calls below draw only between these two.
    void BeginDraw(CDC* dc);
    void EndDraw(CDC* dc);

    void DrawGrid();
    // An outline 5 pixels inside the outer rectangle.
    void DrawFrame(COLORREF colour, int width);
    void DrawAxes();
    // Palette colour `colour` (modulo 16; entry 11 is the custom marker colour),
    // shape 0 to 10, half-size `size` in pixels.
    void DrawMarker(int colour, double x, double y, int shape, int size);
    // Clipped to the plot in steps of 1 % of the segment.
    void DrawSegment(int colour, double x1, double y1, double x2, double y2);
    // Text aligned as set by SetTextAlignment with respect to (x, y) along a baseline turned by `angle` degrees.
    void DrawText(int x, int y, double angle, const CString& text);
    // Formats 0 to 5 and above: the number of decimals of the tick labels, trimmed.
    static void FormatNumber(int format, CString& text, double value);

    void DrawTitle(const CString& text, bool atBottom);
    void DrawXAxisName(const CString& text, bool atBottom);
    void DrawYAxisName(const CString& text, bool atRight);
    void DrawLegendBox(int entries);
    void DrawLegendEntry(COLORREF colour, int index, const CString& text);
    // Draws for a printer: sizes grow by the print scale, no off-screen bitmap.
    void BeginPrint(CDC* dc, const RECT& rect);

    const RECT& GetOuterRect() const { return m_Outer; }
    const RECT& GetPlotRect() const { return m_Plot; }
    void SetTextAlignment(int horizontal, int vertical);
    void SetLegendRoom(bool room) { m_LegendRoom = room; }
    void SetDoubleBuffered(bool doubleBuffered) { m_DoubleBuffered = doubleBuffered; }

private:
    // The pixel of a graph point; false when it maps nowhere.
    bool Map(double x, double y, double& px, double& py) const;
    bool IsInPlot(double px, double py) const;
    int Scaled(int size) const { return m_Printing ? size * m_PrintScale : size; }
    // The font of the next text: height -(basis x factor), never smaller than 10 pixels.
    void SetFont(double factor, int weight, int escapement);
    void DrawMarkerShape(int px, int py, int shape, int size);
    // The numbered ticks along one edge of the plot: `count` of them from
    // `origin` over `extent`, going outward by parts of the margin beside it
    // (labels, long ticks of labelled positions, short ticks).
    struct cTickAxis
    {
        int count;
        int format;
        double first;
        double last;
        POINT origin;
        POINT extent;
        POINT outward;
        int margin;
        int labelDivisor;
        int longDivisor;
        int shortDivisor;
    };

    void DrawXTicks();
    void DrawYTicks();
    void DrawTicks(const cTickAxis& axis);

    bool m_DoubleBuffered = true;
    bool m_Printing = false;
    int m_PrintScale;
    COLORREF m_Palette[kPaletteSize];
    double m_UnitsPerPixelX = 0.0;
    double m_UnitsPerPixelY = 0.0;
    double m_XMin;
    double m_YMin;
    double m_XMax;
    double m_YMax;
    double m_Fractions[4];
    LOGFONT m_Font;
    COLORREF m_Background;
    COLORREF m_GridColour;
    COLORREF m_BoxColour;
    COLORREF m_LabelColour;
    COLORREF m_TitleColour;
    COLORREF m_MarkerColour;
    int m_TextBasis = 0;
    int m_HAlign = kAlignStart;
    int m_VAlign = kAlignStart;
    int m_XFormat = 0;
    int m_YFormat = 0;
    bool m_LegendRoom = false;
    int m_LeftMargin = 0;
    int m_TopMargin = 0;
    int m_RightMargin = 0;
    int m_BottomMargin = 0;
    RECT m_Outer;
    RECT m_Client;
    CDC* m_DC = nullptr;
    // The context drawn into: the memory context while double-buffering, else m_DC.
    CDC* m_Target = nullptr;
    RECT m_ClipBox;
    std::unique_ptr<CDC> m_Memory;
    CBitmap m_Bitmap;
    CBitmap* m_PreviousBitmap = nullptr;
    RECT m_Plot;
    int m_PlotWidth = 0;
    int m_PlotHeight = 0;
    int m_XTicks;
    int m_YTicks;
    int m_XDivisions;
    int m_YDivisions;
};
