// Entities with a real scene model: the model built from the props, the
// lighting rule of static models, hiding on unexplored ground, the
// per-vertex shade of static models, and the floors their models give the
// height server.
#include "Game/Entities/Entity.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Roots/Universe.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Common/Math/Quaternion.h"
#include "Common/Scene/Models/SectorDoubles.h"
#include "Common/System/File.h"
#include "Common/System/ManualClock.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/Hosts/GameEntities.h"
#include "Game/App/World/WorldServices.h"
#include "Game/AI/PathEntityViews.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Terrain/HeightServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A 4 x 4 "StaticFOWMap": explored everywhere but at cell (2, 1).
class cFogMap : public cWorldTerrainMap
{
public:
    int GetColumns() const override { return 4; }
    int GetRows() const override { return 4; }
    float GetCellWidth() const override { return 1; }
    float GetCellHeight() const override { return 1; }
    float GetScale() const override { return 1; }
    float GetOffset() const override { return 0; }
    int GetCell(int column, int row) const override { return column == 2 && row == 1 ? 0 : 255; }
    void SetCell(int, int, int) override {}
    float GetInterpolatedValue(float, float) const override { return kGround; }
    // The ground's height everywhere.
    static constexpr float kGround = 10;
};

// A landscape over the flat map.
class cFlatLandscape : public cWorldLandscapeMesh
{
public:
    void Rebuild(float, float, float, float) override {}
    const cWorldTerrainMap* GetHeightMap() const override { return &map; }
    cFogMap map;
};

class cFogHost : public cEntityHost
{
public:
    cFogHost() : m_Previous(SetEntityHost(this)) {}
    ~cFogHost() override { SetEntityHost(m_Previous); }
    bool HidesUnexplored() const override { return hides; }
    const cWorldTerrainMap* FindTerrainMap(const CString& name) const override
    {
        return name == "StaticFOWMap" ? &map : nullptr;
    }
    bool hides = true;
    cFogMap map;

private:
    cEntityHost* m_Previous;
};

constexpr int kBoxVertices = 24;
// The colours bmod_pieces gives the box's first face.
constexpr uint32_t kFirstFaceColour = 0xFFFF0000;

class EntityModel : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Box", "box.tga", kBoxMaterial);
        m_ModelName = WriteModel("box.bmod", writer.Finish());
    }

    // A placed entity of a prototype whose props name the box.
    cEntity* Place(bool isStatic, const tVec3<float>& position)
    {
        m_Prototype = static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject());
        m_Prototype->SetName("Box");
        m_Prototype->GetProps()->SetStatic(isStatic);
        m_Prototype->GetProps()->SetModelName(m_ModelName.c_str());
        m_Entity = static_cast<cEntity*>(m_Prototype->Clone(&cEntity::kShareCompanions));
        m_Entity->SetName("Box1");
        m_Entity->SetPos(position);
        m_Entity->Reinit();
        return m_Entity;
    }
    void TearDown() override
    {
        if (m_Entity)
            m_Entity->Destruct();
        if (m_Prototype)
            m_Prototype->Destruct();
        cModelFixture::TearDown();
    }

    std::string m_ModelName;
    cEntity* m_Prototype = nullptr;
    cEntity* m_Entity = nullptr;
};

// A mesh node of one list section over all its vertices, whose children the
// caller writes before closing it with End.
void BeginMeshNode(cBmodWriter& writer, int node, const std::string& name, const cBmodTransform& transform,
                   uint32_t format, int count, const tBmodBytes& vertices, const std::vector<uint16_t>& indices)
{
    writer.BeginNode(bmod::kTagStaticObject, node, name, transform);
    writer.BeginMesh();
    writer.Vertices(format, uint32_t(count), vertices);
    writer.Indices(indices);
    writer.BeginFaces();
    writer.BeginLevel(0, 1);
    cBmodSection section;
    section.vertexEnd = count;
    section.indexCount = int32_t(indices.size());
    writer.Section(section);
    writer.End();
    writer.End();
    writer.End();
}

