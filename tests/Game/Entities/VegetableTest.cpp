// Vegetation: trees and plants read through the plant reader, their
// meshes weighted 1 - t cubed from bottom to top, their bend factor from
// their height, the bend record resting at the plant's place, and the
// plant bender moving a plant's top while leaving plants of a kind that
// does not bend, hidden plants and flat plants alone.
#include "Game/Entities/Vegetable.h"

#include "OakFixture.h"

#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/Terrain/PlantBender.h"
#include "TestSupport/ThrownMessage.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The matrices keep the translation in their fourth row, so m[3][0] to m[3][2] is the point that a
// bend record carries the plant to.
tVec3<float> TranslationOf(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

class VegetableTest : public cOakFixture
{
protected:
    // The plant must have a model that loaded: the expectation logs a null bend model, but the
    // reference is formed right after it. The failed-load test therefore asks GetBendModel itself.
    cDynamicModel& BendModel(cVegetable& plant)
    {
        cDynamicModel* model = plant.GetBendModel();
        EXPECT_NE(model, nullptr);
        return *model;
    }
};

TEST_F(VegetableTest, TreesAndPlantsAreVegetablesOutsideTheSimulation)
{
    for (const char* name : {"cTree", "cPlant", "cVegetable"})
    {
        cClass* metaclass = cClass::FindClass(name);
        ASSERT_NE(metaclass, nullptr) << name;
        // The object comes from the metaclass as a bare pointer, and the loop ends each one with
        // Destruct rather than delete.
        cObject* made = metaclass->CreateObject();
        ASSERT_TRUE(made->IsA<cVegetable>()) << name;
        auto* plant = static_cast<cVegetable*>(made);
        EXPECT_FALSE(plant->IsOrdinaryEntity());
        EXPECT_TRUE(plant->GetProps()->IsA<cVegetableProps>());
        EXPECT_EQ(plant->GetVegetableProps()->GetBendingStrength(), 1.0f);
        EXPECT_EQ(plant->GetVegetableProps()->GetBendingDamping(), 1.0f);
        plant->Destruct();
    }
    // The throw leaves the lambda before delete is reached; delete would only run if creation by
    // name succeeded.
    EXPECT_EQ(ThrownMessage([] { delete cClass::FindClass("cVegetableProps")->CreateObject(); }),
              "cVegetableProps cannot be created indirectly.");
}

TEST_F(VegetableTest, TheBendFactorGrowsWithTheSquareRootOfTheHeight)
{
    // With the multiplier at its default the oak of height 4 gives sqrt(4) x 1 x 0.2 = 0.4, so the
    // next step's 1.6 shows the multiplier entering as a plain factor.
    cTree& tree = Place(*oak, "Oak1", {10, 20, 0});
    EXPECT_FLOAT_EQ(tree.GetHeight(), 4.0f);
    EXPECT_FLOAT_EQ(tree.GetBendFactor(), 0.4f);
    tree.SetBendingStrengthMultiplier(4.0f);
    EXPECT_FLOAT_EQ(tree.GetBendFactor(), 1.6f) << "sqrt(4) x 4 x 0.2";

    cBmodWriter writer(bmod::kVersionVertexExtras);
    WriteBoxMaterial(writer);
    // The sheet model measures a height of 0, and the square root of 0 makes the factor 0 whatever
    // the strength.
    bmod_pieces::Sheet(writer, 0, "Moss", 1, 1);
    cPlant& moss = Prototype<cPlant>("Moss");
    moss.GetProps()->SetModelName(WriteModel("moss.bmod", writer.Finish()).c_str());
    cPlant& flat = Place(moss, "Moss1", {1, 1, 0});
    EXPECT_EQ(flat.GetHeight(), 0.0f);
    EXPECT_EQ(flat.GetBendFactor(), 0.0f) << "a flat plant never bends";
}

TEST_F(VegetableTest, MeshesWeighOneAtTheBottomAndNoneAtTheTop)
{
    cTree& tree = Place(*oak, "Oak1", {0, 0, 0});
    // The second child node is taken as the trunk and cast without a check, so the test depends on
    // the order of the nodes in the oak's model.
    auto& trunk = static_cast<cBase3dObject&>(*tree.GetModel()->GetChildNodes()[1]->GetDefinition());
    cVertexBuffer& stream = *trunk.GetStream(0);
    // blendWeight is the byte offset of the weight inside a vertex; it must not be negative,
    // because it is added to the vertex address below.
    ASSERT_GE(stream.blendWeight, 0);
    const cVertexView view(stream);
    ASSERT_NE(view.Get(), nullptr);
    int bottoms = 0, tops = 0;
    for (uint32_t i = 0; i < stream.GetVertexCount(); ++i)
    {
        const uint8_t* vertex = view.Get() + size_t(i) * stream.vertexSize;
        float z, weight;
        // The stream is raw bytes, so the floats are copied out rather than read through a cast
        // pointer. The position comes first in a vertex, which puts z after two floats.
        std::memcpy(&z, vertex + 2 * sizeof(float), sizeof z);
        std::memcpy(&weight, vertex + stream.blendWeight, sizeof weight);
        // The trunk runs from z = -2 to z = 2, so t goes from 0 to 1: the bottom weighs 1 - 0 = 1
        // and the top 1 - 1 = 0.
        const float t = (z + 2) / 4;
        EXPECT_NEAR(weight, 1 - t * t * t, 1e-6f) << "vertex " << i;
        // Exact comparison works here because both ends give whole numbers without rounding. Each
        // true condition adds 1 to its count.
        bottoms += z == -2 && weight == 1;
        tops += z == 2 && weight == 0;
    }
    // Twelve fits a box whose six faces have four vertices each: 4 on the bottom face and 2 on
    // each of the 4 sides. The counts also prove that the loop met both ends.
    EXPECT_EQ(bottoms, 12);
    EXPECT_EQ(tops, 12);
}

TEST_F(VegetableTest, TheBendRecordRestsWhereThePlantStands)
{
    cTree& tree = Place(*oak, "Oak1", {10, 20, 3});
    cDynamicModel& model = BendModel(tree);
    EXPECT_EQ(TranslationOf(model.GetBendTransform()), (tVec3<float>{10, 20, 3}));
    // No bender runs in this test, so SetPos and SetScale themselves must carry the record along;
    // otherwise a plant nobody bends would be drawn at its old place.
    tree.SetPos({40, 50, 6});
    EXPECT_EQ(TranslationOf(model.GetBendTransform()), (tVec3<float>{40, 50, 6}));
    tree.SetScale({2, 2, 2});
    EXPECT_FLOAT_EQ(model.GetBendTransform().m[0][0], 2.0f);
}

TEST_F(VegetableTest, AFailedLoadRaisesTheLoadersErrorAndLeavesAPlantWithoutModel)
{
    cPlant& lost = Prototype<cPlant>("Lost");
    lost.GetProps()->SetModelName("models/nowhere.bmod");
    // Place throws before it can return the plant, so the test finds it by name under the root.
    // That it is there shows it was linked in before the load failed.
    const std::string raised = ThrownMessage([&] { Place(lost, "Lost1", {1, 1, 0}); });
    EXPECT_NE(raised.find("NOWHERE.BMOD"), std::string::npos) << "raised: " << raised;
    auto* placed = ObjectCast<cPlant>(root.Find("Lost1"));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetModel(), nullptr);
    EXPECT_EQ(placed->GetBendModel(), nullptr);
    EXPECT_EQ(placed->GetHeight(), 1.0f) << "metrics stay as they were without a model";
    // No expectation follows: the test passes if BendPlant returns from a plant that has neither a
    // model nor a bend record.
    cPlantBender bender({});
    bender.BendPlant(*placed, 0);
}

