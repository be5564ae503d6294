// A scene's frame on the recording device: the order in which the render
// lists are drawn, the clears, the occlusion read-back, the states left
// behind, the models the grid visits, and passes returned when a scene
// goes between its two calls.
#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Startup.h"
#include "Models/ModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Runs whole frames of a scene against a recording device and checks what the device, the state
// cache, the render lists and the pass pools show afterwards. Submit queues pooled triangles that
// carry a number in their first vertex, RenderPlain draws them without clearing, and DrawnMarkers
// reads the numbers back, so the drawing order becomes a plain list. Other tests place lights,
// occlusion points and models in the scene and step it with Prepare and Render. The scene has to
// go before the pools and the device do.
struct cMarkedVertex
{
    float x, y, z, rhw;
    uint32_t colour;
};
// Must describe cMarkedVertex exactly: four floats of already transformed position, then the
// colour. A field added to the struct needs its flag here.
constexpr uint32_t kMarkedFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// A model whose world box is fixed and which counts the frames it submits
// in (the scene visits a model once per cell it lies in).
class cCountingModel : public cModel
{
public:
    explicit cCountingModel(const Box3& box) { cBaseBoundingHull::SetBox(box.min, box.max); }
    // Derives the world box from the fixed local one, so the model needs no geometry.
    void UpdateHull() override { SetFromLocal(*this, GetWorldMatrix()); }
    void Render(cCamera*, int) override
    {
        ++visits;
        // The stamp can be taken once per frame, so repeated visits raise visits but not
        // submitted.
        submitted += TakeFrameStamp() ? 1 : 0;
    }
    void Destruct() override
    {
        // Leaving the scene first means that it keeps no pointer to the freed model.
        SetScene(nullptr);
        delete this;
    }
    cBaseModel* CreateDefinition(const CString&) override { return nullptr; }

    int visits = 0;
    int submitted = 0;
};

class SceneFrame : public cModelFixture
{
protected:
    void SetUp() override
    {
        // Has to precede the base SetUp, which starts the device with these settings; DrawnMarkers
        // depends on the kept draws.
        setup.keepUserDraws = true;
        cModelFixture::SetUp();
        m_Camera.SetEye({0, -10, 10});
        m_Camera.SetTarget({0, 0, 0});
        m_Camera.Invalidate();
        m_Camera.SetFirstCorner(0, 0);
        m_Camera.SetSecondCorner(640, 480);
        m_Camera.SetCentre(320, 240);
        m_Camera.SetHalfExtents(320, 240);
        m_Scene->SetCamera(&m_Camera);
    }

    void TearDown() override
    {
        // A scene returns its undrawn passes to the pools when it goes, so it must go before the
        // pools are freed, and both before the device shuts down.
        m_Scene.reset();
        FreeRenderPassPools();
        cModelFixture::TearDown();
    }

    // A pass of one triangle whose first vertex has x = marker.
    void Submit(const cMaterialPass& pass, float marker, float depth = 0)
    {
        const cMarkedVertex triangle[3] = {{marker, 0, 0.5f, 1, 0}, {marker, 1, 0.5f, 1, 0}, {marker, 2, 0.5f, 1, 0}};
        cRenderPassIndexedPrimitive* p = cRenderPassIndexedPrimitive::Allocate();
        p->Set(&pass, D3DPT_TRIANGLELIST, 0, 3, 1, nullptr, D3DFMT_INDEX16, triangle, kMarkedFormat,
               sizeof(cMarkedVertex));
        p->depthKey = depth;
        m_Scene->SubmitRenderPass(p);
    }

    std::vector<float> DrawnMarkers()
    {
        std::vector<float> markers;
        for (const cRecordedUserDraw& draw : Device().GetUserDraws())
        {
            // The recorded vertices are raw bytes, so the first one is copied into a proper object
            // and not read through a cast pointer.
            cMarkedVertex first;
            std::memcpy(&first, draw.vertices.data(), sizeof first);
            markers.push_back(first.x);
        }
        return markers;
    }

    static cMaterialPass PassOf(int renderEffect, int blend = 0)
    {
        cMaterialPass pass;
        pass.RenderEffect = renderEffect;
        pass.AlphaBlendEnable = blend;
        return pass;
    }

