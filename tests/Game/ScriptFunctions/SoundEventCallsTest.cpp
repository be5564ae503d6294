// The squad calls on heard sounds and the event registry, on real squads
// with the world's real sound queue and each squad's real registry: what a
// squad hears by side, type and registry, seeking in view, turning to a
// source, remembering sources, the registry entries, the sound just heard,
// the neutral answers and the printed forms.
#include "Common/Math/Heading.h"
#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESIntFunctions.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/AI/SoundEvent.h"
#include "Game/ScriptFunctions/SoundEventCalls.h"
#include "SquadCallScene.h"

#include <cmath>
#include <memory>

namespace
{
constexpr int kFire = cSoundEvent::eFire;
constexpr int kMovement = cSoundEvent::eMovement;
constexpr int kImpact = cSoundEvent::eImpact;
constexpr int kAll = cSoundEvent::eAll;

cESFIntConst* Ticks(int value) { return new cESFIntConst(value); }

// The entity target of a squad or unit, as a script names it.
class cEntityNode : public cCommandTargetReturn
{
public:
    explicit cEntityNode(cNamedObject* entity) : m_Entity(entity) {}
    cCommandTarget GetCommandTarget(cESContext*) override { return cCommandTarget(m_Entity); }

private:
    cNamedObject* m_Entity;
};

class SoundEventCallTest : public SquadCallTest
{
protected:
    // A sound made by the source, heard up to `range` away.
    void Sound(const tVec3<float>& at, float range, int type, cEntity* source)
    {
        scene.host.sounds.AddEvent(new cSoundEvent(at, range, type, source));
    }
    cEventRegistry& Registry(cSquad& squad) { return *static_cast<cEventRegistry*>(squad.GetEventRegistry()); }
    int Value(cEntity& entity) { return cEventRegistry::ValueOf(&entity); }
    // Every member of the squad faces the heading (radians).
    void Face(cSquad& squad, float heading)
    {
        for (int i = 0; i < squad.GetMemberCount(); ++i)
            squad.GetMember(i)->SetDirection(heading);
    }
    tVec3<float> Near(const cSquad& squad, float dx, float dy) { return squad.GetPos() + tVec3<float>{dx, dy, 0}; }
};

// The unit's rotation, as the heading it faces.
float FacedHeading(const cUnit& unit)
{
    const Quaternion rot = unit.GetRot();
    return 2.0f * std::atan2(rot.z, rot.w);
}

template <class T>
std::unique_ptr<T> Listening(int owner, int type)
{
    auto call = std::make_unique<T>();
    call->SetSoundOwner(owner);
    call->SetSoundType(type);
    return call;
}
} // namespace

