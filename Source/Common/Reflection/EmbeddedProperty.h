// A property over an object a class holds by value (a command inside a unit,
// a target inside a command): the getter gives a reference to it, the setter
// copies one in. The property is an object pointer marked embedded
// (attribute 4), so the object is read, copied and edited in place and never
// replaced:
//
//     AddEmbeddedProperty(c, "Target", &cAICommand::GetTarget, &cAICommand::SetTarget);
#pragma once

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"

// M is X or the base of X that declares the accessors.
template <class X, class M, class T>
cProperty& AddEmbeddedProperty(tClass<X>& c, const CString& name, T& (M::*getter)(), void (M::*setter)(const T&))
{
    return c
        .AddProperty(
            name, [getter](X* self) { return &(self->*getter)(); },
            [setter](X* self, T* value) {
                if (value)
                    (self->*setter)(*value);
            })
        .SetAttribute(kAttrEmbedded, new cAttribute);
}
