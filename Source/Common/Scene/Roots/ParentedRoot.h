// cParentedRoot: the instance mix-in that links an instance to the parent
// holding it in one of its child lists (cParent).
#pragma once

#include "Common/Reflection/Root.h"

class cModel;
class cParent;

class cParentedRoot : public cRoot
{
    DECLARE_TAGS(cParentedRoot, cRoot);

public:
    // Moves the instance from the old parent's list for its kind to the new
    // parent's, then OnParentChanged; nothing happens when unchanged.
    virtual void SetParent(cParent* parent);
    virtual void OnParentChanged() {}
    // The nearest ancestor that is a model, null when there is none.
    virtual cModel* FindOwnerModel() const;

    cParent* GetParent() const { return m_Parent; }

private:
    cParent* m_Parent = nullptr;
};
