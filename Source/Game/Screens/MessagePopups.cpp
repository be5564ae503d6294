/*
 * Plays one announcement at a time through a small state machine driven by Step. Show leaves the
 * text in the queue and clears m_Showing, so the next Step takes it up in StartNext, from the
 * start even if another was on screen. From then on each Step adds the clock's advance to
 * m_Elapsed and compares it with the ends of the wait, display and fade times to choose the look.
 * The text control is looked up afresh whenever it is needed, and time runs on without it.
 */
#include "Game/Screens/MessagePopups.h"

#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Game/Screens/Dialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kMsPerSecond = 1000.0f;

// A time parameter in whole milliseconds, not below 0.
int32_t PopupTime(const cGlobalParameters* parameters, const char* name, int32_t defaultMs)
{
    float seconds = 0.0f;
    try
    {
        seconds = cGlobalParameters::GetValue(parameters, name);
    }
    catch (const cItemNotFoundException& missing)
    {
        cDataErrors::PassOn(missing);
        return defaultMs;
    }
    const float ms = seconds * kMsPerSecond;
    // Written as a negated test so that a NaN also becomes 0.
    if (!(ms > 0.0f))
        return 0;
    // The limit as a float rounds up to 2147483648, so >= keeps every value that would overflow
    // the cast away from it.
    return ms >= float(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(ms);
}

cPrismText* PopupText()
{
    cPrismScreen* screen = cDialog::FindGuiScreen(cMessagePopups::kScreen);
    return screen ? dynamic_cast<cPrismText*>(screen->FindControl(cMessagePopups::kTextControl)) : nullptr;
}

// a + b for times not below 0, held at the largest time.
int32_t AddTimes(int32_t a, int32_t b)
{
    return int32_t(std::min<int64_t>(int64_t(a) + b, std::numeric_limits<int32_t>::max()));
}
} // namespace

cMessagePopups::cMessagePopups(tClock clock, const cGlobalParameters* parameters) : m_Clock(std::move(clock))
{
    m_LastTime = m_Clock();
    m_FadeTime = PopupTime(parameters, "popup_message_fade_time", kDefaultFadeMs);
    m_DisplayTime = PopupTime(parameters, "popup_message_display_time", kDefaultDisplayMs);
    m_WaitTime = PopupTime(parameters, "popup_message_wait_time", kDefaultWaitMs);
}

cMessagePopups::~cMessagePopups()
{
    if (cPrismText* text = PopupText())
        text->SetText("");
}

void cMessagePopups::Show(const CString& text)
{
    m_Queue.SetCount(0);
    m_Queue.Add(text);
    m_Showing = false;
}

void cMessagePopups::StartNext()
{
    m_Current = m_Queue[0];
    m_Queue.RemoveAt(0, true);
    m_Showing = true;
    m_Elapsed = 0;
    // Without this the message would be charged with the time since the previous one ended.
    ResetClock();
}

void cMessagePopups::ResetClock() { m_LastTime = m_Clock(); }

void cMessagePopups::Step()
{
    if (!m_Showing)
    {
        if (m_Queue.count == 0)
            return;
        StartNext();
    }
    // The unsigned subtraction lets a wrapping clock count rightly: from 2147483647 to -2147483648
    // is 1 ms.
    const int32_t now = m_Clock();
    // Game time that went back (a loaded save) counts as none.
    m_Elapsed = AddTimes(m_Elapsed, std::max(0, int32_t(uint32_t(now) - uint32_t(m_LastTime))));
    m_LastTime = now;

    cPrismText* text = PopupText();
    const int32_t visible = AddTimes(m_WaitTime, m_DisplayTime);
    const int32_t end = AddTimes(visible, m_FadeTime);
    if (text && m_Elapsed <= visible)
        ShowLook(*text);
    if (text && m_Elapsed >= visible && m_Elapsed <= end && m_FadeTime > 0)
        FadeLook(*text);
    // One long frame may jump past the whole fade; the text is then hidden without a faded look.
    if (m_Elapsed >= end)
    {
        if (text)
            text->Hide();
        m_Showing = false;
    }
}

void cMessagePopups::ShowLook(cPrismText& text) const
{
    text.SetText(m_Current);
    text.Show();
    text.SetColor(kColour);
}

void cMessagePopups::FadeLook(cPrismText& text) const
{
    // With wait 0, display 3000 and fade 1000, an elapsed 3250 gives faded 250, left 0.75 and
    // alpha 191. Step calls this only for a fade time above 0, which keeps the division valid.
    const int32_t faded = m_Elapsed - m_WaitTime - m_DisplayTime;
    const float left = 1.0f - float(faded) / float(m_FadeTime);
    const uint32_t alpha = uint32_t(std::clamp(left, 0.0f, 1.0f) * 255.0f);
    text.SetColor((kColour & 0x00FFFFFF) | alpha << 24);
}
