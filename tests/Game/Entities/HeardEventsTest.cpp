// Heard events: who hears what (strictly inside the range, by type or all),
// their texts, the one-second clearing, the events of a squad that goes,
// and the two-part event that tells the squads inside either part.
#include "Game/AI/DualSoundEvent.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SoundEventQueue.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/Property.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/Squad.h"
#include "TestSupport/StdString.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Members are built in declaration order, so the timer server stands before the queue that takes
// it and goes away after it. Time moves only through Step, which lets a test place a post on an
// exact millisecond.
class HeardEvents : public testing::Test
{
protected:
    // A listener entity at the point.
    cEntity& Listener(const tVec3<float>& position)
    {
        m_Listener.SetPos(position);
        return m_Listener;
    }
    // Moves the one shared listener to the point and keeps the types in the order FindAudible
    // returned them, so a comparison checks the posting order as well as the set of events.
    std::vector<int> HeardTypes(const tVec3<float>& position, int type)
    {
        tArray<cSoundEvent*> heard;
        queue.FindAudible(heard, Listener(position), type);
        std::vector<int> types;
        for (cSoundEvent* event : heard)
            types.push_back(event->GetType());
        return types;
    }
    void Step(int32_t ms)
    {
        // Setting the source time alone runs nothing. The Update after it is what lets the queue's
        // clearing happen, since no test calls the queue for that.
        timers.SetSourceTime(timers.GetSourceTime() + ms);
        timers.Update();
    }

    cEntityTestHost host;
    cTimerServer timers{kGameLogicTimerKind};
    cSoundEventQueue queue{timers};
    cEntity m_Listener;
};
} // namespace

TEST_F(HeardEvents, AListenerHearsStrictlyInsideTheRangeAndByType)
{
    // The three events share one point and one range, so a case can differ only by the listener's
    // distance and the type it asks for.
    queue.Add({0, 0, 0}, 10.0f, cSoundEvent::eFire, nullptr);
    queue.Add({0, 0, 0}, 10.0f, cSoundEvent::eDamage, nullptr);
    queue.Add({0, 0, 0}, 10.0f, 7, nullptr);
    // Distance is measured in all three axes: 9.99 straight up is inside, and (6, 7.9, 0) is the
    // root of 36 + 62.41, about 9.92, also inside 10. At (10, 0, 0) the distance equals the range
    // and nothing is heard.
    const struct
    {
        tVec3<float> at;
        int asked;
        std::vector<int> heard;
    } cases[] = {
        {{10, 0, 0}, cSoundEvent::eAll, {}},                 // exactly at Range
        {{0, 0, 9.99f}, cSoundEvent::eAll, {0, 3, 7}},       // inside, every type, posting order
        {{6, 7.9f, 0}, cSoundEvent::eDamage, {3}},           // DAMAGE leaves FIRE out
        {{0, 0, 0}, cSoundEvent::eFire, {0}},
        {{0, 0, 0}, 7, {7}},                                 // a type beyond SHOUT only by its value
        {{0, 0, 0}, cSoundEvent::eShout, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z << " asked " << c.asked);
        EXPECT_EQ(HeardTypes(c.at, c.asked), c.heard);
    }
}