    // The three false values ask for no clear, so the colour, depth and stencil values after them
    // have no effect.
    void RenderPlain() { m_Scene->Render(false, false, false, 0, 1.0f, 0); }

    cCamera m_Camera;
    std::unique_ptr<cScene> m_Scene = std::make_unique<cScene>();
};

TEST_F(SceneFrame, ListsAreDrawnInTurnAndTheBlendedOneBackToFront)
{
    // The first number picks the list. The pass for list 1 has blending on and so moves to list 2,
    // which then holds three passes, while list 1 is never created.
    const cMaterialPass first = PassOf(0), last = PassOf(3), blended = PassOf(2), blendedOpaque = PassOf(1, 1);
    Submit(first, 1);
    Submit(last, 2);
    Submit(blended, 3, 5);
    Submit(blendedOpaque, 4, 9); // list 1 with blending: drawn with list 2
    Submit(blended, 5, 5);       // the same depth as 3: after it
    Submit(first, 6);
    ASSERT_NE(m_Scene->GetRenderList(2), nullptr);
    EXPECT_EQ(m_Scene->GetRenderList(2)->count, 3);
    EXPECT_EQ(m_Scene->GetRenderList(1), nullptr);
    // Read after the six passes were taken out, so the difference after the render is exactly
    // those six.
    const int pooled = cRenderPassIndexedPrimitive::GetPoolCount();

    RenderPlain();
    // List 0 gives 1 and 6 in the order entered. List 2 is sorted by falling depth: 4 at depth 9,
    // then 3 and 5, which tie at 5 and keep their order. List 3 ends with 2.
    EXPECT_EQ(DrawnMarkers(), (std::vector<float>{1, 6, 4, 3, 5, 2}));
    for (int i : {0, 2, 3})
        EXPECT_EQ(m_Scene->GetRenderList(i)->count, 0) << i;
    EXPECT_EQ(cRenderPassIndexedPrimitive::GetPoolCount(), pooled + 6) << "every pass went back to its pool";
}

TEST_F(SceneFrame, ClearsAreAskedAndMaskedByTheDepthFormat)
{
    setup.depthFormats = {D3DFMT_D16}; // no stencil
    // The depth format is chosen when the device starts, so it is restarted with the new setting,
    // and the log is emptied of the calls this makes.
    cGfxApi::Shutdown();
    StartDevice();
    log->clear();
    RenderPlain();
    EXPECT_TRUE(Calls("Clear").empty());
    m_Scene->Render(true, true, true, 0xFF102030, 1.0f, 0);
    // All three clears were asked for, but the flags are 3, target (1) plus depth (2). The stencil
    // flag (4) is dropped.
    EXPECT_EQ(Calls("Clear"), tCallLog{"Clear 0 3 FF102030 1 0"}) << "no stencil on a 16-bit depth buffer";
}

TEST_F(SceneFrame, TheRenderLeavesSoftwareProcessingAndBlendingOffAndTheCameraSet)
{
    // Both states are switched on first, so the zeros below can come only from the render.
    cGfxApi::SetSoftwareVertexProcessing(true);
    cGfxApi::SetRenderState(D3DRS_VERTEXBLEND, 1);
    RenderPlain();
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_SOFTWAREVERTEXPROCESSING), 0);
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_VERTEXBLEND), 0);
    EXPECT_EQ(std::memcmp(&cGfxApi::GetTransform(cGfxApi::kTransformView), &m_Camera.GetViewMatrix(), sizeof(Matrix4)), 0);
    EXPECT_EQ(std::memcmp(&cGfxApi::GetTransform(cGfxApi::kTransformWorld0), &IdentityMatrix4, sizeof(Matrix4)), 0);
}

