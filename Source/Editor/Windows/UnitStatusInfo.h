// cUnitStatusInfo: the Info window's page "Unit.StatusInfo": the selected
// unit's state (names, activity, hit points, stamina, status flags, the
// enemy units it sees) and the breakdown of its attack on its current
// target (cAttackInfo). The breakdown is filled only while the unit aims at
// an entity target that is a unit and carries a weapon of its selected
// style; otherwise it keeps its last texts.
#pragma once

#include "Common/Reflection/GameTable.h"
#include "Editor/Windows/InfoObject.h"

#include <memory>

class cSquad;
class cUnit;

class cUnitStatusInfo : public cInfoObject
{
    DECLARE_CLASS(cUnitStatusInfo, cInfoObject);

public:
    static constexpr bool kCreatedByName = true;
    static constexpr const char* kPageName = "Unit.StatusInfo";

    // The attack of the unit on its target, each figure as "%.2f".
    class cAttackInfo : public cNamedObject
    {
        DECLARE_CLASS(cAttackInfo, cObject);

    public:
        static constexpr bool kCreatedByName = false;
        static void DeclareClass(cClass1& c);

        VANTREL_ROW_FIELD(CString, Distance, CString());
        VANTREL_ROW_FIELD(CString, BaseFirePower, CString());
        VANTREL_ROW_FIELD(CString, FPTimeBonus, CString());
        VANTREL_ROW_FIELD(CString, FPInvisibleMod, CString());
        VANTREL_ROW_FIELD(CString, FPActivityMod, CString());
        VANTREL_ROW_FIELD(CString, FPEnemyDifficultyMod, CString());
        VANTREL_ROW_FIELD(CString, FPModSum, CString());
        VANTREL_ROW_FIELD(CString, DefenceTerrain, CString());
        VANTREL_ROW_FIELD(CString, DefenceActivity, CString());
        VANTREL_ROW_FIELD(CString, DefenceXP, CString());
        VANTREL_ROW_FIELD(CString, DefenceModSum, CString());
        VANTREL_ROW_FIELD(CString, FirePower, CString());
    };

    // A defence breakdown: registered for the class browser, held by no page.
    class cDefenceInfo : public cNamedObject
    {
        DECLARE_CLASS(cDefenceInfo, cObject);

    public:
        static constexpr bool kCreatedByName = false;
        static void DeclareClass(cClass1& c);

        VANTREL_ROW_FIELD(CString, DefenceMod, CString());
        VANTREL_ROW_FIELD(CString, TerrainDefenceMod, CString());
        VANTREL_ROW_FIELD(CString, ActivityDefenceMod, CString());
        VANTREL_ROW_FIELD(CString, XPDefenceMod, CString());
        VANTREL_ROW_FIELD(CString, Defence, CString());
    };

    cUnitStatusInfo();
    ~cUnitStatusInfo() override;

    bool Update() override;

    // The attack record (owned); another record given takes its place.
    cObject* GetAttack() const;
    void SetAttack(cObject* attack);
    cAttackInfo& GetAttackInfo() const { return *m_Attack; }

    static void DeclareClass(cClass1& c);

    VANTREL_ROW_FIELD(CString, UnitName, CString());
    VANTREL_ROW_FIELD(CString, DisplayName, CString());
    VANTREL_ROW_FIELD(CString, Activity, CString());
    VANTREL_ROW_FIELD(CString, MovementStyle, CString());
    VANTREL_ROW_FIELD(CString, HP, CString());
    VANTREL_ROW_FIELD(CString, Stamina, CString());
    VANTREL_ROW_FIELD(CString, UnitStatus, CString());
    VANTREL_ROW_FIELD(CString, SquadStatus, CString());
    VANTREL_ROW_FIELD(CString, Seeing, CString());
    VANTREL_ROW_FIELD(float, UnitDirection, 0.0f);

private:
    void FillAttack(cUnit& unit);
    static CString StatusText(int unitStatus);
    static CString SquadStatusText(int squadStatus);
    static CString SeenEnemies(cUnit& unit);

    std::unique_ptr<cAttackInfo> m_Attack;
};
