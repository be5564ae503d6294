// The object file format: writing a tree of objects as .inf sections and
// reading it back, and what reading tolerates and refuses.
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Platform/Framework/MessageBox.h"
#include "TestClasses.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// A tree holding every property type: an owned part of another class, a
// null shared pointer, the array A, null, B, keyed values with and without
// deviations.
std::unique_ptr<cTestAllTypes> MakeTree()
{
    auto tree = std::make_unique<cTestAllTypes>();
    tree->SetName("Root");
    tree->SetText("Hello 42");
    tree->SetFlag(true);
    tree->SetCount(-12);
    // Fractions such as 2.25, 4.5 and 1000.125 are exact in a float, so after a trip through text
    // they can be compared for equality.
    tree->SetWeight(2.25f);
    tree->SetPos2({1.0f, 0.5f});
    tree->SetPos({-3.0f, 4.5f, 1000.125f});
    tree->SetColor(0x80FF1002);
    tree->SetTurn({0.0f, 0.0f, 0.70710677f, 0.70710677f});
    // A derived class in a property that holds cTestPart: reading back works only if the section
    // records the object's actual class.
    auto* heavy = new cTestHeavyPart;
    heavy->SetMass(7.5f);
    heavy->SetPlates(3);
    tree->SetPart(heavy);
    tree->GetEmbedded()->SetMass(9.0f);
    auto* a = new cTestPart;
    a->SetName("A");
    auto* b = new cTestPart;
    b->SetName("B");
    b->SetMass(0.25f);
    // Position -1 appends, which gives the order A, null, B. The null in the middle shows whether
    // the elements behind it survive its loss.
    tree->InsertPart(a, -1);
    tree->InsertPart(nullptr, -1);
    tree->InsertPart(b, -1);

    // Size gets deviations, Blink and Steps get none; the tests below rely on this mix to see when
    // a Rnd section is written.
    tree->GetSize().keys.Add({0.0f, 1.5f});
    tree->GetSize().keys.Add({10.0f, 3.0f});
    tree->GetSize().deviations.Add(0.5f);
    tree->GetSize().SetSigned(false);
    tree->GetTint()->keys.Add({0.0f, 0xFF102030});
    tree->GetTint()->deviations.Add(0x01020304);
    tree->GetBlink()->keys.Add({2.0f, true});
    tree->GetSteps()->keys.Add({1.0f, 5});
    tree->GetSteps()->keys.Add({2.0f, -5});
    tree->GetDrift2()->keys.Add({0.0f, {1.0f, 2.0f}});
    tree->GetDrift()->keys.Add({0.0f, {1.0f, 2.0f, 3.0f}});
    tree->GetDrift()->deviations.Add({0.5f, 0.25f, 2.0f});
    return tree;
}

// The object becomes one section under the root of an empty document, which is then turned into
// text. The context's last member is true for writing and false for reading.
CString WriteTree(cObject* object, const CString& name, cObjectSerializer& serializer)
{
    cInfAnalyzer inf;
    cSerializeContext context{&serializer, inf.GetRoot(), true};
    WriteObjectSection(&context, object, name);
    return inf.WriteText();
}

// A fresh serializer has no filters, so this form leaves no property out on their account.
CString WriteTree(cObject* object, const CString& name)
{
    cObjectSerializer serializer;
    return WriteTree(object, name, serializer);
}

// Reads every top-level section of the text; the caller owns the objects.
std::vector<std::unique_ptr<cObject>> ReadTree(const CString& text, cObjectSerializer& serializer)
{
    cInfAnalyzer inf;
    inf.ReadImage("test.inf", text);
    std::vector<std::unique_ptr<cObject>> objects;
    for (int i = 0; i < inf.GetRoot()->GetSectionCount(); ++i)
    {
        cSerializeContext context{&serializer, inf.GetRoot()->GetSectionAt(i), false};
        // No owner is passed, as these are top-level objects. A skipped section leaves a null
        // entry, so index i in the result still belongs to section i of the text.
        objects.emplace_back(serializer.ReadSection(&context, nullptr));
    }
    return objects;
}

std::vector<std::unique_ptr<cObject>> ReadTree(const CString& text)
{
    cObjectSerializer serializer;
    return ReadTree(text, serializer);
}

