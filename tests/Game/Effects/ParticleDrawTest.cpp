// Particles on the recording device: one batch per texture frame of an
// emitter, a system farther from the camera than its DistanceFromCamera is
// not drawn, and the texture descriptors: a folder's frames in name order
// whatever their case, a frame that does not load left untextured, a single
// file that is not there leaving no texture without a word.
#include "EffectTestSupport.h"

#include "Common/Scene/Camera.h"
#include "Common/System/Startup.h"
#include "Common/Win32/RecordingFixture.h"
#include "Common/Win32/Texture.h"
#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemTemplate.h"
#include "Game/Effects/TextureObject.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace
{
class ParticleDraw : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        RunStartupRegistration();
        StartDevice();
        m_Camera.SetEye({0.0f, -60.0f, 0.0f});
        m_Camera.SetTarget({0.0f, 0.0f, 0.0f});
        m_Camera.Invalidate();
    }

    // A 32-bit uncompressed TGA of one colour and the given side.
    void WriteTga(const std::string& relative, int side)
    {
        std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(side), 0, uint8_t(side), 0, 32, 8};
        for (int i = 0; i < side * side; ++i)
            bytes.insert(bytes.end(), {0x40, 0x80, 0xC0, 0xFF});
        const auto path = m_Tree.Write(relative, "");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }

    size_t Batches() const { return Calls("DrawIndexedPrimitiveUP").size(); }

    cTempTree m_Tree;
    // The bundled particle materials, and the test's own textures beside them.
    cDataRootGuard m_Root{VANTREL_DATA_DIR};
    cCamera m_Camera;
};

// A system of one emitter that emits nothing by itself.
struct cDrawnSystem
{
    cDrawnSystem()
    {
        auto* emitter = new cModifierEmitterTemplate;
        emitter->GetAmount()->keys[0].value = 0.0f;
        definition->InsertModifier(emitter, -1);
        system = std::make_unique<cParticleSystem>(*definition);
    }
    ~cDrawnSystem()
    {
        system.reset();
        definition->LeaveCache();
    }
    void Place(const tVec3<float>& at, int frame)
    {
        cParticle* particle = system->AllocParticle();
        particle->Position = at;
        particle->LifeTime = 10.0f;
        particle->Size = 2.0f;
        particle->Color = 0xFFFFFFFFu;
        particle->TextureFrame = frame;
        particle->Emitter = static_cast<cModifierEmitter*>(system->GetModifiers()[0]);
    }

    cParticleSystemTemplate* definition = new cParticleSystemTemplate;
    std::unique_ptr<cParticleSystem> system;
};
} // namespace

TEST_F(ParticleDraw, EachTextureFrameOfAnEmitterIsOneBatch)
{
    cDrawnSystem drawn; // a definition looks the bundled particle materials up
    ASSERT_NE(GetParticleMaterial(0), nullptr) << "the bundled particle materials";
    for (int frame : {0, 2, 0, 2, 0})
        drawn.Place({float(frame), 0.0f, 0.0f}, frame);
    log->clear();
    DrawParticleSystem(m_Camera, *drawn.system);
    EXPECT_EQ(Batches(), 2u);

    cDrawnSystem one;
    one.Place({0.0f, 0.0f, 0.0f}, 0);
    log->clear();
    DrawParticleSystem(m_Camera, *one.system);
    EXPECT_EQ(Batches(), 1u) << "an emitter without texture draws untextured sprites";
}

TEST_F(ParticleDraw, ASystemBeyondItsDistanceFromTheCameraIsNotDrawn)
{
    struct cCase
    {
        int distance;
        size_t batches;
    };
    for (const cCase& c : {cCase{50, 0}, {70, 1}, {0, 1}})
    {
        cDrawnSystem drawn;
        drawn.definition->SetDistanceFromCamera(c.distance);
        drawn.Place({0.0f, 0.0f, 0.0f}, 0);
        log->clear();
        DrawParticleSystem(m_Camera, *drawn.system);
        EXPECT_EQ(Batches(), c.batches) << "camera 60 away, distance " << c.distance;
    }
}

TEST_F(ParticleDraw, AFolderGivesItsFramesInNameOrderAndAMissingFileNoTexture)
{
    const cDataRootGuard own(m_Tree.Root());
    WriteTga("textures/frames/c.tga", 4);
    WriteTga("textures/frames/A.tga", 1);
    m_Tree.Write("textures/frames/broken.tga", "not a picture");
    WriteTga("textures/frames/b.tga", 2);
    const cMessageRecorder messages;
    cTextureCollection frames;
    frames.SetDirName("textures\\frames");
    ASSERT_EQ(frames.GetFrameCount(), 4);
    struct cFrame
    {
        int frame;
        uint32_t width; // 0: no texture
    };
    for (const cFrame& f : {cFrame{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 0}, {-1, 0}})
    {
        const cTexture* texture = frames.GetFrameTexture(f.frame);
        EXPECT_EQ(texture ? texture->GetWidth() : 0u, f.width) << f.frame;
    }
    EXPECT_EQ(messages.lines.size(), 1u) << "the frame that did not load is warned about";

    cSimpleTexture single;
    single.SetFileName("textures\\frames\\missing.tga");
    EXPECT_EQ(single.GetFrameTexture(0), nullptr);
    single.SetFileName("textures\\frames\\b.tga");
    ASSERT_NE(single.GetFrameTexture(0), nullptr);
    single.SetFileName("");
    EXPECT_EQ(single.GetFrameTexture(5)->GetWidth(), 2u) << "an empty name keeps the texture, for any frame";
    EXPECT_EQ(messages.lines.size(), 1u) << "a missing single file is not reported";
}
