// The three script calls that deliver a unit: "Unit.GetThisUnit",
// "Unit.GetAttackedUnit" and "Unit.GetByName".
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Game/ScriptFunctions/TargetReturns.h"

// "Unit.GetThisUnit": the running machine's unit; null in a squad's or the
// world's script.
class cGetThisUnit : public cUnitReturn
{
    DECLARE_CLASS(cGetThisUnit, cUnitReturn);

public:
    cNamedObject* GetUnit(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "Unit.GetAttackedUnit": the entity ThisUnit is firing at (activity
// Firing, an entity attack target); null otherwise.
class cGetAttackedUnit : public cUnitReturn
{
    DECLARE_CLASS(cGetAttackedUnit, cUnitReturn);

public:
    // ThisUnit's activity while it fires at its attack target.
    static constexpr int kFiringActivity = 4;

    cNamedObject* GetUnit(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "Unit.GetByName": the first member, in squad collection and member order,
// whose name is exactly FindName (case counts); also left in "Return"
// (temporary, not owned). Units outside every squad are not found. Run as a
// statement it searches the same way and answers true.
class cSFindUnitByName : public cUnitReturn
{
    DECLARE_CLASS(cSFindUnitByName, cUnitReturn);

public:
    cNamedObject* GetUnit(cESContext* context) override;
    bool Run(cESContext* context, cESCallFrame* frame) override;
    // FindName as it stands, without quotes.
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetFindName() const { return m_FindName; }
    virtual void SetFindName(const CString& name) { m_FindName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_FindName;
};

// The names of every squad member of the world, in the search order of
// "Unit.GetByName": "name;name|" each.
class UnitNamesEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
