// The squad-table calls on real squads and the world's table: widening and
// tightening by side, the filters (range, sight, hearing, looking, recent
// attackers), the best-by choice and its ties, the neutral answers without
// a running squad, the iterator lists' insert rules and the printed forms.
#include "Common/Script/ESIntFunctions.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/ScriptFunctions/SquadTableCalls.h"
#include "SquadCallScene.h"
#include "TestSupport/ThrownMessage.h"

#include <memory>

namespace
{
template <class T>
T* Iterator(int owner)
{
    auto* iterator = new T;
    iterator->SetOwner(owner);
    return iterator;
}

cSTIIsInRange* InRange(int minRange, int maxRange)
{
    auto* iterator = Iterator<cSTIIsInRange>(0);
    if (minRange >= 0)
        iterator->SetMinRange(new cESFIntConst(minRange));
    if (maxRange >= 0)
        iterator->SetMaxRange(new cESFIntConst(maxRange));
    return iterator;
}

class SquadTableCallTest : public SquadCallTest
{
protected:
    SquadTableCallTest() { scene.host.squadTable.Fill(); }

    cSquadTableManager& Table() { return scene.host.squadTable; }
    std::vector<std::string> Selected()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Table().GetCount(); ++i)
            if (Table().GetAt(i).GetSelected())
                names.push_back(Str(Table().GetAt(i).GetSquad()->GetName()));
        return names;
    }
    void Widen(cESContext& context, std::initializer_list<cSquadTableIterator*> iterators)
    {
        cSquadTableWiden widen;
        for (cSquadTableIterator* iterator : iterators)
            widen.InsertWiden(iterator, -1);
        widen.Execute(&context);
    }
    void Tighten(cESContext& context, std::initializer_list<cSquadTableIterator*> iterators)
    {
        cSquadTableTighten tighten;
        for (cSquadTableIterator* iterator : iterators)
            tighten.InsertTighten(iterator, -1);
        tighten.Execute(&context);
    }
    std::string Best(cESContext& context, cSquadTableSelector* selector)
    {
        cSquadTableSelectBestBy best;
        best.SetBestBy(selector);
        const cCommandTarget target = best.GetCommandTarget(&context);
        return target.GetEntity() ? Str(target.GetEntity()->GetName()) : "EMPTY";
    }
};
} // namespace

