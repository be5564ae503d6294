// The rain: its settings clamped, its drops in the camera's own space,
// carried by the camera's motion and wrapped inside their box, and drawn
// as streaks clipped at the near plane, coloured by depth, all in one
// draw; its looped sound follows the weather's pause and resume.
#include "WeatherFixture.h"

#include "Common/Math/Matrix.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/Sound/SoundFlags.h"

#include <cstring>

namespace
{
constexpr size_t kRainVertexBytes = 24;

struct cRainVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(cRainVertex) == kRainVertexBytes);

std::vector<cRainVertex> VerticesOf(const cRecordedUserDraw& draw)
{
    std::vector<cRainVertex> vertices(draw.vertices.size() / kRainVertexBytes);
    std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * kRainVertexBytes);
    return vertices;
}

// The world vector in the camera's space (rotation only).
tVec3<float> InCameraSpace(const tVec3<float>& v, cCamera& camera)
{
    const Matrix4& m = camera.GetViewMatrix();
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}
} // namespace

class RainTest : public cWeatherFixture
{
protected:
    void SetUp() override
    {
        cWeatherFixture::SetUp();
        rain = weather->GetRain();
        rain->SetEnable(true);
    }

    // One drop in a 10-unit box right in front of the camera, the camera's
    // view taken by a first step that moves nothing.
    void OneDrop(const tVec3<float>& gravity)
    {
        rain->SetGravity(gravity);
        rain->SetNumber(1);
        rain->SetArea({10, 10, 10});
        rain->SetAreaOffset({0, 0, 0});
        rain->Step(0, 0);
        rain->SetNumber(1);
    }

    cWeatherRain* rain = nullptr;
};

TEST_F(RainTest, SettingsAreClamped)
{
    struct cCase
    {
        int number, expectedNumber;
        int volume, expectedVolume;
    };
    for (const cCase& c : {cCase{0, 1, -5, 0}, cCase{10000, 7281, 250, 100}, cCase{-3, 1, 100, 100}, cCase{42, 42, 55, 55}})
    {
        rain->SetNumber(c.number);
        rain->SetVolume(c.volume);
        EXPECT_EQ(rain->GetNumber(), c.expectedNumber);
        EXPECT_EQ(int(rain->GetDrops().size()), c.expectedNumber);
        EXPECT_EQ(rain->GetVolume(), c.expectedVolume);
    }
    rain->SetArea({0.5f, 30, std::nanf("")});
    EXPECT_EQ(rain->GetArea(), (tVec3<float>{1, 30, 1})) << "0.5 and not a number become the least area";
}

TEST_F(RainTest, DropsAreMadeInTheirBoxFromStreamZero)
{
    const std::vector<float> r = NextWeatherNumbers(8);
    rain->SetNumber(2);
    const cWeatherRain::cDrop& first = rain->GetDrops()[0];
    EXPECT_FLOAT_EQ(first.z, r[0] * 200 + 0) << "z, y, x, then the size number";
    EXPECT_FLOAT_EQ(first.y, r[1] * 30 - 5);
    EXPECT_FLOAT_EQ(first.x, r[2] * 50 - 25);
    EXPECT_FLOAT_EQ(first.w, r[3]);
    EXPECT_FLOAT_EQ(rain->GetDrops()[1].z, r[4] * 200);
}

TEST_F(RainTest, ADropLeavingTheFarFaceWrapsAtANewXAndY)
{
    // Gravity along the camera's depth: the camera looks along world y.
    OneDrop({0, 100, 0});
    const tVec3<float> fall = InCameraSpace({0, 100, 0}, camera);
    ASSERT_NEAR(fall.z, 100, 1e-3) << "world y is the camera's depth";
    const cWeatherRain::cDrop before = rain->GetDrops()[0];
    const std::vector<float> r = NextWeatherNumbers(2);
    rain->Step(1, 0.15f); // 15 units deeper: past the box's far face at 10
    const cWeatherRain::cDrop& after = rain->GetDrops()[0];
    EXPECT_NEAR(after.z, std::fmod(before.z + 15.0f, 10.0f), 1e-3);
    EXPECT_FLOAT_EQ(after.x, r[0] * 10);
    EXPECT_FLOAT_EQ(after.y, r[1] * 10);
    EXPECT_EQ(after.w, before.w) << "a drop keeps its size";
}

