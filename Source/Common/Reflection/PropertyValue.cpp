// Copying, dumping and hashing property values.
#include "Common/Reflection/PropertyValue.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/KeyedProperty.h"

#include <cmath>

namespace
{
// A shared pointer: the property has attribute 9 and its bits meet the flags.
bool SharesUnder(const cProperty* property, const uint32_t* flags)
{
    const auto* shared = static_cast<const cTypeAttribute*>(property->GetAttribute(kAttrCopyByReference));
    // Null flags never share. With attribute bits 6, flags 2 share the pointer (6 & 2 is 2), while
    // flags 1 do not.
    return shared && flags && (uint32_t(shared->GetBits()) & *flags) != 0;
}

// Sharing is tested before embedding, so a property with both attributes is shared whenever its
// bits meet the flags. A pointer with neither treatment is cloned.
void CopyObjectPointer(const cProperty* property, cObject* target, const cObject* source, const uint32_t* flags)
{
    cObject* value = property->GetObjectPtr(source);
    if (SharesUnder(property, flags))
    {
        property->SetObjectPtr(target, value);
        return;
    }
    if (property->GetAttribute(kAttrEmbedded))
    {
        // An embedded object is filled in place and the target's pointer is not replaced. If
        // either side is null nothing happens, so a null source leaves the target's own object as
        // it was.
        cObject* own = property->GetObjectPtr(target);
        if (value && own)
            value->CopyTo(flags, own);
        return;
    }
    // The flags go on into the clone, so the same sharing choice reaches nested objects. Here a
    // null source pointer does set the target's to null.
    property->SetObjectPtr(target, value ? value->Clone(flags) : nullptr);
}

// Attribute 9 is not consulted for arrays: items are cloned whatever the flags. A target holding 2
// items that receives 3 ends with 5, so a caller wanting an exact copy must start from an empty
// array.
void CopyObjectArray(const cProperty* property, cObject* target, const cObject* source, const uint32_t* flags)
{
    const int count = property->GetArrayCount(source);
    for (int i = 0; i < count; ++i)
    {
        const cObject* item = property->GetArrayItem(source, i);
        // Null items are inserted too, which keeps the count and the relative positions of the
        // source.
        property->InsertArrayItem(target, item ? item->Clone(flags) : nullptr, -1);
    }
}

// Gives 0 for an object that is not an entity, which leaves an XOR hash unchanged.
uint32_t EntityId(const cObject* object)
{
    return IsEntityObject(object) ? GetEntityIdentity()->GetIdentifier(object) : 0;
}

// XORs each character into one of four byte positions, chosen by its index modulo 4. "ABCDE" gives
// 0x44434204: E (0x45) falls on the byte of A (0x41) and leaves 0x04. The cast to signed char
// fixes the sign extension whatever the platform's plain char is, so a character 0xE9 at index 0
// enters as 0xFFFFFFE9 and changes the upper bytes too.
uint32_t TextHash(const CString& text)
{
    uint32_t hash = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        hash ^= uint32_t(int32_t(static_cast<signed char>(text[i]))) << (8 * (i % 4));
    return hash;
}

// Fractions are dropped before hashing: 1.2 and 1.9 both count as 1.
uint32_t Truncated(float value) { return uint32_t(TruncateToInt32(value)); }

CString EntityListText(const cProperty* property, const cObject* object)
{
    CString text;
    const int count = property->GetArrayCount(object);
    for (int i = 0; i < count; ++i)
    {
        const cObject* item = property->GetArrayItem(object, i);
        if (!IsEntityObject(item))
            continue;
        // The separator is added only once an entity has been written, so skipped items leave no
        // gap: 12, a non-entity and 15 give "12 | 15".
        if (!text.IsEmpty())
            text += " | ";
        text.AppendFormat("%u", EntityId(item));
    }
    return text;
}

CString ValueText(const cProperty* property, const cObject* object)
{
    CString text;
    switch (property->GetType())
    {
    case ePropertyString:
        // Returned directly instead of through Format, so a percent sign in the value stays plain
        // text.
        return property->GetString(object);
    case ePropertyBool:
        text.Format("%s", property->GetBool(object) ? "TRUE" : "FALSE");
        break;
    case ePropertyInt:
        text.Format("%d", property->GetInt(object));
        break;
    case ePropertyFloat:
        text.Format("%f", double(property->GetFloat(object)));
        break;
    case ePropertyVec2:
    {
        const tVec2 v = property->GetVec2(object);
        text.Format("%f %f", double(v.x), double(v.y));
        break;
    }
    case ePropertyVec3:
    {
        const tVec3<float> v = property->GetVec3(object);
        text.Format("%f %f %f", double(v.x), double(v.y), double(v.z));
        break;
    }
    case ePropertyArgb:
    {
        const Argb c = property->GetArgb(object);
        // 0x40FF0010 prints as "64 255 0 16".
        text.Format("%d %d %d %d", int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
        break;
    }
    case ePropertyObjectPtr:
    {
        const cObject* value = property->GetObjectPtr(object);
        // A pointer to anything but an entity leaves the text empty, so the dump shows only the
        // name and a blank.
        if (IsEntityObject(value))
            text.Format("%u", EntityId(value));
        break;
    }
    case ePropertyMultiObjectPtr:
        return EntityListText(property, object);
    case ePropertyQuat:
    {
        const Quaternion q = property->GetQuat(object);
        text.Format("%f %f %f %f", double(q.x), double(q.y), double(q.z), double(q.w));
        break;
    }
    default:
        break;
    }
    return text;
}
} // namespace

void CopyObjectProperties(const uint32_t* flags, const cObject* source, cObject* target,
                          const tPropertyFilterList& filters)
{
    cClass* metaclass = source->GetClass();
    for (const CString& name : metaclass->GetPropertyNames())
    {
        const cProperty* property = metaclass->FindProperty(name);
        // The null test must come first, because the filters dereference the property. A name with
        // no property behind it is skipped.
        if (property && !MatchesAnyPropertyFilter(property, filters))
            CopyPropertyValue(property, target, source, flags);
    }
}

void CopyObjectProperties(const uint32_t* flags, const cObject* source, cObject* target)
{
    // An empty filter list accepts nothing, so no property is left out.
    CopyObjectProperties(flags, source, target, tPropertyFilterList());
}

void CopyPropertyValue(const cProperty* property, cObject* target, const cObject* source, const uint32_t* flags)
{
    switch (property->GetType())
    {
    case ePropertyString:
        property->SetString(target, property->GetString(source));
        break;
    case ePropertyBool:
        property->SetBool(target, property->GetBool(source));
        break;
    case ePropertyInt:
        property->SetInt(target, property->GetInt(source));
        break;
    case ePropertyFloat:
        property->SetFloat(target, property->GetFloat(source));
        break;
    case ePropertyVec2:
        property->SetVec2(target, property->GetVec2(source));
        break;
    case ePropertyVec3:
        property->SetVec3(target, property->GetVec3(source));
        break;
    case ePropertyArgb:
        property->SetArgb(target, property->GetArgb(source));
        break;
    case ePropertyQuat:
        property->SetQuat(target, property->GetQuat(source));
        break;
    case ePropertyObjectPtr:
        CopyObjectPointer(property, target, source, flags);
        break;
    case ePropertyMultiObjectPtr:
        CopyObjectArray(property, target, source, flags);
        break;
    default:
        // Keyed values are copied without the flags. A type that is neither listed above nor keyed
        // leaves the target untouched.
        if (IsKeyedPropertyType(property->GetType()))
            CopyKeyedValue(property, target, source);
        break;
    }
}

CString GetPropertyValueText(const cProperty* property, const cObject* object)
{
    return property->GetName() + " " + ValueText(property, object);
}

CString GetObjectPropertiesText(const cObject* object)
{
    cClass* metaclass = object->GetClass();
    CString text;
    bool first = true;
    for (const CString& name : metaclass->GetPropertyNames())
    {
        // The break depends on the position of the name and not on the text so far, so a name
        // without a property still takes up a line, an empty one.
        if (!first)
            text += "\n";
        first = false;
        if (const cProperty* property = metaclass->FindProperty(name))
            text += GetPropertyValueText(property, object);
    }
    return text;
}

// Equal values give equal hashes, but not the reverse, so a match does not prove that two values
// are the same.
uint32_t GetPropertyValueHash(const cProperty* property, const cObject* object)
{
    switch (property->GetType())
    {
    case ePropertyString:
        return TextHash(property->GetString(object));
    case ePropertyBool:
        return property->GetBool(object) ? 1u : 0u;
    case ePropertyInt:
        return uint32_t(property->GetInt(object));
    case ePropertyFloat:
        return Truncated(property->GetFloat(object));
    case ePropertyVec2:
    {
        const tVec2 v = property->GetVec2(object);
        // Components that truncate to the same integer cancel out: (3.2, 3.9) gives 3 ^ 3 = 0, the
        // same as (0, 0).
        return Truncated(v.x) ^ Truncated(v.y);
    }
    case ePropertyVec3:
    {
        const tVec3<float> v = property->GetVec3(object);
        return Truncated(v.x) ^ Truncated(v.y) ^ Truncated(v.z);
    }
    case ePropertyQuat:
    {
        const Quaternion q = property->GetQuat(object);
        return Truncated(q.x) ^ Truncated(q.y) ^ Truncated(q.z) ^ Truncated(q.w);
    }
    case ePropertyArgb:
        return property->GetArgb(object);
    case ePropertyObjectPtr:
        // The identifier stands in for the pointer, since addresses differ between peers.
        return EntityId(property->GetObjectPtr(object));
    case ePropertyMultiObjectPtr:
    {
        // Starts at 0, the result for an empty array. Item order has no effect, and the same
        // entity listed twice cancels itself.
        uint32_t hash = 0;
        const int count = property->GetArrayCount(object);
        for (int i = 0; i < count; ++i)
            hash ^= EntityId(property->GetArrayItem(object, i));
        return hash;
    }
    default:
        // Types without a case, keyed ones included, add nothing to the object's hash, so
        // differences in them do not show.
        return 0;
    }
}

uint32_t GetObjectHash(const cObject* object)
{
    cClass* metaclass = object->GetClass();
    const bool entity = IsEntityObject(object);
    uint32_t hash = 0;
    for (const CString& name : metaclass->GetPropertyNames())
    {
        // The identity service is asked only about entities; other objects hash all their
        // properties.
        if (entity && !GetEntityIdentity()->IsSyncChecked(object, name))
            continue;
        // Names are not mixed in, so two int properties holding 1 and 2 give 3 whichever of them
        // holds which.
        if (const cProperty* property = metaclass->FindProperty(name))
            hash ^= GetPropertyValueHash(property, object);
    }
    return hash;
}
