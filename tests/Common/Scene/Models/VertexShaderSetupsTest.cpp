// The models' vertex shader set-ups on the recording device: the register
// blocks they upload for hand-placed objects, lights and bones, and the
// zeros they upload when the drawing lacks what they need.
#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Models/Dummy.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/PassObject.h"
#include "Common/Scene/VertexShaderSetup.h"
#include "Common/System/DataErrors.h"
#include "ModelFixture.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using tRegisters = std::vector<std::vector<float>>;

// A scene object of kind T whose local matrix is the one it is given.
template <class T>
class tPlacedKind : public T
{
public:
    explicit tPlacedKind(const Matrix4& place = IdentityMatrix4) : m_Place(place) {}
    // The local matrix comes straight from the stored one. The explicit `this->` is needed because
    // m_Local sits in a base that depends on T, where plain lookup would not find it.
    void UpdateLocalMatrix() override { this->m_Local = m_Place; }

private:
    Matrix4 m_Place;
};

// The same for kinds that are not drawn objects themselves.
template <class T>
class tPlaced : public tPlacedKind<T>, public iPassObject
{
public:
    using tPlacedKind<T>::tPlacedKind;
    // Gives the identity whatever the index. Its presence completes iPassObject, so a placed
    // object can be handed to Run.
    const Matrix4& GetBoneMatrix(int) override { return IdentityMatrix4; }
};

// Scene objects end through their own Destruct, so the owning pointer calls that where a plain
// unique_ptr would use delete.
struct cDestructor
{
    void operator()(c3dRoot* root) const { root->Destruct(); }
};
template <class T>
using tOwned = std::unique_ptr<T, cDestructor>;

// A quarter turn about z (x goes to y), then the move.
Matrix4 TurnedAndMoved(float x, float y, float z)
{
    Matrix4 m = IdentityMatrix4;
    // Points are row vectors: the first two rows say where x and y go, the last row holds the
    // move. With the move (3, 4, 5), the point (1, 2, 3) becomes (-2 + 3, 1 + 4, 3 + 5) = (1, 5,
    // 8).
    m.m[0][0] = 0, m.m[0][1] = 1;
    m.m[1][0] = -1, m.m[1][1] = 0;
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
}

// Holds the lights and the camera, and turns the logged constant upload back into numbered
// registers. A test passes its object and light list to Run and compares what comes back with
// ExpectRegisters or ExpectProjects.
class VertexShaderSetups : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        m_Sun->direction = {1, 0, 0};
        m_Sun->SetDiffuse({1, 0.5f, 0.25f, 1});
        // This direction is two units long, so the unit vector the face test expects from it shows
        // that the set-up normalises.
        m_Fill->direction = {0, 0, -2};
        m_Fill->SetDiffuse({0.1f, 0.2f, 0.3f, 0.4f});
        m_Camera.SetEye({0, -10, 0});
        m_Camera.SetTarget({0, 0, 0});
        m_Camera.Invalidate();
    }

    // Runs the set-up and returns the registers of its one upload.
    tRegisters Run(const char* name, iPassObject* object, cCamera* camera, const tArray<cLight*>* lights,
                   const void* skinOwner = nullptr)
    {
        cVertexShader::tConstantSetup setup = FindVertexShaderSetup(name);
        EXPECT_NE(setup, nullptr) << name;
        // Earlier calls are dropped first, so the count below covers this one set-up.
        log->clear();
        cVertexShader shader(kDeclaration, "");
        setup(shader, {object, camera, lights, skinOwner});
        const tCallLog calls = Calls("SetVertexShaderConstant");
        EXPECT_EQ(calls.size(), 1u);
        // Without an upload the stream is empty, count stays 0 and the result has no registers.
        // The callers' size checks then fail instead of reading past the end.
        std::istringstream line(calls.empty() ? std::string() : calls.back());
        std::string call;
        unsigned first = 0, count = 0;
        // A logged upload reads as the call name, the first register, the register count and then
        // four numbers a register.
        line >> call >> first >> count;
        // The upload has to begin at c0, because the tests use an index into the result as the
        // register number.
        EXPECT_EQ(first, 0u);
        tRegisters registers(count, std::vector<float>(4));
        for (auto& r : registers)
            line >> r[0] >> r[1] >> r[2] >> r[3];
        return registers;
    }

    // Where the registers c0-c3 (from `first`) carry an object-space point.
    static std::vector<float> Through(const tRegisters& r, int first, const tVec3<float>& p)
    {
        // Each register is one column of the matrix, so a coordinate is the dot product of that
        // register with (x, y, z, 1). The fourth result is w, left undivided.
        std::vector<float> out(4);
        for (int i = 0; i < 4; ++i)
        {
            const auto& c = r[first + i];
            out[i] = p.x * c[0] + p.y * c[1] + p.z * c[2] + c[3];
        }
        return out;
    }

    // Sends one point through the registers and through the world and camera matrices and compares
    // the two in homogeneous form, w included. The three coordinates differ, so swapped axes would
    // show. The tolerance is wider than in ExpectRegisters because the values have gone through
    // several matrix products.
    void ExpectProjects(const tRegisters& r, int first, const Matrix4& world)
    {
        const tVec3<float> p = {1, 2, 3};
        const Vec4 expected = TransformHomogeneous(TransformPoint(p, world), m_Camera.GetViewProjection());
        const std::vector<float> got = Through(r, first, p);
        EXPECT_NEAR(got[0], expected.x, 1e-3f);
        EXPECT_NEAR(got[1], expected.y, 1e-3f);
        EXPECT_NEAR(got[2], expected.z, 1e-3f);
        EXPECT_NEAR(got[3], expected.w, 1e-3f);
    }

    static constexpr uint32_t kDeclaration[] = {0x20000000, 0x40020000, 0xFFFFFFFF};

    // The fixture owns the lights; the arrays the tests fill hold plain pointers to them and must
    // not outlive it.
    tOwned<cDirectionalLight> m_Sun{new cDirectionalLight("0")};
    tOwned<cDirectionalLight> m_Fill{new cDirectionalLight("0")};
    tOwned<cPointLight> m_Lamp{new cPointLight("1")};
    cCamera m_Camera;
};

