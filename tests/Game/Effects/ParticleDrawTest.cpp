// Particles on the recording device: one batch per texture frame of an
// emitter, a system farther from the camera than its DistanceFromCamera is
// not drawn, the debug markers of an emitter and a vacuum, and the texture
// descriptors: a folder's frames in name order whatever their case, a single
// file that is not there leaving no texture without a word, and a picture
// the reader refuses raised, or told once in the editor form.
#include "EffectTestSupport.h"

#include "Common/Scene/Camera.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Startup.h"
#include "Common/Win32/RecordingFixture.h"
#include "Common/Win32/Texture.h"
#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ModifierForces.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemTemplate.h"
#include "Game/Effects/TextureObject.h"
#include "TestSupport/ShownBoxes.h"
#include "TestSupport/ThrownMessage.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The device fixture of these tests. SetUp registers the startup classes, starts the recording
// device and puts the camera 60 units down the negative y axis, looking at the origin, so that a
// particle near the origin is in view at a known distance. The tests then draw and count the calls
// in the log.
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
        // The side is stored as a single byte in two places, so it has to stay below 256; the loop
        // below appends four bytes for each of side * side pixels.
        std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(side), 0, uint8_t(side), 0, 32, 8};
        for (int i = 0; i < side * side; ++i)
            bytes.insert(bytes.end(), {0x40, 0x80, 0xC0, 0xFF});
        // Writing an empty text first gives the file's path; the stream then opens it again in
        // binary mode, so that no byte is taken for a line end and translated.
        const auto path = m_Tree.Write(relative, "");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }

    // Counts all draws since the log was last cleared, not those of the last call alone: a test
    // that draws several times without clearing has to expect the sum.
    size_t Batches() const { return Calls("DrawIndexedPrimitiveUP").size(); }

    // A test that reads its own files puts a second cDataRootGuard on this tree for its scope;
    // otherwise names are looked up in the bundled data of m_Root.
    cTempTree m_Tree;
    // The bundled particle materials, and the test's own textures beside them.
    cDataRootGuard m_Root{VANTREL_DATA_DIR};
    cCamera m_Camera;
};

// The same device keeping what each draw from user memory was given.
class ParticleDebugDraw : public ParticleDraw
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, because that is where the device is started.
        setup.keepUserDraws = true;
        ParticleDraw::SetUp();
    }

    // A vertex of a debug line: its place and its colour.
    struct cLinePoint
    {
        // Points copies raw vertex bytes over this struct, so the order and size of its fields
        // must match the vertices that the debug drawing hands to the device.
        tVec3<float> position;
        uint32_t colour;
    };

    // The number of points is the byte size divided by the vertex size, so a box gives 8. The
    // bytes are copied rather than cast, which makes the alignment of the recorded buffer
    // irrelevant.
    std::vector<cLinePoint> Points(const cRecordedUserDraw& draw) const
    {
        std::vector<cLinePoint> points(draw.vertices.size() / sizeof(cLinePoint));
        std::memcpy(points.data(), draw.vertices.data(), points.size() * sizeof(cLinePoint));
        return points;
    }

    // The list grows over the whole test and is not cleared between draws: the emitter's two draws
    // are 0 and 1, and the vacuum's three follow as 2 to 4.
    const std::vector<cRecordedUserDraw>& UserDraws() { return Device().GetUserDraws(); }
};

