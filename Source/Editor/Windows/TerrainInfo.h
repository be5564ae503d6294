// cTerrainInfo: the Info window's page "Terrain": the ground point under the
// mouse, its terrain (the page takes the terrain's name), the line-of-sight
// tests from the selected unit to that point or to the unit under the
// mouse, and how that unit's visibility compares with the selected unit's
// detection there.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/GameTable.h"
#include "Editor/Windows/InfoObject.h"

class cEntity;
class cUnit;

class cTerrainInfo : public cInfoObject
{
    DECLARE_CLASS(cTerrainInfo, cInfoObject);

public:
    static constexpr bool kCreatedByName = false;
    static constexpr const char* kPageName = "Terrain";
    static constexpr const char* kNoTarget = "<none>";
    // The line-of-sight tests the page makes: all, view angle, obstacles,
    // distance, terrain height, terrain type.
    static constexpr int kAllTests = 63;
    static constexpr int kAngleTest = 32;
    static constexpr int kObstacleTests = 6;
    static constexpr int kDistanceTest = 1;
    static constexpr int kTerrainHeightTest = 8;
    static constexpr int kTerrainTypeTest = 16;

    cTerrainInfo() { SetName(kPageName); }

    bool Update() override;

    static void DeclareClass(cClass1& c);

    VANTREL_ROW_FIELD(tVec3<float>, Pos, (tVec3<float>{0.0f, 0.0f, 0.0f}));
    VANTREL_ROW_FIELD(bool, ValidByVisibility, false);
    VANTREL_ROW_FIELD(bool, LOSAngle, false);
    VANTREL_ROW_FIELD(bool, LOSObstacle, false);
    VANTREL_ROW_FIELD(bool, LOSDistance, false);
    VANTREL_ROW_FIELD(bool, LOSTerrainHeight, false);
    VANTREL_ROW_FIELD(bool, LOSTerrainType, false);
    VANTREL_ROW_FIELD(bool, LOS, false);
    VANTREL_ROW_FIELD(float, Distance, 0.0f);
    VANTREL_ROW_FIELD(float, DetectingModifier, 0.0f);
    VANTREL_ROW_FIELD(float, OverallDetecting, 0.0f);
    VANTREL_ROW_FIELD(CString, TargetName, CString());
    VANTREL_ROW_FIELD(float, TerrainVisibility, 0.0f);
    VANTREL_ROW_FIELD(float, ActivityVisibility, 0.0f);
    VANTREL_ROW_FIELD(float, WasVisibleModifier, 0.0f);
    VANTREL_ROW_FIELD(float, OverallVisibility, 0.0f);
    VANTREL_ROW_FIELD(bool, Visible, false);

private:
    // The entity under the mouse (TargetName) and the unit the tests aim at: it, or a squad's member 0.
    cUnit* TakeTarget();
    void TestLineOfSight(const cUnit& unit, const cUnit* target);
    void CompareVisibility(cUnit& target);
};
