// cGameWorld: what the game object asks of the running level (cWorld) and its
// camera controller each frame and on state changes. The world comes with
// its own Parts; until then the game runs without one (a null world).
#pragma once

struct cDebugOverlayInput;

class cGameWorld
{
public:
    virtual ~cGameWorld() = default;

    // The camera recorder runs a tick this frame (it steps the timers itself).
    virtual bool IsRecorderBusy() const = 0;
    // Frames are being recorded: between recorder ticks nothing is drawn.
    virtual bool IsRecordingFrames() const = 0;
    // World game time in 10 ms ticks.
    virtual int GetGameTime() const = 0;
    // Starting sets the game's start-up hold; stopping ends play.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Every running camera transition jumps to its end.
    virtual void FinishCameraMoves() = 0;
    // What the debug overlay shows of the world: its debug mode, music, the
    // camera path and the cheat switches.
    virtual void DescribeForOverlay(cDebugOverlayInput& input) const = 0;
};