TEST_F(VegetableTest, TheBenderMovesTheTopOfAPlantOfABendingKindInView)
{
    cTree& tree = Place(*oak, "Oak1", {10, 20, 0});
    tree.SetBendingStrengthMultiplier(4.0f); // bend factor 1.6
    cPlantBender bender({});
    bender.SetMinimumAmplitude(1.5f);
    cDynamicModel& model = BendModel(tree);

    // The offset takes the velocity as it was before the step, 0 + 0.01 = 0.01, and only then does
    // the velocity change. Swapping the two updates would give another offset.
    tree.SetBendVelocity({0.01f, 0, 0});
    bender.BendPlant(tree, 0);
    const tVec3<float> offset = tree.GetBendOffset();
    EXPECT_FLOAT_EQ(offset.x, 0.01f);
    EXPECT_NE(tree.GetBendVelocity().x, 0.01f);
    const tVec3<float> top = TranslationOf(model.GetBendTransform());
    // The offset is scaled by the bend factor and the strengths: 0.01 x 1.6 x 100 x 1 = 1.6, so
    // the top stands at x = 11.6.
    EXPECT_FLOAT_EQ(top.x, 10 + 0.01f * 1.6f * 100 * 1);
    EXPECT_FLOAT_EQ(top.y, 20.0f);

    // Plants that do not bend keep their state and record.
    struct tCase
    {
        const char* what;
        std::function<void()> make, undo;
    };
    // Each case has its own undo, so the next one starts from a plant that would bend and can only
    // pass by its own condition. NaN needs a case because a comparison such as height <= 0 is
    // false for it.
    const tCase cases[] = {
        {"hidden", [&] { tree.SetHided(true); }, [&] { tree.SetHided(false); }},
        {"kind off", [&] { tree.GetVegetableProps()->SetBendingStrength(0); },
         [&] { tree.GetVegetableProps()->SetBendingStrength(1); }},
        {"no height", [&] { tree.SetHeight(0); }, [&] { tree.SetHeight(4); }},
        {"height not a number", [&] { tree.SetHeight(NAN); }, [&] { tree.SetHeight(4); }},
    };
    for (const tCase& c : cases)
    {
        c.make();
        bender.BendPlant(tree, 20);
        EXPECT_EQ(tree.GetBendOffset().x, offset.x) << c.what;
        EXPECT_EQ(TranslationOf(model.GetBendTransform()).x, top.x) << c.what;
        c.undo();
    }
}

