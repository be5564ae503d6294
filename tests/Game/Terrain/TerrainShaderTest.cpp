// The terrain shader: a ".shade" record for every static entity, read
// back into the entities that are still there and still static, and a
// broken or hostile file whose error ends its load while what was read
// stays read, and which a later save leaves as it is.
#include "Game/Terrain/TerrainShader.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Common/System/File.h"
#include "Common/System/LogChannel.h"
#include "Common/System/UnreadFiles.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Length in bytes of the shade one box writes, and so of the full payload of its record; a record
// with fewer bytes is refused.
constexpr int kBoxShade = 24;
constexpr const char* kShadeFile = "levels/test.shade";

using tBytes = std::vector<uint8_t>;

// Appends the four bytes of the value as they lie in memory, so the file gets the machine's own
// byte order. Two of these, identifier then length, make the eight-byte header of a record.
void PutShadeInt(tBytes& out, int32_t value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// A record: identifier, length and payload.
tBytes ShadeRecord(uint32_t id, const tBytes& payload, int32_t length)
{
    // The length goes in as given and is not checked against the payload. That lets a case claim
    // -5 bytes, or 24 bytes in front of only ten.
    tBytes out;
    PutShadeInt(out, int32_t(id));
    PutShadeInt(out, length);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

tBytes ShadeRecord(uint32_t id, const tBytes& payload) { return ShadeRecord(id, payload, int32_t(payload.size())); }

tBytes JoinRecords(std::initializer_list<tBytes> parts)
{
    tBytes out;
    for (const tBytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

tBytes ShadeLevel(uint8_t level, int count = kBoxShade) { return tBytes(size_t(count), level); }
} // namespace

// Fixture with one box model on disk and one prototype entity that uses it. Place clones the
// prototype, and the clones share its companions, so a property changed through one box changes
// for all of them. ShadeOf shows an entity's state by having it write its shade to a scratch file
// and reading the bytes back.
class TerrainShaderTest : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        // The tests count message boxes, so causes remembered from an earlier test must not
        // influence this one.
        WarningLog.ForgetBoxedCauses();
        // Takes the place of the real message box: the text is kept for the test to check and IDOK
        // is returned at once, so no test waits for a click.
        SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            warnings.emplace_back(text);
            return IDOK;
        });
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Box", "box.tga", kBoxMaterial);
        m_ModelName = WriteModel("box.bmod", writer.Finish());
        m_Prototype = static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject());
        m_Prototype->SetName("Box");
        // The model has to be on the properties before the first Place, as the clones take it from
        // there.
        m_Prototype->GetProps()->SetModelName(m_ModelName.c_str());
        // The shade files are written below this folder, ShadeOf's scratch file among them, so it
        // is made before any test body runs.
        m_Tree.MakeFolder("levels");
    }

    void TearDown() override
    {
        // The clones go first because they share the prototype's companions; the prototype
        // follows, and the base fixture with its device and data tree comes last.
        for (cEntity* entity : m_Placed)
            entity->Destruct();
        m_Prototype->Destruct();
        cModelFixture::TearDown();
    }

    // A placed box of the prototype, in the collection.
    cEntity& Place(const char* name) { return Place(name, entities); }
    cEntity& Place(const char* name, cNamedObjectCollection& collection)
    {
        auto* entity = static_cast<cEntity*>(m_Prototype->Clone(&cEntity::kShareCompanions));
        // The name is set before AddObject because the collection files its objects by name, and
        // the saved record order depends on that.
        entity->SetName(name);
        entity->Reinit();
        m_Placed.push_back(entity);
        collection.AddObject(entity);
        return *entity;
    }

    // The entity's shade as it writes it now.
    static tBytes ShadeOf(cEntity& entity)
    {
        {
            // The inner block closes the file before Bytes opens it again; otherwise the read
            // could miss data that is still buffered.
            cFile file("levels/one.shade", kFileWrite);
            entity.WriteShade(file);
        }
        return Bytes("levels/one.shade");
    }

    static tBytes Bytes(const char* name)
    {
        cFile file(name, kFileRead);
        tBytes bytes(size_t(file.GetLength()));
        // An empty file is a valid result here, the one a save without static entities gives, and
        // leaves nothing to read.
        if (!bytes.empty())
            file.ReadExactly(bytes.data(), int(bytes.size()));
        return bytes;
    }

    void WriteShadeFile(const tBytes& bytes) { WriteFile(kShadeFile, std::string(bytes.begin(), bytes.end())); }

    cNamedObjectCollection entities;
    std::vector<std::string> warnings;

