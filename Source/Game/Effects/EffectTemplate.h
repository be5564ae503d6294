// cEffectTemplate: the definition of one named effect of a server template:
// its sub-effect definitions, in order, and the comma-separated names of
// the effects of the same server that start when it ends (Chain). Read
// from the effect data file; the server template owns it.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Platform/Framework/String.h"

class cEffect;
class cEffectServer;
class cSubEffectTemplate;

// Calls visit(name) for each name of a comma-separated chain, in order:
// empty names between commas are skipped, blanks belong to the names.
template <class tVisit>
void ForEachChainName(const CString& chain, tVisit visit)
{
    int start = 0;
    while (start < chain.GetLength())
    {
        int comma = chain.Find(',', start);
        if (comma < 0)
            comma = chain.GetLength();
        if (comma > start)
            visit(chain.Mid(start, comma - start));
        start = comma + 1;
    }
}

class cEffectTemplate : public cObject
{
    DECLARE_CLASS(cEffectTemplate, cObject);

public:
    cEffectTemplate() = default;
    ~cEffectTemplate() override;
    cEffectTemplate(const cEffectTemplate&) = delete;
    cEffectTemplate& operator=(const cEffectTemplate&) = delete;

    virtual CString GetName() const { return m_Name; }
    virtual void SetName(const CString& name) { m_Name = name; }
    virtual CString GetChain() const { return m_Chain; }
    virtual void SetChain(const CString& chain) { m_Chain = chain; }
    virtual int GetSubEffectCount() const { return m_SubEffects.GetCount(); }
    virtual cSubEffectTemplate* GetSubEffect(int index) const { return m_SubEffects.GetAt(index); }
    // Index -1 appends.
    virtual void InsertSubEffect(cSubEffectTemplate* subEffect, int index);
    // The removed definition ends its life.
    virtual void RemoveSubEffect(int index);
    void SwapSubEffects(int first, int second) { m_SubEffects.SwapAt(first, second); }
    // A new, empty instance on the server (kinds of effect make their own).
    virtual cEffect* CreateEffect(cEffectServer& server);
    // CreateEffect, then one sub-effect per definition, in order.
    virtual cEffect* Instantiate(cEffectServer& server);
    // Each sub-effect definition loads its media in advance.
    virtual void Preload();

    // "Name", "Chain" and "SubEffects" (object array of cSubEffectTemplate).
    static void DeclareClass(cClass1& c);

private:
    CString m_Name;
    CString m_Chain;
    tOwnedObjectArray<cSubEffectTemplate> m_SubEffects;
};
