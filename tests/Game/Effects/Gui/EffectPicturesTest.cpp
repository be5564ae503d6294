// Particles and marks as the game draws them, through the OpenGL device in
// a real window: a particle's texture blended over the background by each
// of the two bundled particle materials (alpha blend, additive glow), two
// texture frames of one emitter each where its particles are, and a track
// mark at full strength and half faded.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Startup.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemTemplate.h"
#include "Game/Effects/TextureObject.h"
#include "Game/Terrain/TerrainQuads.h"
#include "Game/Terrain/TerrainTestSupport.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// A 4 x 4 opaque texture of one colour (0xRRGGBB).
std::string SolidTga(D3DCOLOR colour)
{
    // The channels go out lowest byte first, in the blue, green, red, alpha order of a 32-bit TGA:
    // 0xE0C020 becomes the bytes 20 C0 E0 FF.
    std::string pixel = {char(colour & 0xFF), char(colour >> 8 & 0xFF), char(colour >> 16 & 0xFF), '\xff'};
    std::string pixels;
    for (int i = 0; i < 16; ++i)
        pixels += pixel;
    return image_files::Tga(4, 4, 32, pixels);
}

// One emitter that emits nothing by itself; the test places the particles.
struct cPlacedParticles
{
    explicit cPlacedParticles(int blendingMode, cTextureObject* texture)
    {
        auto* emitter = new cModifierEmitterTemplate;
        // With an amount of 0 the emitter adds no particles of its own, so the pixels under test
        // come from Place alone.
        emitter->GetAmount()->keys[0].value = 0.0f;
        emitter->SetBlendingMode(blendingMode);
        emitter->SetParticleTexture(texture);
        definition->InsertModifier(emitter, -1);
        system = std::make_unique<cParticleSystem>(*definition);
    }
    // The system was built on a reference to the definition, so it has to go first. Left to the
    // members' own destruction it would still be there when LeaveCache runs, since members go
    // after this body.
    ~cPlacedParticles()
    {
        system.reset();
        definition->LeaveCache();
    }
    void Place(const tVec3<float>& at, D3DCOLOR colour, int frame)
    {
        cParticle* particle = system->AllocParticle();
        particle->Position = at;
        particle->LifeTime = 10.0f;
        particle->Size = 8.0f;
        particle->Color = colour;
        particle->TextureFrame = frame;
        // The constructor inserts just one modifier, which is why index 0 is the emitter and the
        // cast holds. Inserting another one ahead of it would break both.
        particle->Emitter = static_cast<cModifierEmitter*>(system->GetModifiers()[0]);
    }

    cParticleSystemTemplate* definition = new cParticleSystemTemplate;
    std::unique_ptr<cParticleSystem> system;
};

class cEffectPictures : public cGLPictures
{
protected:
    static constexpr D3DCOLOR kTexel = 0xE0C020;
    static constexpr D3DCOLOR kOtherTexel = 0x20E0C0;

    void SetUp() override
    {
        cGLPictures::SetUp();
        RunStartupRegistration();
        namespace fs = std::filesystem;
        for (const char* material : {"ParticleBlend.mat", "ParticleGlow.mat", "mark.mat"})
            fs::copy_file(fs::path(VANTREL_DATA_DIR) / "shaders/materials" / material,
                          m_Tree.Write(std::string("shaders/materials/") + material),
                          fs::copy_options::overwrite_existing);
        m_Tree.Write("textures/solid.tga", SolidTga(kTexel));
        m_Tree.Write("textures/frames/a.tga", SolidTga(kTexel));
        m_Tree.Write("textures/frames/b.tga", SolidTga(kOtherTexel));
        // The centre is the middle of the window and the eye looks straight at the origin, so the
        // origin falls on pixel W / 2, H / 2, which the tests read directly.
        m_Camera.Set({0, 0}, {float(W), float(H)}, {W / 2.0f, H / 2.0f});
        m_Camera.SetEye({0.0f, -60.0f, 0.0f});
        m_Camera.SetTarget({0.0f, 0.0f, 0.0f});
        m_Camera.Invalidate();
    }

    void TearDown() override
    {
        cDirFinder::Forget();
        cGLPictures::TearDown();
    }

    void Clear() const { cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0); }

    // The pixel a world point falls on.
    D3DCOLOR At(const tVec3<float>& point)
    {
        // After the division by w, x and y run from -1 to 1 across the view. Half the size scales
        // them to pixels and the centre shifts them; y is subtracted because screen rows count
        // downward. A point at x = 0.5 lands half of the half width right of the centre.
        const Vec4 p = TransformHomogeneous(point, m_Camera.GetViewProjection());
        const float x = p.x / p.w * m_Camera.GetHalfWidth() + m_Camera.GetCentreX();
        const float y = m_Camera.GetCentreY() - p.y / p.w * m_Camera.GetHalfHeight();
        return Pixel(int(std::lround(x)), int(std::lround(y)));
    }

    static cTextureObject* SolidTexture()
    {
        auto* texture = new cSimpleTexture;
        texture->SetFileName("textures\\solid.tga");
        return texture;
    }

    // Declared before the root guard, which takes its path: the tree exists before the guard is
    // made and is removed only after the guard has gone.
    const cTempTree m_Tree;
    const cDataRootGuard m_Root{m_Tree.Root()};
    cCamera m_Camera;
};

