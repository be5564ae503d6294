// Properties of every type: type codes, text forms, copying under copy flags,
// the value dump and the desynchronisation hash.
#include "Common/Reflection/PropertyValue.h"
#include "Common/System/Exception.h"
#include "TestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Copy flags are passed by address, so they need named objects and cannot be written as literals
// in the calls.
const uint32_t kNoFlags = 0;
const uint32_t kShareFlags = 2;

// The result is passed on unchecked. The type code test asserts that it is not null; the other
// tests dereference it at once, so a renamed property would crash them.
cProperty* FindTestProperty(const char* name) { return cTestAllTypes::GetStaticClass()->FindProperty(name); }

TEST(Property, TypeCodesFollowTheGettersAndNameThemselves)
{
    struct Case
    {
        const char* property;
        int type;
        const char* typeName;
    } cases[] = {
        {"Text", ePropertyString, "String"}, {"Flag", ePropertyBool, "bool"},
        {"Count", ePropertyInt, "int"},      {"Weight", ePropertyFloat, "float"},
        {"Pos2", ePropertyVec2, "vec2"},     {"Pos", ePropertyVec3, "vec3"},
        {"Color", ePropertyArgb, "argb"},    {"Part", ePropertyObjectPtr, "cObjectPtr"},
        {"Parts", ePropertyMultiObjectPtr, "Multi cObjectPtr"}, {"Turn", ePropertyQuat, "quat"},
    };
    for (const Case& c : cases)
    {
        // Names the table row in a failure message, since the checks are shared by all rows.
        SCOPED_TRACE(c.property);
        cProperty* property = FindTestProperty(c.property);
        // Must be an ASSERT: the next lines dereference the pointer.
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->GetType(), c.type);
        EXPECT_STREQ(property->GetTypeName(), c.typeName);
    }
    EXPECT_STREQ(kPropertyTypeNames[0], "Unknown");
    // A type code outside the name table gives the same text as entry 0 instead of reading past
    // the table.
    EXPECT_STREQ(cProperty("X", 99).GetTypeName(), "Unknown");
}

TEST(Property, ToTextWritesFourDecimalsForFloatsAndTheColourAlphaFirst)
{
    cTestAllTypes object;
    object.SetWeight(1.5f);
    object.SetColor(0xFF010203);
    object.SetFlag(true);
    object.SetCount(-7);
    object.SetPos({1.0f, 2.0f, 3.0f});
    EXPECT_STREQ(FindTestProperty("Weight")->ToText(&object), "1.5000");
    object.SetWeight(2.0f);
    EXPECT_STREQ(FindTestProperty("Weight")->ToText(&object), "2.0000");
    // The bytes of 0xFF010203 from the top down: FF is 255, then 1, 2 and 3.
    EXPECT_STREQ(FindTestProperty("Color")->ToText(&object), "255,1,2,3");
    EXPECT_STREQ(FindTestProperty("Flag")->ToText(&object), "true");
    EXPECT_STREQ(FindTestProperty("Count")->ToText(&object), "-7");
    // A vec3 has no form in ToText and gives an empty string.
    EXPECT_STREQ(FindTestProperty("Pos")->ToText(&object), "");
}

TEST(Property, AWrongTypedCallReadsNeutralAndWritesNothing)
{
    cTestAllTypes object;
    object.SetCount(5);
    // The setter for another type is ignored without an error; the 9.0 is neither converted nor
    // stored.
    FindTestProperty("Count")->SetFloat(&object, 9.0f);
    EXPECT_EQ(object.GetCount(), 5);
    EXPECT_EQ(FindTestProperty("Count")->GetString(&object), CString());
    EXPECT_EQ(FindTestProperty("Count")->GetObjectPtr(&object), nullptr);
}

TEST(Property, APointerRefusesAnObjectOfAnotherClassAndKeepsItsValue)
{
    cTestAllTypes object;
    auto* part = new cTestPart;
    FindTestProperty("Part")->SetObjectPtr(&object, part);
    cTestAllTypes stranger;
    // Part takes cTestPart objects, and cTestAllTypes is not one of them.
    EXPECT_FALSE(FindTestProperty("Part")->CanHold(&stranger));
    EXPECT_TRUE(FindTestProperty("Part")->CanHold(nullptr));
    EXPECT_THROW(FindTestProperty("Part")->SetObjectPtr(&object, &stranger), cException);
    // The class check comes before the store, so a refused object leaves the old pointer in place.
    EXPECT_EQ(object.GetPart(), part);
    // The same check guards array items, and the count below shows that nothing was added.
    EXPECT_THROW(FindTestProperty("Parts")->InsertArrayItem(&object, &stranger, -1), cException);
    EXPECT_EQ(object.GetPartCount(), 0);
    EXPECT_TRUE(FindTestProperty("Link")->CanHold(&stranger)); // a cObject pointer holds anything
    // A derived class is accepted too: cTestEntity is a kind of cTestPart.
    EXPECT_TRUE(FindTestProperty("Parts")->CanHoldClass(cTestEntity::GetStaticClass()));
    EXPECT_FALSE(FindTestProperty("Count")->CanHoldClass(cTestPart::GetStaticClass())) << "no pointer, no class";
}