// Compares as many registers as `expected` lists, starting at `first`, and says nothing about the
// others. Reading with at() makes a short upload throw instead of running off the end.
void ExpectRegisters(const tRegisters& registers, const tRegisters& expected, int first)
{
    for (size_t i = 0; i < expected.size(); ++i)
    {
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(registers.at(first + i)[k], expected[i][k], 1e-5f) << "c" << first + i << "." << k;
    }
}

TEST_F(VertexShaderSetups, TheFaceSetupTakesTwoLightsIntoTheTurnedAndMovedObject)
{
    // Both a turn and a move are in the matrix, so a light left in world space or a translation
    // left in the world columns gives wrong numbers below.
    const Matrix4 world = TurnedAndMoved(3, 4, 5);
    tOwned<tPlaced<cDummy>> face(new tPlaced<cDummy>(world));
    tArray<cLight*> lights;
    lights.Add(m_Lamp.get()); // not directional: passed over
    lights.Add(m_Sun.get());
    lights.Add(m_Fill.get());
    const tRegisters r = Run("VSS_FACE", face.get(), &m_Camera, &lights);
    ASSERT_EQ(r.size(), 16u);
    ExpectRegisters(r, {{0, 0, 0, 0}, {0, 0, 0, 0}}, 0);
    ExpectProjects(r, 2, world);
    // These ten registers are c6 to c15. The sun shines along +x, so the way towards it is (-1, 0,
    // 0); its dot products with the turned axes (0, 1, 0) and (-1, 0, 0) are 0 and 1, which gives
    // (0, 1, 0) in c10. The fill light's (0, 0, -2) becomes (0, 0, 1) in c12.
    ExpectRegisters(r,
                    {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, // the world, no translation
                     {0, 1, 0, 0}, {1, 0.5f, 0.25f, 1},                        // towards the sun, seen from the object
                     {0, 0, 1, 0}, {0.1f, 0.2f, 0.3f, 0.4f},                   // the fill light, normalised
                     {0, 0, 0.2f, 0}, {0, 0.5f, 0, 1}},
                    6);
    // The second set-up name has to give the same block, compared exactly.
    EXPECT_EQ(Run("VSS_FACEREF", face.get(), &m_Camera, &lights), r);
}

