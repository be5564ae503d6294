// cEntityMoverTool: the viewport tool of the entity movement mode. A left
// drag without Alt draws a rubber band on the ground that adds the entities
// under it to the world's selection; a click selects the entity under the
// cursor (Shift toggles it). Alt with the left button drags the selected
// entities over the ground (with Shift, along the axis the first half unit
// of movement chose), the right button turns them about their common centre
// and Alt with the right button turns each about itself. Ctrl+D duplicates
// the one selected entity beside itself; Shift+D edits how far and how much
// turned.
//
// The moves, turns and copies act on the rows the entity list has selected;
// everything else the tool reaches (the list, the world, the frame, the
// keyboard) goes through its host, so that it runs the same over the
// running editor and over test doubles.
#pragma once

#include "Common/Math/Vector.h"
#include "Game/App/Shell/Tool.h"

#include <vector>

class CString;
class cEntity;
class cNamedObject;
class cObject;
class cWorldSelector;

// The selected rows of the entity list window, as the mover uses them.
class cEntityRows
{
public:
    virtual ~cEntityRows() = default;
    virtual void ShowBar(bool show) = 0;
    virtual void TakeFocus() = 0;
    // The list's Delete: it asks first, and may refuse some entities.
    virtual void DeleteSelected() = 0;
    // The entities of the selected rows, in row order.
    virtual std::vector<cEntity*> GetSelectedEntities() = 0;
    virtual void ClearSelection() = 0;
    virtual void SelectEntity(cEntity& entity) = 0;
    // Deselects a selected row, selects any other.
    virtual void ToggleEntity(cEntity& entity) = 0;
    // A new entity's row.
    virtual void AddEntity(cEntity& entity) = 0;
    virtual void SuspendRedraw(bool suspend) = 0;
};

// The world, the frame and the keyboard as the mover sees them.
class cEntityMoverHost
{
public:
    virtual ~cEntityMoverHost() = default;
    // Null without a world.
    virtual cWorldSelector* GetSelector() = 0;
    virtual bool IsKeyDown(int virtualKey) = 0;
    // Either Shift key down at this moment.
    virtual bool IsShiftDown() = 0;
    // The frame's snap flag.
    virtual bool IsSnapOn() = 0;
    virtual float GetGroundHeight(float x, float y) = 0;
    // The entity under a view pixel; null when none is.
    virtual cNamedObject* PickEntityAt(int x, int y) = 0;
    // The object drawn in the last of the frame's on-screen rectangles that
    // holds the view pixel; null when none does.
    virtual cObject* FindOnScreenAt(int x, int y) = 0;
    // The entities whose models overlap the ground rectangle (x0 <= x1, y0 <= y1).
    virtual std::vector<cNamedObject*> CollectEntities(float x0, float y0, float x1, float y1) = 0;
    // The rubber band of the editor screen: its corners on the ground.
    virtual void SetRubberBandVisible(bool visible) = 0;
    virtual void SetRubberBandCorners(tVec2 first, tVec2 second) = 0;
    virtual void SetStatusText(const CString& text) = 0;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    virtual void SetCameraTarget(const tVec3<float>& point) = 0;
    virtual void ShowWarning(const char* text, const char* caption) = 0;
    // The entity info window is refreshed when it asked for it.
    virtual void RefreshInfo() = 0;
    // The landscape colour coder shows no brush.
    virtual void ClearBrush() = 0;
    // A name no entity of the world has yet, made from the entity's.
    virtual CString MakeUniqueName(const cEntity& entity) = 0;
    // The model's box width (x) and depth (y); (1, 1) without a model.
    virtual tVec2 GetModelFootprint(cEntity& entity) = 0;
    // The settings dialog of duplication; false when cancelled.
    virtual bool EditDuplicateSettings(float& xPercent, float& yPercent, float& angle) = 0;
};

class cEntityMoverTool : public cTool
{
public:
    static constexpr const char* kNoEntity = "No entity";
    static constexpr const char* kDuplicateWarning = "Only one entity may be selected for duplicating";
    static constexpr const char* kWarningCaption = "Editor warning";
    // Bit 0 of "EditorFlags": the tool neither moves nor turns the entity.
    static constexpr int kPinnedFlag = 1;
    // Movement that only decides the axis of an Alt+Shift drag.
    static constexpr float kAxisDecision = 0.5f;
    // Pixels of one rotation-snap step.
    static constexpr float kSnapPixels = 20.0f;

    enum eAxisMode : int
    {
        eFree = 0,
        eUndecided = 1,
        eAlongX = 2,
        eAlongY = 3,
    };

    cEntityMoverTool(cEntityRows& rows, cEntityMoverHost& host);

    void Activate() override;
    void Deactivate() override;
    void OnKeyUp(UINT key) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    void OnRButtonUp(UINT flags, int x, int y) override;

    void MoveSelection();
    void UpdateRubberBand();
    void SyncListFromSelection();
    void TurnAround(int x);
    void TurnEach(int x);
    void Duplicate();
    void DuplicateSettings();
    void ShowRubberBand(bool show);

    int GetAxisMode() const { return m_AxisMode; }
    bool IsRubberBandShown() const { return m_RubberBandShown; }
    tVec3<float> GetSnapRemainder() const { return m_SnapRemainder; }
    float GetXAddPercent() const { return m_XAddPercent; }
    float GetYAddPercent() const { return m_YAddPercent; }
    float GetRotationStep() const { return m_RotationStep; }

private:
    // The picked ground point; false off the ground.
    static bool PickedPoint(tVec3<float>& point);
    void ClickSelect(int x, int y);
    // Turns the entity's heading by the angle (radians) into [0, 2 pi].
    static void TurnHeading(cEntity& entity, float angle);

    cEntityRows& m_Rows;
    cEntityMoverHost& m_Host;
    int m_LastX = 0;
    int m_LastY = 0;
    tVec3<float> m_Anchor{0, 0, 0};
    bool m_Anchored = false;
    float m_XAddPercent = 100.0f;
    float m_YAddPercent = 100.0f;
    float m_RotationStep = 90.0f;
    int m_AxisMode = eFree;
    tVec3<float> m_Accumulated{0, 0, 0};
    tVec3<float> m_SnapRemainder{0, 0, 0};
    bool m_RotationSnap = false;
    float m_TurnX = 0;
    tVec3<float> m_RubberStart{0, 0, 0};
    bool m_RubberBandShown = false;
    bool m_RubberBandAdded = false;
};