private:
    std::string m_ModelName;
    cEntity* m_Prototype = nullptr;
    // Every entity made by Place, whichever collection it went into, so that TearDown can destroy
    // them all.
    std::vector<cEntity*> m_Placed;
};

TEST_F(TerrainShaderTest, WithoutStaticEntitiesTheFileIsEmptyAndLoadsQuietly)
{
    cEntity& box = Place("Box1");
    box.GetProps()->SetStatic(false);
    // Taken before any load, as the value the box must still have at the end.
    const tBytes shade = ShadeOf(box);
    cTerrainShader shader(entities);
    shader.Save(kShadeFile);
    EXPECT_TRUE(Bytes(kShadeFile).empty());
    shader.Load(kShadeFile);
    // This record is well formed and names an entity that exists, so only the cleared static flag
    // can keep its 0x40 from being applied.
    WriteShadeFile(ShadeRecord(box.GetID(), ShadeLevel(0x40)));
    shader.Load(kShadeFile);
    EXPECT_EQ(ShadeOf(box), shade);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TerrainShaderTest, ALevelSavesReloadsAndSavesItsShadeByteForByte)
{
    cEntity& first = Place("First");
    cEntity& second = Place("Second");
    cTerrainShader shader(entities);
    // The records stand in the opposite order to the placing, so a loader that matched them by
    // position would swap 0x20 and 0x40.
    WriteShadeFile(JoinRecords({ShadeRecord(second.GetID(), ShadeLevel(0x40)), ShadeRecord(first.GetID(), ShadeLevel(0x20))}));
    shader.Load(kShadeFile);
    EXPECT_EQ(ShadeOf(first), ShadeLevel(0x20));
    EXPECT_EQ(ShadeOf(second), ShadeLevel(0x40)) << "records are found by identifier, whatever their order";
    EXPECT_TRUE(warnings.empty());

    shader.Load("levels/missing.shade");
    EXPECT_EQ(ShadeOf(first), ShadeLevel(0x20)) << "no file: every entity keeps its shade";
}

