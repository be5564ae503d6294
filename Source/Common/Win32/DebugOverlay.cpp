// The debug overlay's running frame-rate average and its lines.
#include "Common/Win32/DebugOverlay.h"

#include "Common/Win32/GfxApi.h"

namespace
{
// The average restarts from half its frames when it holds this many.
constexpr int kAverageFrames = 40;

void AddLine(tArray<cDebugOverlayLine>& lines, float x, float y, const CString& text)
{
    lines.Add(cDebugOverlayLine{x, y, text});
}
} // namespace

void cDebugOverlay::Average(uint32_t nowMs)
{
    // The first call has no earlier time to subtract and counts as 0 ms. Later gaps come out right
    // even when the unsigned clock wraps past zero.
    const uint32_t frameTime = m_Started ? nowMs - m_LastTime : 0;
    m_Started = true;
    m_LastTime = nowMs;
    ++m_Count;
    m_Sum += float(frameTime);
    if (m_Count == kAverageFrames)
    {
        // Halving both keeps the average unchanged: 40 frames of 16 ms sum to 640, and 320 over 20
        // is still 16.
        m_Count = kAverageFrames / 2;
        m_Sum /= 2.0f;
    }
    // Frames faster than the clock would give an infinite rate.
    if (m_Sum == 0.0f)
        m_Sum = 1.0f;
}

tArray<cDebugOverlayLine> cDebugOverlay::Update(uint32_t nowMs, const cDebugOverlayInput& input)
{
    tArray<cDebugOverlayLine> lines;
    if (!input.debugTexts)
        return lines;
    // Must run before any text is formatted: it leaves m_Count at least 1 and m_Sum above zero,
    // and the frame time and rate divide by them. A first frame shows 1.0 ms and 1000.0 fps.
    Average(nowMs);

    CString text;
    if (input.worldExists && input.worldDebugMode)
    {
        const cGfxFrameCounters& counters = cGfxApi::GetFrameCounters();
        text.Format("#aNONE#Polygons: %d #to125#Tchg: %d #to220#Fps: % 3.1f #to285# Time: %.1f Mouse: %.1f, %.1f, "
                    "Lod: %.6f",
                    counters.primitives, counters.textureChanges, double(GetFramesPerSecond()),
                    double(GetAverageFrameTime()), double(input.mouseX), double(input.mouseY),
                    double(input.lodFactor));
        AddLine(lines, 30, 0, text);
        text.Format("Playing music: %s, from set: %s", input.musicName.GetString(), input.musicSet.GetString());
        AddLine(lines, 30, 60, text);
        text.Format("Main music delay counter: %d", input.mainMusicDelay);
        AddLine(lines, 30, 80, text);
    }
    if (input.worldExists)
    {
        // In multiplayer a line is added even without a desync, with empty text.
        if (input.multiplayer)
            AddLine(lines, 130, 40, input.desync ? "Desync" : "");
        if ((input.playingPath || input.recordingPath) && !input.recordingFrames)
        {
            text.Format("#aNONE#Time: %d", input.pathTick);
            AddLine(lines, 50, 10, text);
        }
        if (!input.cameraStatus.IsEmpty())
            AddLine(lines, 50, 20, input.cameraStatus);
    }

    CString status;
    if (input.worldExists)
    {
        // The switches join into one line in this order, such as "| No Damage || GOD Mode |".
        if (input.noDamage)
            status += "| No Damage |";
        if (input.godMode)
            status += "| GOD Mode |";
        if (input.vmLogEnabled)
            status += "| VM Log |";
    }
    if (!status.IsEmpty())
    {
        // The "#aNONE#" prefix goes on only after the test above, because a status that already
        // held it would never be empty.
        CString line("#aNONE#");
        line += status;
        AddLine(lines, 330, 30, line);
    }
    return lines;
}
