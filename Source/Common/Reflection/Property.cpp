#include "Common/Reflection/Property.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"

const char* const kPropertyTypeNames[kPropertyTypeCount] = {
    "Unknown",    "String",     "bool",       "int",        "float",      "vec2",
    "vec3",       "argb",       "cObjectPtr", "Multi cObjectPtr",         "quat",
    "Keyed Argb", "Keyed Bool", "Keyed Float", "Keyed Int", "Keyed Vec2", "Keyed Vec3",
};

cProperty::cProperty(const CString& name, int type) : m_Name(name), m_Type(type) {}

cProperty::~cProperty() { m_Attributes.DeleteAll(); }

CString cProperty::GetTypeName() const { return kPropertyTypeNames[m_Type]; }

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

cAttribute* cProperty::GetAttribute(int id) const { return m_Attributes.Contains(id) ? m_Attributes.Get(id) : nullptr; }

cProperty& cProperty::SetAttribute(int id, cAttribute* attribute)
{
    m_Attributes.Add(id, attribute);
    return *this;
}

CString cProperty::ToText(const cObject* object) const
{
    CString text;
    switch (m_Type)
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
        // "%f.4" is the dump's format as it has always been: 1.5 reads 1.500000.4.
        text.Format("%f.4", double(GetFloat(object)));
        break;
    default:
        break;
    }
    return text;
}

void cProperty::CopyValue(cObject* target, const cObject* source, const uint32_t*) const
{
    switch (m_Type)
    {
    case ePropertyString:
        SetString(target, GetString(source));
        break;
    case ePropertyBool:
        SetBool(target, GetBool(source));
        break;
    case ePropertyInt:
        SetInt(target, GetInt(source));
        break;
    case ePropertyFloat:
        SetFloat(target, GetFloat(source));
        break;
    default:
        break;
    }
}

void CopyObjectProperties(const uint32_t* flags, const cObject* source, cObject* target)
{
    cClass* metaclass = source->GetClass();
    const tArray<CString>& names = metaclass->GetPropertyNames();
    for (const CString& name : names)
    {
        if (const cProperty* property = metaclass->FindProperty(name))
            property->CopyValue(target, source, flags);
    }
}