TEST(Property, AttributesOfOneIdAreKeptSideBySideAndTheFirstAnswers)
{
    cProperty property("X", ePropertyInt);
    auto* first = new cTypeAttribute(1);
    auto* second = new cTypeAttribute(2);
    // SetAttribute returns the property, so calls can be chained. The second call with id 102 adds
    // an entry and does not replace the first.
    property.SetAttribute(102, first).SetAttribute(102, second);
    EXPECT_EQ(property.GetAttribute(102), first);
    EXPECT_EQ(property.GetAttribute(103), nullptr);
}

TEST(PropertyValue, CopyingAnArrayAppendsClonesAfterTheTargetsItems)
{
    cTestAllTypes source, target;
    auto* a = new cTestPart;
    a->SetMass(1.0f);
    // An index of -1 appends to the end of the array.
    source.InsertPart(a, -1);
    source.InsertPart(nullptr, -1);
    target.InsertPart(new cTestPart, -1);
    target.InsertPart(new cTestPart, -1);
    // The target comes before the source here, while CopyObjectProperties takes the source first.
    CopyPropertyValue(FindTestProperty("Parts"), &target, &source, &kNoFlags);
    // Two items of the target's own plus two copied ones. The target is not emptied first, so
    // copying again would add two more.
    ASSERT_EQ(target.GetPartCount(), 4);
    EXPECT_NE(target.GetPartAt(2), a);
    EXPECT_EQ(target.GetPartAt(2)->GetMass(), 1.0f);
    // A null item keeps its place in the copy and is not skipped.
    EXPECT_EQ(target.GetPartAt(3), nullptr);
}

TEST(PropertyValue, CopyFlagsShareClonePointersOrCopyIntoTheEmbeddedObject)
{
    cTestAllTypes source;
    cTestPart linked;
    linked.SetMass(3.0f);
    // Link is given the address of a local object, so the holder must not own it.
    source.SetLink(&linked);
    source.GetEmbedded()->SetMass(4.0f);
    auto* part = new cTestPart;
    part->SetMass(5.0f);
    source.SetPart(part);

    std::unique_ptr<cObject> shared(source.Clone(&kShareFlags));
    auto* withShare = static_cast<cTestAllTypes*>(shared.get());
    EXPECT_EQ(withShare->GetLink(), &linked) << "bit 2 of attribute 9 meets the flags: shared";
    EXPECT_NE(withShare->GetPart(), part) << "no attribute 9: cloned";
    EXPECT_EQ(withShare->GetPart()->GetMass(), 5.0f);

    cTestAllTypes target;
    cTestPart* ownEmbedded = target.GetEmbedded();
    // The same source without the share flag, to show that the flags of the call decide between
    // sharing and cloning.
    source.CopyTo(&kNoFlags, &target);
    auto* linkClone = ObjectCast<cTestPart>(target.GetLink());
    ASSERT_NE(linkClone, nullptr);
    EXPECT_NE(linkClone, &linked) << "without the flag the linked object is cloned";
    EXPECT_EQ(linkClone->GetMass(), 3.0f);
    // Link does not own what it points to, so the clone made by the copy has to be deleted here.
    delete linkClone;
    EXPECT_EQ(target.GetEmbedded(), ownEmbedded) << "attribute 4 copies into the target's own object";
    EXPECT_EQ(ownEmbedded->GetMass(), 4.0f);

    cTestAllTypes empty;
    // Removes the object that attribute 4 would copy into. The copy then skips the property and
    // does not create a new object.
    empty.SetEmbedded(nullptr);
    source.CopyTo(&kShareFlags, &empty);
    EXPECT_EQ(empty.GetEmbedded(), nullptr) << "nothing to copy into";
}