// The expected pixel, channel by channel: source times alpha plus the background's share, capped
// at 255. A share of 1 - alpha is an alpha blend, a share of 1 an additive glow, and only the glow
// can reach the cap.
cRgb Blend(D3DCOLOR source, double alpha, D3DCOLOR background, double backgroundShare)
{
    const cRgb s = RgbOf(source), d = RgbOf(background);
    cRgb out;
    for (int i = 0; i < 3; ++i)
        out[size_t(i)] = std::min(255.0, s[size_t(i)] * alpha + d[size_t(i)] * backgroundShare);
    return out;
}
} // namespace

TEST_F(cEffectPictures, EachParticleMaterialBlendsTheTextureOverTheBackgroundItsWay)
{
    struct cCase
    {
        int blendingMode;
        bool additive;
    };
    for (const cCase& c : {cCase{0, false}, {1, true}})
    {
        Clear();
        cPlacedParticles particles(c.blendingMode, SolidTexture());
        ASSERT_NE(GetParticleMaterial(c.blendingMode), nullptr) << "the bundled material " << c.blendingMode;
        // White leaves the texel's colour as it is, and the alpha byte 0x80 is the 128 / 255 used
        // for the expected blend below.
        particles.Place({0.0f, 0.0f, 0.0f}, 0x80FFFFFF, 0);
        DrawParticleSystem(m_Camera, *particles.system);
        const double alpha = 128.0 / 255.0;
        ExpectPixel(W / 2, H / 2, Blend(kTexel, alpha, kBackground, c.additive ? 1.0 : 1.0 - alpha), 4.0);
        EXPECT_TRUE(Near(Pixel(W / 2, H / 4), kBackground)) << "nothing drawn away from the particle";
    }
}

TEST_F(cEffectPictures, TwoFramesOfAnEmitterShowWhereTheirParticlesAre)
{
    auto* frames = new cTextureCollection;
    frames->SetDirName("textures\\frames");
    ASSERT_EQ(frames->GetFrameCount(), 2);
    cPlacedParticles particles(0, frames);
    // The centres are 16 units apart, twice the size of 8 that Place gives, so each can be read
    // without the other particle on it.
    const tVec3<float> left{-8.0f, 0.0f, 0.0f}, right{8.0f, 0.0f, 0.0f};
    particles.Place(left, 0xFFFFFFFF, 0);
    particles.Place(right, 0xFFFFFFFF, 1);
    Clear();
    DrawParticleSystem(m_Camera, *particles.system);
    EXPECT_TRUE(Near(At(left), kTexel)) << std::hex << At(left);
    EXPECT_TRUE(Near(At(right), kOtherTexel)) << std::hex << At(right);
}

TEST_F(cEffectPictures, AMarkFadesToTheGroundOverItsLastTicks)
{
    // The fixture's eye lies in the plane z = 0 and would see a mark on the ground edge-on. Raised
    // to z = 60 it looks down on it, and the origin stays at the centre pixel.
    m_Camera.SetEye({0.0f, -30.0f, 60.0f});
    m_Camera.Invalidate();
    const cGroundHeights ground{[](float, float) { return 0.0f; }};
    // Each call uses a server of its own, so the mark of an earlier call cannot lie under the new
    // one. The picture stays in the window after the return, for a later ExpectPixel.
    const auto drawn = [&](int lifetime) {
        cMarkEffectServer marks;
        marks.ReadMaterial();
        marks.AddMark(lifetime, {0.0f, 0.0f, 0.0f}, 0.0f, 12.0f, "textures\\solid.tga", 1.0f, 0.01f);
        Clear();
        marks.Draw({ground, &m_Camera});
        return At({0.0f, 0.0f, 0.0f});
    };
    // A lifetime of 100 is 2400 ticks, far above the 48 of the fade, so this mark is drawn at full
    // strength.
    const D3DCOLOR full = drawn(100);
    EXPECT_TRUE(Near(full, kTexel)) << std::hex << full;
    // A lifetime of 1 is 24 ticks: half of the 48-tick fade is left.
    const D3DCOLOR half = drawn(1);
    // This reads the picture left by drawn(1), so it must follow that call. Half of 255 is 127.5,
    // cut to 127 for the mark, which leaves 128 parts for the background.
    ExpectPixel(W / 2, H / 2, Blend(kTexel, 127.0 / 255.0, kBackground, 128.0 / 255.0), 4.0);
    EXPECT_FALSE(Near(half, full));
}