// Collects message boxes instead of showing them.
class cBoxRecorder
{
public:
    cBoxRecorder()
    {
        // Returning IDOK lets the calling code go on as if the box had been confirmed. The handler
        // captures this, so the recorder must stay where it was built for as long as it is
        // installed.
        m_Previous = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            texts.push_back(text);
            return IDOK;
        });
    }
    // Puts the former handler back, so that no later test calls into a recorder that no longer
    // exists.
    ~cBoxRecorder() { SetMessageBoxHandler(m_Previous); }
    std::vector<std::string> texts;

private:
    tMessageBoxHandler m_Previous;
};

// The hashes of the tree and of every object it holds.
std::vector<uint32_t> TreeHashes(const cTestAllTypes& tree)
{
    // The order is fixed as tree, Part, Embedded, then the array, so comparing two of these lists
    // compares the objects pair by pair.
    std::vector<uint32_t> hashes = {GetObjectHash(&tree), GetObjectHash(tree.GetPart()),
                                    GetObjectHash(tree.GetEmbedded())};
    for (int i = 0; i < tree.GetPartCount(); ++i)
        hashes.push_back(GetObjectHash(tree.GetPartAt(i)));
    return hashes;
}

TEST(ObjectSerializer, ATreeOfEveryTypeReadsBackToTheSameValuesAndText)
{
    auto tree = MakeTree();
    const CString text = WriteTree(tree.get(), "Root");
    auto objects = ReadTree(text);
    ASSERT_EQ(objects.size(), 1u);
    auto* copy = ObjectCast<cTestAllTypes>(objects[0].get());
    ASSERT_NE(copy, nullptr);

    ASSERT_EQ(copy->GetPartCount(), 2) << "the null element is dropped";
    // The source still has A, null, B while the copy has A, B. Taking out element 1 makes the two
    // comparable; without it the texts and hash lists would differ by the null.
    tree->RemovePart(1);
    EXPECT_STREQ(WriteTree(copy, "Root"), WriteTree(tree.get(), "Root"));
    EXPECT_EQ(TreeHashes(*copy), TreeHashes(*tree));

    // The binary form holds the same document.
    cInfAnalyzer written;
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, written.GetRoot(), true};
    WriteObjectSection(&context, copy, "Root");
    // The same read path takes both forms, so the text written from this result must match the
    // text written from the copy.
    auto fromBinary = ReadTree(written.WriteBinary("test.inf"));
    EXPECT_STREQ(WriteTree(fromBinary.at(0).get(), "Root"), WriteTree(copy, "Root"));

    EXPECT_STREQ(copy->GetName(), "Root");
    EXPECT_STREQ(copy->GetText(), "Hello 42");
    EXPECT_EQ(copy->GetColor(), 0x80FF1002u);
    EXPECT_EQ(copy->GetPos().z, 1000.125f);
    EXPECT_STREQ(copy->GetPart()->GetClass()->GetName(), "cTestHeavyPart");
    // Plates exists only in the derived class, so the value 3 shows that the section header, not
    // the property's type, decided which class was created.
    EXPECT_EQ(static_cast<cTestHeavyPart*>(copy->GetPart())->GetPlates(), 3);
    EXPECT_EQ(copy->GetLink(), nullptr);
    EXPECT_EQ(copy->GetEmbedded()->GetMass(), 9.0f);
    // B was element 2 in the source and moved up to 1 when the null was dropped.
    EXPECT_STREQ(copy->GetPartAt(1)->GetName(), "B");
    EXPECT_FALSE(copy->GetSize().IsSigned());
    ASSERT_EQ(copy->GetSize().deviations.count, 1);
    EXPECT_EQ(copy->GetSize().deviations[0], 0.5f);
    EXPECT_EQ(copy->GetTint()->deviations[0], 0x01020304u);
    EXPECT_EQ(copy->GetSteps()->keys[1].value, -5);
    // A keyed value saved without deviations must come back with an empty list, not with a default
    // entry.
    EXPECT_EQ(copy->GetSteps()->deviations.count, 0);
    EXPECT_TRUE(copy->GetBlink()->keys[0].value);
    EXPECT_EQ(copy->GetDrift()->deviations[0].z, 2.0f);
}

