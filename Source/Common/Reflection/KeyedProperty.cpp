// Copying keyed values and their "key" / "Rnd" layout.
#include "Common/Reflection/KeyedProperty.h"

#include "Common/Reflection/ArgbText.h"
#include "Common/Reflection/Property.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"

namespace
{
// Item and section names of the layout.
const char* const kKeyItem = "key";
const char* const kRandomSection = "Rnd";
const char* const kSignedItem = "signed";
const char* const kDeviationItem = "rnd";

// How many item values one value of a kind takes.
template <class T>
constexpr int kComponents = 1;
// A vector takes one item value per component; a key item needs one more for its time, so a tVec2
// key takes 3 and a tVec3 key 4.
template <>
constexpr int kComponents<tVec2> = 2;
template <>
constexpr int kComponents<tVec3<float>> = 3;

void AddValue(cIAItem* item, float value) { item->AddNumber(value); }
void AddValue(cIAItem* item, int value) { item->AddNumber(float(value)); }
void AddValue(cIAItem* item, bool value) { item->AddNumber(value ? 1.0f : 0.0f); }
// A colour is stored as text, yet still fills a single item value, so the default component count
// holds for it.
void AddValue(cIAItem* item, Argb value) { item->AddString(ArgbToText(value)); }
void AddValue(cIAItem* item, const tVec2& value)
{
    item->AddNumber(value.x);
    item->AddNumber(value.y);
}
void AddValue(cIAItem* item, const tVec3<float>& value)
{
    item->AddNumber(value.x);
    item->AddNumber(value.y);
    item->AddNumber(value.z);
}

// In these overloads `first` is the position of the value's first component in the item: 1 in a
// key, after the time, and 0 in a deviation.
void ReadValue(const cIAItem* item, int first, float& value) { value = item->GetNumber(first); }
void ReadValue(const cIAItem* item, int first, int& value) { value = TruncateToInt32(item->GetNumber(first)); }
void ReadValue(const cIAItem* item, int first, bool& value) { value = item->GetNumber(first) != 0.0f; }
void ReadValue(const cIAItem* item, int first, Argb& value) { value = ArgbFromText(item->GetString(first)); }
void ReadValue(const cIAItem* item, int first, tVec2& value)
{
    value = {item->GetNumber(first), item->GetNumber(first + 1)};
}
void ReadValue(const cIAItem* item, int first, tVec3<float>& value)
{
    value = {item->GetNumber(first), item->GetNumber(first + 1), item->GetNumber(first + 2)};
}

// True for keyed types with a deviations member. The templates below use it to compile their
// random part only for those types, since the others lack the members it calls.
template <class K>
constexpr bool kHasDeviations = requires(K& keyed) { keyed.deviations; };

// Replaces the target's contents with the source's. The two must be different objects: the
// target's lists are cleared before the source's are walked.
template <class K>
void CopyKeyed(const K& source, K& target)
{
    if constexpr (kHasDeviations<K>)
    {
        K& from = const_cast<K&>(source); // the address accessors are not const
        target.SetSigned(*from.GetSignedAddress());
        target.SetSecondFlag(*from.GetSecondFlagAddress());
        target.SetTimeMin(*from.GetTimeMinAddress());
        target.SetTimeMax(*from.GetTimeMaxAddress());
        target.SetValueMin(*from.GetValueMinAddress());
        target.SetValueMax(*from.GetValueMaxAddress());
        target.deviations.Clear();
        for (const auto& deviation : source.deviations)
            target.deviations.Add(deviation);
    }
    target.keys.Clear();
    for (const auto& key : source.keys)
        target.keys.Add(key);
}

// Writes one "key" item per key, time first: a float key at time 0.5 with value 2 becomes an item
// holding 0.5 and 2.
template <class K>
void WriteKeyed(cIASection* section, K& keyed)
{
    for (const auto& key : keyed.keys)
    {
        cIAItem* item = section->AddItem(kKeyItem);
        item->AddNumber(key.time);
        AddValue(item, key.value);
    }
    if constexpr (kHasDeviations<K>)
    {
        // Without deviations the whole section is left out, and the signed flag with it.
        if (keyed.deviations.count == 0)
            return;
        cIASection* random = section->AddSection(kRandomSection);
        // The flag has to be the first item, because ReadDeviations takes it from position 0 and
        // starts the deviations at position 1.
        random->AddItem(kSignedItem)->AddNumber(keyed.IsSigned() ? 1.0f : 0.0f);
        for (const auto& deviation : keyed.deviations)
            AddValue(random->AddItem(kDeviationItem), deviation);
    }
}

// Appends to the deviations already there, so the caller clears the list first.
template <class K>
void ReadDeviations(const cIASection* random, K& keyed)
{
    using tDeviation = std::remove_cvref_t<decltype(keyed.deviations[0])>;
    int first = 0;
    if (random->HasItem(kSignedItem) && random->GetItemCount() > 0)
    {
        const cIAItem* flag = random->GetItemAt(0);
        if (flag->GetValueCount() >= 1)
            keyed.SetSigned(flag->GetNumber(0) != 0.0f);
        first = 1;
    }
    for (int i = first; i < random->GetItemCount(); ++i)
    {
        const cIAItem* item = random->GetItemAt(i);
        // An item with too few values for the type is skipped, which keeps ReadValue from asking
        // for components the item does not have.
        if (item->GetValueCount() < kComponents<tDeviation>)
            continue;
        tDeviation deviation;
        ReadValue(item, 0, deviation);
        keyed.deviations.Add(deviation);
    }
}

template <class K>
void ReadKeyed(const cIASection* section, K& keyed)
{
    using tValue = decltype(keyed.keys[0].value);
    keyed.keys.Clear();
    for (int i = 0; i < section->GetItemCount(); ++i)
    {
        const cIAItem* item = section->GetItemAt(i);
        // Items are accepted by their number of values, not by name. A tVec3 key needs 1 + 3 = 4;
        // a shorter item is skipped and values past the needed ones are ignored.
        if (item->GetValueCount() < 1 + kComponents<tValue>)
            continue;
        tKey<tValue> key;
        key.time = item->GetNumber(0);
        ReadValue(item, 1, key.value);
        keyed.keys.Add(key);
    }
    if constexpr (kHasDeviations<K>)
    {
        // Only the list is emptied here; the signed flag keeps its present value unless the
        // section supplies one.
        keyed.deviations.Clear();
        if (const cIASection* random = section->GetSection(kRandomSection))
            ReadDeviations(random, keyed);
    }
}

// Calls `action` with the property's keyed value object of the object.
template <class tAction>
void WithKeyed(const cProperty* property, const cObject* object, tAction action)
{
    // The action is compiled for all six keyed types, so its body must be valid for each of them,
    // though at most one call runs. A property of another type runs none.
    switch (property->GetType())
    {
    case ePropertyKeyedArgb:
        return action(property->GetKeyedArgb(object));
    case ePropertyKeyedBool:
        return action(property->GetKeyedBool(object));
    case ePropertyKeyedFloat:
        return action(property->GetKeyedFloat(object));
    case ePropertyKeyedInt:
        return action(property->GetKeyedInt(object));
    case ePropertyKeyedVec2:
        return action(property->GetKeyedVec2(object));
    case ePropertyKeyedVec3:
        return action(property->GetKeyedVec3(object));
    default:
        return;
    }
}
} // namespace

