// Entity sections «NAME / PROTOTYPENAME»: written for entities made from a
// prototype, read back as prototype copies or into the world's entities,
// and a blank entity when the prototype or entity is missing.
#include "Common/Reflection/EntitySerializer.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/HashMap.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// An entity as the serializer sees it: a name, a value and the prototype it came from.
class cSerializerTestEntity : public cNamedObject
{
    DECLARE_CLASS(cSerializerTestEntity, cNamedObject);

public:
    // The constructor and destructor keep s_Alive equal to the number of live entities, so a test
    // sees a leak or an extra object as a difference in the count. The copy constructor is deleted
    // because a copy made through it would not be counted.
    cSerializerTestEntity() { ++s_Alive; }
    cSerializerTestEntity(const cSerializerTestEntity&) = delete;
    ~cSerializerTestEntity() override { --s_Alive; }

    int GetHealth() const { return m_Health; }
    void SetHealth(int health) { m_Health = health; }
    static void DeclareClass(cClass1& c)
    {
        c.AddProperty("Health", &cSerializerTestEntity::GetHealth, &cSerializerTestEntity::SetHealth);
    }
    void CopyTo(const uint32_t* flags, cObject* target) const override
    {
        cNamedObject::CopyTo(flags, target);
        // A copy of an entity that has no prototype points to that entity. A copy of a copy takes
        // over the prototype, so the chain stays one step deep. The cast is unchecked: the target
        // must be of this class.
        static_cast<cSerializerTestEntity*>(target)->prototype = prototype ? prototype : this;
    }

    const cSerializerTestEntity* prototype = nullptr;
    static inline int s_Alive = 0;

private:
    int m_Health = 100;
};

IMPLEMENT_CLASS(cSerializerTestEntity);

namespace
{
class cTestServices : public cEntityServices
{
public:
    bool GetPrototypeName(const cObject* object, CString& name) const override
    {
        // A null object, another class or an entity without a prototype gives false and leaves the
        // name untouched. The serializer then writes the "name : class" form.
        const auto* entity = ObjectCast<cSerializerTestEntity>(object);
        if (!entity || !entity->prototype)
            return false;
        name = entity->prototype->GetName();
        return true;
    }
    cNamedObject* FindPrototype(const CString& name) const override { return prototypes.Find(name); }
    cNamedObject* FindEntity(const CString& name) const override { return world.Find(name); }
    cNamedObject* MakeBlankEntity() const override { return new cSerializerTestEntity; }

    // Both maps hold plain addresses of objects that live in the fixture or on a test's stack.
    tHashMap<cNamedObject*, CString> prototypes;
    tHashMap<cNamedObject*, CString> world;
};

class cLogRecorder : public cObject
{
public:
    void OnMessage(cObject* argument)
    {
        // The cast is unchecked, so this handler may be registered only for events that carry a
        // cLogEventArg. The kind goes in front of the text, as in "8 Tank7 not found...", and one
        // comparison covers both.
        const auto* line = static_cast<cLogEventArg*>(argument);
        lines.push_back(std::to_string(line->kind) + " " + Str(line->text));
    }
    std::vector<std::string> lines;
};

class EntitySerializerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Prototype.SetName("P1");
        m_Prototype.SetHealth(80);
        m_Services.prototypes.Add("P1", &m_Prototype);
        cEntitySerializer::SetEntityServices(&m_Services);
        MessageLog.AddEvent(MakeEvent(kMessagePosted, &m_Log, &cLogRecorder::OnMessage));
        MessageLog.Purge();
        // Each box is answered with 1 at once, so no test waits for a user.
        m_PreviousBoxes = SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    }
    void TearDown() override
    {
        // The log and the serializer hold addresses of fixture members. They are taken back here,
        // before those members are destroyed.
        MessageLog.RemoveEvent(kMessagePosted, &m_Log);
        MessageLog.Purge();
        cEntitySerializer::SetEntityServices(nullptr);
        SetMessageBoxHandler(m_PreviousBoxes);
    }

    // The entity written under its name with a serializer of the flag, read back with one of the flag.
    static std::unique_ptr<cInfAnalyzer> Write(cSerializerTestEntity& entity)
    {
        auto document = std::make_unique<cInfAnalyzer>();
        cEntitySerializer serializer(false);
        // The context points to this local serializer and is good for this call only. The document
        // outlives both and goes to the caller.
        cSerializeContext context{&serializer, document->GetRoot(), true};
        WriteObjectSection(&context, &entity, entity.GetName());
        return document;
    }
    // With matchExisting false the result is a new object that the caller must free. With true it
    // is the world's own entity, which the caller must not delete.
    static cObject* Read(cIASection* section, bool matchExisting)
    {
        cEntitySerializer serializer(matchExisting);
        cSerializeContext context{&serializer, section, false};
        return serializer.ReadSection(&context, nullptr);
    }

    cSerializerTestEntity m_Prototype;
    cTestServices m_Services;
    cLogRecorder m_Log;
    tMessageBoxHandler m_PreviousBoxes;
};
} // namespace

TEST_F(EntitySerializerTest, EntityIsWrittenUnderItsNameAndPrototype)
{
    std::unique_ptr<cObject> entity(m_Prototype.Clone(nullptr));
    auto* e1 = static_cast<cSerializerTestEntity*>(entity.get());
    e1->SetName("E1");
    e1->SetHealth(42);
    const auto document = Write(*e1);
    ASSERT_EQ(document->GetRoot()->GetSectionCount(), 1);
    EXPECT_EQ(Str(document->GetRoot()->GetSectionAt(0)->GetName()), "E1 / P1");

    // P1 itself has no prototype, so its class name follows a colon. The document is a temporary,
    // and Str takes the name before it is freed.
    EXPECT_EQ(Str(Write(m_Prototype)->GetRoot()->GetSectionAt(0)->GetName()), "P1 : cSerializerTestEntity")
        << "an entity without a prototype keeps the object form";
    EXPECT_EQ(Str(cEntitySerializer(false).GetKeyChars()), ":*+/");
}

