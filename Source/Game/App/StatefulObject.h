// cStatefulObject: a window whose visibility follows the editor and whose
// state the frame keeps in the application profile.
#pragma once

class cStatefulObject
{
public:
    virtual ~cStatefulObject() = default;

    virtual void ShowWithEditor(bool show) = 0;
    virtual void LoadState() = 0;
    virtual void SaveState() = 0;
};
