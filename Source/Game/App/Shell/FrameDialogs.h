// cFrameDialogs: the questions the frame's commands ask the user beyond
// message boxes: a file to open or save, the size of a new level and the
// new size of a rescaled one. cFrameworkDialogs asks for files through the
// platform's dialogs; the sizes are the level editor's dialogs, whose maker
// the editor library installs at start-up, so that the game form edited by
// the debug key asks them as the editor form does. Tests answer with doubles.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>

class cFrameDialogs
{
public:
    virtual ~cFrameDialogs() = default;

    // The file chosen, or empty on Cancel. A file inside the data tree comes
    // back relative to it, so that levels and save games name each other
    // the way the data tree does.
    virtual CString ChooseFile(bool open, const char* defaultExtension, const char* filter) = 0;
    // The New dialog: width and length (in and out); false on Cancel.
    virtual bool AskWorldSize(int& width, int& length) = 0;
    // The rescale dialog: the new width and length (in: the current ones)
    // and the anchor 0 to 8 of the old content; false on Cancel.
    virtual bool AskRescale(int& width, int& length, int& anchor) = 0;
};

class cFrameworkDialogs : public cFrameDialogs
{
public:
    CString ChooseFile(bool open, const char* defaultExtension, const char* filter) override;
    // Without the level editor nobody asks: as if cancelled.
    bool AskWorldSize(int& width, int& length) override;
    bool AskRescale(int& width, int& length, int& anchor) override;
};

using tFrameDialogsMaker = std::unique_ptr<cFrameDialogs> (*)();
// Installs the maker of the dialogs a new frame asks through (null: the
// platform's); returns the previous one.
tFrameDialogsMaker SetFrameDialogsMaker(tFrameDialogsMaker maker);
// The installed maker's dialogs, else the platform's.
std::unique_ptr<cFrameDialogs> MakeFrameDialogs();

// The path relative to the data tree when it lies inside it (with the data
// tree's backslashes), else unchanged.
CString DataRelativePath(const CString& path);
// Whether a path names a file inside the data tree (relative paths do).
bool IsInsideDataTree(const CString& path);
