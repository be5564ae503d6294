// The game view's camera input: held keys, the wheel, mouse drags and the
// screen edges, all through the world's camera controller.
#include "Game/Screens/MainViewport.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/World.h"
#include "Game/Screens/OptionSettings.h"

#include <cmath>

namespace
{
// The handlers take an unsigned direction, so -1 travels as the wrapped value 0xFFFFFFFF and is
// recognised by comparison, not by its sign.
constexpr uint32_t kViewNegative = uint32_t(-1);

// Null without a world, without a controller, or when the controller is of another type; callers
// test for null and then ignore the input.
cCameraController* ViewCamera()
{
    cWorld* world = cGame::ExistingWorld();
    return world ? dynamic_cast<cCameraController*>(world->GetCameraController()) : nullptr;
}

float ViewSign(uint32_t direction) { return direction == kViewNegative ? -1.0f : 1.0f; }

// A distance moved by whole steps: closer for negative counts, farther for positive.
float ViewStepDistance(float distance, int steps)
{
    // Dividing by 0.99 for each step makes the move proportional to the distance: 2 steps take 100
    // to about 102.03, -2 steps take it to 98.01. Zero steps return the distance as it was.
    for (; steps > 0; --steps)
        distance /= cMainViewport::kCloserStep;
    for (; steps < 0; ++steps)
        distance *= cMainViewport::kCloserStep;
    return distance;
}

// Turns add to the pending target when there is one; starting from the current rotation instead
// would drop the part of earlier steps the camera has not turned yet.
float ViewRotationBase(cCameraController& camera)
{
    return camera.GetRotateTargetSet() ? camera.GetRotateTarget() : *camera.GetRotation();
}
} // namespace

void cMainViewport::BindCameraInput()
{
    const struct
    {
        const char* key;
        void (cMainViewport::*handler)(uint32_t);
        uint32_t direction;
    } keys[] = {
        {"RotateLeft", &cMainViewport::Rotate, kViewNegative}, {"RotateRight", &cMainViewport::Rotate, 1},
        {"RotateLeft2", &cMainViewport::Rotate, kViewNegative}, {"RotateRight2", &cMainViewport::Rotate, 1},
        {"PitchUp", &cMainViewport::Pitch, 1},                  {"PitchDown", &cMainViewport::Pitch, kViewNegative},
        {"ZoomOut", &cMainViewport::Zoom, kViewNegative},       {"ZoomIn", &cMainViewport::Zoom, 1},
    };
    for (const auto& key : keys)
        BindHotKey(key.key, MakeEvent(kGuiKeyHeld, this, key.handler, key.direction));
    // Over the bare view (no screen above takes the mouse) the buttons need no Ctrl.
    const struct
    {
        int key;
        void (cMainViewport::*handler)();
    } drags[] = {
        {kGuiRightHeld, &cMainViewport::ZoomDrag},          {kGuiRightReleased, &cMainViewport::EndCameraDrag},
        {kGuiRightPressed, &cMainViewport::BeginCameraDrag}, {kGuiLeftReleased, &cMainViewport::EndCameraDrag},
        {kGuiLeftHeld, &cMainViewport::RotateDrag},          {kGuiLeftPressed, &cMainViewport::BeginCameraDrag},
        {kGuiMiddleReleased, &cMainViewport::EndCameraDrag}, {kGuiMiddleHeld, &cMainViewport::RotateDrag},
        {kGuiMiddlePressed, &cMainViewport::BeginCameraDrag},
    };
    for (const auto& drag : drags)
        SetControlEvent(kBackground, MakeEvent(drag.key, this, drag.handler));
}

void cMainViewport::Rotate(uint32_t direction)
{
    if (cCameraController* camera = ViewCamera())
        camera->SetRotationVelocity(ViewSign(direction) * kTurnSpeed);
}

void cMainViewport::Pitch(uint32_t direction)
{
    if (cCameraController* camera = ViewCamera())
        camera->SetPitchVelocity(ViewSign(direction) * kTurnSpeed);
}

void cMainViewport::Zoom(uint32_t direction)
{
    if (cCameraController* camera = ViewCamera())
        camera->SetZoomFactor(direction == kViewNegative ? kZoomOutFactor : kZoomInFactor);
}

void cMainViewport::OnWheel()
{
    cCameraController* camera = ViewCamera();
    const cPrism* prism = cPrism::Instance();
    if (!camera || !prism)
        return;
    // A notch of 120 gives 120 * -2/9 = -26.67, cut to -26 steps, which leaves about 77% of the
    // distance. The cut is toward zero, so a turn of 4 units or less in a frame moves nothing.
    const int steps = int(double(prism->GetWheel() - prism->GetPreviousWheel()) * kWheelSteps);
    // A forward turn (negative steps) brings the camera closer.
    camera->SetDistanceTarget(ViewStepDistance(camera->GetDistanceTarget(), steps));
}

// ------------------------------------------------------------------ drags

