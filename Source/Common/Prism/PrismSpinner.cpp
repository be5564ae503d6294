/*
 * Runs a number that two linked arrow buttons change by clicking, holding or dragging, and shows
 * it in a linked text. ResolveImages hooks the spinner's handlers to the arrows' events, so those
 * buttons supply the input. Each handler that changes the value ends in Update, which limits it,
 * refreshes the text and fires the change event. Clicks step the value, while a pointer off the
 * arrows sets it from a drag origin that must be taken first.
 */
#include "Common/Prism/PrismSpinner.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismButton.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismLinks.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSpanBuffer.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Platform/Win32/SystemClock.h"

#include <cstdio>

PRISM_CONTROL_KIND("Spinner", cPrismSpinner);

cPrismSpinner::cPrismSpinner(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId)
{
    ReadInfNumber(section, "MinValue", m_Minimum);
    ReadInfNumber(section, "MaxValue", m_Maximum);
    ReadInfText(section, "UpButton", m_UpButton);
    ReadInfText(section, "DownButton", m_DownButton);
    ReadInfText(section, "Text", m_TextName);
    ReadInfNumber(section, "ClickStep", m_ClickStep);
    ReadInfNumber(section, "MouseMoveStep", m_DragStep);
    ReadInfNumber(section, "ActValue", m_Value);
    ReadInfInteger(section, "DelayTime", m_Delay);
}

cPrismSpinner::~cPrismSpinner() = default;

void cPrismSpinner::ResolveImages()
{
    BindArrow("UpButton", m_UpButton, 1, m_UpAreaId);
    BindArrow("DownButton", m_DownButton, -1, m_DownAreaId);
    m_Text = FindLinked<cPrismText>(*this, "Text", m_TextName);
}

void cPrismSpinner::BindArrow(const char* key, const CString& name, int direction, int& areaId)
{
    // A missing arrow leaves its area id untouched and hooks nothing; the other arrow still works.
    cPrismButton* arrow = FindLinked<cPrismButton>(*this, key, name);
    if (!arrow)
        return;
    cEventHolder& events = arrow->GetEvents();
    events.SetEvent(MakeEvent(kGuiMouseEntered, this, &cPrismSpinner::OnArrowEntered), kGuiEventParameter);
    events.SetEvent(MakeEvent(kGuiMouseLeft, this, &cPrismSpinner::OnArrowLeft), kGuiEventParameter);
    events.SetEvent(MakeEvent(kGuiMouseMoved, this, &cPrismSpinner::OnArrowMoved), kGuiEventParameter);
    // The direction, 1 or -1, is bound into the event, so one handler serves both arrows.
    events.SetEvent(MakeEvent(kGuiButtonPressed, this, &cPrismSpinner::OnArrowPressed, direction),
                    kGuiEventParameter);
    events.SetEvent(MakeEvent(kGuiButtonHeld, this, &cPrismSpinner::OnArrowHeld, direction), kGuiEventParameter);
    areaId = arrow->GetAreaId();
}

// Besides answering, this starts a drag on the first call that finds the pointer off the arrows,
// so the caller's DraggedValue then returns the value unchanged.
bool cPrismSpinner::IsOverArrow()
{
    const cPrismCursor cursor = cPrism::GetCursor();
    const int id = GetScreen().GetSpanBuffer().HitTest(cursor.x, cursor.y);
    // Ids below 1, kNoId among them, never count as an arrow.
    if (id >= 1 && (id == m_UpAreaId || id == m_DownAreaId))
    {
        m_OverArrow = 1;
        return true;
    }
    if (m_OverArrow != 0)
    {
        StartDrag(cursor.y);
        m_OverArrow = 0;
    }
    return false;
}

void cPrismSpinner::StartDrag(float pointerY)
{
    m_DragStartY = pointerY;
    m_DragStartValue = m_Value;
}

// Moving the pointer up raises the value.
float cPrismSpinner::DraggedValue(float pointerY) const
{
    // From value 5 at y 300 with a step of 0.1, a pointer at y 280 gives 5 + 20 * 0.1 = 7.
    return m_DragStartValue + (m_DragStartY - pointerY) * m_DragStep;
}

void cPrismSpinner::OnArrowEntered() { ++m_OverArrow; }

void cPrismSpinner::OnArrowLeft()
{
    --m_OverArrow;
    StartDrag(cPrism::GetCursor().y);
}

void cPrismSpinner::OnArrowMoved()
{
    if (IsOverArrow())
        return;
    m_Value = DraggedValue(cPrism::GetCursor().y);
    Update();
}

void cPrismSpinner::OnArrowPressed(int direction)
{
    if (IsOverArrow())
    {
        m_Value += float(direction) * m_ClickStep;
        // Starts the delay that OnArrowHeld measures.
        m_LastStep = timeGetTime();
    }
    else
    {
        // A press while neither arrow is under the pointer (another button
        // keeps one captured) follows the drag.
        m_Value = DraggedValue(cPrism::GetCursor().y);
    }
    Update();
}

void cPrismSpinner::OnArrowHeld(int direction)
{
    // Unsigned: the clock wraps after 49.7 days.
    const uint32_t elapsed = timeGetTime() - m_LastStep;
    // A negative delay is tested first, since the cast would turn -1 into a huge wait. The stamp
    // is not renewed here, so once the delay has passed every held event steps.
    if (m_Delay < 0 || elapsed > uint32_t(m_Delay))
        m_Value += float(direction) * m_ClickStep;
    Update();
}

// Limits the value but not the drag origin: with maximum 10, a drag computed at 12 shows 10 and
// must come back by 2 before the value falls. The event fires even if the value stayed the same.
void cPrismSpinner::Update()
{
    if (m_Value < m_Minimum)
        m_Value = m_Minimum;
    if (m_Value > m_Maximum)
        m_Value = m_Maximum;
    if (m_Text)
    {
        char shown[16];
        std::snprintf(shown, sizeof shown, "%d", KeyedDetail::Truncate(m_Value));
        m_Text->SetText(shown);
    }
    FireEvent(kGuiValueChanged);
}