TEST(ObjectSerializer, SectionNamesAndKeyCharacters)
{
    auto tree = MakeTree();
    cInfAnalyzer inf;
    cObjectSerializer serializer;
    // These characters end the property name in a section header and tell its sort: a colon
    // precedes a class, a star marks an array and a plus a keyed value.
    EXPECT_STREQ(serializer.GetKeyChars(), ":*+");
    cSerializeContext context{&serializer, inf.GetRoot(), true};
    WriteObjectSection(&context, tree.get(), "Root");
    const cIASection* root = inf.GetRoot()->GetSectionAt(0);
    EXPECT_STREQ(root->GetName(), "Root : cTestAllTypes");
    std::vector<std::string> sections, items;
    for (int i = 0; i < root->GetSectionCount(); ++i)
        sections.push_back(root->GetSectionAt(i)->GetName().GetString());
    for (int i = 0; i < root->GetItemCount(); ++i)
        items.push_back(root->GetItemAt(i)->GetName().GetString());
    // Pointers, arrays and keyed values become sections, and plain values become items. A null
    // pointer is still written, as Link shows, so that reading can tell null from not mentioned.
    EXPECT_EQ(sections, (std::vector<std::string>{"Part : cTestHeavyPart", "Parts *", "Link : NULL",
                                                  "Embedded : cTestPart", "Tint+ cKeyedArgb", "Blink+ cKeyedBool",
                                                  "Size+ cKeyedFloat", "Steps+ cKeyedInt", "Drift2+ cKeyedVec2",
                                                  "Drift+ cKeyedVec3"}));
    EXPECT_EQ(items, (std::vector<std::string>{"Name", "Text", "Flag", "Count", "Weight", "Pos2", "Pos", "Color",
                                               "Turn"}));
    const cIASection* parts = root->GetSection("Parts *");
    ASSERT_EQ(parts->GetSectionCount(), 3);
    // An element has no property name, so its header begins with the colon. The null is written
    // too, as ": NULL", and gets lost only on reading.
    EXPECT_STREQ(parts->GetSectionAt(0)->GetName(), ": cTestPart");
    EXPECT_STREQ(parts->GetSectionAt(1)->GetName(), ": NULL");
    EXPECT_EQ(root->GetSection("Blink+ cKeyedBool")->GetSectionCount(), 0) << "a Keyed Bool has no Rnd";
    EXPECT_EQ(root->GetSection("Steps+ cKeyedInt")->GetSectionCount(), 0) << "no deviations, no Rnd";
    const cIAItem* count = root->GetItem("Count");
    EXPECT_TRUE(count->IsNumber(0));
    // Integers are stored as a float number, which limits how large a value survives; a later test
    // shows where that ends.
    EXPECT_EQ(count->GetNumber(0), -12.0f);
    // A vector is a single string with commas and not several numbers; the reader insists on that
    // form.
    EXPECT_STREQ(root->GetItem("Pos2")->GetString(0), "1,0.5");
}

// Every property passes the filters (class attribute 21).
class cTestAllPass : public cTestAllTypes
{
    DECLARE_CLASS(cTestAllPass, cTestAllTypes);

public:
    // The attribute sits on the class, so it outranks the filters of whichever serializer writes
    // the object.
    static void DeclareClass(cClass1& c) { c.SetAttribute(kAttrAllProperties, new cAttribute); }
};

IMPLEMENT_CLASS(cTestAllPass);

TEST(ObjectSerializer, PropertyFiltersAndTheClassAttributeThatWritesEverything)
{
    cTestAllTypes object;
    // Takes out properties that carry the attribute: Embedded has it and goes, Link does not and
    // stays.
    cPropertySimpleAttributeFilter embedded(kAttrEmbedded, 1);
    cPropertyTypeAttributeFilter levelOnly(kAttrStorage, kStoreLevel, 0);
    cObjectSerializer serializer;
    serializer.AddFilter(&embedded);
    const CString filtered = WriteTree(&object, "X", serializer);
    EXPECT_EQ(filtered.Find("Embedded"), -1);
    EXPECT_NE(filtered.Find("Link : NULL"), -1);

    serializer.AddFilter(&levelOnly); // no property of the class has attribute 102
    // With both filters active no property is left, but the header and the braces are still
    // written, so the object itself is not lost.
    EXPECT_STREQ(WriteTree(&object, "X", serializer), "\r\n[X : cTestAllTypes]\r\n{\r\n\r\n}\r\n");

    cTestAllPass allPass;
    // Both filters are still in the serializer, so what appears here is due to the class attribute
    // alone.
    const CString all = WriteTree(&allPass, "X", serializer);
    EXPECT_NE(all.Find("Embedded : cTestPart"), -1);
    EXPECT_NE(all.Find("Drift+ cKeyedVec3"), -1);
    // The serializer holds pointers to these local filters and does not own them; removing both
    // must leave the list empty.
    serializer.RemoveFilter(&embedded);
    serializer.RemoveFilter(&levelOnly);
    EXPECT_EQ(serializer.GetFilters().count, 0);
}

