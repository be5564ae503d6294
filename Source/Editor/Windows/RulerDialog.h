// cRulerDialog: the "Ruler" tool window. It reads out the ground point under
// the mouse (current), a reference point set by a right click (origin),
// their differences and distance, and the entity under the mouse, in world
// units with two decimals.
#pragma once

#include "Common/Math/Vector.h"
#include "Editor/Windows/ToolWindow.h"

class cRulerDialog : public cToolWindow
{
public:
    static constexpr UINT kTemplateId = 147;
    static constexpr const char* kSection = "Ruler";
    static constexpr const char* kNoEntity = "*NONE*";
    // Current x, y, z; origin x, y, z; dx, dy, dz; distance; the name under the mouse.
    static constexpr int kCurrentIds[3] = {1006, 1008, 1009};
    static constexpr int kOriginIds[3] = {1007, 1010, 1011};
    static constexpr int kDifferenceIds[3] = {1060, 1062, 1061};
    static constexpr int kDistanceId = 1063;
    static constexpr int kMouseOverId = 1064;

    explicit cRulerDialog(CWnd* parent = nullptr) : cToolWindow(kTemplateId, parent) {}

    CString GetProfileSection() const override { return kSection; }

    void SetCurrent(float x, float y, float z);
    void SetOrigin(float x, float y, float z);
    void SetMouseOver(const CString& text);

private:
    void ShowPoint(const int (&ids)[3], const tVec3<float>& point);
    void UpdateDifferences();
    void ShowNumber(int id, float value);

    tVec3<float> m_Current{0, 0, 0};
    tVec3<float> m_Origin{0, 0, 0};
};
