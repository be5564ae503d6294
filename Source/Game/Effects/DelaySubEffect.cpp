/*
 * Runs a countdown on the game-logic timer. Start asks the template's function for the tick count,
 * reports an unusable text control and takes the hold; Tick then lowers the count, writes the
 * remaining seconds through FormatCountdown, and calls Stop when it finds the count at 0. The
 * count doubles as state: at -1 Tick does nothing, and Stop sets it back to that.
 */
#include "Game/Effects/DelaySubEffect.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/ESFunctions.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/EffectHost.h"

#include <cstring>

IMPLEMENT_CLASS(cDelaySubEffectTemplate);
IMPLEMENT_CLASS(cDelaySubEffect);

cDelaySubEffectTemplate::~cDelaySubEffectTemplate()
{
    if (m_DelayValure)
        m_DelayValure->Destruct();
}

void cDelaySubEffectTemplate::DeclareClass(cClass1& c)
{
    using T = cDelaySubEffectTemplate;
    c.AddProperty("DelayValure", &T::GetDelayValure, &T::SetDelayValure)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cESFInt::GetStaticClass()));
    c.AddProperty("TitleScreen", &T::GetTitleScreen, &T::SetTitleScreen);
    c.AddProperty("TitleTextName", &T::GetTitleTextName, &T::SetTitleTextName);
    c.AddProperty("TitleText", &T::GetTitleText, &T::SetTitleText);
}

void cDelaySubEffectTemplate::SetDelayValure(cESFInt* function)
{
    // Setting the function already held must end here, or it would be destructed and then kept as
    // a dangling pointer.
    if (function == m_DelayValure)
        return;
    if (m_DelayValure)
        m_DelayValure->Destruct();
    m_DelayValure = function;
}

cSubEffect* cDelaySubEffectTemplate::CreateSubEffect(cEffect& effect) { return new cDelaySubEffect(*this, effect); }

void cDelaySubEffect::DeclareClass(cClass1& c)
{
    c.AddProperty("LiveDelay", &cDelaySubEffect::GetLiveDelay, &cDelaySubEffect::SetLiveDelay);
}

cDelaySubEffect::~cDelaySubEffect() { GameLogicTimerServer.RemoveCallbacks(this); }

void cDelaySubEffect::Start()
{
    const auto& definition = GetTemplateAs<cDelaySubEffectTemplate>();
    cESFInt* delay = definition.GetDelayValure();
    // Asked again at each Start, so a restart takes whatever the function gives then.
    m_LiveDelay = delay ? delay->GetInt(nullptr) : 0;
    ReportCountdownFault(definition);
    GameLogicTimerServer.AddTimer(kTickSlot, this, &cDelaySubEffect::Tick);
    Hold();
}

void cDelaySubEffect::ReportCountdownFault(const cDelaySubEffectTemplate& definition) const
{
    if (definition.GetTitleScreen().IsEmpty())
        return;
    const CString fault = GetEffectHost().TextControlFault(definition.GetTitleScreen(), definition.GetTitleTextName());
    if (!fault.IsEmpty())
        PostErrorOnce(fault);
}

uint32_t cDelaySubEffect::Tick(int)
{
    // A count of -1 given at the start leaves the timer registered, so a later SetLiveDelay can
    // still set the countdown going.
    if (m_LiveDelay == -1)
        return 0;
    const auto& definition = GetTemplateAs<cDelaySubEffectTemplate>();
    const CString screen = definition.GetTitleScreen(), control = definition.GetTitleTextName();
    cEffectHost& host = GetEffectHost();
    if (m_LiveDelay == 0)
    {
        // Stop may delete this part: only the copies are used after it.
        Stop();
        if (!screen.IsEmpty())
            host.ShowControl(screen, control, false);
        return 0;
    }
    --m_LiveDelay;
    if (!screen.IsEmpty())
    {
        host.ShowControl(screen, control, true);
        // Whole seconds, rounded down after the decrement: a delay of 150 first shows 149 / 50 =
        // 2, and 0 from 49 ticks left.
        host.SetControlText(screen, control, FormatCountdown(definition.GetTitleText(), m_LiveDelay / kTicksPerSecond));
    }
    return 0;
}

void cDelaySubEffect::Stop()
{
    m_LiveDelay = -1;
    GameLogicTimerServer.RemoveCallbacks(this);
    // Comes last, as this object may be deleted by it.
    cSubEffect::Stop();
}

namespace
{
// A countdown field wider than this is no countdown.
constexpr int kCountdownMaxWidthDigits = 2;

// The length of the integer conversion at format[at] ('%' there), or 0
// when none starts there: flags, a width of up to two digits, then 'd' or 'i'.
int CountdownConversionLength(const char* format, int at)
{
    int i = at + 1;
    // strchr also matches the terminating zero, so the end of the text is tested first. Leading
    // zeros count as flags: in "%02d" only the 2 is width, and the length returned is 4.
    while (format[i] && std::strchr("-+ 0#", format[i]))
        ++i;
    const int widthStart = i;
    while (format[i] >= '0' && format[i] <= '9')
        ++i;
    if (i - widthStart > kCountdownMaxWidthDigits)
        return 0;
    return format[i] == 'd' || format[i] == 'i' ? i - at + 1 : 0;
}
} // namespace

CString FormatCountdown(const CString& format, int value)
{
    const char* text = format.GetString();
    int conversions = 0;
    bool foreign = false;
    for (int i = 0; text[i]; ++i)
    {
        if (text[i] != '%')
            continue;
        if (text[i + 1] == '%')
        {
            ++i;
            continue;
        }
        const int length = CountdownConversionLength(text, i);
        if (length == 0)
            foreign = true;
        else
            ++conversions;
        i += length > 0 ? length - 1 : 0;
    }
    // Format is given a single int, so "%s" or a second conversion would read an argument of the
    // wrong type or none at all; such a text is returned unformatted, with any "%%" left doubled.
    if (conversions != 1 || foreign)
        return format;
    CString result;
    result.Format(text, value);
    return result;
}
