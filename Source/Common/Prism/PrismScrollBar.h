// cPrismScrollBar: the control kind "ScrollBar", a vertical bar whose
// position runs from 0 to steps - 1 as a float. Long texts and list boxes
// own a bar: they set its steps and show the line at the rounded position.
// Holding a mouse button on the bar moves the bar image's centre to the
// pointer; the arrow buttons it names step it once per held frame, and
// with "UsesWheel" the screen's wheel steps it three lines a notch.
//
// Steps from arrows and the wheel land half a step below a whole number,
// which owners round up: 0 -> 0.5 (line 1) -> 1.5 (line 2).
#pragma once

#include "Common/Prism/PrismControl.h"

class cPrismScrollBar : public cPrismControl
{
    DECLARE_TAGS(cPrismScrollBar, cRoot);

public:
    static constexpr const char* kScrollTrack = "OnScrollTrack";
    static constexpr const char* kClickSound = "OnClickSound";
    static constexpr int kDefaultSteps = 10;
    // Wheel units per step.
    static constexpr int kWheelPerStep = 40;

    cPrismScrollBar(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismScrollBar() override;

    void ResolveImages() override;
    void Hide() override;
    void Show() override;
    void OnInput(const cPrismUserInput& input) override;
    void Render() override;

    // Clamped to 0 .. steps - 1; event 32 when it changes.
    void SetPosition(float position);
    void Step(int lines);
    void OnWheel();
    // Owners set the steps and then clamp the position themselves.
    void SetSteps(int steps) { m_Steps = steps; }
    int GetSteps() const { return m_Steps; }
    float GetPosition() const { return m_Position; }
    // The whole line the position stands for.
    int GetLine() const;
    int GetBarHeight() const { return m_BarHeight; }
    // An owner showing `lines` lines of which `visibleLines` fit: one step
    // per first line that shows a full window (lines - visible + 1, or 1),
    // the position moved back below them, and with `showAndHide` the bar
    // shown when the lines fill the window and hidden otherwise.
    void Fit(int lines, int visibleLines, bool showAndHide);

private:
    void OnStepUp() { Step(-1); }
    void OnStepDown() { Step(1); }

    cImage3d* m_BarImage = nullptr; // one reference
    int m_BarHeight = 0;
    int m_Steps = kDefaultSteps;
    float m_Position = 0.0f;
    CString m_UpButton;
    CString m_DownButton;
    bool m_UsesWheel = false;
    float m_BarOffsetX = 0.0f;
    float m_BarOffsetY = 0.0f;
};