void CopyKeyedValue(const cProperty* property, cObject* target, const cObject* source)
{
    // The outer call finds the source's keyed object and its type, the inner one the target's.
    // Both go by the same property, so at run time the types agree.
    WithKeyed(property, source, [&](auto* from) {
        using tKeyed = std::remove_pointer_t<decltype(from)>;
        tKeyed* to = nullptr;
        WithKeyed(property, target, [&](auto* candidate) {
            // The inner action is still compiled for every pairing of types; this test drops the
            // assignments between unlike pointers, which would not compile.
            if constexpr (std::is_same_v<decltype(candidate), tKeyed*>)
                to = candidate;
        });
        // Copying an object onto itself has to be skipped, as CopyKeyed would empty the keys
        // before reading them.
        if (from && to && from != to)
            CopyKeyed(*from, *to);
    });
}

void WriteKeyedSection(cIASection* section, const cProperty* property, const cObject* object)
{
    WithKeyed(property, object, [&](auto* keyed) {
        // A property that yields no keyed object adds nothing to the section.
        if (keyed)
            WriteKeyed(section, *keyed);
    });
}

void ReadKeyedSection(const cIASection* section, const cProperty* property, cObject* object)
{
    WithKeyed(property, object, [&](auto* keyed) {
        // With no keyed object to fill, the section is passed over.
        if (keyed)
            ReadKeyed(section, *keyed);
    });
}
