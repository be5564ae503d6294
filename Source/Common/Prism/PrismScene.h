// cPrismScene: the control kind "Scene", a 3D scene drawn inside the
// control's area rectangles (the whole screen without "TwoDArea"), which
// it may first clear of depth ("DeleteZBuffer") and colour
// ("DeleteBackground"). The scene is the screen's own
// ("Render_Screen_Model"), one the control makes with its camera, or with
// "Create" 0 one its owner assigns later (the world assigns its scene to
// the game view's control). An assigned scene is not owned: its owner sets
// the control's scene back to null before deleting it.
#pragma once

#include "Common/Prism/PrismControl.h"
#include "Platform/Direct3D/D3D8Types.h"

#include <memory>

class cCamera;
class cScene;

class cPrismScene : public cPrismControl
{
public:
    static constexpr uint32_t kClearColor = 0xFF667C93; // R 102, G 124, B 147
    // Added before truncating a rectangle edge to device pixels.
    static constexpr float kPixelRounding = 0.45f;

    cPrismScene(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismScene() override;

    void Render() override;

    virtual void SetDeleteZBuffer(bool on) { m_DeleteZBuffer = on; }
    virtual bool* GetDeleteZBuffer() { return &m_DeleteZBuffer; }
    virtual void SetDeleteBackground(bool on) { m_DeleteBackground = on; }
    virtual bool* GetDeleteBackground() { return &m_DeleteBackground; }

    // A rectangle of the 800 x 600 space in device pixels of the back buffer.
    static D3DRECT DeviceRect(float x, float y, float width, float height);

    cScene* GetScene() const { return m_Scene; }
    // An owner's scene, not owned; null detaches it.
    void SetScene(cScene* scene);
    bool OwnsScene() const { return m_OwnScene != nullptr; }

private:
    void ClearAreas() const;

    cScene* m_Scene = nullptr;
    std::unique_ptr<cScene> m_OwnScene;
    std::unique_ptr<cCamera> m_Camera;
    bool m_DeleteZBuffer = false;
    bool m_DeleteBackground = false;
};