TEST(ObjectSerializer, AnUnknownClassIsReportedOnceInARunAndSkippedAndReadingGoesOn)
{
    // Starts with a clean record of reported classes; a report by an earlier test in the same
    // process could otherwise suppress the box expected here.
    cDataErrors::NewRun();
    cBoxRecorder boxes;
    const char* const text = "[Gone : cRemovedClass]\r\n{\r\n Mass = 1\r\n}\r\n"
                             "[Kept : cTestPart]\r\n{\r\n Mass = 2\r\n"
                             "[Sub : cRemovedClass]\r\n{\r\n}\r\n}\r\n"
                             "[Also : cRemovedClass]\r\n{\r\n}\r\n";
    // Gone and Also name the class at top level, so two passes meet it four times there, yet only
    // one box may result. Kept must be read in spite of its neighbours and of the unknown section
    // inside it.
    for (int read = 0; read < 2; ++read)
    {
        auto objects = ReadTree(text);
        ASSERT_EQ(objects.size(), 3u);
        EXPECT_EQ(objects[0], nullptr);
        ASSERT_NE(objects[1], nullptr);
        EXPECT_EQ(static_cast<cTestPart*>(objects[1].get())->GetMass(), 2.0f);
        EXPECT_EQ(objects[2], nullptr);
    }
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                               "Class cRemovedClass Not Found In ClassRegistry! Maybe removed from project!!"}))
        << "one box for the class in a run, however often met; an unknown property section is skipped silently";
}

TEST(ObjectSerializer, AnObjectOfTheWrongClassIsNotLinked)
{
    cBoxRecorder boxes;
    // Part refuses cTestAllTypes, and so does the array, which still takes the cTestEntity that
    // follows. That makes two refusals, hence two boxes, and one element.
    auto objects = ReadTree("[X : cTestAllTypes]\r\n{\r\n"
                            "[Part : cTestAllTypes]\r\n{\r\n}\r\n"
                            "[Parts *]\r\n{\r\n[: cTestAllTypes]\r\n{\r\n}\r\n[: cTestEntity]\r\n{\r\n}\r\n}\r\n"
                            "}\r\n");
    auto* object = static_cast<cTestAllTypes*>(objects.at(0).get());
    EXPECT_EQ(object->GetPart(), nullptr);
    ASSERT_EQ(object->GetPartCount(), 1);
    EXPECT_TRUE(object->GetPartAt(0)->IsA<cTestEntity>());
    EXPECT_EQ(boxes.texts.size(), 2u);
}

TEST(ObjectSerializer, AReaderThatHearsDroppedNodesShowsNoBox)
{
    // Overriding both hooks replaces the boxes altogether. One hook hears of classes that do not
    // exist, the other of objects that exist but do not fit their property.
    struct cHeard : cObjectSerializer
    {
        void ReportUnknownClass(const CString& text) override { texts.push_back("unknown: " + Str(text)); }
        void ReportDropped(const CString& text) override { texts.push_back("dropped: " + Str(text)); }
        std::vector<std::string> texts;
    } serializer;
    cBoxRecorder boxes;
    // The objects are thrown away at once, as only the reports matter. They arrive in reading
    // order: the unknown class under Part first, then the misfit in Parts.
    ReadTree("[X : cTestAllTypes]\r\n{\r\n[Part : cRemovedClass]\r\n{\r\n}\r\n"
             "[Parts *]\r\n{\r\n[: cTestAllTypes]\r\n{\r\n}\r\n}\r\n}\r\n",
             serializer);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(serializer.texts,
              (std::vector<std::string>{
                  "unknown: Class cRemovedClass Not Found In ClassRegistry! Maybe removed from project!!",
                  "dropped: Class cTestAllTypes cannot be stored in property Parts!"}));
}

