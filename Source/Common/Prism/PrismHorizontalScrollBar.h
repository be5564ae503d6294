// cPrismHorizontalScrollBar: the control kind "HorizontalScrollBar", a
// left-to-right scroll bar with integer positions 0 .. steps - 1. The
// buttons "LeftButton" and "RightButton" of the same screen scroll it one
// step per frame while held, and are shown and hidden with it.
#pragma once

#include "Common/Prism/PrismTrackBar.h"

class cPrismHorizontalScrollBar : public cPrismTrackBar
{
    DECLARE_TAGS(cPrismHorizontalScrollBar, cRoot);

public:
    static constexpr const char* kScrollTrack = "OnScrollTrack";

    cPrismHorizontalScrollBar(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismHorizontalScrollBar() override;

    void ResolveImages() override;
    void Hide() override;
    void Show() override;
    void Render() override;

    void Scroll(int delta) { SetPosition(GetPosition() + delta); }

private:
    CString m_LeftButton;
    CString m_RightButton;
    float m_BarCentreX = 0.0f;
    float m_BarCentreY = 0.0f;
};
