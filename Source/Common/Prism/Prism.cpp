// The GUI root: building the screens, the per-frame input dispatch, drawing
// and the control groups.
#include "Common/Prism/Prism.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismHotKeys.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismToolTip.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Drawing/Image3dServer.h"

#include <cmath>
#include <memory>

namespace
{
// Set by the constructors themselves, before any screen exists, and cleared again when building
// fails.
cPrism* s_Instance = nullptr;
cPrismCursor NoCursor() { return {}; }
// Not null at any time, as SetCursorReader replaces null with NoCursor; GetCursor relies on this.
tPrismCursorReader s_CursorReader = &NoCursor;

// The three mouse buttons in the order they are handled: their codes in the
// pressed-key list and in the record.
constexpr int kButtonKeys[3] = {kLeftButtonKey, kRightButtonKey, kMiddleButtonKey};
// Must stay in the same order as kButtonKeys and the stored states in UpdateButtons, since one
// index runs through all three.
constexpr int kRecordButtons[3] = {cPrismUserInput::eLeftButton, cPrismUserInput::eRightButton,
                                   cPrismUserInput::eMiddleButton};

// A position from a data file or the input layer, truncated toward zero
// without an undefined conversion.
int Truncated(float value) { return KeyedDetail::Truncate(value); }

// A null target is skipped, so callers can pass the mouse-over, focus or captured control without
// testing it.
void Deliver(cPrismControl* control, int type, int x, int y, int button = 0, int key = 0)
{
    if (control)
        control->OnInput(cPrismUserInput(type, key, x, y, button));
}

void Deliver(cPrismScreen* screen, int type, int x, int y, int button = 0, int key = 0)
{
    if (screen)
        screen->OnInput(cPrismUserInput(type, key, x, y, button));
}
} // namespace

// Once a root exists, it is returned and path is ignored.
cPrism* cPrism::Create(const CString& path)
{
    if (s_Instance)
        return s_Instance;
    cImage3dServer::Instance();
    AddExitCleanup(&cPrism::DeleteInstance);
    // The result is not needed, because the constructor stores the object in s_Instance; if it
    // throws, s_Instance is null again.
    new cPrism(path);
    return s_Instance;
}

cPrism* cPrism::Instance() { return s_Instance; }

void cPrism::DeleteInstance()
{
    delete s_Instance;
    s_Instance = nullptr;
}

void cPrism::SetCursorReader(tPrismCursorReader reader) { s_CursorReader = reader ? reader : &NoCursor; }

cPrismCursor cPrism::GetCursor() { return s_CursorReader(); }

cPrism::cPrism(const cIASection& root) : m_ProcessedHotKeys(std::make_unique<cPrismProcessedHotKeys>())
{
    Build(root);
}

cPrism::cPrism(const CString& path) : m_ProcessedHotKeys(std::make_unique<cPrismProcessedHotKeys>())
{
    // Screens and controls reach the root while they are built.
    s_Instance = this;
    // Build cleans up after itself, but opening or parsing the file can fail before it starts, and
    // s_Instance must not keep pointing to a dead object.
    try
    {
        const cInfAnalyzer file(path, true);
        Build(*file.GetRoot());
    }
    catch (...)
    {
        s_Instance = nullptr;
        throw;
    }
}

// Reads the tooltip defaults, creates the screens, then sets the input state to a neutral start. A
// failure undoes all of it and is thrown on.
void cPrism::Build(const cIASection& root)
{
    s_Instance = this;
    try
    {
        // Read before the first screen, wherever the section stands in the file, so the settings
        // are there while controls are built.
        if (const cIASection* toolTip = root.GetSection(kToolTipSection))
            ReadToolTipSettings(*toolTip);
        for (int i = 0; i < root.GetSectionCount(); ++i)
        {
            const cIASection& section = *root.GetSectionAt(i);
            // A screen gets its section's position in the file, so numbers can have gaps: with the
            // tooltip section at position 1 the screens get 0, 2, 3 and so on.
            if (section.Name() != kToolTipSection)
                m_Screens.Add(new cPrismScreen(section, i));
        }
    }
    catch (...)
    {
        // Called here because the destructor does not run for an object whose constructor throws.
        Clear();
        if (s_Instance == this)
            s_Instance = nullptr;
        throw;
    }
    m_Focus = m_MouseOver = m_Capture = m_Modal = nullptr;
    // Takes the present input as already seen, so a button held while the screens are built does
    // not count as a press in the first frame.
    RememberInput(GetCursor());
    VisualTimerServer.AddTimer(kTickSlot, this, &cPrism::OnTick);
    m_TickCount = 0;
    // The section belongs to the parsed file, which the path constructor frees on return, so the
    // pointer serves only during the build.
    m_ToolTipSection = nullptr;
}

