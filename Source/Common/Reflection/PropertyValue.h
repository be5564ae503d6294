// Operations on property values across whole objects: copying (what
// cObject::Clone and cObject::CopyTo do), the one-line dump of a value, and
// the value hash that peers of a network game compare to find a
// desynchronisation.
//
// The hash depends only on values: texts, numbers truncated to integers,
// colours, and the identifiers of entities pointed to; never on addresses.
// XOR combines everything, so the order of properties does not matter.
#pragma once

#include "Common/Reflection/PropertyFilter.h"
#include "Common/System/FloatConversion.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cObject;
class cProperty;

// Copies every property value of source into target, in the order of the
// source class's property names, skipping those that a filter accepts. The
// target is of the source's class or derived from it.
void CopyObjectProperties(const uint32_t* flags, const cObject* source, cObject* target,
                          const tPropertyFilterList& filters);
void CopyObjectProperties(const uint32_t* flags, const cObject* source, cObject* target);

// Copies one value. Object pointers are cloned, shared (attribute 9 bits
// meeting the flags) or copied into the target's own object (attribute 4);
// array items are cloned and appended after the target's own items.
void CopyPropertyValue(const cProperty* property, cObject* target, const cObject* source, const uint32_t* flags);

// "<name> <value>": "TRUE"/"FALSE", "%d", "%f" components separated by
// blanks, the colour alpha first, entities by identifier ("%u", array items
// joined by " | "); the empty value for everything else.
CString GetPropertyValueText(const cProperty* property, const cObject* object);
// The lines of every property of the object, joined by "\n".
CString GetObjectPropertiesText(const cObject* object);

uint32_t GetPropertyValueHash(const cProperty* property, const cObject* object);
// The XOR of the value hashes of the object's properties; an entity leaves
// out the properties it does not sync-check.
uint32_t GetObjectHash(const cObject* object);

