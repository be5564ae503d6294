/*
 * Passes a reflected object's work on: serializing to the context's serializer, cloning to the
 * metaclass and the property copier.
 */
#include "Common/Reflection/Object.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/PropertyValue.h"

IMPLEMENT_CLASS(cObject);

void cObject::OnLinked() {}

void cObject::Serialize(cSerializeContext* context)
{
    if (context->writing)
        context->serializer->WriteProperties(context, this);
    else
        context->serializer->ReadObject(context, this, true);
}

cObject* cObject::Clone(const uint32_t* flags) const
{
    // GetClass is virtual, so cloning through a base pointer still creates the object's own
    // derived class.
    cObject* copy = GetClass()->CreateObject();
    CopyTo(flags, copy);
    return copy;
}

void cObject::CopyTo(const uint32_t* flags, cObject* target) const { CopyObjectProperties(flags, this, target); }

bool cObject::IsDerivedFrom(const cClass* base) const { return cClass::IsDerivedFrom(base, GetClass()); }