void cPrism::ReadToolTipSettings(const cIASection& section)
{
    m_ToolTipSection = &section;
    ReadInfColor(section, "Color", m_ToolTipColor);
    ReadInfInteger(section, "Align", m_ToolTipAlign);
    ReadInfText(section, "Font", m_ToolTipFont);
    ReadInfInteger(section, "Delay", m_ToolTipDelay);
}

// s_Instance is reset after Clear, so screens can still reach the root while they are deleted. The
// test leaves another root's registration alone.
cPrism::~cPrism()
{
    Clear();
    if (s_Instance == this)
        s_Instance = nullptr;
}

// Must cope with a half-built root, since Build calls it on failure.
void cPrism::Clear()
{
    m_ProcessedHotKeys->Clear();
    m_Screens.DeleteAll();
    tHashMap<cControlGroupState*, CString>::iterator groups(m_ControlGroups);
    // The map holds plain pointers, so the group states are deleted before the map is emptied.
    while (groups.Next())
        delete groups.GetValue();
    m_ControlGroups.RemoveAll();
    VisualTimerServer.RemoveCallbacks(this);
    m_ToolTipSection = nullptr;
}

// Counts ticks since the mouse last moved or changed control; Render compares the count with the
// tooltip delay.
uint32_t cPrism::OnTick(int)
{
    ++m_TickCount;
    return 0;
}

cPrismScreen* cPrism::FindScreen(const CString& name) const
{
    for (cPrismScreen* screen : m_Screens)
    {
        if (screen->Name() == name)
            return screen;
    }
    return nullptr;
}

void cPrism::FireScreenEvent(int key)
{
    for (cPrismScreen* screen : m_Screens)
        screen->FireEvent(key);
}

// Takes the focus from its holder and offers it to control. It does not store control in m_Focus,
// so an offer the control ignores leaves no focus. A control on an inactive screen gets no offer.
void cPrism::SetFocus(cPrismControl* control)
{
    if (control == m_Focus)
        return;
    if (cPrismControl* previous = m_Focus)
    {
        // Cleared before the message, so the handler already sees no focus and a nested
        // SetFocus(nullptr) returns at once.
        m_Focus = nullptr;
        previous->OnInput(cPrismUserInput(cPrismUserInput::eFocusLost));
    }
    if (control && control->GetScreen().IsActive())
        control->OnInput(cPrismUserInput(cPrismUserInput::eFocusOffered));
}

void cPrism::ReleaseControl(cPrismControl* control)
{
    if (control == m_Focus)
        SetFocus(nullptr);
    // A control that captures the mouse loses the focus but keeps its mouse-over, capture and
    // modal roles.
    if (control->CapturesMouse())
        return;
    if (m_MouseOver == control)
        m_MouseOver = nullptr;
    if (m_Capture == control)
        m_Capture = nullptr;
    if (m_Modal == control)
        m_Modal = nullptr;
}

// Drops all four pointers without sending the control anything, unlike ReleaseControl, and does so
// for capturing controls too.
void cPrism::ForgetControl(const cPrismControl* control)
{
    for (cPrismControl** field : {&m_Focus, &m_MouseOver, &m_Capture, &m_Modal})
    {
        if (*field == control)
            *field = nullptr;
    }
}

// ------------------------------------------------------------------ the frame

