/*
 * Draws a text from a chosen first line and keeps a scroll bar matched to its length. The number
 * of lines that fit is counted once, at construction; the text's own lines are counted again
 * whenever SetText changes it. The bar answers through OnScrolled, which sets the line the next
 * Render starts from.
 */
#include "Common/Prism/PrismLongText.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismLinks.h"
#include "Common/Prism/PrismScrollBar.h"
#include "Common/Reflection/Event.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/Text.h"

PRISM_CONTROL_KIND("LongText", cPrismLongText);

cPrismLongText::cPrismLongText(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismText(section, screen, areaId)
{
    ReadInfText(section, "ScrollBar", m_ScrollBarName);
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
    // A line height of 20 in an area 110 high gives 5.5, so 5 lines; an area lower than one line
    // gives 0.
    return KeyedDetail::Truncate(GetAreas().GetArea(0).height / lineHeight);
}

void cPrismLongText::Render()
{
    // Calls the control's Render and not cPrismText's, because the text is drawn below from
    // m_FirstLine.
    cPrismControl::Render();
    if (g_Text && GetAreas().GetCount() > 0)
    {
        PrepareRenderer();
        const float savedOpacity = g_Text->opacityScale;
        g_Text->opacityScale = *GetScreen().GetOpacity();
        g_Text->color = WithOpacity(GetColor(), FadedAlpha(GetColor()), 1.0f);
        DrawAt(GetText(), m_FirstLine, GetAreas().GetArea(0).height);
        // The renderer is shared, so without this later texts would be drawn with this screen's
        // opacity.
        g_Text->opacityScale = savedOpacity;
    }
    FireEvent(kGuiAfterRender);
}

void cPrismLongText::ResolveImages()
{
    cPrismControl* bar = FindLinkedControl(*this, "ScrollBar", m_ScrollBarName, cPrismScrollBar::GetTag());
    m_ScrollBar = static_cast<cPrismScrollBar*>(bar);
    if (!m_ScrollBar)
        return;
    m_ScrollBar->GetEvents().SetEvent(MakeEvent(kGuiValueChanged, this, &cPrismLongText::OnScrolled),
                                      kGuiEventParameter);
    UpdateScrollBar();
}

void cPrismLongText::OnScrolled() { m_FirstLine = m_ScrollBar->GetLine(); }

void cPrismLongText::SetText(const CString& text)
{
    cPrismText::SetText(text);
    UpdateScrollBar();
}

void cPrismLongText::UpdateScrollBar()
{
    if (!m_ScrollBar || !g_Text || GetAreas().GetCount() == 0)
        return;
    // Lines are counted under the same renderer settings that Render draws with; otherwise the
    // bar's range could differ from what is shown.
    PrepareRenderer();
    m_ScrollBar->Fit(g_Text->CountLines(GetText(), !GetAreas().Scales()), m_VisibleLines, true);
}