// A box of half size 1 (24 vertices coloured by face).
void BeginBox(cBmodWriter& writer, int node, const std::string& name, const cBmodTransform& transform = {})
{
    BeginMeshNode(writer, node, name, transform, bmod_pieces::kColouredFormat, kBoxVertices,
                  bmod_pieces::BoxVertices(1), bmod_pieces::BoxIndices());
}

// The colour of every vertex of a mesh, or sets them.
std::vector<uint32_t> Colours(c3dNode* node)
{
    cVertexBuffer& colours = *static_cast<c3dObject*>(node)->GetStreamCopies()[0];
    const cVertexView view(colours);
    std::vector<uint32_t> out(colours.GetVertexCount());
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], view.Get() + i * colours.vertexSize + colours.diffuse, sizeof(uint32_t));
    return out;
}

void SetColours(c3dNode* node, const std::vector<uint32_t>& values)
{
    cVertexBuffer& colours = *static_cast<c3dObject*>(node)->GetStreamCopies()[0];
    ASSERT_EQ(colours.vertexSize, sizeof(uint32_t)) << "a colour stream of its own";
    FillBuffer(colours, colours.GetVertexCount(), reinterpret_cast<const uint8_t*>(values.data()),
               values.size() * sizeof(uint32_t));
}

std::vector<uint8_t> ReadAll(const char* name)
{
    cFile file(name, kFileRead);
    std::vector<uint8_t> bytes(size_t(file.GetLength()));
    file.ReadExactly(bytes.data(), int(bytes.size()));
    return bytes;
}

void WriteAll(const char* name, const std::vector<uint8_t>& bytes)
{
    cFile file(name, kFileWrite);
    if (!bytes.empty())
        file.Write(bytes.data(), int(bytes.size()));
}

// Static entities of a model "Body" (with a child "Lid") beside "Spare"; the
// spare mesh is hidden, so the shade is the lid's 24 bytes, then the body's.
class EntityShade : public EntityModel
{
protected:
    void SetUp() override
    {
        EntityModel::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        WriteBoxMaterial(writer);
        BeginBox(writer, 0, "Body");
        BeginBox(writer, 1, "Lid");
        writer.End();
        writer.End();
        BeginBox(writer, 2, "Spare");
        writer.End();
        m_ModelName = WriteModel("shaded.bmod", writer.Finish());
        Place(true, {0, 0, 0});
        m_Second = static_cast<cEntity*>(m_Prototype->Clone(&cEntity::kShareCompanions));
        m_Second->SetName("Box2");
        m_Second->Reinit();
        for (cEntity* entity : {m_Entity, m_Second})
            entity->GetModel()->GetChildNodes()[1]->SetHidden(true);
    }
    void TearDown() override
    {
        if (m_Second)
            m_Second->Destruct();
        EntityModel::TearDown();
    }

    static c3dNode* Body(cEntity* entity) { return entity->GetModel()->GetChildNodes()[0]; }
    static c3dNode* Lid(cEntity* entity) { return Body(entity)->GetChildNodes()[0]; }

    cEntity* m_Second = nullptr;
};
} // namespace

TEST_F(EntityModel, ReinitBuildsTheModelAtTheEntitysPlace)
{
    cEntity* entity = Place(false, {3, 4, 5});
    ASSERT_NE(entity->GetModel(), nullptr);
    EXPECT_EQ(entity->GetModel()->GetPosition(), (tVec3<float>{3, 4, 5}));
    entity->SetPos({6, 7, 8});
    EXPECT_EQ(entity->GetModel()->GetPosition(), (tVec3<float>{6, 7, 8}));
    EXPECT_GT(entity->GetModelRadius(), 0.0f);
    EXPECT_NE(entity->GetModelRadius(), 1.0f);

    entity->Reinit();
    ASSERT_NE(entity->GetModel(), nullptr) << "a second Reinit replaces the model";
    EXPECT_EQ(entity->GetModel()->GetPosition(), (tVec3<float>{6, 7, 8}));
    EXPECT_EQ(m_Prototype->GetModel(), nullptr) << "prototypes are never drawn";
}

