// The entity root: prototypes and their clones, companions shared under
// copy flag 1, identifiers, trigger events, name labels, the blank entity
// that stands in for a missing prototype and the list of effect-server
// templates an entity kind may name; the name every named object shares.
#include "Game/Entities/Entity.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntitySerializer.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/Hosts/GameEntities.h"
#include "Game/App/Hosts/GameEntityServices.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityHost.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Ends an entity the way the program does.
struct cEntityDeleter
{
    void operator()(cEntity* entity) const
    {
        if (entity)
            entity->Destruct();
    }
};
using tEntityPtr = std::unique_ptr<cEntity, cEntityDeleter>;

tEntityPtr MakePrototype(const char* name)
{
    tEntityPtr prototype(static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject()));
    prototype->SetName(name);
    return prototype;
}

tEntityPtr Place(const cEntity& prototype, const char* name)
{
    tEntityPtr entity(static_cast<cEntity*>(prototype.Clone(&cEntity::kShareCompanions)));
    entity->SetName(name);
    return entity;
}

// An effect server the host hands out: only its address matters.
cEffectServer* const kFakeServer = reinterpret_cast<cEffectServer*>(0x1000);

// Records what entities ask of the game.
class cRecordingHost : public cEntityHost
{
public:
    cRecordingHost() : m_Previous(SetEntityHost(this)) {}
    ~cRecordingHost() override { SetEntityHost(m_Previous); }

    cEffectServer* CreateEffectServer(const CString& name) override
    {
        return name.IsEmpty() ? nullptr : kFakeServer;
    }
    void SetEffectTransform(cEffectServer&, const CString& name, const tVec3<float>& position, const float*) override
    {
        if (name == "Pos")
            transforms.push_back(position);
    }
    void AddToWorld(cEntity& entity) override { world.push_back(&entity); }
    void RemoveFromWorld(cEntity& entity) override { std::erase(world, &entity); }
    bool IsGameRunning() const override { return running; }
    void GetEffectServerNames(tArray<CString>& names) const override
    {
        for (const char* name : effectServers)
            names.Add(name);
    }

    std::vector<const char*> effectServers;
    std::vector<tVec3<float>> transforms;
    std::vector<cEntity*> world;
    bool running = false;

private:
    cEntityHost* m_Previous;
};

// Counts its runs and its deletion; its Run may act on its entity.
class cCountingEvent : public cTriggerEvent
{
public:
    cCountingEvent(int& deleted, bool done) : m_Deleted(deleted), m_Done(done) {}
    ~cCountingEvent() override { ++m_Deleted; }
    void Run() override
    {
        ++runs;
        if (onRun)
            onRun();
    }
    bool IsDone() override { return m_Done; }

    int runs = 0;
    std::function<void()> onRun;

private:
    int& m_Deleted;
    bool m_Done;
};
} // namespace

TEST(Entity, AClonePlacedWithFlagOneSharesItsPrototypesCompanions)
{
    tEntityPtr prototype = MakePrototype("Tank");
    prototype->GetProps()->SetModelName("");
    prototype->GetEffects()->SetEffectName("TankFx");
    EXPECT_TRUE(prototype->IsPrototype());

    tEntityPtr tank = Place(*prototype, "Tank1");
    EXPECT_FALSE(tank->IsPrototype());
    EXPECT_EQ(tank->GetPrototype(), prototype.get());
    EXPECT_EQ(tank->GetProps(), prototype->GetProps());
    EXPECT_EQ(tank->GetEffects(), prototype->GetEffects());

    cEntityProps* props = prototype->GetProps();
    tank.reset();
    EXPECT_EQ(prototype->GetProps(), props) << "the clone's end leaves the companions";
    EXPECT_EQ(Str(prototype->GetEffects()->GetEffectName()), "TankFx");

    // The prototype going first leaves a clone's companions alive (ASan guards the read).
    tEntityPtr second = Place(*prototype, "Tank2");
    prototype.reset();
    second->GetProps()->SetModelName("models/tank.bmod");
    EXPECT_EQ(Str(second->GetProps()->GetModelName()), "models/tank.bmod");
}

