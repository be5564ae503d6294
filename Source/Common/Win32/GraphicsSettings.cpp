// The game's graphics start-up: mode choice, device creation and switches.
#include "Common/Win32/GraphicsSettings.h"

#include "Common/System/Array.h"
#include "Common/System/Exception.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/DeviceWindow.h"
#include "Platform/Framework/MessageBox.h"

bool cGfxDebugSwitches::drawModelBoxes = false;
bool cGfxDebugSwitches::drawModelSpheres = false;
bool cGfxDebugSwitches::drawObjectBoxes = false;
bool cGfxDebugSwitches::drawObjectSpheres = false;

// Only a cException is turned into a message and false; other exception types pass through to the
// caller.
bool cGraphicsSettings::InitDeviceLayer()
{
    try
    {
        cGfxApi::Init();
        return true;
    }
    catch (const cException& e)
    {
        MessageBox(e.GetMessage(), "Error", MB_OK);
        return false;
    }
}

// A stored index of 12 in a list of 10 modes is ignored and the search below decides.
int cGraphicsSettings::ChooseDisplayMode(const tArray<D3DDISPLAYMODE>& modes, int storedIndex)
{
    // An index from the options file of another machine may not fit this
    // adapter's list; it is chosen again as if it had never been set.
    if (storedIndex != kNoModeChosen && storedIndex >= 0 && storedIndex < modes.count)
        return storedIndex;
    for (int i = 0; i < modes.count; ++i)
    {
        const D3DDISPLAYMODE& mode = modes.data[i];
        const bool deepColour =
            mode.Format == D3DFMT_A8R8G8B8 || mode.Format == D3DFMT_R8G8B8 || mode.Format == D3DFMT_X8R8G8B8;
        // Refresh rate isn't compared, so of several matching modes the first in the list wins.
        if (mode.Width == kDefaultWidth && mode.Height == kDefaultHeight && deepColour)
            return i;
    }
    // An empty list also gives 0, so the caller must make sure there is a mode before using the
    // index.
    return 0;
}

bool cGraphicsSettings::CreateDeviceForMode(const D3DDISPLAYMODE& mode, cDeviceWindow* window, bool fullScreen)
{
    unsigned width = mode.Width, height = mode.Height;
    // Windowed, the back buffer takes the client size, so presenting needs no stretching. The
    // colour format still comes from the mode.
    if (!fullScreen)
    {
        int clientWidth = 0, clientHeight = 0;
        window->GetClientSize(clientWidth, clientHeight);
        width = unsigned(clientWidth);
        height = unsigned(clientHeight);
    }
    return cGfxApi::CreateDevice(mode.Format, window, fullScreen, 0, 0, width, height, D3DFMT_UNKNOWN, 1);
}

// Any nonzero value turns a switch on. A missing key depends on the default passed here: debug
// texts are on, everything else is off. The drawing switches are static, so each call overwrites
// them for the whole process.
cGraphicsStartupFlags cGraphicsSettings::ReadSwitches(const tKeyReader& read)
{
    cGraphicsStartupFlags flags;
    flags.fullScreen = read("Screen", "FullScreen", 0) != 0;
    cGfxDebugSwitches::drawModelBoxes = read("Default", "DrawModelBoxes", 0) != 0;
    cGfxDebugSwitches::drawModelSpheres = read("Default", "DrawModelSpheres", 0) != 0;
    cGfxDebugSwitches::drawObjectBoxes = read("Default", "DrawObjectBoxes", 0) != 0;
    cGfxDebugSwitches::drawObjectSpheres = read("Default", "DrawObjectSpheres", 0) != 0;
    flags.binaryPrototypeInf = read("Default", "BinaryPrototypeInf", 0) != 0;
    flags.debugTexts = read("Default", "DebugTexts", 1) != 0;
    return flags;
}
