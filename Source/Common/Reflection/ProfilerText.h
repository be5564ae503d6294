// cProfilerText: the profiler overlay drawn with the program's formatted
// text (cText), in screen pixels, with the overlay's font "sima".
#pragma once

#include "Common/Reflection/Profiler.h"

class cText;

class cProfilerText : public cProfilerTextOutput
{
public:
    explicit cProfilerText(cText& text) : m_Text(text) {}

    // No alignment, the font "sima", opaque white; the settings stay after the overlay.
    void BeginOverlay() override;
    float GetTextWidth(const CString& text) override;
    void DrawText(const CString& text, float x, float y) override;

private:
    cText& m_Text;
};
