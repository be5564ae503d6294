/*
 * Turns the pointer's place on the track into a step, and the step back into the place of the
 * thumb. Input and callers both change the position through SetPosition, which passes it on with
 * its limits and the track to pose. The thumb's width enters both conversions, so they have to use
 * the same m_BarWidth.
 */
#include "Common/Prism/PrismTrackBar.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismImages.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismLinks.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismMouseButtons.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/GfxApi.h"

// The key's pointer is stored, not its characters, so the string must live as long as the control.
cPrismTrackBar::cPrismTrackBar(const cIASection& section, cPrismScreen& screen, int areaId, const char* trackKey)
    : cPrismControl(section, screen, areaId), m_TrackKey(trackKey)
{
    CString barImage;
    ReadInfText(section, "BarImage", barImage);
    m_BarImage = GetGuiImage(barImage);
    m_BarWidth = m_BarImage ? m_BarImage->GetWidth() : 0;
    ReadInfInteger(section, "Steps", m_Steps);
    if (const cIAItem* item = section.GetItem(trackKey))
        GetAnimator().AddTrack(*item, screen.GetAnimatedModel());
    GetSounds().AddSound(kClickSound, &section);
}

// Gives back the reference taken in the constructor.
cPrismTrackBar::~cPrismTrackBar() { ReleaseGuiImage(m_BarImage); }

void cPrismTrackBar::SetPosition(int position)
{
    // The highest position is one below the number of steps: 10 steps give 0 .. 9.
    MoveValuePosition(*this, m_Position, position, m_Steps - 1, m_Steps, m_TrackKey);
}

void cPrismTrackBar::OnInput(const cPrismUserInput& input)
{
    if (!IsEnabled())
        return;
    cPrismControl::OnInput(input);
    if (input.GetType() != cPrismUserInput::eButtonHeld)
        return;
    // With a single step there is nothing to choose, and without an area no track to measure; the
    // sound and the button events still follow.
    if (m_Steps > 1 && GetAreas().GetCount() > 0)
    {
        const cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
        SetPosition(TrackPositionAt(float(input.GetX()), area.x, area.width, m_BarWidth, m_Steps));
    }
    GetSounds().PlaySound(kClickSound);
    FireMouseButtonEvents(*this, input);
}

void cPrismTrackBar::DrawThumb(float offsetX, float offsetY, Argb colour) const
{
    if (!m_BarImage || GetAreas().GetCount() == 0)
        return;
    const cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
    const float x = area.x + ThumbOffset(area.width, float(m_BarWidth), m_Steps, float(m_Position)) - offsetX;
    const float y = area.y - offsetY;
    if (GetAreas().Scales())
        cGfxApi::DrawImage(m_BarImage, x, y, colour);
    else
        cGfxApi::DrawImageScaled(m_BarImage, x, y, colour);
}