TEST(PropertyValue, KeyedValuesCopyTheirSettingsKeysAndDeviationsButNotTheDefault)
{
    cTestAllTypes source, target;
    cKeyedFloat& from = source.GetSize();
    from.keys.Add({0.0f, 1.0f});
    from.keys.Add({5.0f, 2.0f});
    from.deviations.Add(0.5f);
    from.SetSigned(false);
    from.SetSecondFlag(false);
    from.SetTimeMax(50.0f);
    from.SetValueMin(-20.0f);
    from.defaultValue = 3.0f;
    cKeyedFloat& to = target.GetSize();
    // The target starts with one key and two deviations. The counts of 2 and 1 checked below
    // therefore show that keyed lists are replaced, unlike object arrays, which are appended to.
    to.keys.Add({9.0f, 9.0f});
    to.deviations.Add(7.0f);
    to.deviations.Add(8.0f);
    source.GetBlink()->keys.Add({1.0f, true});

    source.CopyTo(&kNoFlags, &target);
    ASSERT_EQ(to.keys.count, 2);
    EXPECT_EQ(to.keys[1].time, 5.0f);
    EXPECT_EQ(to.keys[1].value, 2.0f);
    ASSERT_EQ(to.deviations.count, 1);
    EXPECT_EQ(to.deviations[0], 0.5f);
    EXPECT_FALSE(*to.GetSignedAddress());
    EXPECT_FALSE(*to.GetSecondFlagAddress());
    EXPECT_EQ(*to.GetTimeMaxAddress(), 50.0f);
    EXPECT_EQ(*to.GetValueMinAddress(), -20.0f);
    // The source has 3.0 here; the default is the one setting in this test that is not carried
    // over.
    EXPECT_EQ(to.defaultValue, 0.0f) << "the default stays the target's";
    ASSERT_EQ(target.GetBlink()->keys.count, 1);
    EXPECT_TRUE(target.GetBlink()->keys[0].value);
    // Keyed values add nothing to the hash, and their dump line has only the name and a space, so
    // a difference in keys shows in neither.
    EXPECT_EQ(GetPropertyValueHash(FindTestProperty("Size"), &source), 0u);
    EXPECT_STREQ(GetPropertyValueText(FindTestProperty("Size"), &source), "Size ");
}

TEST(PropertyValue, FiltersLeaveTheirPropertiesUncopied)
{
    cTestAllTypes source, target;
    source.SetCount(3);
    source.SetText("copied");
    cPropertySimpleAttributeFilter withoutTypeCheck(kAttrEmbedded, 1);
    struct cNamed : cPropertyFilter
    {
        // Accepting a property means leaving it out: this filter accepts only Count, and Count is
        // the one it keeps from being copied.
        bool Accept(const cProperty* property) const override { return property->GetName() == "Count"; }
    } countFilter;
    tPropertyFilterList filters;
    // The list refers to the filter objects by address, so they have to live until the copy is
    // done.
    AddPropertyFilter(filters, &countFilter);
    AddPropertyFilter(filters, &withoutTypeCheck);
    source.GetEmbedded()->SetMass(8.0f);
    CopyObjectProperties(&kNoFlags, &source, &target, filters);
    EXPECT_EQ(target.GetCount(), 0);
    // Neither filter accepts Text, so it is copied as usual.
    EXPECT_STREQ(target.GetText(), "copied");
    // Embedded is held back by the attribute filter, so the source's mass of 8 does not arrive.
    EXPECT_EQ(target.GetEmbedded()->GetMass(), 0.0f);
}

