// Building a screen and its 3D stage, activation, drawing, hit areas and
// the mapping of input records to screen events.
#include "Common/Prism/PrismScreen.h"

#include "Common/Image/Argb.h"
#include "Common/Math/Quaternion.h"
#include "Common/Prism/AnimatedModel.h"
#include "Common/Prism/ModelPose.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHotKeys.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismMouseButtons.h"
#include "Common/Prism/PrismSpanBuffer.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/TimerServer.h"


namespace
{
// The screen camera looks from 400 units in front of the origin at it.
constexpr tVec3<float> kCameraEye = {0, -400, 0};
constexpr tVec3<float> kCameraTarget = {0, 0, 0};
constexpr tVec3<float> kDefaultLightDirection = {0.3f, 1, 1};
constexpr D3DCOLORVALUE kLightColour = {1, 1, 1, 1};
// Animators of screens and controls run every frame on the visual server.
constexpr int kScreenAnimatorSlot = 0;
} // namespace

// The order of the steps matters: control constructors already use the screen. A scene control
// takes GetScene, and a scroll bar adds to GetEvents and hands GetAnimatedModel to its track, so
// all of these must exist before BuildControls.
cPrismScreen::cPrismScreen(const cIASection& section, int index)
    : m_SpanBuffer(std::make_unique<cPrismSpanBuffer>(kSpanRows)), m_Name(section.GetName()), m_Index(index)
{
    CreateStage(section);
    m_HotKeys = std::make_unique<cPrismHotKeys>(&section);
    m_Events = std::make_unique<cEventHolder>();
    ReadSceneSettings(section);
    LoadModel(section);
    ReadInfPair(section, "GeneralMessagePos", m_GeneralMessagePos.x, m_GeneralMessagePos.y);
    ReadInfPair(section, "GeneralMessageSize", m_GeneralMessageSize.x, m_GeneralMessageSize.y);
    m_Animator = std::make_unique<cPrismModelAnimator>(kScreenAnimatorSlot, false);
    // No destructor runs for a constructor that throws, and m_Controls holds plain pointers, so
    // the controls built so far are deleted here before the error goes on.
    try
    {
        BuildControls(section);
    }
    catch (...)
    {
        DeleteControls();
        throw;
    }
    for (const char* track : {kActivateTrack, kDeactivateTrack})
    {
        if (const cIAItem* item = section.GetItem(track))
            m_Animator->AddTrack(*item, m_AnimatedModel.get());
    }
}

cPrismScreen::~cPrismScreen()
{
    // Controls go first because their destructors still use the screen; a scroll bar removes its
    // wheel event from m_Events. The resets then replace the members' reverse order of
    // declaration, which would delete the camera and the scene, with its model, ahead of the
    // animator and the pose.
    DeleteControls();
    m_SpanBuffer.reset();
    m_Events.reset();
    m_Animator.reset();
    m_HotKeys.reset();
    m_AnimatedModel.reset();
    // The scene deletes the light and the model it holds.
    m_Scene.reset();
    m_Camera.reset();
}

void cPrismScreen::CreateStage(const cIASection& section)
{
    m_Scene = std::make_unique<cScene>();
    m_Camera = std::make_unique<cCamera>();
    m_Camera->SetEye(kCameraEye);
    m_Camera->InvalidateTransform();
    m_Camera->SetTarget(kCameraTarget);
    m_Camera->InvalidateTransform();
    m_Camera->SetFieldOfView(kFieldOfView);
    const cIAItem* far = section.GetItem("CameraFarDistance");
    m_Camera->SetFar(far ? far->GetNumber(0) : kDefaultFarDistance);
    const cPrismBackBuffer screen = cPrismBackBuffer::Current();
    // The size is the back buffer's at this moment, with the centre at half of it: 512, 384 for
    // 1024 x 768.
    m_Camera->Set({0, 0}, {screen.width, screen.height}, {screen.width * 0.5f, screen.height * 0.5f});
    m_Camera->InvalidateTransform();
    m_Scene->SetCamera(m_Camera.get());

    m_Light = new cDirectionalLight(kLightName);
    m_Light->SetDiffuse(kLightColour);
    m_Light->SetSpecular(kLightColour);
    const cIAItem* direction = section.GetItem("LightPos");
    // "LightPos" is used as a direction, not as a point, and may have any length other than zero.
    // The default (0.3, 1, 1) becomes about (0.21, 0.69, 0.69).
    m_Light->direction = Normalize(direction ? ReadInfVector(*direction) : kDefaultLightDirection);
    m_Light->SetScene(m_Scene.get());
    if (const cIAItem* ambient = section.GetItem("Ambient"))
    {
        // Starts from the scene's present colour, so whatever ArgbFromInfItem does not write stays
        // as it was.
        Argb colour = m_Scene->GetAmbientColor();
        ArgbFromInfItem(*ambient, colour);
        m_Scene->SetAmbientColor(colour);
    }
}