TEST(Entity, ACloneWithoutTheFlagCopiesTheCompanionValues)
{
    tEntityPtr prototype = MakePrototype("Hut");
    prototype->GetProps()->SetPassable(true);
    const uint32_t noFlags = 0;
    tEntityPtr hut(static_cast<cEntity*>(prototype->Clone(&noFlags)));
    EXPECT_NE(hut->GetProps(), prototype->GetProps());
    EXPECT_TRUE(hut->GetProps()->GetPassable());
}

TEST(Entity, CompanionsCannotBeCreatedByName)
{
    for (const char* name : {"cEntityProps", "cEntityEffects"})
        EXPECT_EQ(ThrownMessage([&] { delete cClass::FindClass(name)->CreateObject(); }),
                  std::string(name) + " cannot be created indirectly.");
}

// An entity's name is the property of cNamedObject itself, so the marks
// set on it reach every named object: a weapon type's name is as read-only
// in the editor as an entity's.
TEST(Entity, TheNameIsTheOneEveryNamedObjectSharesWithTheEntitysMarks)
{
    const cProperty* shared = cNamedObject::GetStaticClass()->FindProperty("Name");
    ASSERT_NE(shared, nullptr);
    for (const char* name : {"cEntity", "cUnit", "cSquad", "cWaypoint", "cWeaponType"})
        EXPECT_EQ(cClass::FindClass(name)->FindProperty("Name"), shared) << name;
    const auto bits = [shared](int id) {
        const auto* type = dynamic_cast<const cTypeAttribute*>(shared->GetAttribute(id));
        return type ? type->GetBits() : 0;
    };
    EXPECT_NE(shared->GetAttribute(kAttrReadOnly), nullptr);
    EXPECT_EQ(bits(kAttrEditing), kEditEntityWindow | kEditPrototypeWindow);
    EXPECT_EQ(bits(kAttrStorage), kStoreLevel | kStorePrototype);
    const tArray<CString>& names = cEntity::GetStaticClass()->GetPropertyNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), CString("Name")), 1);
}

TEST(Entity, TheEffectNameListsTheEffectServerTemplatesInOrder)
{
    const cProperty* property = cClass::FindClass("cEntityEffects")->FindProperty("EffectName");
    ASSERT_NE(property, nullptr);
    const auto* list = dynamic_cast<const cEnumAttribute*>(property->GetAttribute(kAttrEnum));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Str(list->GetText()), "|") << "no effects in the game";
    cRecordingHost host;
    EXPECT_EQ(Str(list->GetText()), "|");
    host.effectServers = {"TankFx", "Flak", "AAFx"};
    EXPECT_EQ(Str(list->GetText()), "|TankFx|Flak|AAFx|");
}

TEST(Entity, PrototypesStoreTheirTransformButMoveNothing)
{
    cRecordingHost host;
    tEntityPtr prototype = MakePrototype("Jeep");
    prototype->GetEffects()->SetEffectName("Dust");
    prototype->CreateEffectServer();
    const size_t before = host.transforms.size();
    prototype->SetPos({1, 2, 3});
    prototype->SetRot({0, 0, 1, 0});
    EXPECT_EQ(prototype->GetPos(), (tVec3<float>{1, 2, 3}));
    EXPECT_EQ(host.transforms.size(), before) << "a prototype publishes no transform";

    tEntityPtr jeep = Place(*prototype, "Jeep1");
    jeep->Init();
    EXPECT_EQ(host.world, std::vector<cEntity*>{jeep.get()});
    EXPECT_EQ(jeep->GetEffectServer(), kFakeServer);
    jeep->SetPos({4, 5, 6});
    ASSERT_FALSE(host.transforms.empty());
    EXPECT_EQ(host.transforms.back(), (tVec3<float>{4, 5, 6}));
    EXPECT_GT(host.transforms.size(), before);
    EXPECT_FALSE(jeep->GetActivatedFlag()) << "not activated while the game is not running";
}

TEST(Entity, IdentifiersRestartWithEveryWorld)
{
    cGameEntities entities;
    tEntityPtr before = MakePrototype("Before");
    entities.ResetIdentifiers();
    tEntityPtr first = MakePrototype("First");
    tEntityPtr second = Place(*first, "Second");
    EXPECT_EQ(first->GetID(), 0u);
    EXPECT_EQ(second->GetID(), 1u);
}

