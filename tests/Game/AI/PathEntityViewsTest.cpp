// An entity's ground outline for the path grid, read from its model: the
// hidden "PF_OBJECT" node the model writer lays (both windings, placed with
// the entity) wins over the model's box, which is the outline otherwise.
#include "Game/AI/PathEntityViews.h"

#include "BmodWriter/BmodPieces.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/AI/PathGridWorld.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/OwnedEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The smallest rectangle round a footprint. It starts inside out, so the first corner sets all
// four sides; a footprint without triangles would leave it that way.
struct cOutlineBounds
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

cOutlineBounds BoundsOf(const cPFFootprint& footprint)
{
    cOutlineBounds bounds;
    for (const cPFTriangle& triangle : footprint.triangles)
        for (const tVec2& corner : {triangle.a, triangle.b, triangle.c})
        {
            bounds.x0 = std::min(bounds.x0, corner.x);
            bounds.y0 = std::min(bounds.y0, corner.y);
            bounds.x1 = std::max(bounds.x1, corner.x);
            bounds.y1 = std::max(bounds.y1, corner.y);
        }
    return bounds;
}

// Each test writes a model file, loads it through an entity and reads the outline back. The
// fixture keeps both the prototypes and the entities cloned from them, because a clone shares
// companions with its prototype.
class PathEntityViews : public cModelFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, since the host is built on the tree it provides.
        cModelFixture::SetUp();
        m_Host = std::make_unique<cEntityTestHost>(&m_Tree);
        m_Host->running = false;
    }
    void TearDown() override
    {
        // Taken down in the reverse order of setup: the clones before the prototypes they share
        // companions with, then the host, and the base with its tree last.
        m_Entities.clear();
        m_Prototypes.clear();
        m_Host.reset();
        cModelFixture::TearDown();
    }

    // An entity at (10, 20) of a model holding the box of half size 1 and,
    // when asked, a path outline of 4 x 2 round it.
    cEntity& Place(bool withOutline)
    {
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Walls", "box.tga", kBoxMaterial);
        if (withOutline)
            bmod_pieces::PathFootprint(writer, 1, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}});
        // Each kind of model gets its own file name, so the second one doesn't overwrite the first
        // or get mistaken for it.
        const std::string file = withOutline ? "outlined.bmod" : "boxed.bmod";
        const std::string model = WriteModel(file, writer.Finish());
        auto& prototype = m_Prototypes.emplace_back(
            static_cast<cDamagerEntity*>(cDamagerEntity::GetStaticClass()->CreateObject()));
        prototype->SetName(file.c_str());
        // The model name is set on the prototype before cloning, as the clone is never given one
        // of its own.
        prototype->GetProps()->SetModelName(model.c_str());
        auto& entity = m_Entities.emplace_back(
            static_cast<cDamagerEntity*>(prototype->Clone(&cEntity::kShareCompanions)));
        entity->SetPos({10, 20, 0});
        entity->Reinit();
        // The reference stays valid when more entities are placed: the vector may move its
        // pointers, but not the objects they own.
        return *entity;
    }

    std::unique_ptr<cEntityTestHost> m_Host;
    std::vector<std::unique_ptr<cDamagerEntity>> m_Prototypes;
    std::vector<std::unique_ptr<cDamagerEntity>> m_Entities;
};
} // namespace

TEST_F(PathEntityViews, TheWrittenOutlineWinsOverTheModelsBox)
{
    // Around (10, 20) the written outline of 4 x 2 gives x 8 to 12 and y 19 to 21, the box of half
    // size 1 gives x 9 to 11 and the same y. Both have two triangles, so only the x bounds and the
    // winding flag tell which source was used.
    const struct
    {
        bool outline;
        size_t triangles;
        bool bothWindings;
        cOutlineBounds bounds;
    } rows[] = {
        {true, 2, true, {8, 19, 12, 21}},
        {false, 2, false, {9, 19, 11, 21}},
    };
    for (const auto& row : rows)
    {
        cEntity& entity = Place(row.outline);
        ASSERT_NE(entity.GetModel(), nullptr);
        if (row.outline)
        {
            c3dRoot* node = entity.GetModel()->FindNode(bmod_pieces::kPathFootprintName);
            ASSERT_NE(node, nullptr);
            // The kind is checked before the cast below, which would not notice a node of another
            // type.
            ASSERT_TRUE(node->IsKindOf(c3dObject::GetTag()));
            EXPECT_TRUE(static_cast<c3dObject*>(node)->IsHidden()) << "the outline is never drawn";
        }
        cPFFootprint footprint;
        ASSERT_TRUE(MakeEntityFootprint(entity, footprint));
        EXPECT_EQ(footprint.triangles.size(), row.triangles) << row.outline;
        EXPECT_EQ(footprint.bothWindings, row.bothWindings) << row.outline;
        const cOutlineBounds bounds = BoundsOf(footprint);
        // The corners pass through the entity's placement in floating point, so they are compared
        // with a small tolerance.
        EXPECT_NEAR(bounds.x0, row.bounds.x0, 1e-4f) << row.outline;
        EXPECT_NEAR(bounds.y0, row.bounds.y0, 1e-4f) << row.outline;
        EXPECT_NEAR(bounds.x1, row.bounds.x1, 1e-4f) << row.outline;
        EXPECT_NEAR(bounds.y1, row.bounds.y1, 1e-4f) << row.outline;
    }
}