void cMainViewport::BeginCameraDrag()
{
    cMouse* mouse = cMouse::Existing();
    if (!ViewCamera() || !mouse)
        return;
    const POINT at = mouse->GetLastPosition();
    m_DragLastX = float(at.x);
    m_DragLastY = float(at.y);
    // Starts at zero, so the first step that moves takes it below zero and the camera follows at
    // once.
    m_DragBudget = 0;
}

bool cMainViewport::TakeDragStep(float& dx, float& dy)
{
    cMouse* mouse = cMouse::Existing();
    if (!mouse)
        return false;
    const POINT at = mouse->GetLastPosition();
    dx = float(at.x) - m_DragLastX;
    dy = float(at.y) - m_DragLastY;
    if (const cGame* game = cGame::Existing())
    {
        cOptionSettings& options = game->GetOptionSettings();
        if (options.InvertMouseXRef())
            dx = -dx;
        if (options.InvertMouseYRef())
            dy = -dy;
    }
    // The budget drops by the length of the movement, 5 for a step of 3 by 4; inversion changes
    // the signs but not the length. The drags turn or zoom the camera only while it is below zero.
    m_DragBudget -= std::sqrt(dx * dx + dy * dy);
    return dx != 0 || dy != 0;
}

void cMainViewport::PutCursorBack()
{
    // The cursor stays where the drag began; a window that refuses the
    // warp leaves it moving, and the next step takes the delta from there.
    cMouse* mouse = cMouse::Existing();
    if (!mouse)
        return;
    mouse->SetPosition(int(m_DragLastX), int(m_DragLastY));
    // Read back instead of assumed: if a warp from 110 to 100 is refused, the stored start becomes
    // 110 and the same 10 pixels are not counted again.
    const POINT at = mouse->GetLastPosition();
    m_DragLastX = float(at.x);
    m_DragLastY = float(at.y);
}

void cMainViewport::RotateDrag()
{
    cCameraController* camera = ViewCamera();
    float dx = 0, dy = 0;
    if (!camera || !TakeDragStep(dx, dy))
        return;
    if (m_DragBudget < 0)
    {
        // Without inversion, 10 pixels to the right lower the rotation target by 10, and 10 pixels
        // down raise the pitch target by 10.
        camera->SetRotateTarget(ViewRotationBase(*camera) - dx);
        const float pitch = camera->GetPitchTargetSet() ? camera->GetPitchTarget() : *camera->GetPitch();
        camera->SetPitchTarget(pitch + dy);
    }
    PutCursorBack();
}

void cMainViewport::ZoomDrag()
{
    cCameraController* camera = ViewCamera();
    float dx = 0, dy = 0;
    // With the left button also held, RotateDrag takes the movement. Both handlers share the
    // stored start point, so this one must not consume the step as well.
    if (!camera || IsKeyPressed(kLeftButtonKey) || !TakeDragStep(dx, dy))
        return;
    if (m_DragBudget < 0)
    {
        const float distance = camera->GetDistanceTargetSet() ? camera->GetDistanceTarget() : *camera->GetDistance();
        // One step per started pixel: dragging down moves the camera away.
        const int steps = int(dy > 0 ? std::ceil(dy) : std::floor(dy));
        // A dy of 3 gives 3 steps, about 3% farther; a dy of 0 keeps the distance while dx still
        // turns the camera, at 0.3 of its pixels.
        camera->SetDistanceTarget(ViewStepDistance(distance, steps));
        camera->SetRotateTarget(ViewRotationBase(*camera) - dx * kZoomDragTurn);
    }
    PutCursorBack();
}

void cMainViewport::EndCameraDrag()
{
    // No camera is asked for here, so the cursor's suppression ends even if the world went away
    // during the drag.
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetCursorSuppressed(false);
}

// ------------------------------------------------------------------ edges

uint32_t cMainViewport::EdgeScroll(int)
{
    cWorld* world = cGame::ExistingWorld();
    cCameraController* camera = ViewCamera();
    cMouse* mouse = cMouse::Existing();
    // Edge scrolling rests while the player has no control of the squads, while the left or right
    // button is down, and while the camera has a position target of its own.
    if (!world || !camera || !mouse || !world->GetSquadPlayerControlEnabled() || IsKeyPressed(kLeftButtonKey) ||
        IsKeyPressed(kRightButtonKey) || camera->GetPosTargetSet())
        return 0;
    // The speed grows with the camera's distance: at the default 0.01, a distance of 50 scrolls at
    // 0.5 and 100 at 1.
    const float speed = m_EdgeScrollSpeed * *camera->GetDistance();
    // Begins with the present velocity, so z and an axis whose edges are not touched go back
    // unchanged. A corner sets both x and y.
    tVec3<float> velocity = camera->GetScrollVelocity();
    if (mouse->IsAtLeftEdge())
        velocity.y = -speed;
    if (mouse->IsAtRightEdge())
        velocity.y = speed;
    if (mouse->IsAtTopEdge())
        velocity.x = -speed;
    if (mouse->IsAtBottomEdge())
        velocity.x = speed;
    camera->SetScrollVelocity(velocity.x, velocity.y, velocity.z);
    return 0;
}
