// The graphics start-up of the game: the display-mode choice, the device
// window and size, and the debug drawing switches of "inf/program.inf".
//
// The game object runs the start-up (cGfxApi::Init guarded by
// InitDeviceLayer, GetVideoModes, the mode choice, CreateDeviceForMode) and
// reads the switches through ReadSwitches with its own .inf reader; the four
// drawing switches are process-wide flags the model and mesh drawing read.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <functional>

template <class T> class tArray;

// Debug drawing switches, off unless "inf/program.inf" turns them on.
struct cGfxDebugSwitches
{
    static bool drawModelBoxes;
    static bool drawModelSpheres;
    static bool drawObjectBoxes;
    static bool drawObjectSpheres;
};

// The switches that belong to the game object rather than to the drawing.
struct cGraphicsStartupFlags
{
    bool fullScreen = false;
    bool binaryPrototypeInf = false;
    bool debugTexts = true;
};

class cGraphicsSettings
{
public:
    // The stored mode index before the player ever chose one.
    static constexpr int kNoModeChosen = -1;
    static constexpr unsigned kDefaultWidth = 800;
    static constexpr unsigned kDefaultHeight = 600;

    // Reads a numeric key: (section, key, default) -> value.
    using tKeyReader = std::function<int(const char* section, const char* key, int defaultValue)>;

    // cGfxApi::Init; when it throws, shows its message in an "Error" box and
    // returns false (the game then ends the process with code 0).
    static bool InitDeviceLayer();

    // The mode to use: the stored index when it names a mode of the list,
    // otherwise the first 800 x 600 mode in a 24- or 32-bit format, else 0.
    static int ChooseDisplayMode(const tArray<D3DDISPLAYMODE>& modes, int storedIndex);

    // Creates the device in `mode` on `window`: the window's client size
    // when windowed, the mode's size in full screen.
    static bool CreateDeviceForMode(const D3DDISPLAYMODE& mode, cDeviceWindow* window, bool fullScreen);

    // "Screen"/"FullScreen" and the six "Default" switches; sets the four
    // drawing switches and returns the game's own.
    static cGraphicsStartupFlags ReadSwitches(const tKeyReader& read);
};
