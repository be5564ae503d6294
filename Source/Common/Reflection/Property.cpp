// cProperty's own operations: names, attributes, the neutral typed accessors
// of the base, and the value's short text form.
#include "Common/Reflection/Property.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/System/Exception.h"

// Indexed by ePropertyType code, so the order must follow the enum: entry 7, "argb", belongs to
// ePropertyArgb. A new code needs its name at the same position; a forgotten one at the end would
// compile and leave a null pointer.
const char* const kPropertyTypeNames[kPropertyTypeCount] = {
    "Unknown",    "String",     "bool",       "int",        "float",      "vec2",
    "vec3",       "argb",       "cObjectPtr", "Multi cObjectPtr",         "quat",
    "Keyed Argb", "Keyed Bool", "Keyed Float", "Keyed Int", "Keyed Vec2", "Keyed Vec3",
};

cProperty::cProperty(const CString& name, int type) : m_Name(name), m_Type(type) {}

// Pointers handed out by GetAttribute dangle once the property is gone.
cProperty::~cProperty() { m_Attributes.DeleteAll(); }

CString cProperty::GetTypeName() const
{
    // Codes outside 0 to 16 fall back to entry 0, so -1 and 17 both read "Unknown" instead of
    // indexing past the table.
    const int type = GetType();
    return kPropertyTypeNames[type >= 0 && type < kPropertyTypeCount ? type : ePropertyUnknown];
}

// A typed operation on a property of another type is the caller's error;
// it reads a neutral value and writes nothing.
CString cProperty::GetString(const cObject*) const { return CString(); }
void cProperty::SetString(cObject*, const CString&) const {}
int cProperty::GetInt(const cObject*) const { return 0; }
void cProperty::SetInt(cObject*, int) const {}
bool cProperty::GetBool(const cObject*) const { return false; }
void cProperty::SetBool(cObject*, bool) const {}
float cProperty::GetFloat(const cObject*) const { return 0.0f; }
void cProperty::SetFloat(cObject*, float) const {}
tVec2 cProperty::GetVec2(const cObject*) const { return {0.0f, 0.0f}; }
void cProperty::SetVec2(cObject*, const tVec2&) const {}
tVec3<float> cProperty::GetVec3(const cObject*) const { return {0.0f, 0.0f, 0.0f}; }
void cProperty::SetVec3(cObject*, const tVec3<float>&) const {}
Argb cProperty::GetArgb(const cObject*) const { return 0; }
void cProperty::SetArgb(cObject*, Argb) const {}
Quaternion cProperty::GetQuat(const cObject*) const { return {0.0f, 0.0f, 0.0f, 1.0f}; }
void cProperty::SetQuat(cObject*, const Quaternion&) const {}
cObject* cProperty::GetObjectPtr(const cObject*) const { return nullptr; }
void cProperty::SetObjectPtr(cObject*, cObject*) const {}
// Null here makes CanHoldClass false, so a property type that does not override this accepts no
// object except null.
cClass* cProperty::GetPointeeClass() const { return nullptr; }
int cProperty::GetArrayCount(const cObject*) const { return 0; }
cObject* cProperty::GetArrayItem(const cObject*, int) const { return nullptr; }
void cProperty::InsertArrayItem(cObject*, cObject*, int) const {}
void cProperty::RemoveArrayItem(cObject*, int) const {}
void cProperty::SwapArrayItems(cObject*, int, int) const {}
cKeyedArgb* cProperty::GetKeyedArgb(const cObject*) const { return nullptr; }
cKeyedBool* cProperty::GetKeyedBool(const cObject*) const { return nullptr; }
cKeyedFloat* cProperty::GetKeyedFloat(const cObject*) const { return nullptr; }
cKeyedInt* cProperty::GetKeyedInt(const cObject*) const { return nullptr; }
cKeyedVec2* cProperty::GetKeyedVec2(const cObject*) const { return nullptr; }
cKeyedVec3* cProperty::GetKeyedVec3(const cObject*) const { return nullptr; }

// Null is let through before GetClass is called on it, which also lets a pointer be cleared.
bool cProperty::CanHold(const cObject* value) const { return !value || CanHoldClass(value->GetClass()); }

bool cProperty::CanHoldClass(const cClass* metaclass) const
{
    const cClass* pointee = GetPointeeClass();
    // The pointee goes first, as the base class, and the candidate second; swapping them would
    // reverse the test.
    return pointee && cClass::IsDerivedFrom(pointee, metaclass);
}

// The value must not be null, because its class name goes into the message. PointeeCast returns
// early for null and throws before the setter is invoked, which is why a rejected object leaves
// the property unchanged.
void ThrowPointeeMismatch(const cProperty& property, const cObject* value)
{
    CString message;
    message.Format("Property %s cannot hold an object of class %s", property.GetName().GetString(),
                   value->GetClass()->GetName().GetString());
    throw cException(message, kSimpleExceptionKind);
}

cAttribute* cProperty::GetAttribute(int id) const { return m_Attributes.Find(id); }

cProperty& cProperty::SetAttribute(int id, cAttribute* attribute)
{
    // The attribute must be allocated with new, since the destructor deletes it.
    m_Attributes.Add(id, attribute);
    return *this;
}

CString cProperty::ToText(const cObject* object) const
{
    CString text;
    // Branching on the type code picks the one accessor that reads a real value; a mismatched one
    // would yield its neutral value and print as if it were genuine.
    switch (GetType())
    {
    case ePropertyString:
        text = GetString(object);
        break;
    case ePropertyBool:
        text = GetBool(object) ? "true" : "false";
        break;
    case ePropertyInt:
        text.Format("%d", GetInt(object));
        break;
    case ePropertyFloat:
        // Rounded to four decimals, so 0.12345 and 0.12349 can give the same text; equal texts do
        // not prove equal values.
        text.Format("%.4f", double(GetFloat(object)));
        break;
    case ePropertyArgb:
    {
        const Argb c = GetArgb(object);
        // Each byte is shifted down and masked, then cast to int for %d: 0x80FF4000 gives
        // "128,255,64,0". The top byte needs no mask because Argb is unsigned and the shift fills
        // with zeros.
        text.Format("%d,%d,%d,%d", int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
        break;
    }
    default:
        // Vectors, quaternions, object pointers, arrays and keyed values end here with empty text,
        // which a caller cannot tell from an empty string property.
        break;
    }
    return text;
}