// A system of one emitter that emits nothing by itself.
struct cDrawnSystem
{
    // The emitter is inserted before the system is built, since Place expects to find its running
    // counterpart as the system's first modifier. An amount of 0 leaves the particles to Place
    // alone.
    cDrawnSystem()
    {
        auto* emitter = new cModifierEmitterTemplate;
        emitter->GetAmount()->keys[0].value = 0.0f;
        definition->InsertModifier(emitter, -1);
        system = std::make_unique<cParticleSystem>(*definition);
    }
    // The system goes first because it was built on the definition; the definition is then given
    // up through LeaveCache, not deleted here.
    ~cDrawnSystem()
    {
        system.reset();
        definition->LeaveCache();
    }
    // Fills a particle by hand in place of the emitter. The result of AllocParticle is not
    // checked, so a test must stay within the definition's particle limit.
    void Place(const tVec3<float>& at, int frame)
    {
        cParticle* particle = system->AllocParticle();
        particle->Position = at;
        particle->LifeTime = 10.0f;
        particle->Size = 2.0f;
        particle->Color = 0xFFFFFFFFu;
        particle->TextureFrame = frame;
        // The cast holds because the constructor inserts one modifier and it is an emitter.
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
    // The frames alternate on purpose: a draw that began a new batch at each change of frame would
    // send 5 batches here, while grouping by frame sends 2.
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
    // The camera is 60 from the particle: a limit of 50 is exceeded and nothing is drawn, 70 is
    // not reached, and 0 means no limit at all.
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

TEST_F(ParticleDraw, ASystemWhollyOutOfViewSendsTheDeviceNothingUntilASpriteMovesOrIsAddedIntoView)
{
    m_Camera.SetCentre(320, 240); // the device's back buffer
    m_Camera.SetHalfExtents(320, 240);
    // Asked before the log is cleared; otherwise this query would be recorded during the draw and
    // the log could not be empty.
    m_Camera.GetViewProjection(); // it asks the device's mode once
    cDrawnSystem drawn;
    drawn.Place({-400.0f, 0.0f, 0.0f}, 0);
    drawn.Place({-300.0f, 0.0f, 100.0f}, 0);
    log->clear();
    DrawParticleSystem(m_Camera, *drawn.system);
    EXPECT_TRUE(log->empty()) << "neither a material nor a draw";

    // Four ticks of 100 each take x from -400 to 0, the point the camera looks at. The particle's
    // life of 10 outlasts them, and the other sprite is given no direction.
    drawn.system->GetLiveParticles()[0]->Direction = {100.0f, 0.0f, 0.0f};
    for (int tick = 0; tick < 4; ++tick)
        UpdateParticleSystem(*drawn.system);
    DrawParticleSystem(m_Camera, *drawn.system);
    EXPECT_EQ(Batches(), 1u) << "the sprite the ticks brought into view";

    cDrawnSystem other;
    other.Place({-400.0f, 0.0f, 0.0f}, 0);
    // Drawn once while out of view, so that a result remembered from this draw would wrongly hide
    // the sprite added next.
    DrawParticleSystem(m_Camera, *other.system);
    other.Place({0.0f, 0.0f, 0.0f}, 0);
    DrawParticleSystem(m_Camera, *other.system);
    // The log was not cleared since the first draw: one batch from the moved sprite, none from the
    // first draw of the other system and one from its second.
    EXPECT_EQ(Batches(), 2u) << "the sprite added in view";
}

TEST_F(ParticleDraw, AFolderGivesItsFramesInNameOrderAndAMissingFileNoTexture)
{
    const cDataRootGuard own(m_Tree.Root());
    // The files are written out of name order, and each has its own side, so that the width of a
    // frame tells which file it came from: A is 1, b is 2 and c is 4.
    WriteTga("textures/frames/c.tga", 4);
    WriteTga("textures/frames/A.tga", 1);
    WriteTga("textures/frames/b.tga", 2);
    const cMessageRecorder messages;
    cTextureCollection frames;
    frames.SetDirName("textures\\frames");
    ASSERT_EQ(frames.GetFrameCount(), 3);
    struct cFrame
    {
        int frame;
        uint32_t width; // 0: no texture
    };
    // Frames 3 and -1 lie just outside the three that exist and must give null, not the nearest
    // frame or a wrapped one.
    for (const cFrame& f : {cFrame{0, 1}, {1, 2}, {2, 4}, {3, 0}, {-1, 0}})
    {
        const cTexture* texture = frames.GetFrameTexture(f.frame);
        EXPECT_EQ(texture ? texture->GetWidth() : 0u, f.width) << f.frame;
    }

    cSimpleTexture single;
    single.SetFileName("textures\\frames\\missing.tga");
    EXPECT_EQ(single.GetFrameTexture(0), nullptr);
    single.SetFileName("textures\\frames\\b.tga");
    ASSERT_NE(single.GetFrameTexture(0), nullptr);
    single.SetFileName("");
    EXPECT_EQ(single.GetFrameTexture(5)->GetWidth(), 2u) << "an empty name keeps the texture, for any frame";
    EXPECT_TRUE(messages.lines.empty()) << "a missing single file is not reported";
}

// A frame or a single file that is there but no picture is the designer's
// broken data: played, reading it raises the reader's error naming the file;
// in the editor form the designer is told once and the descriptor keeps
// what it could read, that frame untextured.
TEST_F(ParticleDraw, APictureTheReaderRefusesIsRaisedOrInTheEditorFormToldOnce)
{
    const cDataRootGuard own(m_Tree.Root());
    WriteTga("textures/frames/a.tga", 1);
    m_Tree.Write("textures/frames/broken.tga", "not a picture");
    WriteTga("textures/frames/c.tga", 4);
    // Both ways to a picture are tried: a folder that holds the broken file among good ones, and
    // the broken file by its own name.
    const std::function<void()> readers[] = {
        [] { cTextureCollection().SetDirName("textures\\frames"); },
        [] { cSimpleTexture().SetFileName("textures\\frames\\broken.tga"); },
    };
    for (const auto& read : readers)
    {
        cDataErrors::NewRun();
        const std::string raised = ThrownMessage(read);
        EXPECT_NE(raised.find("broken.tga"), std::string::npos) << raised;
    }

    cDataErrors::NewRun();
    const cShownBoxes shown;
    // The editor form is on only for the two readings between the Start calls; the checks come
    // after it is off again.
    cDataErrors::Start(true);
    cTextureCollection frames;
    frames.SetDirName("textures\\frames");
    cSimpleTexture single;
    single.SetFileName("textures\\frames\\broken.tga");
    cDataErrors::Start(false);
    // The broken picture keeps its place in the count, so that c.tga stays frame 2 and does not
    // move up to 1.
    ASSERT_EQ(frames.GetFrameCount(), 3);
    EXPECT_NE(frames.GetFrameTexture(0), nullptr);
    EXPECT_EQ(frames.GetFrameTexture(1), nullptr);
    EXPECT_NE(frames.GetFrameTexture(2), nullptr);
    EXPECT_EQ(single.GetFrameTexture(0), nullptr);
    // The same file was read twice, by the folder and by the single texture, yet only one box was
    // shown.
    ASSERT_EQ(shown.boxes.size(), 1u) << testing::PrintToString(shown.boxes);
    EXPECT_NE(shown.boxes[0].find("broken.tga"), std::string::npos) << shown.boxes[0];
}

TEST_F(ParticleDebugDraw, AnEmitterMarksItsPlaceAndTurnAndAVacuumItsRanges)
{
    const float root2 = std::sqrt(2.0f);
    const tVec3<float> at = {10.0f, 0.0f, 0.0f};
    cModifierEmitterTemplate emitter;
    emitter.GetPosition()->keys[0].value = at;
    emitter.GetRotation()->keys[0].value = {0.0f, 0.0f, 45.0f}; // degrees about the vertical
    const std::unique_ptr<cModifier> emitting(emitter.CreateModifier());
    emitting->DrawDebug();
    ASSERT_EQ(UserDraws().size(), 2u) << "a box and a line";

    const cRecordedUserDraw& box = UserDraws()[0];
    EXPECT_EQ(box.type, D3DPT_LINELIST);
    // Twelve edges with two indices each, into eight shared corners.
    ASSERT_EQ(box.indices.size(), 24u);
    const std::vector<cLinePoint> corners = Points(box);
    ASSERT_EQ(corners.size(), 8u);
    for (size_t edge = 0; edge < 12; ++edge)
        EXPECT_NEAR(Length(corners[box.indices[2 * edge]].position - corners[box.indices[2 * edge + 1]].position),
                    4.0f, 1e-4f)
            << "an edge of the box from -2 to 2, edge " << edge;
    for (const cLinePoint& corner : corners)
    {
        const tVec3<float> d = corner.position - at;
        EXPECT_NEAR(std::fabs(d.z), 2.0f, 1e-4f);
        // A corner at (2, 2) turned by 45 degrees lands at (0, 2.83): the sum of its two distances
        // is 2 * root2 and their product is 0.
        EXPECT_NEAR(std::fabs(d.x) + std::fabs(d.y), 2.0f * root2, 1e-4f) << "the box turned by 45 degrees";
        EXPECT_NEAR(std::fabs(d.x) * std::fabs(d.y), 0.0f, 1e-4f) << "its corners on the turned axes";
    }
    const std::vector<cLinePoint> line = Points(UserDraws()[1]);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].position, at);
    // The y axis turned by 45 degrees is (-0.707, 0.707); ten units of it are (-7.07, 7.07), so
    // the line ends at x 2.93.
    EXPECT_NEAR(line[1].position.x, 10.0f - 5.0f * root2, 1e-4f) << "ten units along the turned y axis";
    EXPECT_NEAR(line[1].position.y, 5.0f * root2, 1e-4f);
    EXPECT_NEAR(line[1].position.z, 0.0f, 1e-4f);
    for (const cLinePoint& end : line)
        EXPECT_EQ(end.colour, 0xFFFF0000u) << "opaque red";

