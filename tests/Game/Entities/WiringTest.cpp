// Wiring: a wire's points (2 + L/2 of them, sagging by 0.05 L in the
// middle, none of them bent at the ends), its colour taken at the rebuild
// only, its ends looked up again when the ending entity moves or its name
// changes, no wire without an end nor on unexplored ground in play, the
// shared material released with a wiring and read again, the wiring's
// unordered removal and the structures' enumeration.
#include "Game/Entities/Structure.h"

#include "NatureFixture.h"

#include "Game/Entities/EntityCompanions.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "TestSupport/StdString.h"

#include <cmath>

namespace
{
// The nature host, with the world's entities by name and identifier and a camera.
class cWiringHost : public cNatureHost
{
public:
    using cNatureHost::cNatureHost;

    // The first entity of the name wins, and null means there is none, which is how a wire's
    // ending entity can fail to resolve.
    cEntity* FindWorldEntity(const CString& name) const override
    {
        for (cEntity* entity : entities)
            if (entity->GetName() == name)
                return entity;
        return nullptr;
    }
    cEntity* FindWorldEntityByID(uint32_t id) const override
    {
        for (cEntity* entity : entities)
            if (entity->GetID() == id)
                return entity;
        return nullptr;
    }
    // The entities are added to whatever the caller's array already holds; it is not cleared
    // first.
    void GetWorldEntities(tArray<cEntity*>& out) const override
    {
        for (cEntity* entity : entities)
            out.Add(entity);
    }
    cCamera* GetCamera() const override { return camera; }
    // In play the fog map reads unexplored everywhere (the ground map's cells are 0).
    bool IsGameRunning() const override { return playing; }
    bool HidesUnexplored() const override { return playing; }
    const cWorldTerrainMap* FindTerrainMap(const CString& name) const override
    {
        // Only the fog map is replaced here; any other name goes on to the base host.
        return name == "StaticFOWMap" ? &ground : cNatureHost::FindTerrainMap(name);
    }

    // The list does not own its entities. PlacePole fills it, and a structure left out of it
    // cannot be found by name or identifier.
    std::vector<cEntity*> entities;
    cCamera* camera = nullptr;
    // This one switch drives both IsGameRunning and HidesUnexplored, so a test moves between play
    // and editor by setting it alone.
    bool playing = false;
};

class WiringTest : public cNatureFixture
{
protected:
    void SetUp() override
    {
        cNatureFixture::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        // The model's node is called "Pole" because the wires made by Wire name it as their
        // starting node.
        bmod_pieces::TexturedBox(writer, 0, "Pole", "box.tga", kBoxMaterial);
        pole = &Prototype<cBuilding>("Pole");
        pole->GetProps()->SetModelName(WriteModel("pole.bmod", writer.Finish()).c_str());
        // The camera looks at the middle of the stretch from x = 0 to x = 20 on which the tests
        // place their poles.
        camera.SetEye({10, -40, 20});
        camera.SetTarget({10, 0, 0});
        camera.Invalidate();
        wiring.camera = &camera;
        // The material starts with a single pass, the count that the shared-material test compares
        // with later.
        WriteMaterial("solidflat_vertexcolor.mat", "[Technique] { [Pass] { LightingEnable = 0 } }");
    }

    cBuilding& PlacePole(const char* name, const tVec3<float>& position)
    {
        cBuilding& placed = Place(*pole, name, position);
        wiring.entities.push_back(&placed);
        return placed;
    }

    // The new wire is handed to the structure's wiring and not deleted here. Passing the current
    // count as the index appends it, so wires keep the order of the calls.
    static cWire& Wire(cStructure& structure, const char* ending)
    {
        auto* wire = new cWire;
        wire->SetStartingNode("Pole");
        wire->SetEndingEntity(ending);
        wire->SetEndingNode("pole");
        structure.GetWiring()->AddWire(wire, structure.GetWiring()->GetWireCount());
        return *wire;
    }

