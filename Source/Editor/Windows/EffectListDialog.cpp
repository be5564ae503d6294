/*
 * Sets up the general object list for effect server templates through its constructor settings
 * alone.
 */
#include "Editor/Windows/EffectListDialog.h"

#include "Game/Effects/EffectServerTemplate.h"

cEffectListDialog::cEffectListDialog()
{
    SetName("Effects");
    SetKindName("Effect");
    SetClass(cEffectServerTemplate::GetStaticClass());
    SetProfileSection("EffectList");
    SetContextMenu(kMenuId);
}