TEST(PropertyValue, DumpLinesNameThePropertyAndItsValue)
{
    // Declared first, so it is there before the entities whose identifiers are read below and is
    // destroyed after them.
    cTestEntityIdentity identity;
    cTestAllTypes object;
    object.SetPos2({1.0f, 2.0f});
    // Dumped as decimal bytes with the alpha first: 80 is 128, FF is 255, then 0 and 1.
    object.SetColor(0x80FF0001);
    cTestEntity first, second;
    cTestPart plain;
    object.SetLink(&first);
    // A null item adds no text, so the Parts line below still ends after its space.
    object.InsertPart(nullptr, -1);
    struct Case
    {
        const char* property;
        const char* text;
    } cases[] = {
        {"Flag", "Flag FALSE"},
        {"Pos2", "Pos2 1.000000 2.000000"},
        {"Color", "Color 128 255 0 1"},
        {"Turn", "Turn 0.000000 0.000000 0.000000 1.000000"},
        {"Part", "Part "},
        {"Parts", "Parts "},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetPropertyValueText(FindTestProperty(c.property), &object), c.text) << c.property;

    CString expected;
    // The identifier is only known at run time, so the expected text is built from the entity
    // itself.
    expected.Format("Link %u", first.GetId());
    EXPECT_EQ(GetPropertyValueText(FindTestProperty("Link"), &object), expected);

    // Entity items only, by identifier; null and plain objects are left out.
    cTestAllTypes holder;
    holder.InsertPart(new cTestEntity, -1);
    holder.InsertPart(nullptr, -1);
    holder.InsertPart(new cTestPart, -1);
    holder.InsertPart(new cTestEntity, -1);
    const uint32_t id1 = static_cast<cTestEntity*>(holder.GetPartAt(0))->GetId();
    // The entities sit at indexes 0 and 3; the cast would be wrong for the null item and the plain
    // part between them.
    const uint32_t id2 = static_cast<cTestEntity*>(holder.GetPartAt(3))->GetId();
    expected.Format("Parts %u | %u", id1, id2);
    EXPECT_EQ(GetPropertyValueText(FindTestProperty("Parts"), &holder), expected);
    // The identifiers are joined by XOR, so the order of the items does not change the hash.
    EXPECT_EQ(GetPropertyValueHash(FindTestProperty("Parts"), &holder), id1 ^ id2);
    object.SetLink(nullptr);
    const CString all = GetObjectPropertiesText(&object);
    EXPECT_EQ(all.Left(5), "Name ");
    // An empty string still gets its line, with the name and the space before the value.
    EXPECT_NE(all.Find("\nText \n"), -1);
    // Line breaks stand between the lines only; the last one has none.
    EXPECT_NE(all.Right(1), "\n");
}

TEST(PropertyValue, ValueHashes)
{
    cTestAllTypes object;
    object.SetText("A");
    EXPECT_EQ(GetPropertyValueHash(FindTestProperty("Text"), &object), 65u);
    object.SetText("\xE9");
    // The character is sign-extended before it is mixed in, so E9 sets the upper 24 bits as well.
    // An unsigned conversion would change the hash.
    EXPECT_EQ(GetPropertyValueHash(FindTestProperty("Text"), &object) & 0xFFFFFF00u, 0xFFFFFF00u);
    object.SetText("ABCDE"); // 'E' wraps round to the low byte again
    // The first four characters fill the bytes from the lowest up, and the fifth is XORed into the
    // lowest again: 41 ^ 45 = 04, giving 0x44434204.
    EXPECT_EQ(GetPropertyValueHash(FindTestProperty("Text"), &object), 0x44434241u ^ 0x45u);
    object.SetWeight(-1.7f);
    // Floats are cut towards zero, not rounded: -1.7 becomes -1, which is 0xFFFFFFFF unsigned.
    EXPECT_EQ(GetPropertyValueHash(FindTestProperty("Weight"), &object), uint32_t(-1));
    object.SetPos2({3.9f, 1.2f});
    // Each component is truncated and the results are XORed: 3 ^ 1 = 2, where a sum would give 4.
    EXPECT_EQ(GetPropertyValueHash(FindTestProperty("Pos2"), &object), 2u);
    object.SetFlag(true);
    EXPECT_EQ(GetPropertyValueHash(FindTestProperty("Flag"), &object), 1u);
    object.SetColor(0x80402010);
    EXPECT_EQ(GetPropertyValueHash(FindTestProperty("Color"), &object), 0x80402010u);
    // A plain cast of NaN or of a value outside the int range is undefined in C++, so the helper
    // has to give one fixed result for both.
    EXPECT_EQ(TruncateToInt32(std::nanf("")), INT32_MIN);
    EXPECT_EQ(TruncateToInt32(3e10f), INT32_MIN);
}

TEST(PropertyValue, ObjectHashDependsOnValuesAndEntityIdentifiersOnly)
{
    cTestEntityIdentity identity;
    cTestEntity a, b;
    cTestAllTypes one, two;
    for (cTestAllTypes* object : {&one, &two})
    {
        object->SetText("same");
        object->SetWeight(2.5f);
        object->SetLink(&a);
        object->InsertPart(new cTestPart, -1); // plain parts hash to nothing, wherever they are
    }
    EXPECT_EQ(GetObjectHash(&one), GetObjectHash(&two));
    two.SetLink(&b);
    // The two objects differ only in Link. All equal parts cancel out in the XOR, leaving just the
    // two entity identifiers.
    EXPECT_EQ(GetObjectHash(&one) ^ GetObjectHash(&two), a.GetId() ^ b.GetId());

    // An entity leaves out the properties it does not sync-check.
    cTestEntity entity;
    const uint32_t before = GetObjectHash(&entity);
    // Changes a property that the entity's hash skips, so the hash must equal the one taken
    // before.
    entity.SetHided(77);
    EXPECT_EQ(GetObjectHash(&entity), before);
}
} // namespace
