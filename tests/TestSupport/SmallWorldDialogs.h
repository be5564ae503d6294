// The frame's dialogs as a player answering the New command with the
// smallest level (65 x 65) would; no file is chosen and nothing is rescaled.
#pragma once

#include "Game/App/Shell/FrameDialogs.h"

class cSmallWorldDialogs : public cFrameDialogs
{
public:
    static constexpr int kSide = 65;

    CString ChooseFile(bool, const char*, const char*) override { return CString(); }
    bool AskWorldSize(int& width, int& length) override
    {
        width = length = kSide;
        return true;
    }
    bool AskRescale(int&, int&, int&) override { return false; }
};
