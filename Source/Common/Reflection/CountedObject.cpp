/*
 * Deletes a shared object once its count, which starts at one, reaches zero.
 */
#include "Common/Reflection/CountedObject.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cCountedObject);

void cCountedObject::DropReference()
{
    if (--m_References == 0)
        delete this;
}
