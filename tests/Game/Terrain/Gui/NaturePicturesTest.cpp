// The weather, the grass and the water as the game's view draws them,
// through the OpenGL device in a real window: the fade's colour over the
// view, the weather's fog at its far distance, rain streaks in their near
// and far colours, grass in its colours with its tops moved by the bend
// record (world matrix 1) while its feet stay, a plant read through the
// plant reader in its own vertex colours, and a water layer moved by the v
// offset the surface gives its mesh.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DirFinder.h"
#include "Common/System/RuntimeRand.h"
#include "Common/System/Startup.h"
#include "Common/System/Time.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Vegetable.h"
#include "Game/Entities/WaterSurface.h"
#include "Game/Terrain/GrassModel.h"
#include "Game/Terrain/HeightMapMesh.h"
#include "Game/Terrain/LandscapeOverlay.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherRain.h"

#include "BmodWriter/BmodPieces.h"
#include "LandscapeFixture.h"
#include "TestSupport/DataRootGuard.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

using namespace landscape_fixture;

namespace
{
// The scene the entities of these pictures join.
class cPictureHost : public cEntityHost
{
public:
    explicit cPictureHost(iSceneRegistry& scene) : m_Scene(scene), m_Previous(SetEntityHost(this)) {}
    ~cPictureHost() override { SetEntityHost(m_Previous); }
    iSceneRegistry* GetScene() const override { return &m_Scene; }

private:
    iSceneRegistry& m_Scene;
    cEntityHost* m_Previous;
};

// A 2 x 2 texture: its top row (v 0 to 0.5) black, its bottom row white.
std::string HalvesTga()
{
    // Stored bottom row first: white, then black.
    return image_files::Tga(2, 2, 32, std::string(8, '\xff') + std::string("\0\0\0\xff\0\0\0\xff", 8));
}

// A flat square sheet of half size `half` at z 0, u and v once over it,
// drawing with the file's material 0 bound to the model's texture 0.
cBmodFile SheetModel(float half, const char* material, const char* texture)
{
    cBmodWriter writer(bmod::kVersionLast);
    writer.Texture(texture);
    cBmodMaterial record;
    record.file = material;
    record.bindings.push_back(cBmodBinding());
    record.lighting = 0;
    record.cull = 1;
    writer.Material(record);
    bmod_pieces::Sheet(writer, 0, "Sheet", half, 1);
    return writer.Finish();
}

class cNaturePictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        cGLPictures::SetUp();
        RunStartupRegistration();
        WriteTree(m_Tree, VANTREL_DATA_DIR);
        CopyBundled("shaders/materials/grass.mat");
        m_Scene.CreateSectorGrid(4, 4, {0, 0, -100}, {2 * kMeshSize, 2 * kMeshSize, 100});
        m_Camera.Set({0, 0}, {float(W), float(H)}, {W / 2.0f, H / 2.0f});
        m_Scene.SetCamera(&m_Camera);
        m_Camera.SetTargetOffset({0, 0, 0});
        m_Camera.SetEye({kMeshSize, -30, 70});
        m_Camera.SetTarget({kMeshSize, kMeshSize / 2, 0});
        m_Weather = std::make_unique<cWeather>(&m_Camera, [] { return false; });
    }

    void TearDown() override
    {
        m_Weather.reset();
        m_Server.reset();
        cDirFinder::Forget();
        cGLPictures::TearDown();
    }

    // The scene drawn on a cleared back buffer, then the weather.
    void Frame()
    {
        if (m_Server)
            m_Server->RefreshMarked();
        m_Camera.Invalidate();
        m_Scene.Prepare(0);
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        m_Scene.Render(false, false, false, 0, 1.0f, 0);
        m_Weather->Update();
    }

    D3DCOLOR At(const tVec3<float>& point)
    {
        const Vec4 p = m_Scene.ProjectToViewport(point);
        return Pixel(int(std::lround(p.x)), int(std::lround(p.y)));
    }

    void CopyBundled(const std::string& name)
    {
        std::ifstream in(std::string(VANTREL_DATA_DIR) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        WriteFile(name, text.str());
    }

    void WriteFile(const std::string& name, const std::string& bytes)
    {
        m_Tree.Write(name, bytes);
        cDirFinder::Forget();
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cLandscapeMap m_Heights;
    cCamera m_Camera;
    cScene m_Scene;
    std::unique_ptr<cHeightMapMeshServer> m_Server;
    std::unique_ptr<cWeather> m_Weather;
};
} // namespace

