#include "Common/Prism/PrismLongText.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/Text.h"

PRISM_CONTROL_KIND("LongText", cPrismLongText);

cPrismLongText::cPrismLongText(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismText(section, screen, areaId)
{
    if (const cIAItem* item = section.GetItem("ScrollBar"))
        m_ScrollBarName = item->GetString(0);
    m_VisibleLines = CountVisibleLines();
}

cPrismLongText::~cPrismLongText() = default;

int cPrismLongText::CountVisibleLines() const
{
    if (!g_Text || GetAreas().GetCount() == 0)
        return 1;
    float lineHeight = g_Text->GetFontHeight(GetFontName());
    if (!GetAreas().Scales())
        lineHeight *= cPrismBackBuffer::kGuiHeight / cPrismBackBuffer::Current().height;
    // A font the renderer does not know has no height: one line shows.
    if (!(lineHeight > 0.0f))
        return 1;
    return KeyedDetail::Truncate(GetAreas().GetArea(0).height / lineHeight);
}

void cPrismLongText::Render()
{
    cPrismControl::Render();
    if (g_Text && GetAreas().GetCount() > 0)
    {
        PrepareRenderer();
        const float savedOpacity = g_Text->opacityScale;
        g_Text->opacityScale = *GetScreen().GetOpacity();
        g_Text->color = WithOpacity(GetColor(), FadedAlpha(GetColor()), 1.0f);
        DrawAt(GetText(), m_FirstLine, GetAreas().GetArea(0).height);
        g_Text->opacityScale = savedOpacity;
    }
    FireEvent(kGuiAfterRender);
}