TEST_F(EntityModel, AnEntityWithoutModelNameHasNone)
{
    cEntity* entity = Place(false, {0, 0, 0});
    entity->GetProps()->SetModelName("");
    entity->Reinit();
    EXPECT_EQ(entity->GetModel(), nullptr);
    EXPECT_EQ(entity->GetModelRadius(), 1.0f);
    EXPECT_EQ(entity->GetModelHeight(), 1.0f);
    float distance = 0;
    EXPECT_FALSE(entity->RayIntersect({{0, 0, 10}, {0, 0, -1}}, distance));
}

// Static models whose passes read the specular colour are lit by their
// vertex colours: emissive from the vertices, no diffuse or ambient light.
// An entity whose model is a hull box with a rotor box 3 above it and a
// muzzle flash box 3 ahead, hidden until shown; the model stands in a scene
// with a sector grid, as in the game.
class EntityMovingParts : public EntityModel
{
protected:
    void SetUp() override
    {
        EntityModel::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        WriteBoxMaterial(writer);
        BeginBox(writer, 0, "Hull");
        BeginBox(writer, 1, "Rotor", {{0, 0, 3}});
        writer.End();
        cBmodTransform hidden;
        hidden.position = {0, 3, 0};
        hidden.visible = false;
        BeginBox(writer, 2, "Flash", hidden);
        writer.End();
        writer.End();
        m_ModelName = WriteModel("rotor.bmod", writer.Finish());
        Place(false, {5, 5, 0});
        m_Entity->GetModel()->SetScene(&m_Scene);
    }
    void TearDown() override
    {
        if (m_Entity && m_Entity->GetModel())
            m_Entity->GetModel()->SetScene(nullptr);
        EntityModel::TearDown();
    }
    c3dNode* Part(int index) { return m_Entity->GetModel()->GetChildNodes()[0]->GetChildNodes()[index]; }
    // The corners of the path grid's outline of the entity, in order.
    std::vector<float> FootprintPoints()
    {
        cPFFootprint footprint;
        EXPECT_TRUE(MakeEntityFootprint(*m_Entity, footprint));
        std::vector<float> points;
        for (const cPFTriangle& t : footprint.triangles)
            points.insert(points.end(), {t.a.x, t.a.y, t.b.x, t.b.y, t.c.x, t.c.y});
        return points;
    }

    cManualClock m_Clock;
    cGridDouble m_Grid;
    cSceneDouble m_Scene{&m_Grid};
};

TEST_F(EntityMovingParts, TheRadiusAndOutlineAreTheRestShapesWhateverThePartsDoAndTheClockReads)
{
    // The hull and the rotor at rest span (-1, -1, -1) to (1, 1, 4); the
    // hidden flash adds nothing.
    const float rest = std::sqrt(2.0f * 2 + 2 * 2 + 5 * 5) / 2;
    ASSERT_NEAR(m_Entity->GetModelRadius(), rest, 1e-5f);
    const std::vector<float> outline = FootprintPoints();
    ASSERT_EQ(outline.size(), 12u);
    EXPECT_EQ(*std::min_element(outline.begin(), outline.end()), 4.0f) << "the box from (4, 4) to (6, 6)";
    EXPECT_EQ(*std::max_element(outline.begin(), outline.end()), 6.0f);

    struct cCase
    {
        const char* change;
        void (*apply)(c3dNode& rotor, c3dNode& flash);
    };
    const cCase changes[] = {
        {"the rotor turned an eighth of a turn",
         [](c3dNode& rotor, c3dNode&) { rotor.SetRotation({0, 0, 0.382683f, 0.923880f}); }},
        {"the rotor slid aside like an opening hatch",
         [](c3dNode& rotor, c3dNode&) { rotor.SetPosition({4, 0, 3}); }},
        {"the muzzle flash shown", [](c3dNode&, c3dNode& flash) { flash.SetHidden(false); }},
    };
    for (const cCase& change : changes)
    {
        for (const uint32_t elapsed : {0u, 1000u})
        {
            SCOPED_TRACE(std::string(change.change) + " after " + std::to_string(elapsed) + " ms");
            m_Clock.Advance(elapsed);
            change.apply(*Part(0), *Part(1));
            // The frame renews the world hull it culls with.
            m_Entity->GetModel()->UpdateHull();
            EXPECT_NEAR(m_Entity->GetModelRadius(), rest, 1e-5f);
            EXPECT_EQ(FootprintPoints(), outline);
        }
    }
}