TEST_F(RainTest, DropsLeavingTheBoxWrapAndTakeTheirNewNumbersInDropOrder)
{
    // Forty drops in a 10-unit box, moved along the depth (world y) by less
    // than a box, by more, forwards and backwards.
    OneDrop({0, 100, 0});
    rain->SetNumber(40);
    for (const float move : {6.0f, -3.0f, 25.0f, -13.0f})
    {
        SCOPED_TRACE(move);
        rain->SetGravity({0, move < 0 ? -100.0f : 100.0f, 0});
        const std::vector<cWeatherRain::cDrop> before = rain->GetDrops();
        const std::vector<float> r = NextWeatherNumbers(80);
        rain->Step(1, std::abs(move) / 100);
        size_t next = 0;
        int left = 0;
        for (size_t i = 0; i < before.size(); ++i)
        {
            const cWeatherRain::cDrop& drop = rain->GetDrops()[i];
            const float z = before[i].z + move;
            ASSERT_GT(std::abs(z - 10.0f), 1e-3f) << "drop " << i << " too near the far face to tell";
            ASSERT_GT(std::abs(z), 1e-3f) << "drop " << i << " too near the near face to tell";
            if (z >= 0 && z <= 10)
            {
                EXPECT_NEAR(drop.x, before[i].x, 1e-4) << "drop " << i << " stays";
                EXPECT_NEAR(drop.z, z, 1e-4) << "drop " << i;
                continue;
            }
            ++left;
            const float wrapped = std::fmod(z, 10.0f);
            EXPECT_NEAR(drop.z, wrapped < 0 ? wrapped + 10 : wrapped, 1e-3) << "drop " << i << " wraps";
            EXPECT_FLOAT_EQ(drop.x, r[next++] * 10) << "drop " << i << " takes the next number";
            EXPECT_FLOAT_EQ(drop.y, r[next++] * 10) << "drop " << i;
            EXPECT_EQ(drop.w, before[i].w);
        }
        EXPECT_GT(left, 0);
    }
}

TEST_F(RainTest, APausedStepCarriesTheDropsWithTheCameraSoTheyStayInTheWorld)
{
    rain->SetNumber(20);
    rain->Step(0, 0);
    std::vector<tVec3<float>> world;
    {
        Matrix4 back = camera.GetViewMatrix();
        MatrixInverse(back);
        for (const cWeatherRain::cDrop& drop : rain->GetDrops())
            world.push_back(TransformPoint({drop.x, drop.y, drop.z}, back));
    }
    // A small move: drops a unit inside the box's faces stay inside it.
    camera.SetEye({0.5f, -0.25f, 0.1f});
    camera.SetTarget({0.5f, 0.75f, 0.1f});
    camera.Invalidate();
    rain->Step(1, 0);
    Matrix4 back = camera.GetViewMatrix();
    MatrixInverse(back);
    int kept = 0;
    for (size_t i = 0; i < world.size(); ++i)
    {
        const cWeatherRain::cDrop& drop = rain->GetDrops()[i];
        if (drop.x < -24 || drop.x > 24 || drop.y < -4 || drop.y > 24 || drop.z < 1 || drop.z > 199)
            continue;
        ++kept;
        const tVec3<float> now = TransformPoint({drop.x, drop.y, drop.z}, back);
        EXPECT_NEAR(Length(now - world[i]), 0.0f, 1e-3f) << "drop " << i;
    }
    EXPECT_GT(kept, 10);
}

TEST_F(RainTest, AllDropsAreOneDrawColouredFromNearToFar)
{
    rain->SetNearColor(0xFF000000);
    rain->SetFarColor(0x00FF0000);
    rain->Draw();
    ASSERT_EQ(Draws().size(), 1u) << "one draw for every drop";
    const cRecordedUserDraw& draw = Draws()[0];
    EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draw.stride, kRainVertexBytes);
    const std::vector<cRainVertex> vertices = VerticesOf(draw);
    EXPECT_EQ(draw.primitiveCount * 3, vertices.size());
    EXPECT_GT(vertices.size(), 900u * 6u) << "almost every drop in view is drawn";
    for (size_t i = 0; i < vertices.size(); i += 6)
    {
        // The streak's colour comes from its drop's depth, one colour for all six.
        const uint32_t colour = vertices[i].colour;
        for (size_t k = 1; k < 6; ++k)
            ASSERT_EQ(vertices[i + k].colour, colour);
        const uint32_t red = colour >> 16 & 0xFF, alpha = colour >> 24;
        EXPECT_LE(std::abs(int(red) - int(255 - alpha)), 1) << "red grows as alpha falls with depth";
    }
}