TEST_F(cNaturePictures, TheFadeTintsTheViewByItsAlpha)
{
    cWeatherFade& fade = *m_Weather->GetFade();
    fade.SetEnable(true);
    struct cCase
    {
        D3DCOLOR colour;
        cRgb expected;
    };
    const cRgb background = RgbOf(kBackground);
    for (const cCase& c : {cCase{0x00FF0000, background}, cCase{0xFF00FF00, {0, 255, 0}},
                           cCase{0x80FFFFFF, {(255 * 128 + background[0] * 127) / 255.0,
                                              (255 * 128 + background[1] * 127) / 255.0,
                                              (255 * 128 + background[2] * 127) / 255.0}}})
    {
        fade.SetColor(c.colour);
        Frame();
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{W / 2, H / 2}, std::pair{W - 1, H - 1}})
            ExpectPixel(x, y, c.expected, 3.0);
    }
}

TEST_F(cNaturePictures, TheFogColoursTheGroundBeyondItsFarDistance)
{
    m_Server = std::make_unique<cHeightMapMeshServer>(m_Heights, nullptr, nullptr, 1,
                                                      cTerrainTextureNames(kTextureName, kDetailName, false), &m_Scene);
    cWeatherFog& fog = *m_Weather->GetFog();
    fog.SetColor(0xFFFF8000);
    fog.SetNearDistance(0);
    fog.SetFarDistance(20); // the ground lies 70 and more away
    fog.SetEnable(true);
    Frame();
    const cRgb orange = {255, 128, 0};
    ExpectPixel(W / 2, H / 2, orange, 4.0);
    const Vec4 ground = m_Scene.ProjectToViewport({kMeshSize / 2, 16, 0});
    ExpectPixel(int(ground.x), int(ground.y), orange, 4.0);
    fog.SetEnable(false);
    Frame();
    EXPECT_EQ(CountWhere(0, 0, W, H, [](D3DCOLOR c) { return Near(c, 0xFFFF8000); }), 0) << "and off again";
}

TEST_F(cNaturePictures, RainStreaksTakeTheirNearAndFarColours)
{
    cWeatherRain& rain = *m_Weather->GetRain();
    rain.SetNearColor(0xFFFF0000);
    rain.SetFarColor(0xFF0000FF);
    rain.SetMinSize({1, 6});
    rain.SetMaxSize({1, 6});
    rain.SetNumber(150);
    rain.SetArea({20, 20, 100});
    rain.SetAreaOffset({-10, -10, 5});
    rain.SetEnable(true);
    m_Weather->GetFade()->SetEnable(false);
    Frame();
    Frame();
    // Where the nearest and the farthest drops are seen, their colours.
    const Matrix4& projection = m_Camera.GetProjectionMatrix();
    int nearDrops = 0, nearRed = 0, farDrops = 0, farBlue = 0;
    for (const cWeatherRain::cDrop& drop : rain.GetDrops())
    {
        const float t = (drop.z - 5) / 100;
        if (t > 0.15f && t < 0.85f)
            continue;
        const Vec4 clip = TransformHomogeneous({drop.x, drop.y, drop.z}, projection);
        const int x = int((clip.x / clip.w + 1) / 2 * W), y = int((1 - clip.y / clip.w) / 2 * H);
        if (x < 0 || y < 0 || x >= W || y >= H)
            continue;
        const D3DCOLOR pixel = Pixel(x, y);
        if (t <= 0.15f)
            ++nearDrops, nearRed += (pixel >> 16 & 0xFF) > 180 && (pixel & 0xFF) < 90;
        else
            ++farDrops, farBlue += (pixel & 0xFF) > 180 && (pixel >> 16 & 0xFF) < 90;
    }
    ASSERT_GT(nearDrops, 5);
    ASSERT_GT(farDrops, 5);
    EXPECT_GE(nearRed * 10, nearDrops * 7) << nearRed << " of " << nearDrops;
    EXPECT_GE(farBlue * 10, farDrops * 7) << farBlue << " of " << farDrops;
}