TEST_F(EntityModel, TheLightingRuleFollowsStaticAndTheSpecularArgument)
{
    struct cCase
    {
        const char* material;
        bool isStatic;
        bool vertexLit;
    };
    const cCase cases[] = {
        {"[Technique] { [Pass] { SpecularEnable = 1\n[Layer] { TextureSource = 0 } } }", true, true},
        {"[Technique] { [Pass] { [Layer] { TextureSource = 0\nColorArg2 = 4 } } }", true, true},
        {"[Technique] { [Pass] { SpecularEnable = 1\n[Layer] { TextureSource = 0 } } }", false, false},
        {"[Technique] { [Pass] { [Layer] { TextureSource = 0 } } }", true, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.material);
        cModelServer::Instance()->RemoveAllModels();
        WriteMaterial(kBoxMaterial, c.material);
        cEntity* entity = Place(c.isStatic, {0, 0, 0});
        ASSERT_NE(entity->GetModel(), nullptr);
        const cMaterialPass& pass = entity->GetModel()->GetMaterials()[0]->GetPass(0);
        cLightGroup* group = entity->GetModel()->GetLightGroup();
        if (c.vertexLit)
        {
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->id, cEntity::kVertexLitGroup);
            EXPECT_EQ(pass.Material.Diffuse.r, 0.0f);
            EXPECT_EQ(pass.Material.Ambient.a, 0.0f);
            EXPECT_EQ(pass.EmissiveMaterialSource, 1);
        }
        else
        {
            EXPECT_EQ(group, nullptr);
            EXPECT_EQ(pass.Material.Ambient.r, 1.0f);
            EXPECT_EQ(pass.EmissiveMaterialSource, 0);
        }
        m_Entity->Destruct();
        m_Prototype->Destruct();
        m_Entity = m_Prototype = nullptr;
    }
}

TEST_F(EntityModel, ShowingOnUnexploredGroundInPlayKeepsTheModelHidden)
{
    cFogHost host;
    cEntity* entity = Place(false, {2.7f, 1.2f, 0});
    entity->SetHided(true);
    EXPECT_TRUE(entity->GetModel()->IsHidden());
    entity->SetHided(false);
    EXPECT_FALSE(entity->GetHided());
    EXPECT_TRUE(entity->GetModel()->IsHidden()) << "cell (2, 1) was never explored";

    entity->SetPos({1.5f, 1.5f, 0});
    entity->SetHided(false);
    EXPECT_FALSE(entity->GetModel()->IsHidden());

    host.hides = false;
    entity->SetPos({2.5f, 1.5f, 0});
    entity->SetHided(true);
    entity->SetHided(false);
    EXPECT_FALSE(entity->GetModel()->IsHidden()) << "outside play or without fog of war";
}

TEST_F(EntityShade, WritingGivesTheBrightestChannelOfEachVisibleMeshChildrenFirst)
{
    std::vector<uint32_t> lid(kBoxVertices), body(kBoxVertices, 0x2000C800);
    for (int i = 0; i < kBoxVertices; ++i)
        lid[size_t(i)] = 0x40000000u | uint32_t(i) << 16 | uint32_t(3 * i) << 8 | 7u;
    SetColours(Lid(m_Entity), lid);
    SetColours(Body(m_Entity), body);
    EXPECT_EQ(m_Entity->GetShadeSize(), 2 * kBoxVertices);
    {
        cFile file("shade.bin", kFileWrite);
        m_Entity->WriteShade(file);
    }
    std::vector<uint8_t> expected;
    for (int i = 0; i < kBoxVertices; ++i)
        expected.push_back(uint8_t(std::max(3 * i, 7)));
    expected.insert(expected.end(), kBoxVertices, 0xC8);
    EXPECT_EQ(ReadAll("shade.bin"), expected);
}