void cPrismScreen::ReadSceneSettings(const cIASection& section)
{
    if (const cIAItem* item = section.GetItem("LODError"))
        m_Scene->SetLODValue(item->GetNumber(0));
    const cIAItem* planetTrick = section.GetItem("PlanetTrick");
    m_Scene->SetDistantProjection(planetTrick && planetTrick->GetNumber(0) != 0);
    // The item's presence alone turns the test off, whatever its value; "PlanetTrick" above needs
    // a number other than 0.
    if (section.HasItem("ZTest"))
        m_Scene->SetOcclusionTest(false);
}

void cPrismScreen::LoadModel(const cIASection& section)
{
    const cIAItem* file = section.GetItem("model");
    if (!file)
        return;
    try
    {
        m_Model = cModelServer::Instance()->GetModel(file->GetString(0));
    }
    catch (const cException& error)
    {
        // In the editor form the screen goes on without a model: the error
        // is told once, however many screens name the file.
        cDataErrors::PassOn(error);
    }
    // Reached with null when PassOn returns instead of throwing. m_AnimatedModel then stays null
    // too, and tracks are added with a null model.
    if (!m_Model)
        return;
    m_Model->SetScene(m_Scene.get());
    m_AnimatedModel = std::make_unique<cModelPose>(*m_Model);
    if (const cIAItem* item = section.GetItem("Pos"))
        m_Model->SetPosition(ReadInfVector(*item));
    if (const cIAItem* item = section.GetItem("Rot"))
        m_Model->SetRotation(ReadInfRotation(*item));
    if (const cIAItem* item = section.GetItem("Scale"))
        m_Model->SetScale(ReadInfVector(*item));
}

void cPrismScreen::BuildControls(const cIASection& section)
{
    for (int i = 0; i < section.GetSectionCount(); ++i)
    {
        const cIASection& subsection = *section.GetSectionAt(i);
        const cIAItem* type = subsection.GetItem(kTypeItem);
        const cPrismControlKind* kind = type ? cPrismControlKind::Find(type->GetString(0)) : nullptr;
        // A subsection without a type, or with an unknown kind, is passed over without an error
        // and uses up no area id.
        if (!kind)
            continue;
        // The id is the place the control takes in the Add that follows, counted from 1, so the
        // two lines must stay in step. GetControlAt subtracts the 1 again: id 3 is rows[2].
        cPrismControl* control = kind->Make(subsection, *this, m_Controls.rows.count + 1);
        m_Controls.Add(control->GetName(), control);
    }
    // A pass of its own, because controls look each other up by name here: a scroll bar binds to
    // its buttons even if they come later in the section.
    for (cPrismControl* control : m_Controls.rows)
        control->ResolveImages();
    // Once every control exists, so that children listed after their parent
    // are found too.
    for (cPrismControl* control : m_Controls.rows)
    {
        if (!control->IsVisible())
            control->HideChildren();
    }
}

void cPrismScreen::DeleteControls()
{
    cPrism* root = cPrism::Instance();
    for (cPrismControl* control : m_Controls.rows)
    {
        // The root can hold this control as focus, capture or mouse-over control, so it is told
        // while the pointer is still valid.
        if (root)
            root->ForgetControl(control);
        delete control;
    }
    m_Controls.rows.Clear();
}

cPrismControl* cPrismScreen::FindControl(const CString& name) const
{
    const int index = m_Controls.IndexOf(name);
    return index >= 0 ? m_Controls.rows[index] : nullptr;
}

void cPrismScreen::Activate()
{
    if (m_Active)
        return;
    m_Animator->PlayTrack(kActivateTrack);
    // Set before the event and the OnActivate calls, so that their handlers already see the screen
    // as active.
    m_Active = true;
    FireEvent(kGuiActivated);
    for (int i = 0; i < m_Controls.rows.count; ++i)
    {
        // Visibility is tested when the control's turn comes, so one hidden by the event or by an
        // earlier OnActivate is skipped.
        if (m_Controls.rows[i]->IsVisible())
            m_Controls.rows[i]->OnActivate();
    }
}

void cPrismScreen::Deactivate()
{
    if (!m_Active)
        return;
    if (cPrism* root = cPrism::Instance())
    {
        // The root's focus, capture and mouse-over control are shared by all screens, so they are
        // cleared only where they belong to this one.
        const auto mine = [this](const cPrismControl* control) { return control && &control->GetScreen() == this; };
        if (mine(root->GetFocus()))
            root->SetFocus(nullptr);
        if (mine(root->GetCapture()))
            root->SetCaptureControl(nullptr);
        if (mine(root->GetMouseOver()))
            root->SetMouseOverControl(nullptr);
    }
    m_Animator->PlayTrack(kDeactivateTrack);
    FireEvent(kGuiDeactivated);
    // Cleared between the two notifications: handlers of the event still see an active screen, the
    // controls' OnDeActivate an inactive one.
    m_Active = false;
    for (int i = 0; i < m_Controls.rows.count; ++i)
    {
        if (m_Controls.rows[i]->IsVisible())
            m_Controls.rows[i]->OnDeActivate();
    }
}