TEST_F(cNaturePictures, GrassShowsItsColoursAndItsTopsFollowTheBendRecord)
{
    WriteFile("textures/white.tga", image_files::Tga(2, 2, 32, std::string(16, '\xff')));
    std::unique_ptr<cGrassModel, void (*)(cGrassModel*)> grass(new cGrassModel, [](cGrassModel* g) { g->Destruct(); });
    grass->SetDefinition("Ganja");
    GrassKind kind{};
    kind.Probability = 1;
    kind.MinHeight = 12;
    kind.MinWidth = 3;
    kind.MaxU = kind.MaxV = 1;
    kind.Triplets = true;
    kind.TopMin[1] = 1.0f;    // green tops
    kind.BottomMin[0] = 1.0f; // red feet
    grass->AddKind(kind);
    grass->SetPosition({kMeshSize, kMeshSize / 2, 0});
    m_Camera.SetEye({kMeshSize, -40, 6});
    m_Camera.SetTarget({kMeshSize, kMeshSize / 2, 6});

    // A seed whose blade faces the camera (along y) with a quad whose top
    // weight leaves it at least half to the bend record.
    std::vector<cGrassVertex> v;
    size_t best = 0;
    for (uint32_t seed = 1; seed < 100; ++seed)
    {
        CrtSrand(seed);
        grass->Generate("textures/white.tga", {-1, -1}, {1, 1}, 3, {}, &m_Heights);
        cVertexBuffer& buffer = *static_cast<c3dObject*>(grass->GetChildNodes()[0])->GetMeshDefinition()->GetStream(0);
        v.resize(buffer.GetVertexCount());
        {
            const cVertexView view(buffer);
            std::memcpy(v.data(), view.Get(), v.size() * sizeof(cGrassVertex));
        }
        ASSERT_EQ(v.size(), 12u);
        best = 0;
        for (size_t q = 0; q < 12; q += 4)
            if (std::abs(v[q + 2].x - v[q + 3].x) > std::abs(v[best + 2].x - v[best + 3].x))
                best = q;
        if (v[best].weight < 0.5f)
            break;
    }
    ASSERT_LT(v[best].weight, 0.5f);
    grass->GetBendTransform() = grass->GetWorldMatrix();
    grass->SetScene(&m_Scene);
    const tVec3<float> offset = grass->GetPosition();
    const tVec3<float> top = tVec3<float>{(v[best].x + v[best + 1].x) / 2, (v[best].y + v[best + 1].y) / 2,
                                          v[best].z * 0.9f} + offset;
    const tVec3<float> foot = tVec3<float>{(v[best + 2].x + v[best + 3].x) / 2, (v[best + 2].y + v[best + 3].y) / 2,
                                           v[best + 2].z + 1.0f} + offset;
    Frame();
    EXPECT_GT((At(top) >> 8 & 0xFF), 200u) << "a green top";
    EXPECT_GT((At(foot) >> 16 & 0xFF), 150u) << "a red foot";

    // The bend record moved along x: the top leans by the share its weight
    // leaves it, the foot stays.
    const float shift = 16.0f;
    grass->GetBendTransform().m[3][0] += shift;
    const float share = (1.0f - v[best].weight) * 0.9f;
    Frame();
    EXPECT_GT((At(top + tVec3<float>{shift * share, 0, 0}) >> 8 & 0xFF), 200u) << "the top moved";
    EXPECT_GT((At(foot) >> 16 & 0xFF), 150u) << "the foot stays";
}

