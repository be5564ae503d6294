// One paint of the keyframe track view, 600 x 400 pixels: the plot's frame,
// grid and axes and 500 keys of four channels (a marker per channel and key,
// a segment to the previous key), through the graph control and its
// off-screen bitmap, against the same primitives drawn with wx directly.
// The graph control may take at most 1.5 times as long. Run under xvfb-run.
#include "Editor/Windows/GraphControl.h"

#include "Platform/Framework/DC.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WxNative.h"

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>


namespace
{
// Paints the same synthetic track two ways into an in-memory window: PaintThroughGraphControl
// makes its drawing calls between BeginDraw and EndDraw, while PaintWithWx issues matching wx
// calls into a bitmap of its own and blits it. Both read Track(), so keys and values agree.
// EnsureTrackGui() has to succeed before a benchmark creates its wx objects. A change to what one
// painter draws must be mirrored in the other, or the ratio no longer compares equal work.
constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kKeys = 500;
constexpr int kChannels = 4;
constexpr int kRange = 256;
// The colour kind's channel colours.
constexpr int kChannelColours[kChannels] = {1, 2, 3, 5};
constexpr COLORREF kPalette[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255),
                                 RGB(0, 255, 255)};

struct cTrack
{
    float values[kKeys][kChannels];
};

const cTrack& Track()
{
    static const cTrack track = [] {
        cTrack made{};
        // A linear congruential generator in unsigned arithmetic, which wraps by definition, so
        // the track is the same on each run. Values use the upper bits, as the low ones repeat
        // quickly, and are whole numbers from 0 to 255; the first is 220.
        unsigned seed = 12345;
        for (auto& key : made.values)
            for (float& value : key)
            {
                seed = seed * 1103515245u + 12345u;
                value = float((seed >> 16) % kRange);
            }
        return made;
    }();
    return track;
}

bool EnsureTrackGui()
{
    // StartGui runs once for both benchmarks, and its result is kept: after a failure each of them
    // skips without another try.
    static const bool running = StartGui();
    return running;
}

// The window the paint ends in.
struct cTarget
{
    cTarget() : bitmap(kWidth, kHeight), memory(bitmap) {}
    // Declared before memory, which selects it on construction and, being destroyed first, lets go
    // of it while it still exists.
    wxBitmap bitmap;
    wxMemoryDC memory;
};

void PaintThroughGraphControl(cGraphControl& graph, CDC& window)
{
    graph.SetRect({0, 0, kWidth, kHeight});
    graph.BeginDraw(&window);
    graph.SetWindow(0, 0, kKeys, kRange);
    graph.DrawGrid();
    graph.DrawFrame(RGB(255, 0, 0), 1);
    graph.DrawAxes();
    const cTrack& track = Track();
    for (int key = 0; key < kKeys; ++key)
        for (int c = 0; c < kChannels; ++c)
        {
            graph.DrawMarker(key == 7 ? 1 : 0, key, track.values[key][c], 6, 3);
            if (key > 0)
                graph.DrawSegment(kChannelColours[c], key - 1, track.values[key - 1][c], key, track.values[key][c]);
        }
    graph.EndDraw(&window);
}

wxColour Colour(COLORREF colour) { return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

// The same primitives, places and pens, drawn with wx into an off-screen bitmap copied to the window.
void PaintWithWx(wxDC& window)
{
    wxBitmap bitmap(kWidth, kHeight, window);
    wxMemoryDC dc(bitmap);
    // The pointer is null where the DC does not draw through a graphics context; there is then no
    // antialiasing mode to set.
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, kWidth, kHeight);
    const wxRect plot(75, 40, 450, 294);
    dc.SetPen(wxPen(wxColour(185, 185, 185), 1, wxPENSTYLE_DOT));
    for (int i = 1; i < 10; ++i)
    {
        dc.DrawLine(plot.x + plot.width * i / 10, plot.y + 1, plot.x + plot.width * i / 10, plot.GetBottom());
        dc.DrawLine(plot.x + 1, plot.y + plot.height * i / 10, plot.GetRight(), plot.y + plot.height * i / 10);
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxRED_PEN);
    dc.DrawRectangle(5, 5, kWidth - 10, kHeight - 10);
    dc.SetPen(wxPen(wxColour(185, 185, 185)));
    dc.DrawRectangle(plot);
    dc.SetFont(wxFont(wxFontInfo(wxSize(0, 13)).Family(wxFONTFAMILY_SWISS).Weight(500)));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Steps are 22.5 pixels and 25 keys. Multiplying before dividing keeps the rounding from
    // building up: c = 1 falls at 75 + 22 = 97. Even steps get a label and a longer tick; the two
    // ends get a label but no tick.
    for (int c = 0; c <= 20; ++c)
    {
        const int x = plot.x + c * plot.width / 20;
        if (c % 2 == 0)
            dc.DrawText(wxString::Format("%d", c * kKeys / 20), x - 8, plot.GetBottom() + 13);
        if (c > 0 && c < 20)
            dc.DrawLine(x, plot.GetBottom() + 1, x, plot.GetBottom() + 1 + (c % 2 == 0 ? 9 : 4));
    }
    for (int c = 0; c <= 50; ++c)
    {
        // Rows run downwards while labels fall: c = 5 is at y = 40 + 29 = 69 and reads 256 - 25 =
        // 231.
        const int y = plot.y + c * plot.height / 50;
        if (c % 5 == 0)
            dc.DrawText(wxString::Format("%d", kRange - c * kRange / 50), plot.x - 30, y - 6);
        if (c > 0 && c < 50)
            dc.DrawLine(plot.x, y, plot.x - (c % 5 == 0 ? 7 : 3), y);
    }
    const cTrack& track = Track();
    const auto px = [&](double t) { return int(plot.x + plot.width * t / kKeys); };
    // Screen y grows downwards, so the value is subtracted from the row just below the plot: 0
    // maps to 334, 128 to 187 and 255 to int(41.1) = 41.
    const auto py = [&](double v) { return int(plot.GetBottom() + 1 - plot.height * v / kRange); };
    for (int key = 0; key < kKeys; ++key)
        for (int c = 0; c < kChannels; ++c)
        {
            const wxColour marker = Colour(kPalette[key == 7 ? 1 : 0]);
            dc.SetPen(wxPen(marker));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(px(key) - 3, py(track.values[key][c]) - 3, 6, 6);
            if (key == 0)
                continue;
            dc.SetPen(wxPen(Colour(kPalette[kChannelColours[c]])));
            // Reaches one pixel past the key positions at both ends.
            dc.DrawLine(px(key - 1) - 1, py(track.values[key - 1][c]), px(key) + 1, py(track.values[key][c]));
        }
    window.Blit(0, 0, kWidth, kHeight, &dc, 0, 0);
}

void TrackPaintGraphControl(benchmark::State& state)
{
    if (!EnsureTrackGui())
    {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    cTarget target;
    // Made after target, so it is destroyed before the memory DC it was given.
    CDC window(MakeWxDCBackend(target.memory));
    cGraphControl graph;
    for (auto _ : state)
        PaintThroughGraphControl(graph, window);
}
BENCHMARK(TrackPaintGraphControl)->Unit(benchmark::kMillisecond);

void TrackPaintBareWx(benchmark::State& state)
{
    if (!EnsureTrackGui())
    {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    cTarget target;
    for (auto _ : state)
        PaintWithWx(target.memory);
}
BENCHMARK(TrackPaintBareWx)->Unit(benchmark::kMillisecond);
} // namespace
