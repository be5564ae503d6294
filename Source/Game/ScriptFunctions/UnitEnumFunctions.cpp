/*
 * Lets a script use a named enumeration entry as a number. Four small functions each store an int
 * set through a property, and GetInt returns it without looking at the context. The enum attribute
 * given in DeclareClass supplies the entries to choose from. They differ in how they print: two
 * override WriteSource and replace their whole text, two override only WriteParameters and keep
 * the script name around it.
 */
#include "Game/ScriptFunctions/UnitEnumFunctions.h"

#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Game/AI/CommandType.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/AI/UnitEnums.h"

IMPLEMENT_CLASS(cUEnumActivity);
IMPLEMENT_CLASS(cUUnitTypeEnum);
IMPLEMENT_CLASS(cUEnumMovementStyle);
IMPLEMENT_CLASS(cUEnumCommand);

int cUEnumActivity::GetInt(cESContext*) { return m_Activity; }

// The property is found by its name, so this string has to match the one registered in
// DeclareClass.
void cUEnumActivity::WriteSource(cSourceWriter& writer) const { writer.Write(GetEnumPropertyText(this, "Activity")); }

void cUEnumActivity::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.ActivityEnum");
    c.AddProperty("Activity", &cUEnumActivity::GetActivity, &cUEnumActivity::SetActivity)
        .SetAttribute(kAttrEnum, new cUnitActivityEnum);
}

int cUUnitTypeEnum::GetInt(cESContext*) { return m_UnitType; }

void cUUnitTypeEnum::WriteParameters(cSourceWriter& writer) const
{
    writer.Write(GetEnumPropertyText(this, "EUnitType"));
}

void cUUnitTypeEnum::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.UnitTypeEnum");
    c.AddProperty("EUnitType", &cUUnitTypeEnum::GetEUnitType, &cUUnitTypeEnum::SetEUnitType)
        .SetAttribute(kAttrEnum, new cUnitTypeEnum);
}

int cUEnumMovementStyle::GetInt(cESContext*) { return m_MovementStyle; }

void cUEnumMovementStyle::WriteParameters(cSourceWriter& writer) const
{
    writer.Write(GetEnumPropertyText(this, "EMovementStyle"));
}

void cUEnumMovementStyle::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.MovementStyleEnum");
    c.AddProperty("EMovementStyle", &cUEnumMovementStyle::GetEMovementStyle, &cUEnumMovementStyle::SetEMovementStyle)
        .SetAttribute(kAttrEnum, new cMovementStyleEnum);
}

int cUEnumCommand::GetInt(cESContext*) { return m_Command; }

// Takes the name straight from the stored number, so unlike its siblings it does not depend on the
// property's name.
void cUEnumCommand::WriteSource(cSourceWriter& writer) const { writer.Write(GetCommandTypeName(m_Command)); }

void cUEnumCommand::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.CommandEnum");
    c.AddProperty("ECommand", &cUEnumCommand::GetECommand, &cUEnumCommand::SetECommand)
        .SetAttribute(kAttrEnum, new cCommandTypeEnum);
}
