// cEffectListDialog: the effect server templates, with the plain object
// commands (New makes an effect server template).
#pragma once

#include "Editor/Windows/ObjectListDialog.h"

class cEffectListDialog : public cObjectListDialog
{
public:
    cEffectListDialog();
};