TEST_F(cNaturePictures, APlantIsDrawnInItsVertexColours)
{
    // The plant reader puts the colours into a stream of their own beside
    // the blended positions: both must reach the device.
    constexpr uint32_t kBushColour = 0xFF20C040;
    const cPictureHost host(m_Scene);
    CopyBundled("shaders/materials/solidflat_vertexcolor.mat");
    cBmodWriter writer(bmod::kVersionLast);
    cBmodMaterial record;
    record.file = "solidflat_vertexcolor.mat";
    record.lighting = 0;
    record.cull = 1;
    writer.Material(record);
    bmod_pieces::ColouredBox(writer, 0, "Bush", 4, kBushColour);
    writer.Finish().Save(m_Tree.Root() / "models/bush.bmod");
    cDirFinder::Forget();
    auto* kind = static_cast<cPlant*>(cClass::FindClass("cPlant")->CreateObject());
    kind->GetProps()->SetModelName("models/bush.bmod");
    auto* bush = static_cast<cPlant*>(kind->Clone(&cEntity::kShareCompanions));
    const tVec3<float> middle = {kMeshSize, kMeshSize / 2, 4};
    bush->SetPos(middle);
    bush->Reinit();
    ASSERT_NE(bush->GetBendModel(), nullptr) << "read through the plant reader";
    m_Camera.SetEye(middle + tVec3<float>{0, -30, 0});
    m_Camera.SetTarget(middle);
    Frame();
    const D3DCOLOR seen = At(middle + tVec3<float>{0, -4, 0});
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int(seen >> shift & 0xFF), int(kBushColour >> shift & 0xFF), 12) << std::hex << seen;
    bush->Destruct();
    kind->Destruct();
}

TEST_F(cNaturePictures, AWaterLayerMovesByItsVOffset)
{
    const cPictureHost host(m_Scene);
    WriteFile("shaders/materials/sheet.mat",
              "[Technique] { [Pass] { LightingEnable = 0\nCull = 1\n[Layer] { TextureSource = 0\nTexCoordIndex = 0\n"
              "TextureTransformFlags = 2\nTextureTransformMode = 3\nTextureTransformMatrix = 0\n"
              "ColorOp = 2\nColorArg1 = 2\nTextureAddressU = 1\nTextureAddressV = 1\nFilter = 0 } } }");
    WriteFile("models/halves.tga", HalvesTga());
    SheetModel(10, "sheet.mat", "halves.tga").Save(m_Tree.Root() / "models/sheet.bmod");
    cDirFinder::Forget();
    auto* pond = static_cast<cWaterSurface*>(cClass::FindClass("cWaterSurface")->CreateObject());
    pond->GetProps()->SetModelName("models/sheet.bmod");
    // Layer 0 scrolls half a texture a second and nothing else moves.
    pond->SetParameter<cWaterSurface::kLayerGroups[0] * cWaterSurface::kGroupSize>(0.5f);
    cWaterSurface* water = static_cast<cWaterSurface*>(pond->Clone(&cEntity::kShareCompanions));
    water->SetPos({kMeshSize, kMeshSize / 2, 0});
    water->Reinit();
    ASSERT_NE(water->GetModel(), nullptr);
    m_Camera.SetEye({kMeshSize, kMeshSize / 2 - 0.01f, 40});
    m_Camera.SetTarget({kMeshSize, kMeshSize / 2, 0});
    cTime& clock = *cTime::Instance();
    // A point of the sheet at v = 0.25: black before, white after a second.
    const tVec3<float> point = {kMeshSize, kMeshSize / 2 - 5, 0};
    clock.tickCount = 0;
    water->Draw();
    Frame();
    const D3DCOLOR before = At(point);
    clock.tickCount = 1000;
    water->Draw();
    Frame();
    const D3DCOLOR after = At(point);
    EXPECT_NE(before & 0xFFFFFF, after & 0xFFFFFF) << "the layer moved by half a texture";
    EXPECT_TRUE((before & 0xFF) < 60 || (before & 0xFF) > 200) << std::hex << before;
    EXPECT_TRUE((after & 0xFF) < 60 || (after & 0xFF) > 200) << std::hex << after;
    water->Destruct();
    pond->Destruct();
}