// A frame whose spring or bend would run past the largest float leaves the
// plant's spring and its record as they were, whichever value runs over.
TEST_F(VegetableTest, ABendThatWouldLeaveTheNumbersLeavesThePlantAsItWas)
{
    cTree& tree = Place(*oak, "Oak1", {10, 20, 0});
    cPlantBender bender({});
    cDynamicModel& model = BendModel(tree);
    const tVec3<float> rest = TranslationOf(model.GetBendTransform());
    struct tCase
    {
        const char* what;
        tVec3<float> offset, velocity;
        float height, strength;
    };
    constexpr float kMax = std::numeric_limits<float>::max();
    // In the first case the offset plus the velocity is twice the largest float. In the second the
    // offset stays at 1e10, but the tiny height drives the new velocity out of range. In the third
    // the spring stays finite, but 1e10 x 0.4 x 1e30 = 4e39 is past the float maximum of about
    // 3.4e38.
    const tCase cases[] = {
        {"offset", {kMax, 0, 0}, {kMax, 0, 0}, 4, cPlantBender::kDefaultStrength},
        {"velocity alone", {0, 1e10f, 0}, {}, 1e-30f, cPlantBender::kDefaultStrength},
        {"bend alone", {0, 0, 1e10f}, {}, 4, 1e30f},
    };
    for (const tCase& c : cases)
    {
        tree.SetHeight(c.height);
        bender.SetStrength(c.strength);
        tree.SetBendOffset(c.offset);
        tree.SetBendVelocity(c.velocity);
        // The offset, the velocity and the bend must all be checked before any of them is stored.
        // In the last case a spring stored early would differ from c.offset or c.velocity even
        // though the record stayed put.
        bender.BendPlant(tree, 0);
        EXPECT_EQ(tree.GetBendOffset(), c.offset) << c.what;
        EXPECT_EQ(tree.GetBendVelocity(), c.velocity) << c.what;
        EXPECT_EQ(TranslationOf(model.GetBendTransform()), rest) << c.what;
    }
    // The same plant with numbers that stay finite bends.
    tree.SetHeight(4);
    // This is the control: the same tree bends again once its numbers are ordinary, so the
    // stillness above came from the values and not from a plant that could not bend.
    bender.SetStrength(cPlantBender::kDefaultStrength);
    tree.SetBendOffset({0.01f, 0, 0});
    bender.BendPlant(tree, 0);
    EXPECT_NE(TranslationOf(model.GetBendTransform()), rest);
}

