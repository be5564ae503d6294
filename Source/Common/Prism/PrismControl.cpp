/*
 * Implements the state, reactions and drawing that control kinds share. The constructor reads the
 * section and builds the owned parts; ResolveImages later turns image names into indices. Input
 * and show or hide calls change the flags, and with them fire events, play tracks and sounds, or
 * mark the screen's hit areas. UpdateImage maps the flags to an image index, which Render draws at
 * the first area. UpdateArea enters the control's areas into the span buffer used for hits.
 */
#include "Common/Prism/PrismControl.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBorderDrawer.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismImages.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismMouseObjects.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Prism/PrismToolTip.h"
#include "Common/Reflection/Event.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/Win32/GfxApi.h"

namespace
{
// Animators of controls run every frame on the visual server.
constexpr int kAnimatorSlot = 0;
} // namespace

cPrismControl::cPrismControl(const cIASection& section, cPrismScreen& screen, int areaId)
    : m_Name(section.GetName()), m_Screen(screen), m_AreaId(areaId)
{
    m_CapturesMouse = ReadInfFlag(section, "CapturesMouse", true);
    ReadInfInteger(section, "TabOrder", m_TabOrder);
    ReadInfNumber(section, "StaticPressTime", m_StaticPressTime);
    m_Enabled = ReadInfFlag(section, "Enabled", true);
    m_Visible = ReadInfFlag(section, "Visible", true);
    // Kept as names and looked up at each show or hide, since the controls they name may not exist
    // yet.
    if (const cIAItem* item = section.GetItem("Children"))
    {
        for (int i = 0; i < item->GetValueCount(); ++i)
            m_Children.Add(item->GetString(i));
    }
    // Invisible implies disabled: a section with "Visible" off and "Enabled" on starts disabled.
    if (!m_Visible)
        m_Enabled = false;

    m_Events = std::make_unique<cEventHolder>();
    m_Sounds = std::make_unique<cPrismSoundServer>();
    m_Animator = std::make_unique<cPrismModelAnimator>(kAnimatorSlot, false);
    m_MouseObjects = std::make_unique<cPrismMouseObjects>(section, areaId, screen.GetModel(), &screen.GetScene());
    // Must exist before the border drawer, which takes its rectangle from this control's first
    // area.
    m_Areas = std::make_unique<cPrism2dAreas>(section);
    ReadSounds(section);
    ReadTracks(section);
    // Taken after the visibility correction above, so a new control does not report changed flags.
    TakeRebuildFlags();
    m_Border = std::make_unique<cPrismBorderDrawer>(&section, this, false);
    m_ToolTip = std::make_unique<cPrismToolTip>(ToolTipText(section), this);

    ReadInfText(section, "BackgroundImage", m_BackgroundImage);
    ReadInfText(section, "DisableImage", m_DisableImage);
    ReadInfText(section, "MouseOverImage", m_MouseOverImage);
    ReadInfText(section, "ControlGroup", m_ControlGroup);
    if (cPrism* root = cPrism::Instance())
        root->RegisterControlGroup(m_ControlGroup, &screen);
}

cPrismControl::~cPrismControl()
{
    // The tool tip and the border drawer were given a pointer to this control, so they go first,
    // while its other parts still exist.
    m_ToolTip.reset();
    m_Border.reset();
    m_Events.reset();
    m_Sounds.reset();
    m_Animator.reset();
    m_MouseObjects.reset();
    m_Areas.reset();
    for (cImage3d* image : m_Images)
        ReleaseGuiImage(image);
}

void cPrismControl::ReadSounds(const cIASection& section)
{
    for (const char* sound : {kActivateSound, kDeactivateSound, kMouseOverSound, kMouseLeaveSound})
        m_Sounds->AddSound(sound, &section);
}

void cPrismControl::ReadTracks(const cIASection& section)
{
    for (const char* track : {kActivateTrack, kDeactivateTrack, kMouseOverTrack, kMouseLeaveTrack})
    {
        if (const cIAItem* item = section.GetItem(track))
            m_Animator->AddTrack(*item, m_Screen.GetAnimatedModel());
    }
}

CString cPrismControl::ToolTipText(const cIASection& section) const
{
    CString text;
    ReadInfText(section, "ToolTip", text);
    if (text != kToolTipReminder)
        return text;
    // A control "Start" with the text "*" shows "Tool tip to be written: Start", which tells the
    // data's editor where text is due.
    return "Tool tip to be written: " + m_Name;
}

void cPrismControl::TakeRebuildFlags()
{
    m_EnabledCopy = m_Enabled;
    m_VisibleCopy = m_Visible;
}

void cPrismControl::FireEvent(int key) { m_Events->Fire(key, kGuiEventParameter); }

void cPrismControl::MarkHitAreas() { m_Screen.SetCheckHitAreas(); }

int cPrismControl::AddImage(const CString& name)
{
    cImage3d* image = GetGuiImage(name);
    return image ? m_Images.Add(image) : -1;
}

cImage3d* cPrismControl::GetImage(int index) const
{
    return index >= 0 && index < m_Images.count ? m_Images[index] : nullptr;
}