    // This is the host, not a structure's wiring, which the tests reach through GetWiring().
    cWiringHost wiring{root, scene};
    cCamera camera;
    cBuilding* pole = nullptr;
};

TEST_F(WiringTest, AWireHasTwoPointsAndOneMorePerTwoUnitsSaggingInTheMiddle)
{
    struct tCase
    {
        tVec3<float> end;
        size_t points;
    };
    cWire wire;
    // The half length is rounded down: 9.9 gives 2 + 4 = 6 points, 10 gives 2 + 5 = 7, and 1.5
    // gives only the two ends, as does a wire of no length.
    for (const tCase& c : {tCase{{9.9f, 0, 0}, 6}, tCase{{0, 0, 0}, 2}, tCase{{10, 0, 0}, 7}, tCase{{1.5f, 0, 0}, 2}})
    {
        wire.BuildPoints({0, 0, 0}, c.end, 0);
        wire.Animate(0);
        ASSERT_EQ(wire.GetPoints().size(), c.points) << c.end.x;
        EXPECT_EQ(wire.GetPoints().front().z, 0.0f);
        EXPECT_EQ(wire.GetPoints().back().z, 0.0f);
        EXPECT_EQ(wire.GetPoints().front().x, 0.0f) << "the ends do not swing";
    }
    wire.BuildPoints({0, 0, 0}, {10, 0, 0}, 0);
    wire.Animate(0);
    // The wire of length 10 has points 0 to 6, so index 3 is the middle one, where the sag is
    // deepest.
    EXPECT_FLOAT_EQ(wire.GetPoints()[3].z, -0.5f) << "0.05 x 10 at the middle";
    EXPECT_EQ(wire.GetPoints()[3].colour, 0xFF202020u);
    EXPECT_FLOAT_EQ(wire.GetPoints()[3].width, 0.01f);

    wire.SetColor(0xFFFF0000);
    wire.Animate(0);
    EXPECT_EQ(wire.GetPoints()[3].colour, 0xFF202020u) << "the colour waits for the rebuild";
    wire.BuildPoints({0, 0, 0}, {10, 0, 0}, 0);
    wire.Animate(0);
    EXPECT_EQ(wire.GetPoints()[3].colour, 0xFFFF0000u);

    // A length that is not finite gives no usable number of points. The wire built just before had
    // seven, so the empty list shows that the old points are dropped as well.
    for (const tVec3<float>& broken : {tVec3<float>{NAN, 0, 0}, tVec3<float>{INFINITY, 0, 0}})
    {
        wire.BuildPoints({0, 0, 0}, broken, 0);
        wire.Animate(0);
        EXPECT_TRUE(wire.GetPoints().empty());
    }
}

TEST_F(WiringTest, AWireBetweenTwoPolesIsDrawnAndRebuiltWhenAnEndMoves)
{
    cBuilding& first = PlacePole("Pole1", {0, 0, 0});
    cBuilding& second = PlacePole("Pole2", {9.9f, 0, 0});
    cWire& wire = Wire(first, "Pole2");
    first.Draw();
    ASSERT_EQ(wire.GetPoints().size(), 6u);
    EXPECT_FLOAT_EQ(wire.GetPoints().back().x, 9.9f);

    // The distance grows from 9.9 to 20, so the count goes from 6 to 2 + 10 = 12. Nothing tells
    // the wire about the move; the next draw notices it.
    second.SetPos({20, 0, 0});
    first.Draw();
    EXPECT_EQ(wire.GetPoints().size(), 12u) << "rebuilt for the moved end";

    // The new name matches no entity, so the lookup made at the next draw fails and the wire is
    // skipped.
    wire.SetEndingEntity("Nowhere");
    first.Draw();
    EXPECT_EQ(wire.GetPoints().size(), 12u) << "not drawn: the points stay as they were";
    EXPECT_EQ(cGfxApi::GetBillboardSettings().minHalfWidthFactor, 2.0f) << "the strip settings are put back";
}

TEST_F(WiringTest, InPlayNoWireIsDrawnFromAStructureOnUnexploredGround)
{
    cBuilding& first = PlacePole("Pole1", {0, 0, 0});
    PlacePole("Pole2", {9.9f, 0, 0});
    cWire& wire = Wire(first, "Pole2");
    wiring.playing = true;
    first.Draw();
    // The wire has never been drawn before this, so an empty list means that no points were built
    // at all.
    EXPECT_TRUE(wire.GetPoints().empty()) << "hidden by the fog in play";
    wiring.playing = false;
    first.Draw();
    EXPECT_EQ(wire.GetPoints().size(), 6u) << "the editor shows it on the same ground";
}

TEST_F(WiringTest, TheSharedMaterialGoesWithAWiringAndIsReadAgainForTheNextDraw)
{
    cBuilding& first = PlacePole("Pole1", {0, 0, 0});
    PlacePole("Pole2", {9.9f, 0, 0});
    Wire(first, "Pole2");
    first.Draw();
    ASSERT_EQ(cWiring::GetSharedMaterial()->GetPassCount(), 1);

    // A second pass in the file shows whether the material is read again.
    WriteMaterial("solidflat_vertexcolor.mat",
                  "[Technique] { [Pass] { LightingEnable = 0 }\n[Pass] { LightingEnable = 0 } }");
    // The file cache could otherwise hand back the old text with one pass, and a second reading
    // would look the same as none.
    cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, cWiring::kMaterialFile);
    first.Draw();
    EXPECT_EQ(cWiring::GetSharedMaterial()->GetPassCount(), 1) << "kept while its wiring lives";
    // Replacing the wiring takes its wires along, so the new one needs a wire of its own before
    // the draw has anything to show.
    first.SetWiring(new cWiring(first));
    Wire(first, "Pole2");
    first.Draw();
    EXPECT_EQ(cWiring::GetSharedMaterial()->GetPassCount(), 2) << "released with the wiring, read again";
}

TEST_F(WiringTest, RemovingAWireMovesTheLastIntoItsPlace)
{
    cBuilding& first = PlacePole("Pole1", {0, 0, 0});
    // The endings name no entity in the world, which does not matter here because nothing is
    // drawn.
    cWire& a = Wire(first, "A");
    Wire(first, "B");
    cWire& c = Wire(first, "C");
    EXPECT_EQ(a.GetOwner(), first.GetWiring());
    // B at index 1 goes, and C, until now at index 2, is found at 1 afterwards. An index kept from
    // before a removal may therefore mean another wire.
    first.GetWiring()->RemoveWire(1);
    ASSERT_EQ(first.GetWiring()->GetWireCount(), 2);
    EXPECT_EQ(first.GetWiring()->GetWire(1), &c);
    // The prototype is not in the host's entity list, so only the placed pole is named.
    EXPECT_EQ(Str(cStructuresEnum().GetText()), "Pole1|");
    // No draw has come before this in the test, so the material can be had without one.
    EXPECT_NE(cWiring::GetSharedMaterial(), nullptr);
}
} // namespace
