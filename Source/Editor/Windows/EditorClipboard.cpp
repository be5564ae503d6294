/*
 * Keeps clones of copied objects in one instance, made at first use together with the exit cleanup
 * that deletes it.
 */
#include "Editor/Windows/EditorClipboard.h"

#include "Common/Reflection/Object.h"
#include "Common/System/ExitCleanup.h"

namespace
{
cEditorClipboard* s_Instance = nullptr;
} // namespace

cEditorClipboard& cEditorClipboard::Instance()
{
    if (!s_Instance)
    {
        s_Instance = new cEditorClipboard;
        AddExitCleanup(&cEditorClipboard::DeleteInstance);
    }
    return *s_Instance;
}

void cEditorClipboard::DeleteInstance()
{
    delete s_Instance;
    // Reset so that a later Instance call builds a new clipboard instead of returning the deleted
    // one.
    s_Instance = nullptr;
}

cEditorClipboard::~cEditorClipboard() { Clear(); }

void cEditorClipboard::Clear() { m_Objects.DeleteAll(); }

void cEditorClipboard::Replace(const std::vector<const cObject*>& objects)
{
    // The old clones die before the new ones are made, so `objects` must not contain entries
    // obtained from GetAt.
    Clear();
    for (const cObject* object : objects)
        if (object)
            m_Objects.Add(object->Clone(nullptr));
}

const cObject* cEditorClipboard::GetAt(int index) const
{
    return index >= 0 && index < m_Objects.count ? m_Objects[index] : nullptr;
}
