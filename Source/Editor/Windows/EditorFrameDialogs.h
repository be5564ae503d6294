// cEditorFrameDialogs: the frame's size questions answered by the level
// editor's own dialogs ("Create new world", "Rescale Level"); files are
// still chosen through the platform's dialogs.
#pragma once

#include "Game/App/Shell/FrameDialogs.h"

class cEditorFrameDialogs : public cFrameworkDialogs
{
public:
    bool AskWorldSize(int& width, int& length) override;
    bool AskRescale(int& width, int& length, int& anchor) override;
};

// The frame's dialogs of the level editor (installed at start-up).
std::unique_ptr<cFrameDialogs> MakeEditorFrameDialogs();