TEST_F(EntitySerializerTest, ReadsACopyOfThePrototypeOrTheExistingEntity)
{
    std::unique_ptr<cObject> source(m_Prototype.Clone(nullptr));
    auto* e1 = static_cast<cSerializerTestEntity*>(source.get());
    e1->SetName("E1");
    // 42 differs from the prototype's 80 and the default 100, so the value found later tells
    // whether the section was read.
    e1->SetHealth(42);
    const auto document = Write(*e1);
    cIASection* section = document->GetRoot()->GetSectionAt(0);

    // The copy starts from P1 with 80, and the section then sets 42. The prototype must still hold
    // 80 afterwards.
    std::unique_ptr<cObject> copy(Read(section, false));
    auto* made = ObjectCast<cSerializerTestEntity>(copy.get());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, &m_Prototype);
    EXPECT_EQ(Str(made->GetName()), "E1");
    EXPECT_EQ(made->GetHealth(), 42);
    EXPECT_EQ(made->prototype, &m_Prototype);
    EXPECT_EQ(m_Prototype.GetHealth(), 80);

    // This entity starts at 100 and must be in the world map before the read, which looks it up by
    // the name "E1".
    cSerializerTestEntity existing;
    existing.SetName("E1");
    m_Services.world.Add("E1", &existing);
    EXPECT_EQ(Read(section, true), &existing) << "the world's entity keeps its identity";
    EXPECT_EQ(existing.GetHealth(), 42);
    EXPECT_TRUE(m_Log.lines.empty());
}

TEST_F(EntitySerializerTest, AMissingPrototypeGivesABlankEntityAndAMissingEntityNothingEachWithItsLine)
{
    cInfAnalyzer document;
    cIASection* section = document.GetRoot()->AddSection("Tank7 / NoSuchTank");
    // If the section were read, the blank entity would show 5 instead of its default 100.
    section->AddItem("Health")->AddNumber(5);
    const int aliveBefore = cSerializerTestEntity::s_Alive;

    std::unique_ptr<cObject> blank(Read(section, false));
    auto* entity = ObjectCast<cSerializerTestEntity>(blank.get());
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(Str(entity->GetName()), "Tank7");
    EXPECT_EQ(entity->GetHealth(), 100) << "the blank entity does not read the section";
    EXPECT_EQ(cSerializerTestEntity::s_Alive, aliveBefore + 1) << "the re-initialised original is freed";

    // Counted again because the blank entity from the first read is still alive.
    const int aliveBeforeMissing = cSerializerTestEntity::s_Alive;
    EXPECT_EQ(Read(section, true), nullptr) << "no stand-in for an entity the world lacks: nobody would hold it";
    EXPECT_EQ(cSerializerTestEntity::s_Alive, aliveBeforeMissing);
    // The first line names the missing prototype and the entity that refers to it. The second read
    // looks for the entity itself, so Tank7 stands in both places.
    EXPECT_EQ(m_Log.lines,
              (std::vector<std::string>{
                  "8 NoSuchTank not found. Referring Entity: Tank7. Blank entity will be created. Memory leaks may arise.",
                  "8 Tank7 not found. Referring Entity: Tank7. Its saved state is not read; no entity is created for it."}));
}

TEST_F(EntitySerializerTest, AnEntitySectionInsideAnotherEntitysSectionReadsNothing)
{
    cSerializerTestEntity existing, holder;
    existing.SetName("E1");
    existing.SetHealth(7);
    holder.SetName("Holder");
    m_Services.world.Add("E1", &existing);
    m_Services.world.Add("Holder", &holder);
    cInfAnalyzer document;
    cIASection* outer = document.GetRoot()->AddSection("Holder / P1");
    // Each inner section would leave a trace if it were read: the first a further live entity, the
    // second a blank one and a log line, the third a health of 5 in E1.
    for (const char* inner : {"Made / P1", "Blank / NoSuchTank", "E1 / P1"})
        outer->AddSection(inner)->AddItem("Health")->AddNumber(5);
    // Taken after both local entities are made, so only objects made by the reads change the
    // count.
    const int aliveBefore = cSerializerTestEntity::s_Alive;

    std::unique_ptr<cObject> copy(Read(outer, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(cSerializerTestEntity::s_Alive, aliveBefore + 1) << "the level's copy alone: nothing would hold the others";
    // This read returns the holder from the world and makes nothing, so the count stays at the one
    // copy from the read before.
    EXPECT_EQ(Read(outer, true), &holder);
    EXPECT_EQ(cSerializerTestEntity::s_Alive, aliveBefore + 1);
    EXPECT_EQ(existing.GetHealth(), 7) << "the world's entity is not read from inside another one";
    EXPECT_TRUE(m_Log.lines.empty());
}

TEST_F(EntitySerializerTest, TheFirstKeyCharacterPicksTheReader)
{
    cInfAnalyzer document;
    // The colon comes before the slash and decides, although P1 exists and the entity reader could
    // have made a copy. The result is null, without a log line.
    cIASection* section = document.GetRoot()->AddSection("Odd:Name / P1");
    EXPECT_EQ(Read(section, false), nullptr) << "the colon hands it to the object reader";
    EXPECT_TRUE(m_Log.lines.empty());
}
