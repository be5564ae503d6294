// cInfoObject: a page of the Info window. A page is a reflected object whose
// properties the window's grid shows (in declaration order, with nested
// objects expanded); its name is the page name of the window's list and
// caption. The window tells the page when it becomes current and stops
// being so, when the window is resized, and ten times a second asks it to
// read the game (Update). Pages only read: none changes the world.
#pragma once

#include "Common/Reflection/NamedObject.h"

class cInfoDlg;

class cInfoObject : public cNamedObject
{
    DECLARE_CLASS(cInfoObject, cNamedObject);

public:
    static constexpr bool kCreatedByName = false;

    virtual void Activate(cInfoDlg& /*window*/) {}
    virtual void Deactivate(cInfoDlg& /*window*/) {}
    virtual void OnSize(cInfoDlg& /*window*/, int /*width*/, int /*height*/) {}
    // Reads the game into the page's fields. True: the window rebuilds the
    // grid (rows and caption); false: it only rewrites the values.
    virtual bool Update() = 0;
};