TEST_F(VertexShaderSetups, TheMorphSetupSendsThePositiveWeightsOfTheTargets)
{
    auto* definition = new cBaseMorphed3dObject("FACE");
    // Target numbers start at 1 here, and the names given are what SetWeightByName looks for
    // below.
    for (int target = 1; target <= 4; ++target)
        definition->SetTargetName(target, ("T" + std::to_string(target)).c_str());
    // The morphed object is an iPassObject already, so it takes tPlacedKind; tPlaced would add
    // that base a second time.
    tOwned<tPlacedKind<cMorphed3dObject>> face(new tPlacedKind<cMorphed3dObject>(TurnedAndMoved(3, 4, 5)));
    face->SetDefinition(definition);
    face->InitFromBase(definition);
    // The test gives up its own reference once the object has been set up from the definition,
    // which then lives through the object.
    definition->DropReference();
    face->SetWeightByName("T1", 0.5f);
    face->SetWeightByName("T3", 0.7f);
    tArray<cLight*> lights;
    lights.Add(m_Sun.get());
    const tRegisters r = Run("VSS_FACEMORPH", face.get(), &m_Camera, &lights);
    ASSERT_EQ(r.size(), 16u);
    // The weights are closed up: T3 lands in the second component, directly after T1, and the
    // unweighted T2 and T4 leave no gap.
    ExpectRegisters(r, {{0.5f, 0.7f, 0, 0}, {0, 0, 0, 0}}, 0);
    // With a single light the second light's pair, c12 and c13, stays zero, and so does c15, which
    // the two-light face test finds filled.
    ExpectRegisters(r, {{0, 1, 0, 0}, {1, 0.5f, 0.25f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0.2f, 0}, {0, 0, 0, 0}},
                    10);

    // An object without morph targets still causes one upload of the full sixteen registers, all
    // zero.
    tOwned<tPlaced<cDummy>> notMorphed(new tPlaced<cDummy>);
    EXPECT_EQ(Run("VSS_FACEMORPH", notMorphed.get(), &m_Camera, &lights), tRegisters(16, std::vector<float>(4)));
}

TEST_F(VertexShaderSetups, TheSkinSetupSendsOneLightAndThreeColumnsABone)
{
    cBmodWriter writer;
    bmod_pieces::TexturedBox(writer, 0, "Box", "Box.tga", "box.mat"); // the material of the strip
    bmod_pieces::SkinnedStrip(writer, 1);
    const std::string path = WriteModel("strip.bmod", writer.Finish());
    ASSERT_EQ(LoadError(path), "");
    const tModelPtr model = Load(path);
    // The five units appear neither in the projection nor in the bone columns below, so the bones
    // are sent relative to the model.
    model->SetPosition({5, 0, 0});
    auto& bones = static_cast<cDynamicModel&>(*model).GetBoneReferences();
    ASSERT_EQ(bones.count, 2);
    bones[1].node->SetPosition({1, 2, 0}); // the second bone's offset undoes one unit along x
    tOwned<tPlaced<cDummy>> strip(new tPlaced<cDummy>);
    // The owner travels as a const void pointer, which keeps no type. With several base classes
    // the address can depend on the base, so it is turned into a c3dRoot pointer first.
    const c3dRoot* owner = model.get();

    tArray<cLight*> lights;
    lights.Add(m_Sun.get());
    const tRegisters lit = Run("VSS_BONE4", strip.get(), &m_Camera, &lights, owner);
    // Ten registers come before the bones and each of the 24 bone places takes three: 10 + 24 * 3
    // = 82.
    ASSERT_EQ(lit.size(), 82u);
    ExpectProjects(lit, 0, IdentityMatrix4);
    // The list starts at c4. Bone 1 stands at (1, 2, 0) and its offset takes the 1 away, so the 2
    // is left in the fourth component of its y column, c14.
    ExpectRegisters(lit,
                    {{-1, 0, 0, 0}, {1, 0.5f, 0.25f, 1}, {0.2f, 0.2f, 0.2f, 0}, {0, 1, 765, 0.5f}, {0, 0, 0, 0},
                     {0, 0, 0, 0},                                     // c8, c9 not written
                     {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},         // bone 0 at rest
                     {1, 0, 0, 0}, {0, 1, 0, 2}, {0, 0, 1, 0},         // bone 1 moved up y by 2
                     {0, 0, 0, 0}},
                    4);

    // A null light list is accepted: the direction and colour in c4 and c5 are zero.
    const tRegisters dark = Run("VSS_BONE4", strip.get(), &m_Camera, nullptr, owner);
    ExpectRegisters(dark, {{0, 0, 0, 0}, {0, 0, 0, 0}}, 4);

    tOwned<tPlaced<cDummy>> notAModel(new tPlaced<cDummy>);
    const c3dRoot* wrongOwner = notAModel.get();
    const tRegisters zeros(82, std::vector<float>(4));
    // A skin owner that is no model, a missing object and a missing camera each give a whole block
    // of zeros.
    EXPECT_EQ(Run("VSS_BONE4", strip.get(), &m_Camera, &lights, wrongOwner), zeros);
    EXPECT_EQ(Run("VSS_BONE4", nullptr, &m_Camera, &lights, owner), zeros);
    EXPECT_EQ(Run("VSS_BONE4", strip.get(), nullptr, &lights, owner), zeros);
}

