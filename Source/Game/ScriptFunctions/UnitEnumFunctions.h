// The enumeration constant functions of the unit calls: a named constant
// chosen in the editor, evaluated as its number.
#pragma once

#include "Common/Script/ESFunctions.h"

// "Unit.ActivityEnum": "Activity" (cUnitActivityEnum); its text is the
// entry's text alone.
class cUEnumActivity : public cESFInt
{
    DECLARE_CLASS(cUEnumActivity, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual int GetActivity() const { return m_Activity; }
    virtual void SetActivity(int activity) { m_Activity = activity; }

    static void DeclareClass(cClass1& c);

private:
    int m_Activity = 0;
};

// "Unit.UnitTypeEnum": "EUnitType" (cUnitTypeEnum); its text is the script
// name with the entry's text in parentheses.
class cUUnitTypeEnum : public cESFInt
{
    DECLARE_CLASS(cUUnitTypeEnum, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetEUnitType() const { return m_UnitType; }
    virtual void SetEUnitType(int type) { m_UnitType = type; }

    static void DeclareClass(cClass1& c);

private:
    int m_UnitType = 0;
};

// "Unit.MovementStyleEnum": "EMovementStyle" (cMovementStyleEnum), written
// as "Unit.UnitTypeEnum" is.
class cUEnumMovementStyle : public cESFInt
{
    DECLARE_CLASS(cUEnumMovementStyle, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetEMovementStyle() const { return m_MovementStyle; }
    virtual void SetEMovementStyle(int style) { m_MovementStyle = style; }

    static void DeclareClass(cClass1& c);

private:
    int m_MovementStyle = 0;
};

// "Unit.CommandEnum": "ECommand" (cCommandTypeEnum); its text is the
// command type's name alone.
class cUEnumCommand : public cESFInt
{
    DECLARE_CLASS(cUEnumCommand, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual int GetECommand() const { return m_Command; }
    virtual void SetECommand(int type) { m_Command = type; }

    static void DeclareClass(cClass1& c);

private:
    int m_Command = 0;
};
