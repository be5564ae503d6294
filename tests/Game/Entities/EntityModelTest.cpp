// Entities with a real scene model: the model built from the props, the
// lighting rule of static models, and hiding on unexplored ground.
#include "Game/Entities/Entity.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Roots/Universe.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Game/App/WorldServices.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityHost.h"

#include <gtest/gtest.h>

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
    float GetInterpolatedValue(float, float) const override { return 0; }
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
