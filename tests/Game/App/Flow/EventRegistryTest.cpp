/*
 * Checks how a registry of value, type and lifetime entries is searched, refreshed, aged, filled
 * from entities and serialized. Entries copies a registry into plain values, so a whole registry
 * is compared at once, order included. Ageing is tested in two ways: by calling Age directly, and
 * by moving the global game-logic timer server on between StartAging and StopAging. The entity
 * test needs a test world, because identifiers are turned back into entities through it.
 */
#include "Game/App/Flow/EventRegistry.h"

#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/TimerServer.h"
#include "Game/App/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct cEntryValues
{
    int value;
    int type;
    int lifeTime;
    bool operator==(const cEntryValues&) const = default;
};

std::ostream& operator<<(std::ostream& out, const cEntryValues& entry)
{
    return out << "{" << entry.value << ", " << entry.type << ", " << entry.lifeTime << "}";
}

// Types come out as their numbers, so the expected lists show 8 for eRegistryAttacker and 11 for
// eRegistryHelpCalled.
std::vector<cEntryValues> Entries(const cEventRegistry& registry)
{
    std::vector<cEntryValues> entries;
    for (int i = 0; i < registry.GetCount(); ++i)
    {
        const cEventRegistry::cEntry* entry = registry.GetAt(i);
        entries.push_back({entry->GetValue(), entry->GetType(), entry->GetLifeTime()});
    }
    return entries;
}
} // namespace

TEST(EventRegistryTest, FindAndRefreshTakeTheFirstMatchingEntry)
{
    cEventRegistry registry;
    EXPECT_FALSE(registry.HasType(eRegistryAttacker)) << "an empty registry has nothing";
    // This entry shares its value with the next two but differs in type and stands first, so a
    // search with the type flag must pass over it and one without must stop at it.
    registry.Add(7, eRegistryHelpCalled, 10);
    registry.Add(7, eRegistryAttacker, 30);
    registry.Add(7, eRegistryAttacker, 30);

    EXPECT_EQ(registry.Find(false, 7, eRegistryAttacker), registry.GetAt(0)) << "without the type flag any type";
    EXPECT_EQ(registry.Find(true, 7, eRegistryAttacker), registry.GetAt(1));
    EXPECT_EQ(registry.Find(true, 8, eRegistryAttacker), nullptr);
    EXPECT_TRUE(registry.Contains(7, eRegistryHelpCalled));
    EXPECT_TRUE(registry.HasValue(7));
    EXPECT_FALSE(registry.HasValue(8));

    EXPECT_TRUE(registry.Refresh(7, eRegistryAttacker, 50));
    // No entry has this type, so the refresh returns false and adds nothing; the list below still
    // has three entries.
    EXPECT_FALSE(registry.Refresh(7, eRegistryWait, 50));
    EXPECT_EQ(Entries(registry), (std::vector<cEntryValues>{{7, 11, 10}, {7, 8, 50}, {7, 8, 30}}))
        << "adding twice keeps both; a refresh changes only the first found";
}

TEST(EventRegistryTest, AgeingCountsDownAndMovesTheLastEntryIntoAGap)
{
    cEventRegistry registry;
    registry.Add(1, eRegistryAttacker, 1);   // A, expires now
    registry.Add(2, eRegistryAttacker, 2);   // B
    registry.Add(3, eRegistryAttacker, 5);   // C
    registry.Add(4, eRegistryAttacker, 0);   // D, at 0 already
    // One pass: A falls from 1 to 0 and goes, and D moves into slot 0. The same slot is looked at
    // again, so D goes as well and C moves in and falls from 5 to 4. B in slot 1 falls from 2 to
    // 1. Stepping on after a removal would skip the entry just moved in.
    registry.Age(cEventRegistry::kAgingSlot);
    EXPECT_EQ(Entries(registry), (std::vector<cEntryValues>{{3, 8, 4}, {2, 8, 1}}))
        << "A's place is taken by D, which goes too, then by C";
    registry.Age(cEventRegistry::kAgingSlot);
    EXPECT_EQ(Entries(registry), (std::vector<cEntryValues>{{3, 8, 3}}));
}

TEST(EventRegistryTest, AgeingRunsTenTimesASecondOfGameLogicTimeUntilStopped)
{
    cEventRegistry registry;
    registry.Add(1, eRegistryWait, 100);
    registry.StartAging();
    // The server is shared by the whole program, so time goes on from where it stands instead of
    // starting at 0.
    int32_t source = GameLogicTimerServer.GetSourceTime();
    auto advance = [&](int ms) {
        for (int done = 0; done < ms; done += 100)
        {
            GameLogicTimerServer.SetSourceTime(source += 100);
            GameLogicTimerServer.Update();
        }
    };
    advance(100);
    // Read after a first step, so the result does not depend on whether an ageing already fell
    // into that step. The next 1000 ms then hold exactly ten.
    const int started = registry.GetAt(0)->GetLifeTime();
    advance(1000);
    EXPECT_EQ(registry.GetAt(0)->GetLifeTime(), started - 10);
    registry.StopAging();
    advance(1000);
    EXPECT_EQ(registry.GetAt(0)->GetLifeTime(), started - 10);
}

TEST(EventRegistryTest, AnEntityIsRegisteredByIdentifierAndFoundWhileTheWorldHasIt)
{
    cTestEntities entities;
    cTestWorld world;
    // The first unit gets identifier 0 and the second 1, which the last check uses as a plain
    // number.
    cTestUnit::s_NextId = 0;
    cTestUnit first;
    cTestUnit second;
    world.Place(first);
    world.Place(second);

    EXPECT_EQ(cEventRegistry::ValueOf(&first), 0) << "identifier 0 is a real entity";
    EXPECT_EQ(cEventRegistry::ValueOf(nullptr), kNoEntityId);
    EXPECT_EQ(cEventRegistry::EntityOf(cEventRegistry::ValueOf(&first)), &first);
    EXPECT_EQ(cEventRegistry::EntityOf(cEventRegistry::ValueOf(&second)), &second);
    EXPECT_EQ(cEventRegistry::EntityOf(kNoEntityId), nullptr);
    // The unit itself still exists here; only its place in the world is gone, and that alone
    // decides the lookup.
    world.TakeOut(second);
    EXPECT_EQ(cEventRegistry::EntityOf(1), nullptr) << "an entity that is gone is not found";
}

TEST(EventRegistryTest, EntriesAreWrittenAndReadAsAnObjectArray)
{
    cEventRegistry registry;
    registry.Add(-1, eRegistryHiding, 3);
    registry.Add(42, eRegistrySoundEventFire, 12);
    cInfAnalyzer file;
    cObjectSerializer serializer;
    cSerializeContext writing{&serializer, file.GetRoot(), true};
    WriteObjectSection(&writing, &registry, "Registry");

    // Section 0 is the one just written under the root; the last field turns the context from
    // writing to reading.
    cSerializeContext reading{&serializer, file.GetRoot()->GetSectionAt(0), false};
    std::unique_ptr<cObject> read(serializer.ReadSection(&reading, nullptr));
    const auto* back = ObjectCast<cEventRegistry>(read.get());
    ASSERT_NE(back, nullptr) << file.WriteText().GetString();
    EXPECT_EQ(Entries(*back), Entries(registry));
    // The nested class is registered under its qualified name.
    EXPECT_EQ(Str(cClass::FindClass("cEventRegistry::cEntry")->GetName()), "cEventRegistry::cEntry");
}
