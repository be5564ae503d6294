/*
 * Draws a 3D scene and, before it, clears the control's rectangles, converted from GUI units to
 * device pixels. The constructor settles which scene m_Scene points to, and SetScene can replace
 * it later. Render runs the base control, prepares the scene, clears, draws and then fires the
 * after-render event.
 */
#include "Common/Prism/PrismScene.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/Win32/GfxApi.h"

#include <vector>

PRISM_CONTROL_KIND("Scene", cPrismScene);

namespace
{
// The models in view submit their render passes.
constexpr int kSubmitPasses = 0;

int DevicePixel(float gui, float scale)
{
    // With 0.45 added, a fraction of one half still rounds down: 100.5 becomes 100, while 100.6
    // becomes 101.
    return KeyedDetail::Truncate(gui * scale + cPrismScene::kPixelRounding);
}

// The camera of a scene the control makes: the screen's view over the back buffer.
std::unique_ptr<cCamera> MakeCamera()
{
    auto camera = std::make_unique<cCamera>();
    const cPrismBackBuffer screen = cPrismBackBuffer::Current();
    camera->SetFieldOfView(cPrismScreen::kFieldOfView);
    camera->SetFar(cPrismScreen::kDefaultFarDistance);
    camera->Set({0, 0}, {screen.width, screen.height}, {screen.width * 0.5f, screen.height * 0.5f});
    camera->InvalidateTransform();
    return camera;
}
} // namespace

cPrismScene::cPrismScene(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId)
{
    m_DeleteZBuffer = ReadInfFlag(section, "DeleteZBuffer");
    m_DeleteBackground = ReadInfFlag(section, "DeleteBackground");
    if (GetAreas().GetCount() == 0)
        GetAreas().AddArea({0, 0, cPrismBackBuffer::kGuiWidth, cPrismBackBuffer::kGuiHeight});
    if (section.HasItem("Render_Screen_Model"))
    {
        m_Scene = &screen.GetScene();
        Disable();
        return;
    }
    const cIAItem* create = section.GetItem("Create");
    // Only an explicit 0 leaves m_Scene null. This path also skips Disable, so the control keeps
    // the enabled state the base constructor gave it.
    if (create && create->GetNumber(0) == 0)
        return;
    m_OwnScene = std::make_unique<cScene>();
    m_Camera = MakeCamera();
    m_OwnScene->SetCamera(m_Camera.get());
    m_Scene = m_OwnScene.get();
    Disable();
}

cPrismScene::~cPrismScene()
{
    // m_Camera is declared after m_OwnScene and so is destroyed first; detaching it here keeps the
    // scene from pointing to a deleted camera.
    if (m_OwnScene)
        m_OwnScene->SetCamera(nullptr);
}

// Where the control made no scene, null leaves m_Scene null and Render draws none, even if it
// showed the screen's scene before.
void cPrismScene::SetScene(cScene* scene) { m_Scene = scene ? scene : m_OwnScene.get(); }

D3DRECT cPrismScene::DeviceRect(float x, float y, float width, float height)
{
    const cPrismBackBuffer screen = cPrismBackBuffer::Current();
    const float kx = screen.width / cPrismBackBuffer::kGuiWidth, ky = screen.height / cPrismBackBuffer::kGuiHeight;
    // Each edge is rounded from its own coordinate, not from a rounded width, so adjoining
    // rectangles meet on the same pixel. At 1024 x 768 the scale is 1.28: x 100 with width 50
    // gives 128 to 192.
    return {DevicePixel(x, kx), DevicePixel(y, ky), DevicePixel(x + width, kx), DevicePixel(y + height, ky)};
}

void cPrismScene::ClearAreas() const
{
    const uint32_t flags = (m_DeleteZBuffer ? D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL : 0u) |
                           (m_DeleteBackground ? D3DCLEAR_TARGET : 0u);
    if ((flags & uint32_t(cGfxApi::GetClearFlags())) == 0)
        return;
    std::vector<D3DRECT> rects;
    for (int i = 0; i < GetAreas().GetCount(); ++i)
    {
        const cPrism2dAreas::cRect& area = GetAreas().GetArea(i);
        rects.push_back(DeviceRect(area.x, area.y, area.width, area.height));
    }
    cGfxApi::Clear(uint32_t(rects.size()), rects.data(), flags, kClearColor, 1.0f, 0);
}

void cPrismScene::Render()
{
    cPrismControl::Render();
    // Nothing is drawn until an owner assigns the scene.
    if (m_Scene)
    {
        m_Scene->Prepare(kSubmitPasses);
        // Has to come before the scene's Render, or it would wipe what was just drawn.
        ClearAreas();
        m_Scene->Render(false, false, false, 0, 1.0f, 0);
    }
    FireEvent(kGuiAfterRender);
}
