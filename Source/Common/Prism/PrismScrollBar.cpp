/*
 * Turns presses on the bar, the wheel, two linked buttons and callers' values into one position
 * between 0 and the number of steps less one. They all pass through SetPosition, which clamps the
 * value, moves the scroll track and fires the change event. Render places the bar image by that
 * position, GetLine rounds it to a line, and Fit derives the number of steps from a list's length.
 */
#include "Common/Prism/PrismScrollBar.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismButton.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismImages.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismLinks.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismMouseButtons.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/GfxApi.h"

PRISM_CONTROL_KIND("ScrollBar", cPrismScrollBar);

cPrismScrollBar::cPrismScrollBar(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId)
{
    CString barImage;
    ReadInfText(section, "BarImage", barImage);
    m_BarImage = GetGuiImage(barImage);
    m_BarHeight = m_BarImage ? m_BarImage->GetHeight() : 0;
    ReadInfInteger(section, "Steps", m_Steps);
    ReadInfText(section, "UpButton", m_UpButton);
    ReadInfText(section, "DownButton", m_DownButton);
    m_UsesWheel = ReadInfFlag(section, "UsesWheel");
    ReadInfPair(section, "BarImageCenter", m_BarOffsetX, m_BarOffsetY);
    if (const cIAItem* item = section.GetItem(kScrollTrack))
        GetAnimator().AddTrack(*item, screen.GetAnimatedModel());
    GetSounds().AddSound(kClickSound, &section);

    const float areaWidth = GetAreas().GetCount() > 0 ? GetAreas().GetArea(0).width : 0.0f;
    // Makes the centre an offset that Render subtracts from the area's left edge. Centre 10 in an
    // area 16 wide gives 2, so the image starts 2 to the left and its centre falls on the middle,
    // 8.
    if (m_BarOffsetX != 0.0f || m_BarOffsetY != 0.0f)
    {
        m_BarOffsetX -= areaWidth * 0.5f;
        m_BarHeight = KeyedDetail::Truncate(float(m_BarHeight) - m_BarOffsetY);
    }
    // Offsets and bar height are multiplied by GUI size over back-buffer size: at 1600 x 1200 a
    // bar 40 high counts as 20.
    if (!GetAreas().Scales())
    {
        const cPrismBackBuffer buffer = cPrismBackBuffer::Current();
        m_BarOffsetX *= cPrismBackBuffer::kGuiWidth / buffer.width;
        const float sy = cPrismBackBuffer::kGuiHeight / buffer.height;
        m_BarOffsetY *= sy;
        m_BarHeight = KeyedDetail::Truncate(float(m_BarHeight) * sy);
    }
    if (m_UsesWheel)
        screen.GetEvents().AddEvent(MakeEvent(kGuiWheel, this, &cPrismScrollBar::OnWheel));
}

cPrismScrollBar::~cPrismScrollBar()
{
    ReleaseGuiImage(m_BarImage);
    // The binding points to this control and the screen outlives it, so it must not be left
    // behind.
    if (m_UsesWheel)
        GetScreen().GetEvents().RemoveEvent(kGuiWheel, this);
}

void cPrismScrollBar::ResolveImages()
{
    if (cPrismButton* up = FindLinked<cPrismButton>(*this, "UpButton", m_UpButton))
        up->GetEvents().SetEvent(MakeEvent(kGuiButtonHeld, this, &cPrismScrollBar::OnStepUp), kGuiEventParameter);
    if (cPrismButton* down = FindLinked<cPrismButton>(*this, "DownButton", m_DownButton))
        down->GetEvents().SetEvent(MakeEvent(kGuiButtonHeld, this, &cPrismScrollBar::OnStepDown), kGuiEventParameter);
}

void cPrismScrollBar::SetPosition(float position)
{
    // With 4 steps the position runs from 0 to 3; with one step or fewer it can only be 0.
    const float last = m_Steps > 1 ? float(m_Steps - 1) : 0.0f;
    if (!(position > 0.0f))
        position = 0.0f; // NaN too
    if (position >= last)
        position = last;
    // Also keeps a change handler that sets the same position again from firing the event without
    // end.
    if (position == m_Position)
        return;
    m_Position = position;
    if (m_Steps > 1)
        GetAnimator().SetTrackPosition(kScrollTrack, ValueTrackFraction(position, m_Steps));
    FireEvent(kGuiValueChanged);
}

void cPrismScrollBar::Step(int lines) { SetPosition(float(GetLine()) + float(lines) - 0.5f); }

int cPrismScrollBar::GetLine() const { return KeyedDetail::Truncate(m_Position + 0.5f); }

void cPrismScrollBar::OnWheel()
{
    const cPrism* root = cPrism::Instance();
    // The event comes from the screen, not through OnInput, so the control's own state has to be
    // tested here.
    if (!root || !IsVisible() || !IsEnabled())
        return;
    const int delta = root->GetWheel() - root->GetPreviousWheel();
    Step(-(delta / kWheelPerStep));
}

void cPrismScrollBar::Show()
{
    cPrismControl::Show();
    ShowLinkedPair(*this, m_UpButton, m_DownButton, true);
}

void cPrismScrollBar::Hide()
{
    cPrismControl::Hide();
    ShowLinkedPair(*this, m_UpButton, m_DownButton, false);
}

void cPrismScrollBar::OnInput(const cPrismUserInput& input)
{
    if (!IsEnabled())
        return;
    cPrismControl::OnInput(input);
    if (input.GetType() != cPrismUserInput::eButtonHeld || GetAreas().GetCount() == 0)
        return;
    const cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
    const float track = area.height - float(m_BarHeight);
    // Puts the middle of the bar under the pointer. With an area 220 high, a bar of 20 and 11
    // steps, a step is 200 / 10 = 20 units, so a press 110 below the top gives (110 - 10) / 20 =
    // 5. The tests keep both divisors above zero, and SetPosition clamps presses near the ends.
    if (m_Steps > 1 && track > 0.0f)
        SetPosition((float(input.GetY()) - area.y - float(m_BarHeight) * 0.5f) / (track / float(m_Steps - 1)));
    GetSounds().PlaySound(kClickSound);
    FireMouseButtonEvents(*this, input);
}

void cPrismScrollBar::Render()
{
    cPrismControl::Render();
    if (m_BarImage && GetAreas().GetCount() > 0)
    {
        const cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
        const float x = area.x - m_BarOffsetX;
        const float y = area.y + ThumbOffset(area.height, float(m_BarHeight), m_Steps, m_Position) - m_BarOffsetY;
        const Argb colour = WithOpacity(kImageColor, 255, *GetScreen().GetOpacity());
        if (GetAreas().Scales())
            cGfxApi::DrawImage(m_BarImage, x, y, colour);
        else
            cGfxApi::DrawImageScaled(m_BarImage, x, y, colour);
    }
    FireEvent(kGuiAfterRender);
}

void cPrismScrollBar::Fit(int lines, int visibleLines, bool showAndHide)
{
    const bool fills = lines >= visibleLines;
    if (showAndHide && fills)
        Show();
    else if (showAndHide)
        Hide();
    // One step for each line that can stand at the top: 30 lines with 10 visible give 21 steps,
    // positions 0 to 20. Must be set before SetPosition, which clamps against it.
    m_Steps = fills ? lines - visibleLines + 1 : 1;
    // A list cut to 5 steps pulls position 12 back to 4 and fires the change event; a position
    // below the new count is kept and fires none.
    if (float(m_Steps) <= m_Position)
        SetPosition(float(m_Steps - 1));
}
