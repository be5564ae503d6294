// The metaclasses of the boxed values.
#include "Common/Reflection/BoxedValue.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cInt);
IMPLEMENT_CLASS(cVec3o);

void cInt::DeclareClass(cClass1& c)
{
    // The metaclass takes its own reference on the new attribute and releases it when destroyed;
    // classes derived from cInt inherit it, with a reference each.
    c.SetAttribute(kAttrAllProperties, new cAttribute);
    c.AddProperty("Value", &cInt::GetValue, &cInt::SetValue);
}

void cVec3o::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrAllProperties, new cAttribute);
    c.AddProperty("Vec", &cVec3o::GetVec, &cVec3o::SetVec);
}