// The bones are the model's: each model with too many is met once, by
// name, however many units show it and however often they are drawn.
// Played, its first drawing raises the fault and the later ones send the
// first 24 bones; the editor form tells it once and draws on with them.
TEST_F(VertexShaderSetups, AModelWithMoreBonesThanTheRegistersHoldIsRaisedOnceOrToldOnceInTheEditorForm)
{
    // A model of `count` bones and nothing else, written as "models/<name>".
    const auto boned = [this](const std::string& name, int count) {
        cBmodWriter writer;
        std::vector<cBmodBone> list;
        for (int i = 0; i < count; ++i)
        {
            writer.BeginNode(bmod::kTagBone, i, "B" + std::to_string(i), cBmodTransform());
            writer.End();
            cBmodBone bone;
            // The bone list refers to nodes by index, so entry i has to name the node written in
            // the same turn.
            bone.node = i;
            list.push_back(bone);
        }
        writer.BoneList(list);
        return WriteModel(name, writer.Finish());
    };
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](const char* text, const char* caption, unsigned) {
        // The caption is tested because building a std::string from a null pointer is undefined.
        boxes.push_back(std::string(caption ? caption : "") + ": " + text);
        return IDOK;
    });
    const std::string thirty = boned("thirty.bmod", 30);
    const tModelPtr model = Load(thirty);
    // A second instance of the same file shows that faults are counted by model name: three owners
    // in two frames make six drawings but two faults.
    const tModelPtr sameKind = Load(thirty);
    const tModelPtr otherKind = Load(boned("twentyfive.bmod", 25));
    ASSERT_EQ(static_cast<cDynamicModel&>(*model).GetBoneReferences().count, 30);
    tOwned<tPlaced<cDummy>> mesh(new tPlaced<cDummy>);
    const std::vector<std::string> faults = {
        "VSS_BONE4: MODELS/THIRTY.BMOD has 30 bones; the shader takes at most 24",
        "VSS_BONE4: MODELS/TWENTYFIVE.BMOD has 25 bones; the shader takes at most 24",
    };
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        // Both rounds expect the two faults afresh, so what the previous round already told must
        // be forgotten before drawing starts.
        cDataErrors::NewRun();
        cDataErrors::Start(editorForm);
        boxes.clear();
        std::vector<std::string> raised;
        for (int frame = 0; frame < 2; ++frame)
            for (const c3dRoot* owner : {model.get(), sameKind.get(), otherKind.get()})
            {
                const std::string message = ThrownMessage([&] {
                    cVertexShader shader(kDeclaration, "");
                    FindVertexShaderSetup("VSS_BONE4")(shader, {mesh.get(), &m_Camera, nullptr, owner});
                });
                // An empty message means that the set-up returned without throwing.
                if (!message.empty())
                    raised.push_back(message);
            }
        const c3dRoot* drawn = model.get();
        const tRegisters r = Run("VSS_BONE4", mesh.get(), &m_Camera, nullptr, drawn);
        ASSERT_EQ(r.size(), 82u) << "24 bones fill the block";
        // The last bone sent is number 23, and its three columns begin at 10 + 23 * 3 = 79.
        ExpectRegisters(r, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 79);
        if (editorForm)
        {
            EXPECT_TRUE(raised.empty()) << testing::PrintToString(raised);
            EXPECT_EQ(boxes, (std::vector<std::string>{"Vantrel: " + faults[0], "Vantrel: " + faults[1]}));
        }
        else
        {
            EXPECT_EQ(raised, faults) << "each model's first drawing";
            EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
        }
    }
    // The error state is shared by the whole program, so it is put back to the played form for the
    // tests that follow.
    cDataErrors::NewRun();
    cDataErrors::Start(false);
}
} // namespace
