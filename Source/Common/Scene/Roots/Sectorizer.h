// cSectorizer: a plain list of objects with add and remove, the last object
// filling a removed one's place.
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"

class cSectorizer : public cRoot
{
    DECLARE_TAGS(cSectorizer, cRoot);

public:
    void Add(cRoot* object) { m_Objects.Add(object); }
    void Remove(cRoot* object) { m_Objects.RemoveFirst(object); }
    const tArray<cRoot*>& GetObjects() const { return m_Objects; }

private:
    tArray<cRoot*> m_Objects;
};