void cPrism::Update()
{
    // One cursor reading serves the whole frame, so the hit test, the deliveries and the
    // remembered position agree.
    const cPrismCursor cursor = GetCursor();
    const int x = Truncated(cursor.x), y = Truncated(cursor.y);
    try
    {
        // Runs before the hit test, so that a screen switched by a hot key is already taken into
        // account.
        UpdateKeysWithoutFocus();
        cPrismScreen* hitScreen = FindHitScreen(x, y);
        // Saved before UpdateMouseOver replaces it, since the enter and leave messages need both
        // controls.
        cPrismControl* previous = m_MouseOver;
        UpdateMouseOver(hitScreen, x, y);
        // Compares the untruncated positions: going from 10.2 to 10.7 counts as a move, though
        // handlers get 10 both times.
        const bool moved = cursor.x != m_LastCursorX || cursor.y != m_LastCursorY;
        UpdateEnterLeaveMove(previous, hitScreen, moved, x, y);
        UpdateWheel(hitScreen, x, y);
        UpdateButtons(hitScreen, x, y);
        // A press beside all controls drops the focus; UpdateButtons returns early in that case
        // and cannot do it.
        if (!m_MouseOver && !m_Capture && IsAnyButtonPressed())
            SetFocus(nullptr);
        // Comes last, so a control that took the focus through this frame's click already hears
        // this frame's keys.
        UpdateKeysToFocus(hitScreen, x, y);
    }
    catch (...)
    {
        // The input a failing handler was given is used all the same: the
        // click that met the fault is not released again the next frame.
        RememberInput(cursor);
        throw;
    }
    RememberInput(cursor);
}

// Stores what the next frame compares against: presses, releases, moves and wheel turns are all
// found as differences from these values.
void cPrism::RememberInput(const cPrismCursor& cursor)
{
    m_LeftDown = IsKeyPressed(kLeftButtonKey);
    m_MiddleDown = IsKeyPressed(kMiddleButtonKey);
    m_RightDown = IsKeyPressed(kRightButtonKey);
    m_LastCursorX = cursor.x;
    m_LastCursorY = cursor.y;
    m_PreviousWheel = m_Wheel;
}

// With a focus set, hot keys do not run and the keys go out through UpdateKeysToFocus instead.
void cPrism::UpdateKeysWithoutFocus()
{
    if (m_Focus)
        return;
    // Topmost first; a handler may switch screens, so the walk goes by index
    // and re-reads the count.
    for (int i = m_Screens.count - 1; i >= 0; --i)
    {
        cPrismScreen* screen = m_Screens[i];
        if (!screen->IsActive())
            continue;
        // A blocked screen skips its hot keys but still receives the message below.
        if (!screen->IsInputBlocked())
            screen->GetHotKeys().Update(*m_ProcessedHotKeys);
        screen->OnInput(cPrismUserInput(cPrismUserInput::eKeyPressed));
    }
    // The record is shared by all the screens of one walk, then emptied so the next frame starts
    // fresh.
    m_ProcessedHotKeys->Clear();
}

// Searches from the end of the list, because Render draws that screen last and so on top. Inactive
// and blocked screens are passed over.
cPrismScreen* cPrism::FindHitScreen(int x, int y) const
{
    for (int i = m_Screens.count - 1; i >= 0; --i)
    {
        cPrismScreen* screen = m_Screens[i];
        if (screen->IsActive() && !screen->IsInputBlocked() && screen->GetControlAt(float(x), float(y)))
            return screen;
    }
    return nullptr;
}

void cPrism::UpdateMouseOver(cPrismScreen* hitScreen, int x, int y)
{
    // A modal control takes the mouse wherever the cursor is.
    if (m_Modal)
    {
        m_Capture = m_Modal;
        m_MouseOver = m_Modal;
    }
    else if (m_MouseOver && m_MouseOver->CapturesMouse() && IsAnyButtonPressed())
    {
        // While a button is held, a capturing control stays the mouse-over control even if the
        // cursor leaves it, as in a drag.
        m_Capture = m_MouseOver;
    }
    else
    {
        m_MouseOver = hitScreen ? hitScreen->GetControlAt(float(x), float(y)) : nullptr;
    }
}

