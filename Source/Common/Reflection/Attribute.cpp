// Reference counting and the range clamp of the plain attribute kinds, and
// the type bits of a property.
#include "Common/Reflection/Attribute.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/Property.h"

IMPLEMENT_CLASS(cAttribute);
IMPLEMENT_CLASS(cClassAttribute);
IMPLEMENT_CLASS(cTypeAttribute);

cAttribute* cAttribute::AddRef()
{
    // Returns the attribute itself, so a reference can be taken in the same expression that stores
    // it.
    ++m_RefCount;
    return this;
}

int cAttribute::ReleaseRef()
{
    if (m_RefCount == 1)
    {
        // Release ends the object's life, so the count is set before it and a plain 0 is returned
        // without touching a member.
        m_RefCount = 0;
        Release();
        return 0;
    }
    return --m_RefCount;
}

float cMinMaxAttribute::Clamp(float value) const
{
    if (value > m_Max)
        return m_Max;
    if (value < m_Min)
        return m_Min;
    return value;
}

int cMinMaxAttribute::Clamp(int value) const
{
    // With a maximum of 9.7, a value of 12 becomes 9.
    const float asFloat = float(value);
    if (asFloat > m_Max)
        return int(m_Max);
    if (asFloat < m_Min)
        return int(m_Min);
    return value;
}

cProperty& SetTypeBits(cProperty& property, int editBits, int storeBits)
{
    // The new attribute is handed over to the property, which owns it.
    if (editBits)
        property.SetAttribute(kAttrEditing, new cTypeAttribute(editBits));
    if (storeBits)
        property.SetAttribute(kAttrStorage, new cTypeAttribute(storeBits));
    return property;
}
