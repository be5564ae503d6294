/*
 * Registers the prototype name of a squad entry as a reflected property and ties it to an
 * enumeration of unit prototypes.
 */
#include "Game/Entities/SquadMember.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Game/Entities/EntityCompanions.h"

IMPLEMENT_CLASS(cSquadMember);

void cSquadMember::DeclareClass(cClass1& c)
{
    MarkCompanionProperty(
        c.AddProperty("MemberPrototype", &cSquadMember::GetMemberPrototype, &cSquadMember::SetMemberPrototype))
        .SetAttribute(kAttrEnum, new cUnitPrototypeEnumAttribute);
}
