// cLoadingScreen: what the player sees while the frame loop waits for a
// long load (start-up, a level, the terrain mesh): a black screen, one of
// the pictures of "Gfx\Interface\Loading\" and a progress bar, each drawn
// as a whole presented frame when the bar has grown by more than a pixel.
//
// A frame costs as much as a short load step on a software renderer, so
// the first frame waits kFirstFrameDelay after Start (a load shorter than
// that shows nothing and reads no picture: the picture is read at the
// first frame), and the next ones kFrameInterval, or kCostShare times what
// a frame last took when that is longer: drawing takes a small share of a
// long load. A growth that comes too early is drawn with the first call
// after the wait; once the screen shows, the full bar is drawn at once.
//
// Callers give absolute percentages, or a range of the bar split into
// steps (the terrain mesh steps once per quadtree node). Nothing is drawn
// before Start, after End, or while there is no device. The picture is
// chosen from the local random stream, never the same twice in a row.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>
#include <vector>

class cImage3d;

class cLoadingScreen
{
public:
    static constexpr const char* kFolder = "Gfx\\Interface\\Loading\\";
    static constexpr const char* kMask = "*.tga";
    // The bar's full width in reference pixels.
    static constexpr float kBarLength = 420.0f;
    // Draws that may still repeat the last picture.
    static constexpr int kRedraws = 100;
    // Waits in ms: from Start to the first frame, and the least between two.
    static constexpr uint32_t kFirstFrameDelay = 100;
    static constexpr uint32_t kFrameInterval = 50;
    // The wait between two frames is at least this many times the last one's drawing.
    static constexpr uint32_t kCostShare = 8;

    // Made on first use; the game deletes it at its end.
    static cLoadingScreen& Instance();
    static void DeleteInstance();

    cLoadingScreen();
    ~cLoadingScreen();
    cLoadingScreen(const cLoadingScreen&) = delete;
    cLoadingScreen& operator=(const cLoadingScreen&) = delete;

    // Picks a picture and empties the bar.
    void Start();
    // Draws when the bar has grown by more than a pixel, or at 100 exactly,
    // and its wait has passed (the full bar of a screen already shown does
    // not wait). Outside 0 to 100 the bar stops at the ends; NaN
    // changes nothing.
    void SetProgress(float percent);
    // The finished part of the bar; drawn as progress.
    void SetBase(float percent);
    // A part of the bar of that width, filled in `steps` steps.
    void BeginRange(float width, int steps);
    void Step();
    void EndRange();
    // The finished part of the bar, in percent.
    float GetBase() const { return m_Base; }
    // The picture goes; nothing is drawn until the next Start.
    void End();

    // Between Start and End, with a picture to show.
    bool IsShowing() const { return m_Showing; }
    int GetDrawnLength() const { return m_DrawnLength; }
    int GetLastPicture() const { return m_LastPicture; }
    const std::vector<CString>& GetPictureNames() const { return m_PictureNames; }
    // Frames drawn since construction.
    int GetFramesDrawn() const { return m_FramesDrawn; }

private:
    int ChoosePicture() const;
    // Whether a frame of the bar at `percent` may be drawn now.
    bool IsFrameDue(float percent) const;
    void Draw(float length);

    std::vector<CString> m_PictureNames;
    cImage3d* m_Picture = nullptr;
    bool m_Showing = false;
    bool m_PictureRead = false;
    // When the last frame was drawn; Start's time before the first.
    uint32_t m_LastFrameAt = 0;
    bool m_FrameShown = false;
    // What the last frame after a load's first took to draw and present, in ms.
    uint32_t m_FrameCost = 0;
    float m_Base = 0;
    float m_Range = 0;
    float m_Steps = 0;
    float m_StepsDone = 0;
    int m_DrawnLength = 0;
    int m_LastPicture = -1;
    int m_FramesDrawn = 0;
};
