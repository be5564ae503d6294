/*
 * Turns control names found in GUI data into controls of the owner's screen, and does the
 * arithmetic for values shown on tracks. A failed link is raised as a data error or logged as a
 * warning, depending on the lookup chosen, and a lookup that returns without a control gives null.
 * On the value side a cursor becomes a position, MoveValuePosition clamps and stores it, and its
 * fraction poses the animation.
 */
#include "Common/Prism/PrismLinks.h"

#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/GfxApi.h"

#include <algorithm>

namespace
{
CString NoControlText(const cPrismControl& owner, const char* key, const CString& name)
{
    return "GUI control " + owner.GetName() + ": " + key + " names no control " + name;
}

CString WrongKindText(const cPrismControl& owner, const char* key, const CString& name)
{
    return "GUI control " + owner.GetName() + ": " + key + " names " + name + ", a control of another kind";
}
} // namespace

cPrismControl* FindLinkedControl(const cPrismControl& owner, const char* key, const CString& name, const void* tag)
{
    // An empty name means the data asks for no link, so nothing is reported.
    if (name.IsEmpty())
        return nullptr;
    cPrismControl* control = owner.GetScreen().FindControl(name);
    if (!control)
    {
        cDataErrors::Raise(cException(NoControlText(owner, key, name), kSimpleExceptionKind));
        return nullptr;
    }
    if (tag && !control->IsKindOf(tag))
    {
        RaiseWrongLink(owner, key, name);
        return nullptr;
    }
    return control;
}

cPrismControl* FindOptionalLink(const cPrismControl& owner, const char* key, const CString& name)
{
    cPrismControl* control = name.IsEmpty() ? nullptr : owner.GetScreen().FindControl(name);
    if (!control && !name.IsEmpty())
        WarningLog.Printf("%s; the link is left out", NoControlText(owner, key, name).GetString());
    return control;
}

void ShowLinkedPair(const cPrismControl& owner, const CString& first, const CString& second, bool show)
{
    for (const CString* name : {&first, &second})
    {
        cPrismControl* control = name->IsEmpty() ? nullptr : owner.GetScreen().FindControl(*name);
        if (control && show)
            control->Show();
        else if (control)
            control->Hide();
    }
}

void RaiseWrongLink(const cPrismControl& owner, const char* key, const CString& name)
{
    cDataErrors::Raise(cException(WrongKindText(owner, key, name), kSimpleExceptionKind));
}

void WarnWrongLink(const cPrismControl& owner, const char* key, const CString& name)
{
    WarningLog.Printf("%s; the link is left out", WrongKindText(owner, key, name).GetString());
}

// With 5 steps, position 2 gives 2/4 x 1.2 = 0.6 and position 4 gives 1.2, which SetTrackPosition
// lowers to its limit.
float ValueTrackFraction(float position, int steps)
{
    if (steps <= 1)
        return 0.0f;
    return position / float(steps - 1) * (1.0f + 1.0f / float(steps));
}

bool MoveValuePosition(cPrismControl& control, int& position, int requested, int highest, int steps,
                       const char* trackKey)
{
    // The upper bound goes first, so a negative highest still ends at 0.
    if (requested > highest)
        requested = highest;
    if (requested < 0)
        requested = 0;
    if (requested == position)
        return false;
    // Stored before the event fires, so a handler that reads the position gets the new one.
    position = requested;
    if (steps > 1)
        control.GetAnimator().SetTrackPosition(trackKey, ValueTrackFraction(float(position), steps));
    control.FireEvent(kGuiValueChanged);
    return true;
}

int TrackPositionAt(float cursorX, float areaX, float areaWidth, int barWidth, int steps)
{
    if (steps <= 1 || !(areaWidth > float(barWidth)))
        return 0;
    // An area 220 wide with a thumb of 20 and 11 steps has steps of 20: a cursor 75 into the area
    // gives (75 - 10) / 20 = 3.25, so 3. The result is not clamped here; a cursor outside the area
    // can give a position outside the track.
    const float stepWidth = (areaWidth - float(barWidth)) / float(steps - 1);
    return KeyedDetail::Truncate((cursorX - areaX - float(barWidth / 2)) / stepWidth);
}

float ThumbOffset(float trackLength, float barLength, int steps, float position)
{
    if (steps <= 1 || !(trackLength > barLength))
        return 0.0f;
    return (trackLength - barLength) / float(steps - 1) * position;
}

namespace
{
// The clamp comes before the cast, since a negative value would wrap to a huge unsigned one.
uint32_t Pixels(float value) { return uint32_t(std::max(0, KeyedDetail::Truncate(value))); }
} // namespace

void ClipViewportTo(float x, float y, float width, float height, float extraPixels)
{
    const cPrismBackBuffer buffer = cPrismBackBuffer::Current();
    const float kx = buffer.width / cPrismBackBuffer::kGuiWidth, ky = buffer.height / cPrismBackBuffer::kGuiHeight;
    D3DVIEWPORT8 clip = {};
    clip.X = Pixels(x * kx);
    clip.Y = Pixels(y * ky);
    clip.Width = Pixels(width * kx);
    // The extra is added after scaling: a height of 100 on a 1200-line buffer with 1.5 extra gives
    // 201.
    clip.Height = Pixels(height * ky + extraPixels);
    clip.MinZ = 0.0f;
    clip.MaxZ = 1.0f;
    cGfxApi::SetViewport(clip);
}