TEST_F(EntityShade, ReadingCapsTheFirstColoursAtTheLevelAndKeepsAlpha)
{
    SetColours(Lid(m_Entity), std::vector<uint32_t>(kBoxVertices, 0x3300FF00));
    std::vector<uint8_t> bytes(2 * kBoxVertices, 0xFF);
    bytes[0] = 0;    // the lid's first vertex goes black
    bytes[1] = 0x80; // the red of the first face capped at 0x80
    WriteAll("shade.bin", bytes);
    {
        cFile file("shade.bin", kFileRead);
        m_Entity->ReadShade(file, int(bytes.size()));
        EXPECT_EQ(file.Tell(), int(bytes.size()));
    }
    const std::vector<uint32_t> lid = Colours(Lid(m_Entity));
    EXPECT_EQ(lid[0], 0x33000000u) << "black, its alpha kept";
    EXPECT_EQ(lid[1], 0x33800000u);
    EXPECT_EQ(lid[2], 0x33FF0000u) << "255 gives the first colour back";
    EXPECT_EQ(Colours(Body(m_Entity))[0], kFirstFaceColour);
    EXPECT_EQ(Colours(Body(m_Second))[0], kFirstFaceColour) << "every placement keeps its own shade";
}

TEST_F(EntityShade, AShadeWrittenByOnePlacementReadsBackIntoAnother)
{
    std::vector<uint8_t> bytes(2 * kBoxVertices);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 5);
    WriteAll("levels.bin", bytes);
    {
        cFile file("levels.bin", kFileRead);
        m_Entity->ReadShade(file, int(bytes.size()));
        cFile out("shade.bin", kFileWrite);
        m_Entity->WriteShade(out);
    }
    {
        cFile file("shade.bin", kFileRead);
        m_Second->ReadShade(file, file.GetLength());
    }
    EXPECT_EQ(Colours(Lid(m_Second)), Colours(Lid(m_Entity)));
    EXPECT_EQ(Colours(Body(m_Second)), Colours(Body(m_Entity)));
    EXPECT_NE(Colours(Body(m_Second))[kBoxVertices - 1], Colours(Body(m_Second))[0]);
}

