// The level editor's part of the frame's editor form.
//
// The frame knows nothing of the editor's windows: while it builds its
// editor form it asks the one factory the editor library installs at
// start-up for them (its tool windows, docking frames and dialog services),
// and keeps what it gets until it is destroyed. Without an installed
// factory (the game alone, tests) the form has no editor windows.
#pragma once

#include "Platform/Framework/WinTypes.h"

#include <memory>

class CMainFrame;
class CString;
class cWorld;

class cEditorForm
{
public:
    virtual ~cEditorForm() = default;
    // The frame is closing: before it saves the editor's state.
    virtual void OnFrameClosing() {}
    // A world was attached: the editor's windows and tools bind to it.
    virtual void OnWorldAttached(cWorld&) {}
    // The world goes away: nothing may keep a part of it.
    virtual void OnWorldDetached() {}
    // Another world is about to come (New, Open, a save game): the general
    // and the entity property windows let go of their objects and hide.
    virtual void ClearWorldPropertyWindows() {}
    // Undo of the terrain editing mode: the last stroke is taken back.
    virtual void UndoTerrainStroke() {}
    // A menu command the frame does not handle; false when the editor has none of that id.
    virtual bool RunCommand(UINT /*id*/) { return false; }
    virtual bool UpdateCommand(UINT /*id*/, bool& /*enabled*/, bool& /*checked*/) { return false; }
    // Each idle pass of the application, before the game's frame.
    virtual void OnIdle() {}
    // A console line; false while the editor has no console to show it.
    virtual bool PrintToConsole(const CString& /*text*/) { return false; }
    // The mouse moved over the view (outside the front end), and the right
    // button came up over it: the ruler takes what the game view has picked.
    virtual void OnViewMouseMove() {}
    virtual void OnViewRButtonUp() {}
};

using tEditorFormFactory = std::unique_ptr<cEditorForm> (*)(CMainFrame& frame);

// Installs the factory (null removes it); returns the previous one.
tEditorFormFactory SetEditorFormFactory(tEditorFormFactory factory);
// The editor's part for the frame being built; null without a factory.
std::unique_ptr<cEditorForm> MakeEditorForm(CMainFrame& frame);
