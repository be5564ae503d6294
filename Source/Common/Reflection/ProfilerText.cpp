/*
 * Forwards the profiler overlay's font setup, text measuring and drawing to a cText owned
 * elsewhere. BeginOverlay must run before the other two, since they use whatever font and colour
 * that cText currently holds.
 */
#include "Common/Reflection/ProfilerText.h"

#include "Common/System/Text.h"

#include <climits>

namespace
{
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
// Tall enough that no overlay line is cut.
constexpr float kOverlayMaxHeight = 10000.0f;
} // namespace

void cProfilerText::BeginOverlay()
{
    m_Text.alignment = eAlignNone;
    m_Text.SetFont(kProfilerFontName);
    m_Text.color = kOpaqueWhite;
}

float cProfilerText::GetTextWidth(const CString& text)
{
    return m_Text.GetTextWidth(text, INT_MAX);
}

void cProfilerText::DrawText(const CString& text, float x, float y)
{
    m_Text.Format(text, x, y, true, false, 0, kOverlayMaxHeight);
}
