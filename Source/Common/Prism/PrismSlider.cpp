/*
 * Implements two value controls, a bar that fills with its position and a track with a thumb, and
 * registers both for their section kinds. The bar holds position and steps itself and repairs them
 * when drawing; the slider leaves them to its track bar base. Both read a minimum and maximum from
 * their section, which the bar's fill ignores.
 */
#include "Common/Prism/PrismSlider.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismLinks.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/ArgbText.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/Win32/GfxApi.h"

PRISM_CONTROL_KIND("ProgressBar", cPrismProgressBar);
PRISM_CONTROL_KIND("Slider", cPrismSlider);

namespace
{
void ReadUserRange(const cIASection& section, float& minimum, float& maximum)
{
    ReadInfNumber(section, "MinValue", minimum);
    ReadInfNumber(section, "MaxValue", maximum);
}

} // namespace

cPrismProgressBar::cPrismProgressBar(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId)
{
    ReadInfInteger(section, "Steps", m_Steps);
    ReadUserRange(section, m_MinValue, m_MaxValue);
    ReadInfColor(section, "Color", m_Color);
    if (const cIAItem* item = section.GetItem(kSlideTrack))
        GetAnimator().AddTrack(*item, screen.GetAnimatedModel());
}

cPrismProgressBar::~cPrismProgressBar() = default;

void cPrismProgressBar::SetPosition(int position)
{
    // Up to the steps themselves: a full bar.
    MoveValuePosition(*this, m_Position, position, m_Steps, m_Steps, kSlideTrack);
}

void cPrismProgressBar::OnInput(const cPrismUserInput& input)
{
    // A disabled bar drops the input before the base control sees it.
    if (IsEnabled())
        cPrismControl::OnInput(input);
}

void cPrismProgressBar::Render()
{
    // Steps below 1 count as 1, so that the fill is always defined.
    if (m_Steps < 1)
        m_Steps = 1;
    // SetSteps leaves the position alone, so it can lie past a lowered step count: position 8 with
    // steps cut to 5 is drawn, and kept, as 5.
    if (m_Position < 0)
        m_Position = 0;
    if (m_Position > m_Steps)
        m_Position = m_Steps;
    if (GetAreas().GetCount() > 0)
    {
        const cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
        // Both are cast to float because integer division would give 0 for any partial fill;
        // position 3 of 10 on a 200 wide area fills 60.
        const float fill = float(m_Position) / float(m_Steps) * area.width;
        const Argb colour = WithOpacity(m_Color, ArgbAlpha(m_Color), *GetScreen().GetOpacity());
        cGfxApi::FillScreenRect(area.x, area.y, fill, area.height, colour);
    }
    FireEvent(kGuiAfterRender);
}

cPrismSlider::cPrismSlider(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismTrackBar(section, screen, areaId, kSlideTrack)
{
    ReadUserRange(section, m_MinValue, m_MaxValue);
}

cPrismSlider::~cPrismSlider() = default;

void cPrismSlider::Render()
{
    // The thumb comes after the base drawing so that it lies on top.
    cPrismControl::Render();
    DrawThumb(0.0f, 0.0f, WithOpacity(kImageColor, 255, *GetScreen().GetOpacity()));
    FireEvent(kGuiAfterRender);
}
