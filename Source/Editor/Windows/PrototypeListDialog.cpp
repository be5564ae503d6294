/*
 * Manages the prototype list: creating, cloning and deleting prototypes and marking the editor
 * screen's preview stale when the selection changes. Menu commands arrive in OnCommand, which
 * handles New and Clone and leaves the others to the base list. Both build an object through its
 * class, name it, make it current and then call OnLinked. The dialog also lends its own property
 * filter to the property window's grid and takes it back on destruction.
 */
#include "Editor/Windows/PrototypeListDialog.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/System/Exception.h"
#include "Editor/Windows/NewPrototypeDialog.h"
#include "Editor/Windows/ObjectNameDialog.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Game/Entities/Entity.h"
#include "Game/Screens/Editor.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/WindowMessages.h"

namespace
{
// Clone copies every value as a copy would (copy flag 2).
constexpr uint32_t kCloneCopyFlags = 2;
// The prototype list's Filter submenu has every filter.
constexpr int kPrototypeFilterItems = 7;

// How many entities of the collection stand on the prototype.
int CountUsers(const cNamedObjectCollection& placed, const cNamedObject* prototype)
{
    int users = 0;
    cNamedObjectCollection::iterator it(placed);
    while (it.Next())
    {
        // Objects that are not entities give null here and count as no user.
        const auto* entity = ObjectCast<cEntity>(it.GetValue());
        users += entity && entity->GetPrototype() == prototype ? 1 : 0;
    }
    return users;
}
} // namespace

CPrototypeListDialog::CPrototypeListDialog() : m_PropertyFilter(kAttrEditing, kEditPrototypeWindow, 0)
{
    SetName("Prototypes");
    SetKindName("Prototype");
    SetProfileSection("PrototypeList");
    SetContextMenu(kMenuId);
}

CPrototypeListDialog::~CPrototypeListDialog()
{
    // The grid's filter list holds only a pointer to this member, so it has to be taken out before
    // the dialog is gone.
    if (CPropertyDialog* window = GetPropertyWindow(); window && window->GetGrid())
        RemovePropertyFilter(window->GetGrid()->GetFilters(), &m_PropertyFilter);
}

void CPrototypeListDialog::SetPropertyWindow(CPropertyDialog* window)
{
    cFilteredListDialog::SetPropertyWindow(window);
    if (!window)
        return;
    if (window->GetGrid())
        AddPropertyFilter(window->GetGrid()->GetFilters(), &m_PropertyFilter);
    window->SetName("Prototype");
}

void CPrototypeListDialog::MarkPreviewStale() const
{
    if (cEditor* screen = cDialog::Find<cEditor>())
        screen->SetPreviewStale();
}

void CPrototypeListDialog::DeselectAll()
{
    // The base clears the selection first, so the preview is marked once nothing is selected.
    cFilteredListDialog::DeselectAll();
    MarkPreviewStale();
}

void CPrototypeListDialog::OnSelChange() { MarkPreviewStale(); }

cNamedObject* CPrototypeListDialog::GetCurrentPrototype() const
{
    // GetCurrentObject reports a missing current row by throwing; callers here get null for it.
    try
    {
        return GetCurrentObject();
    }
    catch (const cException&)
    {
        return nullptr;
    }
}

void CPrototypeListDialog::DeleteObject(const CString& name)
{
    cNamedObject* prototype = GetCollection()->Get(name);
    // Entities share parts of their prototype: it must outlive them.
    if (const int users = m_Placed ? CountUsers(*m_Placed, prototype) : 0; users > 0)
    {
        CString text;
        text.Format("Prototype %s is used by %d entities of the level and cannot be deleted.", name.GetString(), users);
        throw MakeUserError(text);
    }
    prototype->Destruct();
}

bool CPrototypeListDialog::AskNewPrototype(CNewPrototypeDialog& dialog) { return dialog.DoModal() == IDOK; }

void CPrototypeListDialog::NewPrototype()
{
    CheckWritable();
    CNewPrototypeDialog dialog(GetCollection(), m_LastClass);
    // OK without a chosen class ends the command just as Cancel does.
    if (!AskNewPrototype(dialog) || !dialog.GetChosenClass())
        return;
    // Remembered so that the next New dialog is handed this class.
    m_LastClass = dialog.GetChosenClass();
    auto* prototype = ObjectCast<cNamedObject>(m_LastClass->CreateObject());
    if (!prototype)
        throw MakeUserError("Cannot create a " + GetKindName());
    // The name must be set first, because SetCurrentName reads it back from the prototype.
    prototype->SetName(dialog.GetName());
    SetCurrentName(prototype->GetName());
    prototype->OnLinked();
}

void CPrototypeListDialog::ClonePrototype()
{
    CheckWritable();
    cNamedObject* source = GetCurrentPrototype();
    if (!source)
        return;
    cObjectNameDialog dialog;
    dialog.SetMode(cObjectNameDialog::eNew);
    dialog.SetProposedName(source->GetName());
    dialog.SetKindName(GetKindName());
    dialog.SetCollection(GetCollection());
    if (!AskName(dialog))
        return;
    auto* clone = ObjectCast<cNamedObject>(source->GetClass()->CreateObject());
    if (!clone)
        throw MakeUserError("Cannot create a " + GetKindName());
    const uint32_t flags = kCloneCopyFlags;
    // The copy comes before the prototype link is cleared and the name set, so that whatever it
    // brought over from the source cannot replace either of them.
    CopyObjectProperties(&flags, source, clone);
    if (auto* entity = ObjectCast<cEntity>(clone))
        entity->SetPrototype(nullptr);
    clone->SetName(dialog.GetName());
    SetCurrentName(clone->GetName());
    clone->OnLinked();
}

void CPrototypeListDialog::ShowList()
{
    ShowWindow(SW_SHOW);
    // The callback is optional; without it only the window itself is shown.
    if (onShowList)
        onShowList();
}

std::unique_ptr<CMenu> CPrototypeListDialog::MakeContextMenu(UINT menuId) const
{
    if (menuId != kMenuId)
        return nullptr;
    auto menu = std::make_unique<CMenu>();
    CMenu& popup = menu->AppendPopup("Prototype");
    popup.AppendItem(kNewPrototypeCommand, "&New");
    popup.AppendItem(kEditCommand, "&Edit");
    popup.AppendItem(kCloneCommand, "Clone");
    popup.AppendItem(kRenameCommand, "&Rename");
    popup.AppendItem(kDeleteCommand, "&Delete");
    AppendFilterMenu(popup, kPrototypeFilterItems);
    return menu;
}

BOOL CPrototypeListDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam is the command id; the high word carries the notification code and is
    // left out of the comparison.
    switch (LOWORD(wParam))
    {
    case kNewPrototypeCommand: NewPrototype(); return TRUE;
    case kCloneCommand: ClonePrototype(); return TRUE;
    default: return cFilteredListDialog::OnCommand(wParam, lParam);
    }
}