void cPrism::UpdateEnterLeaveMove(cPrismControl* previous, cPrismScreen* hitScreen, bool moved, int x, int y)
{
    using eType = cPrismUserInput::eType;
    if (m_MouseOver != previous)
    {
        // Handlers may move the mouse-over control; the new one is the one
        // found above.
        cPrismControl* current = m_MouseOver;
        // The old control hears the final move before it hears that the mouse left; the new one
        // hears the entry before its first move.
        if (moved)
            Deliver(previous, eType::eMouseMoved, x, y);
        Deliver(previous, eType::eMouseLeft, x, y);
        Deliver(current, eType::eMouseEntered, x, y);
        if (moved)
            Deliver(current, eType::eMouseMoved, x, y);
        // Restarts the tooltip delay for the new control.
        m_TickCount = 0;
    }
    else if (m_MouseOver && moved)
    {
        m_TickCount = 0;
        Deliver(m_MouseOver, eType::eMouseMoved, x, y);
        // The screen hears a move only when the control under the mouse stayed the same.
        Deliver(hitScreen, eType::eMouseMoved, x, y);
    }
}

// The screen under the cursor gets the wheel. With none there, it goes to the topmost active,
// unblocked screen that wants it, and to no other.
void cPrism::UpdateWheel(cPrismScreen* hitScreen, int x, int y)
{
    if (m_Wheel == m_PreviousWheel)
        return;
    const cPrismUserInput wheel(cPrismUserInput::eWheel, 0, x, y);
    if (hitScreen)
    {
        hitScreen->OnInput(wheel);
        return;
    }
    // A blocked screen takes no input: the wheel passes it by.
    for (int i = m_Screens.count - 1; i >= 0; --i)
    {
        cPrismScreen* screen = m_Screens[i];
        if (screen->IsActive() && !screen->IsInputBlocked() && screen->WantsWheel(wheel))
        {
            screen->OnInput(wheel);
            return;
        }
    }
}

// Compares each button with the last frame. A new press sends pressed and held in the same frame;
// each further frame sends held, and the frame after the button leaves the list sends released.
void cPrism::UpdateButtons(cPrismScreen* hitScreen, int x, int y)
{
    using eType = cPrismUserInput::eType;
    bool* const stored[3] = {&m_LeftDown, &m_RightDown, &m_MiddleDown};
    for (int b = 0; b < 3; ++b)
    {
        // Tested again for each button, as a handler or the end of a capture may have cleared
        // both. A press skipped here is still remembered, so moving onto a control with the button
        // down gives held, not pressed.
        if (!m_MouseOver && !m_Capture)
            return;
        const bool down = IsKeyPressed(kButtonKeys[b]);
        const bool wasDown = *stored[b];
        const int button = kRecordButtons[b];
        if (down && !wasDown)
        {
            // The focus is offered before the press is delivered, so the control can already have
            // it when its handler runs.
            SetFocus(m_MouseOver);
            Deliver(m_MouseOver, eType::eButtonPressed, x, y, button);
            Deliver(hitScreen, eType::eButtonPressed, x, y, button);
            Deliver(m_MouseOver, eType::eButtonHeld, x, y, button);
            Deliver(hitScreen, eType::eButtonHeld, x, y, button);
        }
        else if (!down && wasDown)
        {
            // The capturing control hears the release even when the cursor is elsewhere, so a drag
            // that began on it can end.
            Deliver(m_Capture ? m_Capture : m_MouseOver, eType::eButtonReleased, x, y, button);
            Deliver(hitScreen, eType::eButtonReleased, x, y, button);
            // A modal control keeps its capture after the release.
            if (!m_Modal)
                m_Capture = nullptr;
        }
        else if (down)
        {
            Deliver(m_MouseOver, eType::eButtonHeld, x, y, button);
            Deliver(hitScreen, eType::eButtonHeld, x, y, button);
        }
    }
}