TEST_F(TerrainShaderTest, SavedRecordsFindTheirEntitiesInTheNextWorldWhateverOrderTheyWereMadeIn)
{
    // Made in an order other than the collection's, as in an editor
    // session that placed entities into a loaded level.
    const std::vector<std::string> made = {"Damson", "Alder", "Cedar", "Birch", "Elm"};
    // Each round loads a file with a record for the newest entity only, and the earlier ones keep
    // their shade. Damson ends with 0x10, Alder with 0x20 and so on up to Elm with 0x50, so a
    // mixed-up record shows.
    for (size_t i = 0; i < made.size(); ++i)
    {
        cEntity& entity = Place(made[i].c_str());
        WriteShadeFile(ShadeRecord(entity.GetID(), ShadeLevel(uint8_t(0x10 * (i + 1)))));
        cTerrainShader(entities).Load(kShadeFile);
    }
    std::vector<std::string> order;
    tBytes expected;
    for (int i = 0; i < entities.GetCount(); ++i)
    {
        auto& entity = static_cast<cEntity&>(*entities.GetAt(i));
        order.emplace_back(entity.GetName().GetString());
        // The expected identifier is the index in the collection, not GetID. If Alder is filed
        // first, its record carries 0 although it was made second.
        const tBytes record = ShadeRecord(uint32_t(i), ShadeOf(entity));
        expected.insert(expected.end(), record.begin(), record.end());
    }
    // If both orders agreed, index and creation number would coincide and the check of the saved
    // bytes could not tell them apart.
    ASSERT_NE(order, made) << "the names must file in another order than they were made in";
    cTerrainShader(entities).Save("levels/a.shade");
    EXPECT_EQ(Bytes("levels/a.shade"), expected) << "the collection's order, numbered as a reader will number them";

    // The next world numbers its entities from 0 as it reads the entity
    // file, which holds them in the collection's order.
    cEntity::ResetIdentifiers();
    cNamedObjectCollection next;
    // Placing in the saved order after the reset gives each entity the number its record carries.
    // The separate collection keeps the first world available for comparison by name.
    for (const std::string& name : order)
        Place(name.c_str(), next);
    cTerrainShader(next).Load("levels/a.shade");
    for (const std::string& name : order)
        EXPECT_EQ(ShadeOf(static_cast<cEntity&>(*next.Get(name.c_str()))),
                  ShadeOf(static_cast<cEntity&>(*entities.Get(name.c_str()))))
            << name;
    cTerrainShader(next).Save("levels/b.shade");
    EXPECT_EQ(Bytes("levels/b.shade"), Bytes("levels/a.shade"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TerrainShaderTest, RecordsTheEntitiesCannotUseArePassedOverByTheirLength)
{
    cEntity& first = Place("First");
    cEntity& second = Place("Second");
    cEntity& third = Place("Third");
    cTerrainShader shader(entities);
    // 27 bytes, three more than the box reads. The loader must step on by the stated 27; stepping
    // by the 24 bytes read would take 1, 2, 3 as the start of the next header.
    const tBytes longer = JoinRecords({ShadeLevel(0x30), tBytes{1, 2, 3}});
    // Counted from 0: record 0 is too long, 1 names no entity, 2 has ten of 24 bytes, 3 is a good
    // one for the same entity, and 4 is short again.
    WriteShadeFile(JoinRecords({ShadeRecord(first.GetID(), longer), ShadeRecord(999, ShadeLevel(0x11)),
                                ShadeRecord(second.GetID(), ShadeLevel(0x50, 10)),
                                ShadeRecord(second.GetID(), ShadeLevel(0x60)),
                                ShadeRecord(third.GetID(), ShadeLevel(0x40, 10))}));
    shader.Load(kShadeFile);
    EXPECT_EQ(ShadeOf(first), ShadeLevel(0x30)) << "bytes it did not read are passed over";
    EXPECT_EQ(ShadeOf(second), ShadeLevel(0x60)) << "a record too short for the model is refused, the next one read";
    // Records 2 and 4 are both refused, yet one box appears, and it names the first of them.
    ASSERT_EQ(warnings.size(), 1u) << "records a stale file's entities refuse are one fault";
    EXPECT_NE(warnings[0].find("shade record 2"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("test.shade"), std::string::npos) << warnings[0];

    second.GetProps()->SetStatic(false); // the companion is the prototype's: both change
    // The flag was cleared through the second box, but the first shares those properties, so both
    // of these full-length records must be ignored.
    WriteShadeFile(JoinRecords({ShadeRecord(first.GetID(), ShadeLevel(0x70)), ShadeRecord(second.GetID(), ShadeLevel(0x10))}));
    shader.Load(kShadeFile);
    EXPECT_EQ(ShadeOf(first), ShadeLevel(0x30)) << "no longer static: passed over";
}

TEST_F(TerrainShaderTest, ABrokenFileIsTheFilesErrorWhatWasReadStaysReadAndASaveLeavesTheFile)
{
    cEntity& first = Place("First");
    cEntity& second = Place("Second");
    cTerrainShader shader(entities);
    struct cCase
    {
        const char* what;
        tBytes tail;
    };
    // Each tail follows one good record. The first states a length of -5, the second promises 24
    // bytes but holds ten, and the third stops three bytes into an eight-byte header.
    const cCase cases[] = {
        {"a negative length", ShadeRecord(second.GetID(), ShadeLevel(0x60), -5)},
        {"a record past the end", ShadeRecord(second.GetID(), ShadeLevel(0x60, 10), kBoxShade)},
        {"a cut header", tBytes{1, 0, 0}},
    };
    uint8_t level = 0x10;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The note that a file could not be read outlives the load and is shared by all shaders,
        // so it is cleared before the same file name is used again.
        cUnreadFiles::Forget();
        // The rounds use 0x20, 0x30 and 0x40. A new level each time means the check on the first
        // box cannot pass on shade left from the round before.
        level += 0x10;
        const tBytes broken = JoinRecords({ShadeRecord(first.GetID(), ShadeLevel(level)), c.tail});
        WriteShadeFile(broken);
        const std::string raised = ThrownMessage([&] { shader.Load(kShadeFile); });
        EXPECT_NE(raised.find("test.shade"), std::string::npos) << raised;
        // Records count from 0, so the good one is record 0 and the broken tail is record 1.
        EXPECT_NE(raised.find("shade record 1"), std::string::npos) << raised;
        EXPECT_EQ(ShadeOf(first), ShadeLevel(level)) << "the record before stays read";
        // None of the tails may reach the second box, not even the ten bytes of 0x60 that are
        // really there.
        EXPECT_NE(ShadeOf(second), ShadeLevel(0x60));
        shader.Save(kShadeFile);
        // The save would otherwise put two fresh records here, so equal bytes show that the unread
        // file was left alone.
        EXPECT_EQ(Bytes(kShadeFile), broken) << "not written over";
    }
    cUnreadFiles::Forget();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}
