/*
 * Adds a thumb offset and two linked buttons to the track bar base. The constructor turns the
 * section's bar centre into an offset from the middle of the area, ResolveImages makes the buttons
 * move the position while held, and Show and Hide pass the bar's visibility on to them.
 */
#include "Common/Prism/PrismHorizontalScrollBar.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismButton.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismLinks.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"

PRISM_CONTROL_KIND("HorizontalScrollBar", cPrismHorizontalScrollBar);

cPrismHorizontalScrollBar::cPrismHorizontalScrollBar(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismTrackBar(section, screen, areaId, kScrollTrack)
{
    ReadInfText(section, "LeftButton", m_LeftButton);
    ReadInfText(section, "RightButton", m_RightButton);
    ReadInfPair(section, "BarImageCenter", m_BarCentreX, m_BarCentreY);
    if (m_BarCentreX != 0.0f || m_BarCentreY != 0.0f)
    {
        const float areaWidth = GetAreas().GetCount() > 0 ? GetAreas().GetArea(0).width : 0.0f;
        // From here m_BarCentreX is an offset from the area's middle, and the bar width shrinks by
        // it: a centre of 60 in an area 100 wide gives 10, and a width of 30 becomes 20. A
        // negative offset widens the bar.
        m_BarCentreX -= areaWidth * 0.5f;
        SetBarWidth(KeyedDetail::Truncate(float(GetBarWidth()) - m_BarCentreX));
    }
    if (!GetAreas().Scales())
    {
        const cPrismBackBuffer buffer = cPrismBackBuffer::Current();
        // Scaling comes after the offset is taken, so that offset and width shrink alike: a factor
        // of 0.5 turns 10 and 20 into 5 and 10.
        const float sx = cPrismBackBuffer::kGuiWidth / buffer.width;
        m_BarCentreX *= sx;
        m_BarCentreY *= cPrismBackBuffer::kGuiHeight / buffer.height;
        SetBarWidth(KeyedDetail::Truncate(float(GetBarWidth()) * sx));
    }
}

cPrismHorizontalScrollBar::~cPrismHorizontalScrollBar() = default;

void cPrismHorizontalScrollBar::ResolveImages()
{
    // The binding holds this bar's address, so the button must not fire once the bar is gone. A
    // button that is not found is skipped.
    if (cPrismButton* left = FindLinked<cPrismButton>(*this, "LeftButton", m_LeftButton))
        left->GetEvents().SetEvent(MakeEvent(kGuiButtonHeld, this, &cPrismHorizontalScrollBar::Scroll, -1),
                                   kGuiEventParameter);
    if (cPrismButton* right = FindLinked<cPrismButton>(*this, "RightButton", m_RightButton))
        right->GetEvents().SetEvent(MakeEvent(kGuiButtonHeld, this, &cPrismHorizontalScrollBar::Scroll, 1),
                                    kGuiEventParameter);
}

void cPrismHorizontalScrollBar::Show()
{
    cPrismControl::Show();
    ShowLinkedPair(*this, m_LeftButton, m_RightButton, true);
}

void cPrismHorizontalScrollBar::Hide()
{
    cPrismControl::Hide();
    ShowLinkedPair(*this, m_LeftButton, m_RightButton, false);
}

void cPrismHorizontalScrollBar::Render()
{
    cPrismControl::Render();
    DrawThumb(m_BarCentreX, m_BarCentreY, kImageColor);
    FireEvent(kGuiAfterRender);
}