// Goes through the key list in the order the keys went down. Mouse buttons are listed too, so they
// arrive here as keys 1, 2 and 4.
void cPrism::UpdateKeysToFocus(cPrismScreen* hitScreen, int x, int y)
{
    using eType = cPrismUserInput::eType;
    if (!m_Focus)
        return;
    // The focus is read again before every delivery: a handler may drop or
    // move it. The screen under the cursor hears every listed key all the
    // same, so a key that drops the focus does not swallow the keys listed
    // after it. The list does not change during the update.
    for (int i = 0; i < GetPressedKeyCount(); ++i)
    {
        const cPressedKey entry = GetPressedKey(i);
        if (entry.flags & kKeyPressedFlag)
        {
            Deliver(m_Focus, eType::eKeyPressed, x, y, 0, entry.key);
            Deliver(hitScreen, eType::eKeyPressed, x, y, 0, entry.key);
        }
        // Sent in the first and last frame as well, so a tap within one frame gives pressed, held
        // and released in that order.
        Deliver(m_Focus, eType::eKeyHeld, x, y, 0, entry.key);
        Deliver(hitScreen, eType::eKeyHeld, x, y, 0, entry.key);
        if (entry.flags & kKeyReleasedFlag)
        {
            Deliver(m_Focus, eType::eKeyReleased, x, y, 0, entry.key);
            Deliver(hitScreen, eType::eKeyReleased, x, y, 0, entry.key);
        }
    }
}

// Draws in list order, so later screens cover earlier ones, and the tooltip comes on top of all of
// them.
void cPrism::Render()
{
    for (int i = 0; i < m_Screens.count; ++i)
    {
        cPrismScreen* screen = m_Screens[i];
        // An inactive screen is still drawn while its animator plays, so the animation can be seen
        // to its end.
        if (screen->IsActive() || screen->GetAnimator().IsPlaying())
            screen->Render();
    }
    // With a delay of 5, the tooltip appears from the sixth tick without mouse movement.
    if (m_MouseOver && m_TickCount > m_ToolTipDelay)
    {
        cPrismToolTip& toolTip = m_MouseOver->GetToolTip();
        if (!toolTip.GetHideWhilePressedRef() || !IsAnyButtonPressed())
            toolTip.Draw();
    }
}

// ------------------------------------------------------------------ control groups

cPrism::cControlGroupState* cPrism::FindControlGroup(const CString& name) const
{
    cControlGroupState* group = nullptr;
    return m_ControlGroups.Lookup(name, group) ? group : nullptr;
}

// Creates the group at its first mention and lists each screen once, however many of its controls
// name the group; SetGroupFlag then marks that screen once.
void cPrism::RegisterControlGroup(const CString& name, cPrismScreen* screen)
{
    cControlGroupState* group = FindControlGroup(name);
    if (!group)
    {
        group = new cControlGroupState(name);
        m_ControlGroups.Add(name, group);
    }
    for (const cPrismScreen* known : group->screens)
    {
        if (known == screen)
            return;
    }
    group->screens.Add(screen);
}

// An unknown group counts as enabled, so a name that was not registered does not switch anything
// off.
bool cPrism::IsControlGroupEnabled(const CString& name) const
{
    const cControlGroupState* group = FindControlGroup(name);
    return !group || group->IsEnabled();
}

bool cPrism::IsControlGroupActive(const CString& name) const
{
    const cControlGroupState* group = FindControlGroup(name);
    return !group || group->IsActive();
}

// The last argument picks the flag: true for enabled, false for active.
void cPrism::EnableControlGroup(const CString& name, bool on) { SetGroupFlag(name, on, true); }

void cPrism::ActivateControlGroup(const CString& name, bool on) { SetGroupFlag(name, on, false); }

void cPrism::SetGroupFlag(const CString& name, bool on, bool enabledFlag)
{
    cControlGroupState* group = FindControlGroup(name);
    if (!group)
        return;
    bool& flag = enabledFlag ? group->GetEnabledRef() : group->GetActiveRef();
    // An unchanged flag returns here and spares the screens a rebuild.
    if (flag == on)
        return;
    flag = on;
    for (cPrismScreen* screen : group->screens)
    {
        // The flag can change which controls can be hit and how they look, so each screen that
        // uses the group redoes both.
        screen->SetCheckHitAreas();
        screen->SetForceRebuild();
    }
}

void cPrism::VirtualToBackBuffer(float x, float y, float& pixelX, float& pixelY)
{
    // Read at each call, so a changed screen size takes effect at once. Both axes scale
    // separately: half of kGuiWidth on a 1920-pixel-wide screen gives 960, whatever the height.
    const cPrismBackBuffer screen = cPrismBackBuffer::Current();
    pixelX = x * screen.width / cPrismBackBuffer::kGuiWidth;
    pixelY = y * screen.height / cPrismBackBuffer::kGuiHeight;
}