void cPrismControl::ResolveImages()
{
    // Missing images take no slot: with background and mouse-over images but no disable image, the
    // indices are 0, -1 and 1. Each call appends again, so a second call would load the images
    // twice.
    m_BackgroundIndex = AddImage(m_BackgroundImage);
    m_DisableIndex = AddImage(m_DisableImage);
    m_MouseOverIndex = AddImage(m_MouseOverImage);
}

void cPrismControl::OnActivate()
{
    FireEvent(kGuiActivated);
    m_Animator->PlayTrack(kActivateTrack);
    m_Sounds->PlaySound(kActivateSound);
    MarkHitAreas();
}

void cPrismControl::OnDeActivate()
{
    FireEvent(kGuiDeactivated);
    m_Animator->PlayTrack(kDeactivateTrack);
    m_Sounds->PlaySound(kDeactivateSound);
    MarkHitAreas();
    // A control that goes away under the mouse may get no leave input; a flag left set would bring
    // it back with its mouse-over image.
    m_MouseOver = false;
}

void cPrismControl::Show()
{
    // Stops a repeated call from replaying events and sounds, and ends cycles: if A and B name
    // each other as children, A is already visible when B calls back. Hide relies on its own test
    // in the same way.
    if (m_Visible)
        return;
    // Enables the control even if it was disabled before it was hidden or its section says so.
    // Both flags are set before OnActivate, so handlers see the new state.
    m_Enabled = true;
    m_Visible = true;
    OnActivate();
    MarkHitAreas();
    ShowChildren();
}

void cPrismControl::Hide()
{
    if (!m_Visible)
        return;
    m_Enabled = false;
    m_Visible = false;
    OnDeActivate();
    MarkHitAreas();
    // Done after the flags are cleared and the deactivation events have fired. The root may not
    // exist, in which case there is no focus to give up.
    if (cPrism* root = cPrism::Instance())
        root->ReleaseControl(this);
    HideChildren();
}

void cPrismControl::Disable()
{
    // Unlike Hide, this leaves the control visible, fires no deactivation and does not touch the
    // children.
    m_Enabled = false;
    MarkHitAreas();
    if (cPrism* root = cPrism::Instance())
        root->ReleaseControl(this);
}

void cPrismControl::ShowChildren()
{
    for (int i = 0; i < m_Children.count; ++i)
    {
        // A name that matches no control of the screen is skipped.
        if (cPrismControl* child = m_Screen.FindControl(m_Children[i]))
            child->Show();
    }
}

void cPrismControl::HideChildren()
{
    for (int i = 0; i < m_Children.count; ++i)
    {
        if (cPrismControl* child = m_Screen.FindControl(m_Children[i]))
            child->Hide();
    }
}

void cPrismControl::OnInput(const cPrismUserInput& input)
{
    switch (input.GetType())
    {
    case cPrismUserInput::eMouseEntered:
        // Set before the event fires, so a handler that asks IsMouseOver gets the new answer;
        // leaving follows the same order.
        m_MouseOver = true;
        FireEvent(kGuiMouseEntered);
        m_Sounds->PlaySound(kMouseOverSound);
        m_Animator->PlayTrack(kMouseOverTrack);
        break;
    case cPrismUserInput::eMouseLeft:
        m_MouseOver = false;
        FireEvent(kGuiMouseLeft);
        m_Sounds->PlaySound(kMouseLeaveSound);
        m_Animator->PlayTrack(kMouseLeaveTrack);
        break;
    case cPrismUserInput::eMouseMoved: FireEvent(kGuiMouseMoved); break;
    default: break;
    }
}

void cPrismControl::UpdateImage()
{
    const int candidate = m_Enabled ? (m_MouseOver ? m_MouseOverIndex : m_BackgroundIndex) : m_DisableIndex;
    // A state without an image keeps the last one. With background 0, mouse-over 1 and no disable
    // image, disabling the control under the mouse leaves image 1 showing.
    if (candidate >= 0)
        m_CurrentImage = candidate;
}

void cPrismControl::Render()
{
    FireEvent(kGuiBeforeRender);
    // m_Animating remembers that a track was playing at an earlier Render, so the rebuild is asked
    // for once, at the first Render after the track ends, and not during each frame of it.
    if (m_Animator->IsPlaying())
    {
        m_Animating = true;
    }
    else if (m_Animating)
    {
        // The model parts that carry mouse objects may have moved.
        m_Screen.SetForceRebuild();
        m_Screen.SetCheckHitAreas();
        m_Animating = false;
    }
    cImage3d* image = GetImage(m_CurrentImage);
    if (image && m_Areas->GetCount() > 0)
    {
        const cPrism2dAreas::cRect& area = m_Areas->GetArea(0);
        if (m_Areas->Scales())
            cGfxApi::DrawImage(image, area.x, area.y, kImageColor);
        else
            cGfxApi::DrawImageScaled(image, area.x, area.y, 0xFFFFFFFF);
    }
    // Drawn after the image, and also when the control has no image or no area.
    m_Border->Draw();
}

void cPrismControl::UpdateArea(cPrismSpanBuffer& spans)
{
    m_Areas->AddToSpanBuffer(m_AreaId, spans);
    m_MouseObjects->UpdateAreas(spans);
}