TEST(ObjectSerializer, HandEditedValuesReadTheWayTheFormatAlwaysHas)
{
    // Item values are converted with little checking: Flag 0.5 becomes 0 and so false, Count -1.7
    // is cut toward zero to -1 rather than rounded to -2, and an unknown item is passed over.
    auto objects = ReadTree("[X : cTestAllTypes]\r\n{\r\n"
                            "Text = 12\r\nFlag = 0.5\r\nCount = -1.7\r\nWeight = 3\r\n"
                            "Unknown = 5\r\n"
                            "[Part: cTestPart]\r\n{\r\n}\r\n"
                            "[Size+1 : cTestPart]\r\n{\r\nkey = 4, 8\r\nkey = 5\r\n}\r\n"
                            "}\r\n");
    auto* object = static_cast<cTestAllTypes*>(objects.at(0).get());
    EXPECT_STREQ(object->GetText(), "") << "an unquoted number is no text";
    EXPECT_FALSE(object->GetFlag()) << "0.5 is truncated before the test";
    EXPECT_EQ(object->GetCount(), -1);
    EXPECT_EQ(object->GetWeight(), 3.0f);
    // The reader drops one character before the colon, expecting the blank that the writer puts
    // there. Without it, that character is the last letter of the name.
    EXPECT_EQ(object->GetPart(), nullptr) << "«Part:» without the blank names the property «Par»";
    // "Size+1 : cTestPart" holds both a plus and a colon; the plus comes first, so the section is
    // read as the keys of Size and the class is ignored. "key = 4, 8" gives the value 8, while
    // "key = 5" has no value.
    ASSERT_EQ(object->GetSize().keys.count, 1) << "the first key character wins; a short key is skipped";
    EXPECT_EQ(object->GetSize().keys[0].value, 8.0f);
}

TEST(ObjectSerializer, IntegersPassThroughFloat32)
{
    cTestAllTypes object;
    // 16777217 is 2 to the 24th plus 1, which a float cannot hold. It lies halfway between
    // 16777216 and 16777218 and rounds to the even neighbour, 16777216.
    object.SetCount(16777217);
    auto objects = ReadTree(WriteTree(&object, "X"));
    EXPECT_EQ(static_cast<cTestAllTypes*>(objects.at(0).get())->GetCount(), 16777216);
}

TEST(ObjectSerializer, UnquotedVectorsColoursAndRotationsRaiseTheirMessage)
{
    struct Case
    {
        const char* item;
        const char* message;
    } cases[] = {
        {"Pos2 = 1,0.5", "Cannot read vec2 value: "},
        {"Pos = 1,2,3", "Cannot read vec3 value: "},
        {"Color = 1,2,3,4", "Cannot read argb value: "},
    };
    for (const Case& c : cases)
    {
        const CString text = CString("[X : cTestAllTypes]\r\n{\r\n") + c.item + "\r\n}\r\n";
        try
        {
            // The exception has to travel out of the whole read; if the bad item were merely
            // skipped, the line below would report it.
            ReadTree(text);
            ADD_FAILURE() << c.item << " was read";
        }
        catch (const cException& e)
        {
            EXPECT_STREQ(e.GetMessage(), c.message) << c.item;
        }
    }
}

TEST(ObjectSerializer, ArraysAndPointersReadIntoTheirOwner)
{
    cTestAllTypes object;
    // One element is put in first, so that emptying the array can be seen.
    object.InsertPart(new cTestPart, -1);
    cTestPart* embedded = object.GetEmbedded();
    const CString text = "[Parts *]\r\n{\r\n}\r\n"
                         "[Embedded : cTestHeavyPart]\r\n{\r\nMass = 6\r\n}\r\n"
                         "[Part : NULL]\r\n{\r\n}\r\n";
    cInfAnalyzer inf;
    inf.ReadImage("test.inf", text);
    cObjectSerializer serializer;
    for (int i = 0; i < inf.GetRoot()->GetSectionCount(); ++i)
    {
        cSerializeContext context{&serializer, inf.GetRoot()->GetSectionAt(i), false};
        // Passing an owner applies a section to that object's properties. Only section 1 returns
        // an object, the one already embedded; the array section and the NULL section do their
        // work and return null.
        EXPECT_EQ(serializer.ReadSection(&context, &object), i == 1 ? embedded : nullptr);
    }
    EXPECT_EQ(object.GetPartCount(), 0) << "an empty array section empties the array";
    // The header asks for cTestHeavyPart, yet the existing object keeps its identity and its class
    // and only takes the Mass of 6.
    EXPECT_EQ(object.GetEmbedded(), embedded) << "attribute 4 reads into the object already there";
    EXPECT_EQ(embedded->GetMass(), 6.0f);

    // A top-level array or keyed section has no owner to read into.
    cSerializeContext top{&serializer, inf.GetRoot()->GetSectionAt(0), false};
    EXPECT_EQ(serializer.ReadSection(&top, nullptr), nullptr);
}

