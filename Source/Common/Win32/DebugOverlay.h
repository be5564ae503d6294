// The diagnostic lines the game writes over every frame: frame rate and
// draw counts, music, multiplayer desynchronisation, camera-path time and
// the world's cheat switches.
//
// The overlay only composes the lines; the game draws them with its text
// renderer in font kFont, colour kColour, layout width kLayoutWidth, at the
// given reference-screen positions. The frame rate is a running average
// over 20 to 40 frames: at 40 the count drops to 20 and the sum is halved,
// so older frames fade out without per-frame jitter.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

// What the game knows this frame.
struct cDebugOverlayInput
{
    bool debugTexts = true;
    bool worldExists = false;
    bool worldDebugMode = false;
    float mouseX = 0, mouseY = 0;   // in the reference screen
    float lodFactor = 0;
    CString musicName, musicSet;
    int mainMusicDelay = 0;
    bool multiplayer = false;
    bool desync = false;
    bool playingPath = false, recordingPath = false, recordingFrames = false;
    int pathTick = 0;
    CString cameraStatus;
    bool noDamage = false, godMode = false, vmLogEnabled = false;
};

struct cDebugOverlayLine
{
    float x, y;
    CString text;
};

class cDebugOverlay
{
public:
    static constexpr const char* kFont = "sima";
    static constexpr uint32_t kColour = 0xFFFFFFFF;
    static constexpr int kLayoutWidth = 10000;

    // One frame at system time `nowMs`: updates the average (unless the
    // debug texts are off) and returns the lines to draw.
    tArray<cDebugOverlayLine> Update(uint32_t nowMs, const cDebugOverlayInput& input);

    float GetAverageFrameTime() const { return m_Sum / float(m_Count); }
    float GetFramesPerSecond() const { return 1000.0f / GetAverageFrameTime(); }

private:
    void Average(uint32_t nowMs);

    bool m_Started = false;
    uint32_t m_LastTime = 0;
    int m_Count = 0;
    float m_Sum = 0;
};
