/*
 * Runs the editing screen from GUI events: activation resets the box and marks the preview stale,
 * and each render of the background control then draws the box, updates the preview and draws the
 * compass. Mouse gestures are handed on to the main viewport. The preview model belongs to the
 * screen's scene while shown and to this class while hidden, so m_PreviewShown must stay true to
 * the scene for the destructor to end the model exactly once.
 */
#include "Game/Screens/Editor.h"

#include "Common/Math/Matrix.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismModel.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PressedKeys.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/Drawing/ImmediateDrawing.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/UserInterface.h"
#include "Platform/Framework/Input.h"
#include "Platform/Win32/SystemClock.h"

#include <cmath>

cEditor::cEditor(const cUserInterface& manager)
    : cDialog(kName), m_Viewport(static_cast<cMainViewport*>(manager.FindDialog(cMainViewport::kName)))
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cEditor::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cEditor::OnDeactivate));
    SetControlEvent(kBackground, MakeEvent(kGuiAfterRender, this, &cEditor::OnRender));
    BindCameraGestures();
}

cEditor::~cEditor()
{
    // A shown model went with the scene, which the GUI root ended first.
    if (m_PreviewModel && !m_PreviewShown)
        m_PreviewModel->Destruct();
}

// Left and right buttons go through the handlers here that test Ctrl; middle button and wheel bind
// straight to the viewport, so those bindings are left out when it is null.
void cEditor::BindCameraGestures()
{
    SetControlEvent(kBackground, MakeEvent(kGuiLeftPressed, this, &cEditor::BeginCtrlDrag));
    SetControlEvent(kBackground, MakeEvent(kGuiLeftHeld, this, &cEditor::CtrlRotateDrag));
    SetControlEvent(kBackground, MakeEvent(kGuiLeftReleased, this, &cEditor::EndDrag));
    SetControlEvent(kBackground, MakeEvent(kGuiRightPressed, this, &cEditor::BeginCtrlDrag));
    SetControlEvent(kBackground, MakeEvent(kGuiRightHeld, this, &cEditor::CtrlZoomDrag));
    SetControlEvent(kBackground, MakeEvent(kGuiRightReleased, this, &cEditor::EndDrag));
    if (!m_Viewport)
        return;
    SetControlEvent(kBackground, MakeEvent(kGuiMiddlePressed, m_Viewport, &cMainViewport::BeginCameraDrag));
    SetControlEvent(kBackground, MakeEvent(kGuiMiddleHeld, m_Viewport, &cMainViewport::RotateDrag));
    SetControlEvent(kBackground, MakeEvent(kGuiMiddleReleased, m_Viewport, &cMainViewport::EndCameraDrag));
    // The GUI root reports the wheel to screens only.
    AddScreenEvent(MakeEvent(kGuiWheel, m_Viewport, &cMainViewport::OnWheel));
}

void cEditor::BeginCtrlDrag()
{
    if (m_Viewport && IsKeyPressed(kCtrlKey))
        m_Viewport->BeginCameraDrag();
}

// Ctrl is tested at each held event, so letting go of it pauses the turning while the button stays
// down.
void cEditor::CtrlRotateDrag()
{
    if (m_Viewport && IsKeyPressed(kCtrlKey))
        m_Viewport->RotateDrag();
}

void cEditor::CtrlZoomDrag()
{
    if (m_Viewport && IsKeyPressed(kCtrlKey))
        m_Viewport->ZoomDrag();
}

// Ctrl is not tested: a drag whose Ctrl was let go before the button must still end.
void cEditor::EndDrag()
{
    if (m_Viewport)
        m_Viewport->EndCameraDrag();
}

void cEditor::OnActivate()
{
    ShowCursorAtLeast(1);
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetCursorSuppressed(true);
    m_BoxVisible = false;
    if (onShown)
        onShown(true);
    m_PreviewStale = true;
}

// Undoes OnActivate in reverse order: the frame's dress first, the cursor last.
void cEditor::OnDeactivate()
{
    if (onShown)
        onShown(false);
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetCursorSuppressed(false);
    HideCursorBelow(0);
}

void cEditor::OnRender()
{
    if (m_BoxVisible)
        cMainViewport::DrawGroundQuad(m_BoxCornerA, m_BoxCornerB, kBoxColour);
    UpdatePreview();
    const CMainFrame* frame = GetMainFrame();
    if (frame && frame->GetCompassEnabled())
        DrawCompass();
}