TEST_F(RainTest, StreaksAreClippedAtTheNearPlaneAndThoseAtTheCameraLeftOut)
{
    camera.SetNear(1.0f);
    camera.Invalidate();
    rain->SetMinSize({0.2f, 4.0f});
    rain->SetMaxSize({0.2f, 4.0f});
    // Falling straight into the picture, on the camera's axis: the streak
    // is a point on the screen. The camera steps sideways onto the drop.
    OneDrop({0, 50, 0});
    const cWeatherRain::cDrop side = rain->GetDrops()[0];
    Matrix4 back = camera.GetViewMatrix();
    MatrixInverse(back);
    const tVec3<float> step = TransformPoint({side.x, side.y, 0}, back) - TransformPoint({0, 0, 0}, back);
    camera.SetEye(step);
    camera.SetTarget(step + tVec3<float>{0, 1, 0});
    camera.Invalidate();
    rain->Step(1, 0);
    ASSERT_NEAR(rain->GetDrops()[0].x, 0.0f, 1e-4f);
    ASSERT_NEAR(rain->GetDrops()[0].y, 0.0f, 1e-4f);
    rain->Draw();
    EXPECT_TRUE(Draws().empty()) << "a streak pointing at the camera is not drawn";
    camera.SetEye({0, 0, 0});
    camera.SetTarget({0, 1, 0});
    camera.Invalidate();

    // Falling down the screen, the drop deep enough to be drawn whole...
    rain->SetGravity({0, 0, -50});
    rain->SetAreaOffset({-5, -5, 3});
    rain->Draw();
    ASSERT_EQ(Draws().size(), 1u);
    const std::vector<cRainVertex> whole = VerticesOf(Draws()[0]);
    ASSERT_EQ(whole.size(), 6u);
    const cWeatherRain::cDrop drop = rain->GetDrops()[0];
    // Triangles A B C and B D C: A and B at the top (u 0), C and D at the bottom (u 1).
    EXPECT_EQ(whole[0].u, 0.0f);
    EXPECT_EQ(whole[2].u, 1.0f);
    EXPECT_EQ(whole[0].v, 0.0f);
    EXPECT_EQ(whole[1].v, 1.0f);
    EXPECT_NEAR(whole[0].y - whole[2].y, 4.0f, 1e-4) << "the streak runs 4 units down the fall";
    EXPECT_NEAR((whole[0].y + whole[2].y) / 2, drop.y, 1e-4);
    EXPECT_NEAR(std::abs(whole[0].x - whole[1].x), 0.2f, 1e-4) << "two half widths across it";

    // ...then falling away from the camera, its top behind the near plane
    // and its bottom beyond it.
    rain->SetGravity({0, 50, -50});
    rain->SetArea({10, 10, 1});
    rain->SetAreaOffset({-5, -5, 0});
    rain->Draw();
    ASSERT_EQ(Draws().size(), 2u);
    const std::vector<cRainVertex> clipped = VerticesOf(Draws()[1]);
    ASSERT_EQ(clipped.size(), 6u);
    const cWeatherRain::cDrop near = rain->GetDrops()[0];
    // Along (0, -1, 1) / sqrt(2), 4 long: top = drop - 2 d, bottom = drop + 2 d.
    const float half = 2.0f / std::sqrt(2.0f);
    const float topZ = near.z - half, bottomZ = near.z + half;
    ASSERT_LT(topZ, 1.0f);
    ASSERT_GT(bottomZ, 1.0f);
    const float s = (bottomZ - 1.0f) / (bottomZ - topZ);
    EXPECT_NEAR(clipped[0].z, 1.0f, 1e-4) << "the top moved onto the near plane";
    EXPECT_NEAR(clipped[0].u, 1.0f - s, 1e-4);
    EXPECT_NEAR((clipped[0].y + clipped[1].y) / 2, near.y - half + 2 * half * s, 1e-3) << "A and B straddle the top";
    EXPECT_NEAR(clipped[2].z, bottomZ, 1e-4) << "the bottom stays";
    EXPECT_EQ(clipped[2].u, 1.0f);
}

