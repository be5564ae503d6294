// An entity's own effect server as the game makes it: from the entity's
// effect-server template (not live, deleted with the entity), its "Pos"
// published once and kept current in place, effects started and stopped
// by name (an unknown name is raised once), and the editor's lists
// of templates and of one template's effects.
#include "EffectTestSupport.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/Property.h"
#include "Game/App/Hosts/GameEntities.h"
#include "Game/Entities/EffectEnum.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/WeaponType.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

namespace
{
class EntityEffects : public cEffectsTest
{
protected:
    EntityEffects() : m_PreviousHost(SetEntityHost(&m_Entities)) {}
    ~EntityEffects() override { SetEntityHost(m_PreviousHost); }

    cGameEntities m_Entities;
    cEntityHost* m_PreviousHost;
};

// What the property window offers for a property of the object: the text of
// the property's own value list.
std::string OfferedValues(const cObject& object, const char* property)
{
    const cProperty* found = object.GetClass()->FindProperty(property);
    const auto* list = found ? dynamic_cast<const cEnumAttribute*>(found->GetAttribute(kAttrEnum)) : nullptr;
    return list ? Str(list->GetText(&object)) : std::string("no list");
}
} // namespace

TEST_F(EntityEffects, AnEntityRunsItsEffectsOnItsOwnServerAtItsPlace)
{
    Load(ServerText("Tank", {{"Hit", "", "[: cMessageSubEffectTemplate]\n{\nMessageID = \"Ouch\"\n}\n"}}));
    cEntity* prototype = static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject());
    prototype->SetName("Tank");
    prototype->GetEffects()->SetEffectName("Tank");
    cEntity* tank = static_cast<cEntity*>(prototype->Clone(&cEntity::kShareCompanions));
    tank->SetName("Tank1");
    tank->SetPos({1, 2, 3});
    tank->Reinit();
    cEffectServer* server = tank->GetEffectServer();
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->IsLive());
    cEffectTransform* pos = cEffectTransform::Find(*server, "Pos");
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->GetVec(), (tVec3<float>{1, 2, 3}));
    tank->SetPos({4, 5, 6});
    EXPECT_EQ(cEffectTransform::Find(*server, "Pos"), pos) << "kept current in place";
    EXPECT_EQ(pos->GetVec(), (tVec3<float>{4, 5, 6}));

    tank->StartEffect("Hit");
    EXPECT_EQ(m_Host.conversations, std::vector<std::string>{"Ouch:0"});
    // A name the template lacks is the entity's data's fault: raised at its first meeting.
    EXPECT_EQ(ThrownMessage([&] { tank->StartEffect("Hti"); }), "Hti not found in EffectServer:Tank");
    EXPECT_EQ(ThrownMessage([&] { tank->StartEffect("Hti"); }), "");
    EXPECT_EQ(server->FindEffect("Hti"), nullptr);
    EXPECT_TRUE(m_Messages.lines.empty()) << m_Messages.lines.front();
    tank->StopEffect("Hit");
    EXPECT_EQ(server->GetRefCount(), 0);
    tank->StartEffect("Hit");
    tank->Destruct(); // its server goes with it, the running effect too
    prototype->Destruct();
}

TEST_F(EntityEffects, NoTemplateOfTheNameLeavesTheEntityWithoutServerAndTheEditorListsTheTemplates)
{
    Load(ServerText("Tank", {}) + ServerText("Soldier", {}));
    EXPECT_EQ(m_Entities.CreateEffectServer(""), nullptr);
    EXPECT_EQ(m_Entities.CreateEffectServer("Boat"), nullptr);
    const std::string listed = Str(cEffectServersEnum().GetText());
    EXPECT_EQ(listed.size(), std::string("|Tank|Soldier|").size());
    EXPECT_NE(listed.find("|Tank|"), std::string::npos);
    EXPECT_NE(listed.find("|Soldier|"), std::string::npos);
}

TEST_F(EntityEffects, TheEditorOffersTheEffectsOfTheTemplateAnEntityOrWeaponNames)
{
    Load(ServerText("Tank", {{"Hit", "", ""}, {"Burn", "", ""}}) + ServerText("Soldier", {{"Bleed", "", ""}}));
    cEntity* crate = static_cast<cEntity*>(cClass::FindClass("cOwnedEntity")->CreateObject());
    cEntityEffects& effects = *crate->GetEffects();
    effects.SetEffectName("Tank");
    EXPECT_EQ(OfferedValues(effects, "DestroyEffect"), "|Hit|Burn|");
    EXPECT_EQ(OfferedValues(effects, "HitEffect"), "|Hit|Burn|");
    // No template, or one the game lacks: the empty text, which the
    // property editor offers as its fixed empty list.
    for (const char* name : {"Boat", ""})
    {
        effects.SetEffectName(name);
        EXPECT_EQ(OfferedValues(effects, "HitEffect"), "") << '"' << name << '"';
    }
    crate->Destruct();

    cWeaponType* rifle = static_cast<cWeaponType*>(cClass::FindClass("cWeaponType")->CreateObject());
    rifle->SetEffectServerName("Soldier");
    for (const char* property : {"EffectName", "EffectName2", "EffectNameImpact"})
        EXPECT_EQ(OfferedValues(*rifle, property), "|Bleed|") << property;
    rifle->SetEffectServerName("Boat");
    EXPECT_EQ(OfferedValues(*rifle, "EffectNameImpact"), "");
    rifle->Destruct();

    Load(ServerText("Quiet", {}));
    EXPECT_EQ(Str(cEffectEnum().GetEffectNames("Quiet")), "|") << "a template without effects is still one";
}
