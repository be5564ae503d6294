// cTool: an editor tool that works in the viewport (terrain map brush, entity
// placement, entity move). The viewport hands it keys and mouse input while
// the editor is shown; the frame owns one tool per edit mode.
#pragma once

#include "Platform/Framework/WinTypes.h"

class cTool
{
public:
    virtual ~cTool() = default;

    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void OnKeyDown(UINT) {}
    virtual void OnKeyUp(UINT) {}
    // x and y: client coordinates of the viewport.
    virtual void OnLButtonDown(UINT, int, int) {}
    virtual void OnLButtonUp(UINT, int, int) {}
    virtual void OnLButtonHeld() {}
    virtual void OnRButtonHeld() {}
    virtual void OnRButtonDown(UINT, int, int) {}
    virtual void OnRButtonUp(UINT, int, int) {}
    virtual void OnMouseMove(UINT, int, int) {}
};
