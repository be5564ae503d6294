// cPlanetModel: a far-away sky model (a planet with its atmosphere and
// clouds) made of named parts, some of which turn slowly with time.
//
// The parts are the model's child nodes whose names are in the fixed list
// of part names; the first time the model needs them it records, in child
// order, which children are parts. Four turning slots (part 2, 3, 6 and 7)
// each turn at their own rate from their own offset. Eight enable flags,
// all on at first, choose the slots that turn and the children that are
// drawn. A model whose file lacks some of the parts has a shorter part
// list: the slots beyond it are left alone.
//
// The planet draws its first eight children (those enabled) through the
// camera; with the scene's distant projection on, it is drawn far out at
// its on-screen size through a view and projection of its own, which the
// render passes it submits keep.
#pragma once

#include "Common/Scene/Models/ModelKinds.h"

class cPlanetModel : public tModelKind<cPlanetModel, cBaseMobileModel, cMobileModel>
{
    DECLARE_TAGS(cPlanetModel, cMobileModel);
    friend class tModelKind<cPlanetModel, cBaseMobileModel, cMobileModel>;

public:
    static constexpr int kSlotCount = 8;

    cPlanetModel();

    // Records which children are parts, once.
    void MatchParts();
    const tArray<int>& GetParts() const { return m_Parts; }

    // Turns the parts of the enabled turning slots for the time of the
    // game-logic clock in milliseconds.
    void TurnParts(int milliseconds);
    // The colour of part k: the texture factor of the first pass (and, for
    // the sixth child, of the second pass too) of the model's copy of the
    // material the part's first face section draws with.
    void SetPartColor(int part, uint32_t colour);

    bool IsSlotEnabled(int slot) const { return m_Enabled[slot] != 0; }
    void EnableSlot(int slot, bool enabled) { m_Enabled[slot] = enabled ? 1 : 0; }

    // The far plane and the scale of the near parts for a camera at
    // `distance`: 150000 and 1 up to 1700, 260000 and 1.12 from 19000,
    // in a straight line between.
    static void DistanceScale(float distance, float& farPlane, float& scale);

    // Once per scene frame, unless hidden: the parts turned for the game
    // clock, the near parts scaled for the camera's distance, the enabled
    // children submitted (each tests itself against the frustum). No
    // occlusion point, debug outline or flares.
    void Render(cCamera* camera, int visibility) override;

protected:
    void CopyKindFrom(cPlanetModel& source);

private:
    c3dNode* PartNode(int part) const;
    void SubmitChildren(cCamera& camera, float scale);

    tVec3<float> m_Rates[kSlotCount] = {};
    tVec3<float> m_Offsets[kSlotCount] = {};
    uint8_t m_Enabled[kSlotCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    tArray<int> m_Parts;
    uint8_t m_Matched = 0;
};