void cEditor::UpdatePreview()
{
    const CMainFrame* frame = GetMainFrame();
    const bool placing = frame && frame->GetEditMode() == kPlacementMode;
    if (cPrismControl* back = FindControl(kPreviewBack); back && back->IsVisible() != placing)
    {
        if (placing)
            back->Show();
        else
            back->Hide();
    }
    // Reloading comes before ShowPreview because a new model starts outside the scene; this way it
    // joins in the same frame. A stale model is reloaded in other modes too and stays hidden.
    if (m_PreviewStale)
        ReloadPreview();
    ShowPreview(placing);
    if (!m_PreviewModel)
        return;
    cBaseBoundingHull& hull = *m_PreviewModel;
    if (!hull.IsValid())
    {
        hull.ComputeHull();
        hull.SetValid(true);
    }
    const cPreviewPose pose = PreviewPose(GetTickCount(), hull.GetCentre(), hull.GetRadius());
    m_PreviewModel->SetRotation(pose.rotation);
    m_PreviewModel->SetScale({pose.scale, pose.scale, pose.scale});
    m_PreviewModel->SetPosition(pose.position);
}

void cEditor::ReloadPreview()
{
    // Cleared before loading, so a model that fails to load is warned about once, not at every
    // frame. The old preview is dropped first too, so a failure leaves none.
    m_PreviewStale = false;
    const CString name = previewModelName ? previewModelName() : CString();
    SetPreviewModel(nullptr);
    if (name.IsEmpty())
        return;
    try
    {
        SetPreviewModel(cModelServer::Instance()->GetModel(name));
    }
    catch (const cException& error)
    {
        WarningLog.Printf("Editor preview %s: %s", name.GetString(), error.GetMessage().GetString());
    }
}

void cEditor::SetPreviewModel(cModel* model)
{
    // The control gets the new model before the old one is destructed, so it does not keep a
    // pointer to a dead model.
    if (auto* control = FindControlAs<cPrismModel>(kPreview))
        control->SetModel(model);
    if (m_PreviewModel)
        m_PreviewModel->Destruct();
    m_PreviewModel = model;
    m_PreviewShown = false;
}

void cEditor::ShowPreview(bool shown)
{
    cPrismScreen* screen = GetScreen();
    if (!m_PreviewModel || !screen || shown == m_PreviewShown)
        return;
    m_PreviewModel->SetScene(shown ? &screen->GetScene() : nullptr);
    m_PreviewShown = shown;
}

cEditor::cPreviewPose cEditor::PreviewPose(uint32_t milliseconds, const tVec3<float>& centre, float radius)
{
    cPreviewPose pose;
    Quaternion spin;
    QuaternionFromAxisAngle(spin, {{0, 0, 1}, kPreviewSpin * float(milliseconds)});
    // A quaternion holds the sine and cosine of half the angle, so -0.3 here tilts the model by
    // 0.6 radians about X.
    const Quaternion tilt = {std::sin(kPreviewTilt), 0, 0, std::cos(kPreviewTilt)};
    QuaternionMultiply(pose.rotation, spin, tilt);
    pose.scale = radius > 0 && std::isfinite(radius) ? kPreviewSize / radius : 1.0f;
    Matrix4 turn;
    QuaternionToMatrix(turn, pose.rotation);
    const tVec3<float> turned = TransformPoint(centre * pose.scale, turn);
    // The model turns about its own origin, so its scaled and turned bounding centre is subtracted
    // to keep that centre fixed while it spins. With radius 40 the scale is 0.5, and a centre 10
    // units from the origin is offset by 5.
    pose.position = kPreviewCentre - turned;
    return pose;
}

// Only the horizontal direction counts. With the eye at (0, -10) and the target at (0, 0), dy is
// -1: the first pair runs from (0, -40) to (0, 40), the second from (-40, 0) to (40, 0). An eye
// straight above the target gives length 0, and all four ends fall on one point instead of
// dividing by zero.
void cEditor::CompassSegments(const tVec3<float>& eye, const tVec3<float>& target, tVec3<float> (&ends)[4])
{
    float dx = eye.x - target.x, dy = eye.y - target.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0)
    {
        dx /= length;
        dy /= length;
    }
    else
    {
        dx = dy = 0;
    }
    const float r = kCompassHalfLength, z = kCompassHeight;
    ends[0] = {-r * dx, r * dy, z};
    ends[1] = {r * dx, -r * dy, z};
    ends[2] = {r * dy, r * dx, z};
    ends[3] = {-r * dy, -r * dx, z};
}

void cEditor::DrawCompass() const
{
    const cCamera* world = cMainViewport::WorldCamera();
    cPrismScreen* screen = GetScreen();
    if (!world || !screen)
        return;
    tVec3<float> ends[4];
    CompassSegments(world->GetEye(), world->GetTarget(), ends);
    const uint32_t colours[2] = {kCompassNorthColour, kCompassEastColour};
    for (int i = 0; i < 2; ++i)
    {
        const cArrow3d arrow = {ends[2 * i], ends[2 * i + 1], kCompassHeadWidth, kCompassHeadLength,
                                kCompassShaftWidth, colours[i]};
        DrawArrow3d(arrow, screen->GetCamera());
    }
}