TEST(Entity, SetTriggerEventReplacesEveryEventHeld)
{
    int deleted = 0; // outlives the entity, whose last event counts into it
    tEntityPtr entity = MakePrototype("E");
    for (int i = 0; i < 3; ++i)
        entity->AddTriggerEvent(new cCountingEvent(deleted, false));
    entity->SetTriggerEvent(new cCountingEvent(deleted, false));
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(entity->GetTriggerEventCount(), 1);

    int unrelatedDeleted = 0;
    cCountingEvent unrelated(unrelatedDeleted, true);
    entity->RemoveTriggerEvent(&unrelated);
    EXPECT_EQ(entity->GetTriggerEventCount(), 1) << "an event not held is left alone";
    EXPECT_EQ(unrelatedDeleted, 0);
}

TEST(Entity, TriggerEventsRunOnceAndSurviveRunsThatRemoveOthers)
{
    // Declared before the entity: the events it still holds count their
    // deletion into it when the entity goes.
    int deleted = 0;
    tEntityPtr entity = MakePrototype("E");
    auto* first = new cCountingEvent(deleted, true);
    auto* second = new cCountingEvent(deleted, false);
    auto* third = new cCountingEvent(deleted, false);
    entity->AddTriggerEvent(first);
    entity->AddTriggerEvent(second);
    entity->AddTriggerEvent(third);
    // The first run deletes the second event and appends a fourth, which
    // waits for the next update; the swap of the last event into the freed
    // slot must not make the third run twice.
    cCountingEvent* fourth = nullptr;
    first->onRun = [&] {
        entity->RemoveTriggerEvent(second);
        fourth = new cCountingEvent(deleted, true);
        entity->AddTriggerEvent(fourth);
    };
    entity->UpdateTriggerEvents();
    EXPECT_EQ(deleted, 2) << "the second by the run, the first once done";
    EXPECT_EQ(third->runs, 1);
    EXPECT_EQ(fourth->runs, 0);
    EXPECT_EQ(entity->GetTriggerEventCount(), 2);

    entity->UpdateTriggerEvents();
    EXPECT_EQ(third->runs, 2) << "not done: it runs on every update";
    EXPECT_EQ(entity->GetTriggerEventCount(), 1);
}

TEST(Entity, NameLabelsFadeBetweenSixtyAndSeventyUnits)
{
    struct cCase
    {
        float distance;
        int alpha;
    };
    const cCase cases[] = {{0, 255}, {59.9f, 255}, {60, 250}, {65, 125}, {69.99f, 0}, {70, -1}, {500, -1}};
    for (const cCase& c : cases)
        EXPECT_EQ(cEntity::GetLabelAlpha(c.distance), c.alpha) << c.distance;
}

// The serializer's blank entity for a missing prototype: the clone keeps it
// under the missing name, so that the level saves back as it was.
TEST(Entity, AnEntityOfAMissingPrototypeLoadsAndSavesBack)
{
    cGameEntities entities;
    const cEntityIdentity* previousIdentity = SetEntityIdentity(&entities);
    cPrototypeCollection prototypes;
    cGameEntityServices services(prototypes);
    const cEntityServices* previousServices = cEntitySerializer::SetEntityServices(&services);
    const tMessageBoxHandler previousBoxes = SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });

    cInfAnalyzer document;
    cIASection* section = document.GetRoot()->AddSection("Tank7 / NoSuchTank");
    section->AddItem("EditorFlags")->AddNumber(1);
    {
        cEntitySerializer reader(false);
        cSerializeContext reading{&reader, section, false};
        tEntityPtr tank(static_cast<cEntity*>(reader.ReadSection(&reading, nullptr)));
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(Str(tank->GetName()), "Tank7");
        ASSERT_NE(tank->GetPrototype(), nullptr);
        EXPECT_EQ(Str(tank->GetPrototype()->GetName()), "NoSuchTank");

        cEntitySerializer writer(false);
        EXPECT_EQ(Str(writer.MakeSectionName(tank->GetName(), tank.get(), false)), "Tank7 / NoSuchTank");
    }
    MessageLog.Purge();
    SetMessageBoxHandler(previousBoxes);
    cEntitySerializer::SetEntityServices(previousServices);
    SetEntityIdentity(previousIdentity);
}