// A section naming a pointer property inside an array section (never
// written, but a hand-edited file may hold it) goes to the property only:
// were it an element as well, the array and the pointer would both own it.
TEST(ObjectSerializer, APropertySectionInsideAnArrayIsNoElement)
{
    struct Case
    {
        const char* section;
        bool setsPart;
    } cases[] = {
        {"[Part : cTestHeavyPart]\r\n{\r\nMass = 6\r\n}\r\n", true},
        {"[Embedded : cTestPart]\r\n{\r\nMass = 6\r\n}\r\n", false},
    };
    for (const Case& c : cases)
    {
        // The property section is placed ahead of a normal element within the array, so a wrong
        // reading would give two elements or file the wrong one.
        auto objects = ReadTree(CString("[X : cTestAllTypes]\r\n{\r\n[Parts *]\r\n{\r\n") + c.section +
                                "[: cTestPart]\r\n{\r\n}\r\n}\r\n}\r\n");
        auto* object = static_cast<cTestAllTypes*>(objects.at(0).get());
        ASSERT_EQ(object->GetPartCount(), 1) << c.section << "only the element section is an element";
        EXPECT_NE(object->GetPartAt(0), object->GetPart());
        EXPECT_NE(object->GetPartAt(0), object->GetEmbedded());
        EXPECT_EQ(object->GetPart() != nullptr, c.setsPart) << c.section;
        // The Mass of 6 found here proves that the section was read into the property and not just
        // skipped.
        const cTestPart* read = c.setsPart ? object->GetPart() : object->GetEmbedded();
        EXPECT_EQ(read->GetMass(), 6.0f) << c.section;
    }
}
} // namespace

namespace
{
// Random documents built from the names the readers react to: every outcome
// is an object, a skipped section or a cException, never a crash or a leak.
class cRandomDocument
{
public:
    // The engine yields the same sequence for the same seed, so a document that fails can be
    // generated again in the same build.
    explicit cRandomDocument(unsigned seed) : m_Random(seed) {}

    // Adds up to four items and three sections per level. The depth falls by one at each level and
    // no sections are added at 0, so the recursion ends; a start at 4 gives at most 3 + 9 + 27 +
    // 81 = 120 sections.
    void Fill(cIASection* section, int depth)
    {
        const int items = Pick(5);
        for (int i = 0; i < items; ++i)
            FillItem(section->AddItem(Choose(kItemNames)));
        const int sections = depth > 0 ? Pick(4) : 0;
        for (int i = 0; i < sections; ++i)
            Fill(section->AddSection(SectionName()), depth - 1);
    }

private:
    static constexpr const char* kItemNames[] = {"Name", "Text", "Flag", "Count", "Weight", "Pos2", "Pos",
                                                 "Color", "Turn", "Mass", "Plates", "Value", "Vec", "key",
                                                 "rnd", "signed", "Part", "Bogus"};
    // Value properties such as Text and Count are listed although they are never written as
    // sections, and so are an empty and an unknown name, to lead the reader off its usual paths.
    static constexpr const char* kProperties[] = {"Part", "Parts", "Link", "Embedded", "Size", "Tint", "Blink",
                                                  "Steps", "Drift2", "Drift", "Text", "Count", "Rnd", "", "Bogus"};
    // Mixes classes that fit some property with ones that fit none, cannot be created or do not
    // exist, besides NULL and an empty name.
    static constexpr const char* kClasses[] = {"cTestAllTypes", "cTestPart", "cTestHeavyPart", "cTestEntity",
                                               "cInt", "cVec3o", "cTypeAttribute", "cObject", "NULL",
                                               "cMultiObject", "cNope", ""};
    // The same strings go to every item, so component counts are often wrong. -1e40 lies outside
    // the range of a float, and nan is no ordinary number.
    static constexpr const char* kTexts[] = {"1,2", "1,2,3", "1,2,3,4", "0,0,1,90", "abc", "", "-1e40,nan,3"};