// The bender keeps its plants' springs in an array of its own, whose order
// changes as plants come and go; each plant must bend exactly as its own
// spring alone would, through removals, moves, a change of keeper and the
// keeper's end.
TEST_F(VegetableTest, EveryKeptPlantBendsAsItsOwnSpringAloneWhateverTheKeepersOrder)
{
    // The frames leave room between the events: a removal at 30, reversed visits from 40, a move
    // at 50 and a new keeper from 80. A spring read from a wrong slot then has frames in which to
    // show.
    constexpr int kPlants = 6;
    constexpr int kFrames = 120;
    // The reference for one plant: a spring stepped by the test outside any keeper. The tree
    // pointer does not own the tree.
    struct tAlone
    {
        cTree* tree;
        cPlantBender::tBendSpring spring;
    };
    std::vector<tAlone> plants;
    for (int i = 0; i < kPlants; ++i)
    {
        const std::string name = "Oak" + std::to_string(i);
        // Place, multiplier and velocity differ from plant to plant, so springs mixed up in the
        // array give different numbers. Oak2, for example, stands at x = 84 with multiplier 3 and
        // velocity 0.02.
        cTree& tree = Place(*oak, name.c_str(), {10.0f + 37.0f * float(i), 20.0f + float(i), 0});
        tree.SetBendingStrengthMultiplier(1.0f + float(i));
        tree.SetBendVelocity({0.01f * float(i), -0.005f, 0});
        plants.push_back({&tree, {tree.GetBendOffset(), tree.GetBendVelocity()}});
    }
    // It is held by pointer so that it can end before its plants and before the other bender.
    auto bender = std::make_unique<cPlantBender>(cPlantBender::cSources{});
    bender->SetMinimumAmplitude(1.5f);
    cPlantBender other({});
    other.SetMinimumAmplitude(1.5f);
    ASSERT_EQ(other.GetTable().GetCount(), bender->GetTable().GetCount());
    // The reference springs step with this bender's table even for the plant the other bender
    // keeps later, so the tables must agree entry by entry.
    for (int k = 0; k < bender->GetTable().GetCount(); ++k)
        ASSERT_EQ(other.GetTable()[k], bender->GetTable()[k]) << "both tables from one seed";

    for (int frame = 0; frame < kFrames; ++frame)
    {
        const int32_t now = frame * 40;
        if (frame == 30)
        {
            End(*plants[1].tree); // the last plant takes its slot
            // The pointer to the ended tree must go before the loop uses it. Oak2 to Oak5 move
            // down one index, so plants[2] below is Oak3.
            plants.erase(plants.begin() + 1);
        }
        if (frame == 50)
            plants[2].tree->SetPos({300, 40, 5}); // the rest and the wind's lag move
        const bool reversed = frame >= 40;
        for (int n = 0; n < int(plants.size()); ++n)
        {
            tAlone& p = plants[size_t(reversed ? int(plants.size()) - 1 - n : n)];
            // From frame 80 the first plant is bent by the other bender, which must take over its
            // spring as it stands; starting it from rest would break the equality below.
            cPlantBender& keeper = frame >= 80 && &p == &plants[0] ? other : *bender;
            const tVec3<float> at = p.tree->GetPos();
            // The position is read anew each frame, so after the move at frame 50 the table index
            // follows the new x just as the keeper's must.
            ASSERT_TRUE(bender->StepSpring(p.spring, p.tree->GetHeight(), 1.0f, bender->TableIndex(now, at.x)));
            keeper.BendPlant(*p.tree, now);
            ASSERT_EQ(p.tree->GetBendOffset(), p.spring.offset) << "frame " << frame << " " << p.tree->GetName().GetString();
            ASSERT_EQ(p.tree->GetBendVelocity(), p.spring.velocity);
            // The factor and the strength are multiplied first and the offset last. The comparison
            // is exact, so another grouping could round differently and fail.
            const tVec3<float> top = at + p.spring.offset * (p.tree->GetBendFactor() * bender->GetStrength());
            ASSERT_EQ(TranslationOf(BendModel(*p.tree).GetBendTransform()), top) << "frame " << frame;
        }
    }
    EXPECT_EQ(bender->GetKeptCount(), kPlants - 2) << "one plant ended, one went to the other bender";
    EXPECT_EQ(other.GetKeptCount(), 1);

    // The end of a keeper writes each spring back to its plant and clears the plant's keeper. The
    // first plant belongs to the other bender by now and must keep that one.
    bender.reset();
    for (const tAlone& p : plants)
    {
        EXPECT_EQ(p.tree->GetBendOffset(), p.spring.offset) << "the spring comes back to the plant";
        EXPECT_EQ(p.tree->GetBendVelocity(), p.spring.velocity);
    }
    EXPECT_EQ(plants[0].tree->GetBendKeeper(), &other);
    EXPECT_EQ(plants[1].tree->GetBendKeeper(), nullptr);
}
} // namespace