TEST_F(SquadTableCallTest, WideningSelectsTighteningDeselectsBySide)
{
    cESContext context = SquadContext(alpha);
    scene.Sees(alpha, bravo);
    scene.Sees(alpha, charlie);
    scene.Sees(alpha, delta);
    cSquadTableClear().Execute(&context);
    Widen(context, {Iterator<cSTILOS>(2)});
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Charlie", "Delta"})) << "other sides only, never the squad itself";
    Widen(context, {InRange(0, 10)});
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Alpha", "Charlie", "Delta"})) << "widening never deselects";
    Tighten(context, {InRange(1, 100)});
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Delta"})) << "tightening never selects";
    EXPECT_EQ(cSquadTableGetNoOfSelected().GetInt(&context), 1);
    EXPECT_EQ(cSquadTableSelectFirst().GetCommandTarget(&context).GetEntity(), &delta);

    // Another squad sees the same selection until it is cleared.
    cESContext other = SquadContext(charlie);
    EXPECT_EQ(cSquadTableGetNoOfSelected().GetInt(&other), 1);
    // Without a running squad nothing is counted, changed or chosen.
    cESContext world = WorldContext();
    EXPECT_EQ(cSquadTableGetNoOfSelected().GetInt(&world), 0);
    EXPECT_EQ(cSquadTableSelectFirst().GetCommandTarget(&world).GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(Best(world, new cSSEDistance), "EMPTY");
    cSquadTableClear().Execute(&world);
    Widen(world, {InRange(-1, -1)});
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Delta"}));
    cSquadTableClear().Execute(&other);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(cSquadTableSelectFirst().GetCommandTarget(&context).GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(Best(context, new cSSEDistance), "EMPTY");
}

TEST_F(SquadTableCallTest, RangeBoundsAreInclusiveAndOptional)
{
    cSquad& echo = scene.Add("Echo", 1, {1000, 0, 0}, 1);
    const float base = echo.GetPos().x;
    for (float offset : {9.0f, 10.0f, 50.0f, 51.0f})
        scene.Add(std::to_string(int(offset)).c_str(), 2, {base + offset, 0, 0}, 1);
    Table().Clear();
    Table().Fill();
    cESContext context = SquadContext(echo);
    const auto passing = [&](cSTIIsInRange* iterator) {
        const std::unique_ptr<cSTIIsInRange> owned(iterator);
        std::vector<std::string> names;
        for (int i = 4; i < Table().GetCount(); ++i)
            if (iterator->Test(Table().GetAt(i), &context))
                names.push_back(Str(Table().GetAt(i).GetSquad()->GetName()));
        return names;
    };
    EXPECT_EQ(passing(InRange(10, 50)), (std::vector<std::string>{"10", "50"}));
    EXPECT_EQ(passing(InRange(-1, -1)), (std::vector<std::string>{"Echo", "9", "10", "50", "51"}));
    EXPECT_EQ(passing(InRange(10, -1)), (std::vector<std::string>{"10", "50", "51"}));
}

TEST_F(SquadTableCallTest, BestByTakesTheHighestScoreThenTheNearest)
{
    cESContext context = SquadContext(alpha);
    cSquadTableClear().Execute(&context);
    Widen(context, {Iterator<cSTIIsInRange>(0)});
    EXPECT_EQ(Best(context, new cSSEDistance), "Charlie") << "the farthest";
    EXPECT_EQ(Best(context, new cSSEAllDamageToMe), "Alpha") << "nobody did damage: the nearest";
    auto& damage = *static_cast<cSquadDamageTable*>(alpha.GetDamageTable());
    damage.AddDamage(&bravo, 30, 0, 0);
    damage.AddDamage(&delta, 30, 0, 0);
    EXPECT_EQ(Best(context, new cSSEAllDamageToMe), "Delta") << "equal damage: the nearer";
    damage.AddDamage(&bravo, 1, 0, 0);
    EXPECT_EQ(Best(context, new cSSEAllDamageToMe), "Bravo");

    // Truncated distances tie: the nearer by the real distance, then the earlier row.
    scene.Add("Near", 2, alpha.GetPos() + tVec3<float>{600.2f, 0, 0}, 1);
    cSquad& nearer = scene.Add("Nearer", 2, alpha.GetPos() + tVec3<float>{0, 600.1f, 0}, 1);
    scene.Add("Same", 2, alpha.GetPos() + tVec3<float>{0, -600.1f, 0}, 1);
    Table().Clear();
    Table().Fill();
    Widen(context, {Iterator<cSTIIsInRange>(0)});
    EXPECT_EQ(Best(context, new cSSEDistance), Str(nearer.GetName()));
    EXPECT_EQ(Best(context, nullptr), "EMPTY") << "no BestBy";
}

TEST_F(SquadTableCallTest, RecentAttackersCountWithinTheAttackPeriod)
{
    scene.host.SetParameters({{"squad_attackperiod", "2"}});
    cESContext context = SquadContext(alpha);
    auto& damage = *static_cast<cSquadDamageTable*>(alpha.GetDamageTable());
    damage.AddDamage(&charlie, 10, DamageTypeEnum::eBlast, 500); // kept as 5000, the same scale as Now
    const auto attackers = [&](int type, int worldTime) {
        scene.host.worldGameTime = worldTime;
        cSquadTableClear().Execute(&context);
        auto* iterator = Iterator<cSTIAttackMy>(0);
        iterator->SetDamageType(type);
        Widen(context, {iterator});
        return Selected();
    };
    EXPECT_EQ(attackers(DamageTypeEnum::eAll, 100), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}))
        << "at the start every squad counts for ALL";
    EXPECT_EQ(attackers(DamageTypeEnum::eBlast, 100), (std::vector<std::string>{"Charlie"}));
    EXPECT_EQ(attackers(DamageTypeEnum::eBullet, 100), (std::vector<std::string>{}));
    EXPECT_EQ(attackers(DamageTypeEnum::eAll, 699), (std::vector<std::string>{"Charlie"}));
    EXPECT_EQ(attackers(DamageTypeEnum::eAll, 700), (std::vector<std::string>{})) << "period over";
    EXPECT_TRUE(scene.TakeErrors().empty());
    // Times far beyond the int range do not wrap.
    damage.AddDamage(&charlie, 10, DamageTypeEnum::eBlast, 2'147'000'000);
    scene.host.SetParameters({{"squad_attackperiod", "1000000"}});
    EXPECT_EQ(attackers(DamageTypeEnum::eBlast, 214'700'000), (std::vector<std::string>{"Charlie"}));

    scene.host.SetParameters({{"squad_otherperiod", "2"}});
    const std::string raised = ThrownMessage([&] { attackers(DamageTypeEnum::eAll, 0); });
    EXPECT_NE(raised.find("Global parameter squad_attackperiod not found"), std::string::npos)
        << "a missing period is the parameters' error, for the script's run to pass on: " << raised;
    EXPECT_TRUE(scene.TakeErrors().empty()) << "no line of its own";
}

TEST_F(SquadTableCallTest, LookingAndHearing)
{
    cESContext context = SquadContext(alpha);
    // Facings as the movers count them, from +x; every squad lies east of Alpha.
    const struct
    {
        const char* what;
        float facing;
        int angle;
        std::vector<std::string> looked;
    } looks[] = {
        {"both lie ahead along x", MoverHeadingOf(1, 0), 20, {"Charlie", "Delta"}},
        {"behind", MoverHeadingOf(-1, 0), 20, {}},
        {"to the side", MoverHeadingOf(0, 1), 20, {}},
        {"the edge of the view is outside it", MoverHeadingOf(-1, 0), 180, {}},
        {"just inside it", MoverHeadingOf(-1, 0), 181, {"Charlie", "Delta"}},
    };
    for (const auto& look : looks)
    {
        for (int i = 0; i < alpha.GetMemberCount(); ++i)
            alpha.GetMember(i)->SetDirection(look.facing);
        auto* iterator = Iterator<cSTILook>(2);
        iterator->SetSeekAngle(look.angle);
        cSquadTableClear().Execute(&context);
        Widen(context, {iterator});
        EXPECT_EQ(Selected(), look.looked) << look.what;
    }

    scene.host.sounds.AddEvent(new cSoundEvent(alpha.GetPos(), 50, cSoundEvent::eFire, &charlie));
    scene.host.sounds.AddEvent(new cSoundEvent(alpha.GetPos(), 50, cSoundEvent::eMovement, &delta));
    const auto hearing = [&](int type) {
        cSquadTableClear().Execute(&context);
        auto* hear = Iterator<cSTIHear>(0);
        hear->SetSoundType(type);
        Widen(context, {hear});
        return Selected();
    };
    EXPECT_EQ(hearing(cSoundEvent::eAll), (std::vector<std::string>{"Charlie", "Delta"}));
    EXPECT_EQ(hearing(cSoundEvent::eFire), (std::vector<std::string>{"Charlie"}));
    static_cast<cEventRegistry*>(alpha.GetEventRegistry())->Add(cEventRegistry::ValueOf(&charlie),
                                                                 eRegistrySoundEventFire, 10);
    EXPECT_EQ(hearing(cSoundEvent::eFire), (std::vector<std::string>{})) << "already registered";
    EXPECT_EQ(hearing(cSoundEvent::eAll), (std::vector<std::string>{"Delta"}));
    EXPECT_EQ(hearing(cSoundEvent::eMovement), (std::vector<std::string>{"Delta"})) << "steps are never registered";
}

TEST_F(SquadTableCallTest, IteratorListsAndPrintedForms)
{
    cSquadTableTighten tighten;
    auto* first = Iterator<cSTIVisible>(1);
    auto* second = Iterator<cSTILOS>(2);
    auto* third = Iterator<cSTILook>(0);
    EXPECT_TRUE(first->GetWidening());
    tighten.GetClass()->FindProperty("Tightens")->InsertArrayItem(&tighten, first, 0); // as a file read does
    tighten.InsertTighten(second, 0);
    tighten.InsertTighten(third, 0);
    EXPECT_FALSE(first->GetWidening()) << "moved into a Tighten: it deselects";
    ASSERT_EQ(tighten.GetTightenCount(), 3);
    EXPECT_EQ(tighten.GetTighten(0), first) << "always appended";
    tighten.RemoveTighten(0);
    EXPECT_EQ(tighten.GetTighten(0), third) << "the last takes the gap";
    EXPECT_EQ(tighten.GetTighten(1), second);

    cSquadTableWiden widen;
    widen.InsertWiden(Iterator<cSTIVisible>(1), -1);
    widen.InsertWiden(InRange(10, -1), 0);
    auto* heard = Iterator<cSTIHear>(2);
    widen.InsertWiden(heard, 1);
    EXPECT_TRUE(heard->GetWidening());

    cSquadTableSelectBestBy best;
    cSquadTableLogSelected log;
    log.SetBestBy(new cSSEAllDamageToMe);
    const struct
    {
        const cESDebug* node;
        const char* printed;
    } cases[] = {
        {&widen, "Squad.Table.Widen(Squad.Iterator.HasIsInRange(MinRange:10, MaxRange:?)Squad.Iterator.Hear(2 - "
                 "\"Enemy\")Squad.Iterator.HasVisible(1 - \"Own\"))"},
        {&tighten, "Squad.Table.Tighten(Squad.Iterator.Look(0 - \"Both\")Squad.Iterator.HasLOS(2 - \"Enemy\"))"},
        {&best, "Squad.Table.SelectBestBy(???)"},
        {&log, "Squad.Table.LogSelected(Squad.Selector.AllDamageToMe())"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedForm(*c.node), c.printed);
    EXPECT_EQ(cSTIAttackMy().GetOwner(), 2);
    EXPECT_EQ(cSTIIsInRange().GetOwner(), 1);
    EXPECT_EQ(cSTIHear().GetOwner(), 0);
}