    // Gives 0 to n - 1. n must be above zero, since it is the divisor.
    int Pick(int n) { return int(m_Random() % unsigned(n)); }
    // The length is deduced from the array, so names can be added to a list without changing a
    // count elsewhere.
    template <size_t N>
    const char* Choose(const char* const (&names)[N])
    {
        return names[Pick(int(N))];
    }

    CString SectionName()
    {
        const CString property = Choose(kProperties);
        // 0, 1 and 2 give an array, a keyed and a bare header; 3 and 4 both give a class header,
        // which is thus twice as likely as each of the others.
        switch (Pick(5))
        {
        case 0:
            return property + " *";
        case 1:
            return property + "+ cKeyedFloat";
        case 2:
            return property;
        default:
            return property + " : " + Choose(kClasses);
        }
    }

    void FillItem(cIAItem* item)
    {
        // Zero to four values, strings and numbers mixed at even odds, so an item may lack a value
        // or hold the wrong sort.
        const int values = Pick(5);
        for (int i = 0; i < values; ++i)
        {
            if (Pick(2))
                item->AddString(Choose(kTexts));
            else
                item->AddNumber(float(Pick(2000) - 1000) / float(1 + Pick(7)));
        }
    }

    std::mt19937 m_Random;
};

TEST(ObjectSerializer, RandomDocumentsReadSafely)
{
    // Unknown and unfitting classes turn up throughout these documents; without the recorder each
    // reported one could stop the run with a message box.
    cBoxRecorder boxes;
    int made = 0, refused = 0;
    for (unsigned seed = 0; seed < 400; ++seed)
    {
        cRandomDocument generator(seed);
        cInfAnalyzer inf;
        generator.Fill(inf.GetRoot(), 4);
        cObjectSerializer serializer;
        for (int i = 0; i < inf.GetRoot()->GetSectionCount(); ++i)
        {
            cSerializeContext context{&serializer, inf.GetRoot()->GetSectionAt(i), false};
            try
            {
                // The result is owned at once, so each object that is made is also destroyed
                // within the loop.
                std::unique_ptr<cObject> object(serializer.ReadSection(&context, nullptr));
                // Adds one for an object and nothing for null: a skipped section counts neither as
                // made nor as refused.
                made += object != nullptr;
            }
            catch (const cException&)
            {
                ++refused;
            }
        }
    }
    // Guards against an empty run: if the generator produced only skipped sections, or never an
    // invalid value, the loop above would prove little.
    EXPECT_GT(made, 0);
    EXPECT_GT(refused, 0);
}
} // namespace

namespace
{
TEST(ObjectSerializer, ObjectsNestedBeyondAnyRealFileAreRefused)
{
    cInfAnalyzer inf;
    cIASection* section = inf.GetRoot()->AddSection("Deep : cTestAllTypes");
    // Each section goes inside the one before, giving 2001 objects in a chain. The document is
    // built in memory, so the limit met here is that of the serializer and not of the text parser.
    for (int i = 0; i < 2000; ++i)
        section = section->AddSection("Link : cTestAllTypes");
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, inf.GetRoot()->GetSectionAt(0), false};
    // Depth must be refused with an exception that the caller can handle, well before the nesting
    // exhausts the stack.
    EXPECT_THROW(serializer.ReadSection(&context, nullptr), cException);

    // The refusal leaves the serializer usable.
    cInfAnalyzer shallow;
    shallow.GetRoot()->AddSection("Flat : cTestPart");
    // The same serializer is used again on purpose: if its nesting state survived the exception,
    // even this single flat object would be refused.
    cSerializeContext again{&serializer, shallow.GetRoot()->GetSectionAt(0), false};
    std::unique_ptr<cObject> flat(serializer.ReadSection(&again, nullptr));
    EXPECT_NE(flat, nullptr);
}
} // namespace