TEST_F(SoundEventCallTest, ASquadHearsSoundsBySideTypeAndWhatItsRegistryHolds)
{
    cESContext context = SquadContext(alpha);
    Sound(Near(alpha, 10, 0), 50, kFire, &charlie);
    Sound(Near(alpha, 0, 10), 50, kImpact, &bravo);
    Sound(Near(alpha, 0, 30), 30, kFire, &delta) /* exactly at its range: not heard */;
    Sound(Near(alpha, 5, 5), 50, kFire, nullptr) /* no source: skipped */;
    const struct
    {
        int owner, type;
        bool heard;
    } cases[] = {
        {0, kAll, true}, {1, kFire, false}, {1, kImpact, true}, {2, kFire, true},
        {2, kImpact, false}, {2, kMovement, false}, {3, kAll, false}, {-1, kAll, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Listening<cSIsSoundEventNotInRegistry>(c.owner, c.type)->Evaluate(&context), c.heard)
            << "owner " << c.owner << " type " << c.type;

    auto enemyFire = Listening<cSIsSoundEventNotInRegistry>(2, kFire);
    auto enemyAny = Listening<cSIsSoundEventNotInRegistry>(2, kAll);
    Registry(alpha).Add(Value(charlie), eRegistryAttacker, 10);
    EXPECT_TRUE(enemyFire->Evaluate(&context)) << "an entry of another type does not hide a shot";
    EXPECT_FALSE(enemyAny->Evaluate(&context)) << "listening to ALL, any entry of the source hides it";
    Registry(alpha).Add(Value(charlie), eRegistrySoundEventFire, 10);
    EXPECT_FALSE(enemyFire->Evaluate(&context));

    Sound(Near(alpha, 1, 1), 50, kMovement, &alpha);
    auto ownSteps = Listening<cSIsSoundEventNotInRegistry>(1, kMovement);
    EXPECT_TRUE(ownSteps->Evaluate(&context)) << "movement has no registry type: never registered";
    ownSteps->SetOmitSoundsByThisSquad(true);
    EXPECT_FALSE(ownSteps->Evaluate(&context)) << "the squad's own sounds left out";

    cESContext world = WorldContext();
    EXPECT_FALSE(Listening<cSIsSoundEventNotInRegistry>(0, kAll)->Evaluate(&world)) << "no squad";
}

TEST_F(SoundEventCallTest, SeekingTakesSoundsAMemberFacesAndLeavesTheNearestToTheSquad)
{
    cESContext context = SquadContext(alpha);
    // Facing east as a mover walking east counts it (the game's headings go from +x).
    const float east = MoverHeadingOf(1, 0);
    Sound(Near(alpha, 40, 2), 100, kFire, &charlie);  // ahead, farther
    Sound(Near(alpha, 20, -1), 100, kFire, &charlie); // ahead, nearer to the squad
    Sound(Near(alpha, -10, 0), 100, kImpact, &charlie); // behind, nearest
    Face(alpha, east);
    auto seek = Listening<cSIsSoundEventAndSeek>(2, kAll);
    ASSERT_TRUE(seek->Evaluate(&context));
    const auto* sought = ObjectCast<cCommandTarget>(alpha.GetMachine()->GetVariable("SoundEventAndSeek"));
    ASSERT_NE(sought, nullptr);
    EXPECT_EQ(sought->GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(sought->GetPos(), Near(alpha, 20, -1)) << "the nearest sound in view, measured from the squad";

    seek->SetSeekAngle(161);
    ASSERT_TRUE(seek->Evaluate(&context));
    EXPECT_EQ(ObjectCast<cCommandTarget>(alpha.GetMachine()->GetVariable("SoundEventAndSeek"))->GetPos(),
              Near(alpha, -10, 0))
        << "beyond 160 degrees every sound is in view";

    scene.host.sounds.Clear();
    Sound(Near(alpha, -10, 0), 100, kFire, &charlie);
    seek->SetSeekAngle(160);
    EXPECT_FALSE(seek->Evaluate(&context)) << "behind, beyond 160 degrees either way";

    // Headings wrap at a full turn: a member facing 355 degrees sees a sound at 5.
    const float fiveDegrees = float(5 * kDegreesToRadians);
    const tVec3<float> first = alpha.GetMember(0)->GetPos();
    struct cRow
    {
        const char* what;
        tVec3<float> sound;
        float facing;
        int angle;
        bool seen;
    };
    const cRow rows[] = {
        {"at 5 degrees, facing 355", first + tVec3<float>{100 * std::cos(fiveDegrees), 100 * std::sin(fiveDegrees), 0},
         float(355 * kDegreesToRadians), 20, true},
        {"the same facing counted the other way round",
         first + tVec3<float>{100 * std::cos(fiveDegrees), 100 * std::sin(fiveDegrees), 0},
         float(-345 * kDegreesToRadians), 20, true},
        {"at 5 degrees, facing 330", first + tVec3<float>{100 * std::cos(fiveDegrees), 100 * std::sin(fiveDegrees), 0},
         float(330 * kDegreesToRadians), 20, false},
        {"north, facing north", first + tVec3<float>{0, 100, 0}, MoverHeadingOf(0, 1), 20, true},
        {"north, facing east", first + tVec3<float>{0, 100, 0}, east, 20, false},
        {"right at the edge of the view counts", first + tVec3<float>{0, 10, 0}, east, 90, true},
        // A point straight above a member lies along +y for it.
        {"on the second member, facing north", alpha.GetMember(1)->GetPos(), MoverHeadingOf(0, 1), 20, true},
        {"on the second member, facing west", alpha.GetMember(1)->GetPos(), MoverHeadingOf(-1, 0), 20, false},
    };
    for (const cRow& row : rows)
    {
        scene.host.sounds.Clear();
        Sound(row.sound, 500, kFire, &charlie);
        Face(alpha, row.facing);
        seek->SetSeekAngle(row.angle);
        EXPECT_EQ(seek->Evaluate(&context), row.seen) << row.what;
    }
}

TEST_F(SoundEventCallTest, MembersTurnToTheSoundNearestItsOwnSource)
{
    cESContext context = SquadContext(alpha);
    charlie.SetPos(Near(alpha, 0, 30));
    Sound(Near(alpha, 0, 30), 100, kFire, &charlie); // made by the squad that stands there
    Sound(Near(alpha, 30, 0), 100, kFire, &bravo);   // made by a squad far from it
    auto rotate = Listening<cSRotateToNearestSoundSource>(0, kAll);
    const tVec3<float> north = Near(alpha, 0, 30);
    EXPECT_TRUE(rotate->Execute(&context));
    for (int i = 0; i < alpha.GetMemberCount(); ++i)
    {
        const tVec3<float> from = alpha.GetMember(i)->GetPos();
        EXPECT_NEAR(FacedHeading(*alpha.GetMember(i)), HeadingOf(north.x - from.x, north.y - from.y), 1e-5)
            << "member " << i;
    }
    auto ownOnly = Listening<cSRotateToNearestSoundSource>(1, kAll);
    const float turned = FacedHeading(*alpha.GetMember(0));
    scene.host.sounds.Clear();
    Sound(Near(alpha, 0, -30), 100, kFire, &charlie);
    EXPECT_TRUE(ownOnly->Execute(&context)) << "nothing of its own side to turn to";
    EXPECT_EQ(FacedHeading(*alpha.GetMember(0)), turned);
    cESContext world = WorldContext();
    EXPECT_TRUE(rotate->Execute(&world));
}

TEST_F(SoundEventCallTest, HeardSourcesAreRememberedOncePerType)
{
    cESContext context = SquadContext(alpha);
    Sound(Near(alpha, 10, 0), 50, kFire, &charlie);
    Sound(Near(alpha, 12, 0), 50, kImpact, &charlie);
    Sound(Near(alpha, 0, 10), 50, kMovement, &bravo);
    Sound(Near(alpha, 0, 12), 50, kFire, &bravo);
    auto insert = Listening<cSSoundInsertToRegistry>(2, kAll);
    insert->SetLifeTime(Ticks(40));
    EXPECT_TRUE(insert->Execute(&context));
    EXPECT_TRUE(insert->Execute(&context));
    cEventRegistry& registry = Registry(alpha);
    ASSERT_EQ(registry.GetCount(), 2) << "enemy sounds only, each source and type once";
    EXPECT_EQ(registry.GetAt(0)->GetValue(), Value(charlie));
    EXPECT_EQ(registry.GetAt(0)->GetType(), eRegistrySoundEventFire);
    EXPECT_EQ(registry.GetAt(0)->GetLifeTime(), 40);
    EXPECT_EQ(registry.GetAt(1)->GetType(), eRegistrySoundEventImpact);

    auto ownAny = Listening<cSSoundInsertToRegistry>(1, kAll);
    EXPECT_TRUE(ownAny->Execute(&context));
    ASSERT_EQ(registry.GetCount(), 3) << "bravo's steps have no registry type";
    EXPECT_EQ(registry.GetAt(2)->GetValue(), Value(bravo));
    EXPECT_EQ(registry.GetAt(2)->GetLifeTime(), 0) << "no LifeTime: 0, gone at the next ageing";
    registry.Age(0);
    EXPECT_EQ(registry.GetCount(), 2);

    cESContext world = WorldContext();
    EXPECT_TRUE(insert->Execute(&world));
}

TEST_F(SoundEventCallTest, RegisteringRefreshingAndTestingEntries)
{
    cESContext context = SquadContext(alpha);
    cEventRegistry& registry = Registry(alpha);
    cSRegisterEvent unused, attacker;
    unused.SetEntity(new cEntityNode(&charlie));
    unused.SetLifeTime(Ticks(5));
    attacker.SetEntity(new cEntityNode(&delta));
    attacker.SetEventType(eRegistryAttacker);
    attacker.SetLifeTime(Ticks(5));
    EXPECT_TRUE(unused.Execute(&context));
    EXPECT_TRUE(attacker.Execute(&context));
    EXPECT_TRUE(attacker.Execute(&context));
    EXPECT_EQ(registry.GetCount(), 3) << "no duplicate test";

    cSUpdateEvent update;
    update.SetLifeTime(Ticks(99));
    update.SetEntity(new cEntityNode(&charlie));
    EXPECT_TRUE(update.Execute(&context));
    update.SetEntity(new cEntityNode(&delta));
    EXPECT_TRUE(update.Execute(&context)) << "true without an UNUSED entry";
    EXPECT_EQ(registry.GetAt(0)->GetLifeTime(), 99);
    EXPECT_EQ(registry.GetAt(1)->GetLifeTime(), 5) << "an ATTACKER entry is not refreshed";

    const struct
    {
        const char* what;
        cNamedObject* entity; // null: no Entity
        int type;
        bool squadNode;
        bool found;
    } cases[] = {
        {"charlie of any type", &charlie, 0, false, true},
        {"charlie as ATTACKER", &charlie, eRegistryAttacker, false, false},
        {"delta as ATTACKER", &delta, eRegistryAttacker, false, true},
        {"bravo", &bravo, 0, false, false},
        {"no entity, UNUSED", nullptr, 0, false, true},
        {"no entity, HIDING", nullptr, eRegistryHiding, false, false},
        {"bravo's registry", &charlie, 0, true, false},
    };
    for (const auto& c : cases)
    {
        cSIsEventInRegistry test;
        if (c.entity)
            test.SetEntity(new cEntityNode(c.entity));
        if (c.squadNode)
            test.SetSquad(SquadNamed("Bravo"));
        test.SetType(c.type);
        EXPECT_EQ(test.Evaluate(&context), c.found) << c.what;
    }

    // Wrong calls change nothing.
    cESContext world = WorldContext();
    cSRegisterEvent noLifeTime, pointEntity;
    noLifeTime.SetEntity(new cEntityNode(&charlie));
    pointEntity.SetEntity(new cSGetSountEventPos);
    pointEntity.SetLifeTime(Ticks(5));
    EXPECT_FALSE(noLifeTime.Execute(&context));
    EXPECT_FALSE(pointEntity.Execute(&context)) << "a point names no entity";
    EXPECT_FALSE(unused.Execute(&world)) << "no squad";
    cSRegisterEvent unknownEntity;
    unknownEntity.SetEntity(SquadNamed("Nobody"));
    unknownEntity.SetLifeTime(Ticks(5));
    EXPECT_FALSE(unknownEntity.Execute(&world)) << "no squad: its Entity is not even asked";
    EXPECT_FALSE(cSUpdateEvent().Execute(&context));
    EXPECT_FALSE(cSIsEventInRegistry().Evaluate(&world));
    EXPECT_EQ(registry.GetCount(), 3);
    EXPECT_TRUE(scene.TakeErrors().empty()) << "none of these posts a line";
}

TEST_F(SoundEventCallTest, TheSoundJustHeardGivesItsTypeAndPoint)
{
    cESContext context = SquadContext(alpha);
    cSHasSoundEventType isFire, isAll, unset;
    isFire.SetSoundEventType(kFire);
    isAll.SetSoundEventType(kAll);
    cSGetSoundEventType type;
    cSGetSountEventPos position;

    EXPECT_FALSE(isFire.Evaluate(&context));
    EXPECT_EQ(type.GetInt(&context), -1);
    EXPECT_EQ(position.GetPos(&context), (tVec3<float>{0, 0, 0}));
    ASSERT_NE(ObjectCast<cVec3o>(alpha.GetMachine()->GetVariable("Return")), nullptr) << "published even without a sound";

    alpha.GetMachine()->SetVariable("SoundEvent", new cInt(0), kVarOwned);
    EXPECT_FALSE(isFire.Evaluate(&context)) << "a variable that holds no sound";
    EXPECT_EQ(type.GetInt(&context), -1);

    cSoundEvent fire({7, 8, 9}, 10, kFire, &charlie);
    alpha.OnSoundEvent(fire);
    EXPECT_TRUE(isFire.Evaluate(&context));
    EXPECT_FALSE(isAll.Evaluate(&context)) << "ALL is a type of its own here";
    EXPECT_FALSE(unset.Evaluate(&context));
    EXPECT_EQ(type.GetInt(&context), kFire);
    EXPECT_EQ(position.GetPos(&context), (tVec3<float>{7, 8, 9}));
    EXPECT_EQ(ObjectCast<cVec3o>(alpha.GetMachine()->GetVariable("Return"))->GetVec(), (tVec3<float>{7, 8, 9}));
}

TEST_F(SoundEventCallTest, PrintedForms)
{
    auto seek = Listening<cSIsSoundEventAndSeek>(2, kFire);
    auto insert = Listening<cSSoundInsertToRegistry>(0, kAll);
    cSRegisterEvent registerEvent;
    registerEvent.SetEventType(eRegistryAttacker);
    registerEvent.SetLifeTime(Ticks(30));
    cSIsEventInRegistry inRegistry;
    inRegistry.SetSquad(SquadNamed("Bravo"));
    inRegistry.SetType(eRegistryHiding);
    cSHasSoundEventType hasType;
    const struct
    {
        const cESDebug* node;
        const char* printed;
    } cases[] = {
        {seek.get(), "Squad.IsSoundEventAndSeek(2 - \"Enemy\",0 - \"FIRE\",Angle:20)"},
        {insert.get(), "Squad.SoundInsertToRegistry(0 - \"Both\",5 - \"ALL\", LifeTime:NULL)"},
        {&registerEvent, "Squad.RegisterEvent(Entity:NULL, EventType:8 - \"ATTACKER\", LifeTime:30)"},
        {&inRegistry, "Squad.IsEventInRegistry(Entity:NULL, EventType:17 - \"HIDING\")"},
        {&hasType, "Squad.HasSoundEventType(??)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedForm(*c.node), c.printed);
    EXPECT_EQ(Str(SoundOwnerEnum().GetText()), "#0;0 - \"Both\"|#1;1 - \"Own\"|#2;2 - \"Enemy\"|");

    std::vector<std::string> properties;
    for (const CString& name : cSIsSoundEventAndSeek::GetStaticClass()->GetPropertyNames())
        properties.push_back(Str(name));
    EXPECT_EQ(properties, (std::vector<std::string>{"Note", "SoundOwner", "SoundType", "SeekAngle",
                                                    "OmitSoundsByThisSquad"}));
}