void cPrismScreen::Render()
{
    m_Scene->SetCamera(m_Camera.get());
    m_Camera->InvalidateTransform();
    FireEvent(kGuiBeforeRender);
    const cPrism* root = cPrism::Instance();
    for (int i = 0; i < m_Controls.rows.count; ++i)
    {
        cPrismControl* control = m_Controls.rows[i];
        if (control->IsVisible() && (!root || root->IsControlGroupEnabled(control->GetControlGroup())))
        {
            control->UpdateImage();
            control->Render();
        }
    }
    // Hit areas are brought up to date after drawing, at most once per Render however many
    // controls asked for it. m_ForceRebuild alone starts nothing: it waits until m_CheckHitAreas
    // is set as well, and then skips the comparison.
    if (m_CheckHitAreas)
    {
        if (m_ForceRebuild || HitAreasChanged())
        {
            RebuildHitAreas();
            // Renews the controls' copies of their flags, so that the next HitAreasChanged
            // compares with the state just built.
            for (cPrismControl* control : m_Controls.rows)
                control->TakeRebuildFlags();
        }
        m_CheckHitAreas = false;
        m_ForceRebuild = false;
    }
    FireEvent(kGuiAfterRender);
}

bool cPrismScreen::HitAreasChanged() const
{
    for (const cPrismControl* control : m_Controls.rows)
    {
        if (control->RebuildFlagsChanged())
            return true;
    }
    return false;
}

void cPrismScreen::RebuildHitAreas()
{
    // The buffer is replaced, not emptied, so a reference taken earlier from GetSpanBuffer is no
    // longer valid after this.
    m_SpanBuffer = std::make_unique<cPrismSpanBuffer>(kSpanRows);
    const cPrism* root = cPrism::Instance();
    // Topmost first: the span buffer keeps the first id entered where areas
    // overlap, so the control drawn last owns the overlap.
    for (int i = m_Controls.rows.count - 1; i >= 0; --i)
    {
        cPrismControl* control = m_Controls.rows[i];
        // Asks IsControlGroupActive where Render asks IsControlGroupEnabled, so whether a control
        // is drawn and whether it can be hit are separate questions.
        if (control->IsVisible() && (!root || root->IsControlGroupActive(control->GetControlGroup())))
            control->UpdateArea(*m_SpanBuffer);
    }
}

void cPrismScreen::FireEvent(int key) { m_Events->Fire(key, kGuiEventParameter); }

void cPrismScreen::BindHotKey(const CString& name, cEvent* binding) { m_HotKeys->AddCallback(name, binding); }

cPrismControl* cPrismScreen::GetControlAt(float x, float y) const
{
    if (m_InputBlocked)
        return nullptr;
    // Answers from the last rebuild: a control hidden since then is still found until Render has
    // rebuilt the areas. An id outside the list gives null.
    const int id = m_SpanBuffer->HitTest(x, y);
    return id >= 1 && id <= m_Controls.rows.count ? m_Controls.rows[id - 1] : nullptr;
}

void cPrismScreen::ResetControls()
{
    for (int i = 0; i < m_Controls.rows.count; ++i)
        m_Controls.rows[i]->Reset();
    // Drops any pending check, including one that the Reset calls just asked for; the hit areas
    // stay as last built until the check is set again.
    m_CheckHitAreas = false;
    m_ForceRebuild = false;
}

void cPrismScreen::OnInput(const cPrismUserInput& input)
{
    // Button records are tried first; one that FireButtonEvents takes does not reach the switch.
    if (FireButtonEvents(*this, input))
        return;
    switch (input.GetType())
    {
    case cPrismUserInput::eKeyHeld: FireEvent(kGuiKeyHeld); break;
    case cPrismUserInput::eKeyPressed: FireEvent(kGuiKeyPressed); break;
    case cPrismUserInput::eKeyReleased: FireEvent(kGuiKeyReleased); break;
    case cPrismUserInput::eWheel: FireEvent(kGuiWheel); break;
    case cPrismUserInput::eMouseMoved: FireEvent(kGuiMouseMoved); break;
    default: break;
    }
}

bool cPrismScreen::WantsWheel(const cPrismUserInput& input) const
{
    // Looked up on each call, since controls add and remove wheel bindings during the screen's
    // life.
    return input.GetType() != cPrismUserInput::eWheel || m_Events->HasEvent(kGuiWheel);
}