TEST_F(SceneFrame, LightPointsAreTestedAgainstTheBackBufferOnlyWhenThereAreAny)
{
    log->clear();
    RenderPlain();
    EXPECT_TRUE(Calls("GetBackBuffer").empty()) << "no points, no lock";

    cOcclusionFlag flag;
    // Starts as true so that the change to false can be seen.
    flag.seen = true;
    m_Scene->AddLightOcclusionPoint({0, 0, 0}, &flag);
    // From the eye at (0, -10, 10) the camera looks along (0, 1, -1). This point lies at (0, -10,
    // 0) from the eye, against that direction, so it is refused and the count stays 1.
    m_Scene->AddLightOcclusionPoint({0, -20, 10}, &flag); // behind the eye
    EXPECT_EQ(m_Scene->GetLightOcclusionPointCount(), 1);
    m_Scene->SetOcclusionTest(false);
    RenderPlain();
    EXPECT_FALSE(flag.seen) << "without the test every point counts as hidden";
    EXPECT_TRUE(Calls("GetBackBuffer").empty());
    // A render uses up the points even with the test off, so they must be added anew for each
    // frame.
    EXPECT_EQ(m_Scene->GetLightOcclusionPointCount(), 0);

    m_Scene->SetOcclusionTest(true);
    m_Scene->AddLightOcclusionPoint({0, 0, 0}, &flag);
    RenderPlain();
    EXPECT_EQ(Calls("GetBackBuffer").size(), 1u);
    EXPECT_EQ(m_Scene->GetLightOcclusionPointCount(), 0);
}

TEST_F(SceneFrame, ALightLeavingTheSceneTakesItsPointAlong)
{
    auto* lamp = new cPointLight("1");
    lamp->SetScene(m_Scene.get());
    m_Scene->AddLightOcclusionPoint({0, 0, 0}, &lamp->GetOcclusionFlag());
    ASSERT_EQ(m_Scene->GetLightOcclusionPointCount(), 1);
    // The point holds the address of a flag inside the lamp. If it stayed behind, the next render
    // would write into freed memory.
    lamp->Destruct();
    EXPECT_EQ(m_Scene->GetLightOcclusionPointCount(), 0);
}

TEST_F(SceneFrame, AModelInFourCellsSubmitsOncePerFrame)
{
    // Cells are 32 / 4 = 8 units wide and meet at the origin, so the box from -2 to 2 reaches into
    // the four middle ones.
    m_Scene->CreateSectorGrid(4, 4, {-16, -16, 0}, {16, 16, 30});
    auto* model = new cCountingModel({{-2, -2, 0}, {2, 2, 1}});
    model->SetScene(m_Scene.get());
    m_Scene->Prepare(0);
    EXPECT_EQ(model->visits, 1) << "the grid hands a model over once, however many cells hold it";
    EXPECT_EQ(model->submitted, 1);
    RenderPlain();
    m_Scene->Prepare(0);
    EXPECT_EQ(model->submitted, 2);
    // Prepare, Render and Prepare again make three steps.
    EXPECT_EQ(m_Scene->GetFrameStamp(), 3) << "one step at each preparation and each render";
}

TEST_F(SceneFrame, TheFrameListsTheLightsThatAreNotSwitchedOff)
{
    auto* sun = new cDirectionalLight("0");
    auto* lamp = new cPointLight("1");
    auto* off = new cPointLight("1");
    off->cLightMotivator::SetHidden(true);
    // The list needs one common element type, hence the casts to cLight.
    for (cLight* light : {static_cast<cLight*>(sun), static_cast<cLight*>(lamp), static_cast<cLight*>(off)})
        light->SetScene(m_Scene.get());
    m_Scene->Prepare(0);
    const tArray<cLight*>& lights = m_Scene->GetFrameLights();
    ASSERT_EQ(lights.count, 2);
    EXPECT_EQ(lights[0], sun) << "the first light entered comes first";
    EXPECT_EQ(lights[1], lamp);
}

TEST_F(SceneFrame, ASceneDeletedBeforeItsRenderReturnsItsPasses)
{
    const cMaterialPass pass = PassOf(0);
    Submit(pass, 1);
    Submit(pass, 2);
    // Both passes are out of the pool at this point, so the two that come back can only be
    // returned by the scene's destruction. TearDown then resets an already empty pointer, which
    // does nothing.
    const int pooled = cRenderPassIndexedPrimitive::GetPoolCount();
    m_Scene.reset();
    EXPECT_EQ(cRenderPassIndexedPrimitive::GetPoolCount(), pooled + 2);
}
} // namespace