TEST_F(RainTest, EachDrawnDropGetsItsOwnStreakInDropOrderAndTheOthersAreLeftOut)
{
    // Eleven drops falling straight into the picture in a box cut by the
    // near plane: some lie wholly behind it, some across it, some beyond.
    camera.SetNear(5.0f);
    camera.Invalidate();
    rain->SetMinSize({0.1f, 1.0f});
    rain->SetMaxSize({0.1f, 1.0f});
    rain->SetNearColor(0xFF000000);
    rain->SetFarColor(0x00FF0000);
    OneDrop({0, 50, 0});
    rain->SetNumber(11);
    rain->Step(1, 0);
    rain->Draw();
    ASSERT_EQ(Draws().size(), 1u);
    const std::vector<cRainVertex> vertices = VerticesOf(Draws()[0]);
    size_t streak = 0;
    bool leftOutBeforeADrawnOne = false, leftOut = false;
    for (const cWeatherRain::cDrop& drop : rain->GetDrops())
    {
        // The far end (the streak's bottom) is never clipped here.
        const float farZ = drop.z + 0.5f;
        if (farZ <= 5.0f)
        {
            leftOut = true;
            continue;
        }
        leftOutBeforeADrawnOne |= leftOut;
        ASSERT_LE((streak + 1) * 6, vertices.size()) << "a streak for every drop beyond the near plane";
        const cRainVertex* v = &vertices[streak * 6];
        const float topU = drop.z - 0.5f <= 5.0f ? 1.0f - (farZ - 5.0f) : 0.0f;
        const float u[6] = {topU, topU, 1, topU, 1, 1}, vs[6] = {0, 1, 0, 1, 1, 0};
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_NEAR(v[k].u, u[k], 1e-4) << "streak " << streak << " vertex " << k;
            EXPECT_EQ(v[k].v, vs[k]) << "streak " << streak << " vertex " << k;
            EXPECT_EQ(v[k].colour, v[0].colour);
        }
        EXPECT_EQ(v[2].z, farZ) << "streak " << streak;
        EXPECT_NEAR((v[2].x + v[4].x) / 2, drop.x, 1e-4) << "C and D straddle the drop's far end";
        EXPECT_NEAR((v[2].y + v[4].y) / 2, drop.y, 1e-4);
        const uint32_t red = v[0].colour >> 16 & 0xFF;
        EXPECT_NEAR(float(red), drop.z / 10.0f * 255.0f, 1.0f) << "coloured by its own depth";
        ++streak;
    }
    EXPECT_EQ(streak * 6, vertices.size()) << "no streak for a drop behind the near plane";
    ASSERT_TRUE(leftOutBeforeADrawnOne) << "the drops should mix drawn and left-out ones";
}

TEST_F(RainTest, TheLoopedSoundFollowsTheSwitchPauseAndResume)
{
    StartSound();
    rain->SetSoundName(WriteTone("sounds/rain.wav", 0.5).c_str());
    cSoundEffect* sound = rain->GetSound();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->GetLooped());
    EXPECT_FALSE(sound->IsPlaying()) << "a new sound waits for Enable or Resume";
    weather->Resume();
    EXPECT_TRUE(sound->IsPlaying());
    weather->Pause();
    EXPECT_TRUE(sound->GetPaused());
    weather->Resume();
    EXPECT_TRUE(sound->IsPlaying()) << "a paused sound goes on";
    rain->SetVolume(250);
    EXPECT_EQ(sound->GetRequestedVolume(), 100);

    // A file that is not there is the sound system's report, in its box,
    // and the sound it makes plays nothing.
    rain->SetSoundName("sounds/none.wav");
    ASSERT_NE(rain->GetSound(), nullptr);
    weather->Resume();
    EXPECT_FALSE(rain->GetSound()->IsPlaying()) << "a missing file is silence";
    ASSERT_FALSE(boxes.empty());
    for (const std::string& box : boxes)
        EXPECT_TRUE(box == "Sound System Error: Can't load soundfile sounds/none.wav\n" ||
                    box == "Choose an option: Press YES to debug, NO to quit")
            << box;
}

// A texture name no file matches leaves the layer without a picture after
// the texture cache's report; a material that is missing keeps the pass the
// rain has.
TEST_F(RainTest, TexturesAndMaterialsFromOutsideNamesKeepTheDefaultPassWhenMissing)
{
    const char* const streak = "textures/streak.tga";
    WriteTexture(streak);
    rain->SetTextureName(streak);
    EXPECT_NE(rain->GetPass().GetLayer(0).GetTexture(), nullptr);
    const int32_t defaultZ = rain->GetPass().ZFunc;
    EXPECT_EQ(defaultZ, D3DCMP_LESS) << "the default pass tests depth";

    WriteMaterial("rain.mat", "[Technique] { [Pass] { ZFunc = 4\nSrcBlend = 2\n[Layer] { TextureSource = 0 } } }");
    rain->SetMaterialName("shaders/materials/rain.mat");
    EXPECT_EQ(rain->GetPass().ZFunc, 4);
    EXPECT_NE(rain->GetPass().GetLayer(0).GetTexture(), nullptr) << "the texture goes into the material's pass";

    for (const char* name : {"textures/none.tga", "../outside.tga"})
    {
        rain->SetTextureName(streak);
        ASSERT_NE(rain->GetPass().GetLayer(0).GetTexture(), nullptr);
        rain->SetTextureName(name);
        EXPECT_EQ(rain->GetPass().GetLayer(0).GetTexture(), nullptr) << name << ": drawn without a picture";
        EXPECT_EQ(rain->GetTextureName(), CString(name)) << "the name is kept";
        EXPECT_EQ(rain->GetPass().ZFunc, 4) << "the material's pass stays";
    }
    ASSERT_EQ(boxes.size(), 2u) << "one report a missing texture: " << testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("Texture not found: textures/none."), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("Texture not found: ../outside."), std::string::npos) << boxes[1];
    rain->SetMaterialName("");
    EXPECT_EQ(rain->GetPass().ZFunc, D3DCMP_LESS) << "no material: the default pass again";
}