TEST_F(HeardEvents, TextsOfEventsAndTheirTypes)
{
    cEntity squad;
    squad.SetName("Squad1");
    EXPECT_EQ(Str(cSoundEvent({0, 0, 0}, 1, cSoundEvent::eFire, &squad).GetDisplayText()), "Fire(Squad1)");
    // The display words are not the enum's words: type 1 reads "Move" here and "MOVEMENT" below.
    // Type 5 is ALL, which serves for asking, so as an event's own type it reads "Unknown", just
    // like -1.
    const std::pair<int, const char*> plain[] = {{0, "Fire"},   {1, "Move"},    {2, "Impact"}, {3, "Damage"},
                                                 {4, "Shout"},  {5, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [type, text] : plain)
        EXPECT_EQ(Str(cSoundEvent({0, 0, 0}, 1, type, nullptr).GetDisplayText()), text) << type;
    EXPECT_EQ(Str(SoundEventTypeEnum().GetText()),
              "#0;0 - \"FIRE\"|#1;1 - \"MOVEMENT\"|#2;2 - \"IMPACT\"|#3;3 - \"DAMAGE\"|#4;4 - \"SHOUT\"|"
              "#5;5 - \"ALL\"|");

    // The class must be registered, so that it is found by name, and still refuse to make an
    // object. Reaching the line after CreateObject is therefore a failure.
    cClass* eventClass = cClass::FindClass("cSoundEvent");
    ASSERT_NE(eventClass, nullptr);
    try
    {
        delete eventClass->CreateObject();
        ADD_FAILURE() << "made by name";
    }
    catch (const cException& e)
    {
        EXPECT_EQ(Str(e.GetMessage()), "cSoundEvent cannot be created indirectly.");
    }
    std::vector<std::string> names;
    for (const CString& name : eventClass->GetPropertyNames())
        names.push_back(name.GetString());
    // The comparison pins the order of the properties as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"Position", "Range", "Type", "Entity"}));
}

TEST_F(HeardEvents, OneEventOfASourceUntilTheSecondsClearing)
{
    cEntity squad;
    // Acts as a shooter does: it asks Contains first and posts only when the source has no event
    // of that type waiting. The limit of one event rests on this check by the caller.
    const auto fire = [&] {
        if (!queue.Contains(&squad, cSoundEvent::eFire))
            queue.Add({0, 0, 0}, 10, cSoundEvent::eFire, &squad);
    };
    fire();
    Step(400);
    fire();
    EXPECT_EQ(queue.GetCount(), 1) << "a second shot within the second";
    // Contains needs both the source and the type to match: the same squad with another type is
    // not found, nor is the same type with no source.
    EXPECT_FALSE(queue.Contains(&squad, cSoundEvent::eDamage));
    EXPECT_FALSE(queue.Contains(nullptr, cSoundEvent::eFire));
    // 400 + 599 makes 999 ms, one short of the clearing. The single millisecond after it completes
    // 1000 and empties the queue.
    Step(599);
    fire();
    EXPECT_EQ(queue.GetCount(), 1) << "still before the step";
    Step(1);
    EXPECT_EQ(queue.GetCount(), 0) << "posted just before the step, gone right after it";
    fire();
    EXPECT_EQ(queue.GetCount(), 1) << "the next shot is heard again";
}

TEST_F(HeardEvents, TheEventsOfASourceThatGoesAreForgotten)
{
    // The source that goes has events of two types, one on each side of the other's, so Forget
    // must match by source whatever the type and must not stop at the first match.
    cEntity gone, stays;
    queue.Add({0, 0, 0}, 10, cSoundEvent::eFire, &gone);
    queue.Add({0, 0, 0}, 10, cSoundEvent::eFire, &stays);
    queue.Add({0, 0, 0}, 10, cSoundEvent::eDamage, &gone);
    queue.Forget(gone);
    ASSERT_EQ(queue.GetCount(), 1);
    EXPECT_EQ(queue.GetAt(0)->GetEntity(), &stays);
}

TEST_F(HeardEvents, DebugCirclesAreColouredByTypeAtHalfOpacity)
{
    struct cCircles : iDebugCircleSink
    {
        void DrawCircle(const tVec3<float>& centre, float radius, int axis, uint32_t colour) override
        {
            // Only the height of the centre is kept, which is enough here because the event stands
            // at (0, 0, 2).
            drawn.push_back({centre.z, radius, axis, colour});
        }
        struct cCircle
        {
            float z, radius;
            int axis;
            uint32_t colour;
            bool operator==(const cCircle&) const = default;
        };
        std::vector<cCircle> drawn;
    };
    // The top byte 0x80 is 128 of 255, the half opacity. Types 1 and 4 and the unlisted 9 share
    // white, so a type without a colour of its own falls back to it.
    const std::pair<int, uint32_t> colours[] = {
        {0, 0x80FF0000}, {2, 0x80FFFF00}, {3, 0x8000FF00}, {1, 0x80FFFFFF}, {4, 0x80FFFFFF}, {9, 0x80FFFFFF}};
    for (const auto& [type, colour] : colours)
    {
        cCircles circles;
        cSoundEvent({0, 0, 2}, 5, type, nullptr).DebugDraw(circles);
        // One circle is expected for each of the axes 0, 1 and 2, in that order, all with the
        // event's height and range.
        EXPECT_EQ(circles.drawn, (std::vector<cCircles::cCircle>{{3, 5, 0, colour}, {3, 5, 1, colour}, {3, 5, 2, colour}}))
            << type;
    }
}

namespace
{
// A placed squad of the world (with its machine), made from the prototype.
cSquad* PlacedSquad(cEntityTestHost& host, cSquad& prototype, const char* name, const tVec3<float>& position,
                    int side)
{
    // The host's list holds a plain pointer and frees nothing here, so the test that places a
    // squad must also destruct it. Name, position and side are set before Reinit.
    auto* squad = new cSquad;
    squad->OnCreated();
    squad->SetPrototype(&prototype);
    squad->OnLinked();
    squad->SetName(name);
    squad->SetPos(position);
    squad->SetOwner(side);
    squad->Reinit();
    host.squads.push_back(squad);
    return squad;
}

int IntVariable(const cSquad& squad, const char* name)
{
    cObject* value = squad.GetMachine()->GetVariable(name);
    auto* number = ObjectCast<cESFIntConst>(value);
    // A variable that is not an integer constant gives -1, which cannot be mistaken for the 0 or 1
    // the test expects.
    return number ? number->GetInt(nullptr) : -1;
}
} // namespace

TEST_F(HeardEvents, ATwoPartEventTellsTheSquadsInsideEitherPart)
{
    // Declared before the placed squads and released at the end of the scope, so the prototype
    // outlives the squads made from it.
    tEntityOf<cSquad> prototype(new cSquad);
    prototype->OnCreated();
    cSquad* source = PlacedSquad(host, *prototype, "Source", {0, 0, 0}, 1);
    cSquad* near = PlacedSquad(host, *prototype, "Near", {5, 0, 0}, 2);
    cSquad* far = PlacedSquad(host, *prototype, "Far", {100, 0, 0}, 2);
    cSquad* second = PlacedSquad(host, *prototype, "Second", {200, 5, 0}, 2);
    cSquad* edge = PlacedSquad(host, *prototype, "Edge", {10, 0, 0}, 2);
    // The parts reach 10 around x = 0 and 6 around x = 200. Near is 5 from the first centre,
    // Second is 5 from the other, Far is 100 from both, and Edge is exactly 10 away. The squads
    // are told during AddEvent itself, as no time passes before the checks.
    queue.AddEvent(new cDualSoundEvent({0, 0, 0}, 10, {200, 0, 0}, 6, cSoundEvent::eShout, source));

    EXPECT_EQ(IntVariable(*source, "SoundMySquad"), 1) << "its own squad";
    EXPECT_EQ(IntVariable(*near, "SoundMySquad"), 0);
    EXPECT_EQ(IntVariable(*near, "SoundOwner"), 1) << "the source's side";
    EXPECT_EQ(near->GetMachine()->GetVariable("SoundEventEntity"), source);
    EXPECT_EQ(near->GetMachine()->GetVariable("SoundEvent"), queue.GetAt(0));
    EXPECT_EQ(IntVariable(*second, "SoundOwner"), 1) << "inside the second part";
    // A squad out of reach has no such variable at all, so the test looks for null instead of
    // reading a number.
    EXPECT_EQ(far->GetMachine()->GetVariable("SoundOwner"), nullptr);
    EXPECT_EQ(edge->GetMachine()->GetVariable("SoundOwner"), nullptr) << "exactly at the radius is outside";

    for (iSquad* squad : host.squads)
    {
        auto* placed = static_cast<cSquad*>(&squad->GetOwnedEntity());
        // Members are deleted before their squad is destructed, and the host's list is emptied
        // afterwards so that it keeps no pointers to squads that are gone.
        placed->DeleteMembers();
        placed->Destruct();
    }
    host.squads.clear();
}
