// What the script classes' DeclareClass functions share. Above all the
// reflected properties of held script nodes, declared straight from the
// member that holds them, so that a node class lists each such property in
// one line:
//
//     AddNodeProperty(c, "Condition", &cESIf::m_Condition);
//     AddNodeListProperty(c, "Then", &cESIf::m_Then);
//
// The property's class requirement is the held type, and a list property
// gets the five array operations of the reflection.
#pragma once

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/NodeList.h"

// The class's script name (its name attribute, 20).
inline void SetScriptName(cClass& c, const char* name) { c.SetAttribute(kAttrDisplayName, new cNameAttribute(name)); }
// The property whose text labels the class's objects in the editor (attribute 22).
inline void SetLabelProperty(cClass& c, const char* property)
{
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute(property));
}

// M is X or the base of X that holds the member.
template <class X, class M, class T>
cProperty& AddNodeProperty(tClass<X>& c, const CString& name, tESOwnedNode<T> M::*node)
{
    return c.AddProperty(
        name, [node](X* self) { return (self->*node).Get(); }, [node](X* self, T* value) { (self->*node).Set(value); });
}

template <class X, class M, class T>
cProperty& AddNodeListProperty(tClass<X>& c, const CString& name, tESNodeList<T> M::*list)
{
    return c.AddProperty(
        name, [list](X* self) { return (self->*list).Count(); },
        [list](X* self, int index) { return (self->*list).At(index); },
        [list](X* self, T* item, int index) { (self->*list).Insert(item, index); },
        [list](X* self, int index) { (self->*list).Remove(index); },
        [list](X* self, int first, int second) { (self->*list).Swap(first, second); });
}