// The record's length bounds the read: a short record or a file that ends
// first is refused before any vertex changes; a longer record is read only
// as far as the model needs, the rest left to the caller to skip.
TEST_F(EntityShade, ReadingNeverPassesTheRecordAndRefusesShortOnes)
{
    struct cCase
    {
        int fileBytes;
        int length;
        const char* error; // empty: read
    };
    const cCase cases[] = {
        {2 * kBoxVertices + 10, 2 * kBoxVertices + 10, ""},
        {2 * kBoxVertices, 2 * kBoxVertices - 1, "needs 48 bytes; its record holds 47"},
        {2 * kBoxVertices - 1, 2 * kBoxVertices, "Unexpected end of file"},
        {0, -1, "its record holds -1"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::vector<uint32_t> before = Colours(Lid(m_Entity));
        WriteAll("shade.bin", std::vector<uint8_t>(size_t(c.fileBytes), 0x10));
        cFile file("shade.bin", kFileRead);
        const std::string error = ThrownMessage([&] { m_Entity->ReadShade(file, c.length); });
        if (*c.error == 0)
        {
            EXPECT_EQ(error, "");
            EXPECT_EQ(file.Tell(), 2 * kBoxVertices) << "no byte past the model's";
            EXPECT_EQ(Colours(Lid(m_Entity))[0], 0xFF100000u);
            continue;
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("shade.bin"), std::string::npos) << error;
        EXPECT_EQ(Colours(Lid(m_Entity)), before) << "nothing changed";
        EXPECT_EQ(file.Tell(), 0);
    }
}

TEST_F(EntityShade, AFailedWriteRaisesTheFileError)
{
    WriteAll("shade.bin", {});
    cFile file("shade.bin", kFileRead);
    EXPECT_THROW(m_Entity->WriteShade(file), cFileException);
}

// A bridge: a 4 x 4 deck "PF_FLOOR_DECK" 2 above its origin, and a rail box
// standing over it, which is no floor.
class EntityFloors : public EntityModel
{
protected:
    void SetUp() override
    {
        EntityModel::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        WriteBoxMaterial(writer);
        cBmodTransform deck;
        deck.position = {0, 0, 2};
        deck.scale = {4, 4, 1};
        BeginMeshNode(writer, 0, "PF_FLOOR_DECK", deck, bmod_pieces::kPositionFormat, 4, bmod_pieces::GridVertices(2),
                      bmod_pieces::GridIndices(2));
        writer.End();
        cBmodTransform rail;
        rail.position = {2, 2, 5};
        BeginBox(writer, 1, "RAIL", rail);
        writer.End();
        m_BridgeName = WriteModel("bridge.bmod", writer.Finish());
        m_Server.SetLandscapeMesh(&m_Landscape);
    }
    void TearDown() override
    {
        for (cEntity* entity : m_Placed)
            entity->Destruct();
        EntityModel::TearDown();
    }

    // A bridge at the position, turned half round when asked; the box model
    // when `bridge` is false.
    cEntity* PlaceAt(const tVec3<float>& position, bool turned = false, bool bridge = true)
    {
        if (!m_Prototype)
            Place(true, {0, 0, 0});
        m_Prototype->GetProps()->SetModelName(bridge ? m_BridgeName.c_str() : m_ModelName.c_str());
        auto* entity = static_cast<cEntity*>(m_Prototype->Clone(&cEntity::kShareCompanions));
        entity->SetName(("Placed" + std::to_string(m_Placed.size())).c_str());
        entity->SetPos(position);
        if (turned)
            entity->SetRot({0, 0, 1, 0});
        entity->Reinit();
        m_Placed.push_back(entity);
        return entity;
    }

    // The server refilled from a collection of the entities; the entity
    // first in the collection's order.
    const cEntity* Refill(const std::vector<cEntity*>& placed)
    {
        cRootEntityCollection entities(m_Classes);
        for (cEntity* entity : placed)
            entities.AddObject(entity);
        m_Server.Clear();
        m_Server.AddEntities(entities);
        const cEntity* first = static_cast<const cEntity*>(entities.GetAt(0));
        entities.RemoveAll();
        return first;
    }

    std::string m_BridgeName;
    std::vector<cEntity*> m_Placed;
    cGameEntities m_Classes;
    cFlatLandscape m_Landscape;
    cHeightServer m_Server;
};

TEST_F(EntityFloors, ABridgesDeckIsTheGroundAboveTheLandscape)
{
    cEntity* straight = PlaceAt({10, 10, 10});
    cEntity* turned = PlaceAt({30, 30, 10}, true);
    cEntity* box = PlaceAt({50, 50, 10}, false, false);
    Refill({box, straight, turned});
    ASSERT_NE(m_Server.GetRoot(), nullptr);
    EXPECT_EQ(m_Server.GetRoot()->models.size(), 2u) << "a model without floors is not kept";
    struct cCase
    {
        float x, y, height;
    };
    const cCase cases[] = {
        {12, 12, 12},  // on the deck, not on the rail over it
        {14, 10, 12},  // its corner
        {9, 12, 10},   // beside it
        {28, 28, 12},  // the turned bridge's deck lies on the other side of its origin
        {32, 32, 10},
        {50, 50, 10},  // the box is no floor
    };
    for (const cCase& c : cases)
        EXPECT_FLOAT_EQ(m_Server.GetHeight(c.x, c.y), c.height) << c.x << ", " << c.y;
}

// Over two overlapping decks the bridge met first in the collection's order
// (the same on every peer of a lock-step game) decides, whichever is higher.
TEST_F(EntityFloors, OverlappingFloorsAreTakenInTheCollectionsOrder)
{
    cEntity* one = PlaceAt({10, 10, 10});
    cEntity* other = PlaceAt({11, 11, 13});
    for (bool swapped : {false, true})
    {
        if (swapped)
        {
            one->SetPos({11, 11, 13});
            other->SetPos({10, 10, 10});
        }
        const cEntity* first = Refill({one, other});
        EXPECT_FLOAT_EQ(m_Server.GetHeight(12, 12), first->GetPos().z + 2) << "swapped " << swapped;
    }
}
