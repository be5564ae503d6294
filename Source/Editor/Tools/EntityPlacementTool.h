// cEntityPlacementTool: the viewport tool of the entity placement mode. A
// left click on the ground places a copy of the prototype list's current
// prototype at the picked point (snapped to the middle of its unit cell
// while the frame's snap flag is on), on the height map's surface (not on
// a floor of a building or bridge there), under a name the world does not
// use yet. A class marked not placeable is refused with a message; with no
// current prototype the list's "No item selected!" error leaves the click
// for the application to show.
#pragma once

#include "Game/App/Shell/Tool.h"

class CString;
class cEntity;

// The editor as the placement tool sees it.
class cEntityPlacementHost
{
public:
    virtual ~cEntityPlacementHost() = default;
    // The prototype list's current prototype; throws the list's user error without one.
    virtual cEntity& GetCurrentPrototype() = 0;
    // The entity and prototype lists' docking bars.
    virtual void ShowListBars(bool show) = 0;
    virtual void ClearBrush() = 0;
    virtual bool IsSnapOn() = 0;
    // The "HeightMap" terrain map sampled at the point.
    virtual float SampleHeightMap(float x, float y) = 0;
    virtual CString MakeUniqueName(const cEntity& entity) = 0;
    // A message box with the application's title.
    virtual void ShowMessage(const char* text) = 0;
    // The entity list makes the new entity current at its next refill.
    virtual void OnPlaced(cEntity& entity) = 0;
};

class cEntityPlacementTool : public cTool
{
public:
    static constexpr const char* kNotPlaceable = "Cannot place this type of entity.";
    // The right button's bit of the mouse flags.
    static constexpr unsigned kRightButtonFlag = 2;

    explicit cEntityPlacementTool(cEntityPlacementHost& host) : m_Host(host) {}

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(UINT flags, int x, int y) override;

    // The placed copy; null when nothing was placed.
    cEntity* Place();

private:
    cEntityPlacementHost& m_Host;
};