    const tVec3<float> centre = {5.0f, 5.0f, 1.0f};
    cModifierVacuumTemplate vacuum; // ranges 10 and 100
    vacuum.GetPosition()->keys[0].value = centre;
    const std::unique_ptr<cModifier> pulling(vacuum.CreateModifier());
    pulling->DrawDebug();
    // The two draws of the emitter are still in the list, so the vacuum's three make five.
    ASSERT_EQ(UserDraws().size(), 5u) << "a box and two circles more";
    for (const cLinePoint& corner : Points(UserDraws()[2]))
    {
        const tVec3<float> d = corner.position - centre;
        for (float component : {d.x, d.y, d.z})
            EXPECT_NEAR(std::fabs(component), 1.5f, 1e-4f) << "a box from -1.5 to 1.5 about its Position";
    }
    struct cRing
    {
        size_t draw;
        float radius;
    };
    for (const cRing& ring : {cRing{3, 10.0f}, {4, 100.0f}})
    {
        const cRecordedUserDraw& circle = UserDraws()[ring.draw];
        EXPECT_EQ(circle.type, D3DPT_LINESTRIP);
        EXPECT_EQ(circle.primitiveCount, 20u);
        for (const cLinePoint& point : Points(circle))
        {
            EXPECT_NEAR(Length(point.position - centre), ring.radius, 1e-3f);
            EXPECT_EQ(point.position.z, centre.z) << "about the vertical";
        }
    }
}
