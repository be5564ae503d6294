/*
 * Registers cBenchUnit for reflection and declares its stored properties, the name first and then
 * one per array slot, expanded at compile time because the accessors take their index as a
 * template argument.
 */
#include "BenchUnit.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"

#include <utility>

namespace
{
// Slot 0 becomes "ValueA" and slot 19 "ValueT".
template <int... I>
void DeclareValues(cBenchUnit::cClass1& c, std::integer_sequence<int, I...>)
{
    (c.AddProperty(CString("Value") + char('A' + I), &cBenchUnit::ValueAt<I>, &cBenchUnit::SetValueAt<I>)
         .SetAttribute(kAttrStorage, new cTypeAttribute(kStoreLevel | kStorePrototype)),
     ...);
}
} // namespace

IMPLEMENT_CLASS(cBenchUnit);

void cBenchUnit::DeclareClass(cClass1& c)
{
    c.AddProperty("Name", &cBenchUnit::GetName, &cBenchUnit::SetName)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kStoreLevel | kStorePrototype));
    DeclareValues(c, std::make_integer_sequence<int, kValues>());
}
