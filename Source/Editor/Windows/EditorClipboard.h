// The editor clipboard: one list of objects for the whole program, filled by
// the property grid's Cut and Copy and read by its Paste commands. It owns
// clones of what was copied, hands out clones again, and is emptied at exit.
#pragma once

#include "Common/System/Array.h"

#include <vector>

class cObject;

class cEditorClipboard
{
public:
    static cEditorClipboard& Instance();

    // Deletes the old contents and keeps clones of the objects (nulls skipped).
    void Replace(const std::vector<const cObject*>& objects);
    int GetCount() const { return m_Objects.count; }
    // The entry itself (not a clone); null past the end.
    const cObject* GetAt(int index) const;
    void Clear();

private:
    cEditorClipboard() = default;
    ~cEditorClipboard();
    static void DeleteInstance();

    tArray<cObject*> m_Objects; // owned
};
