// The multi sub-effect: a group of parts listed as one. Its children belong
// to the same effect and hold it themselves; the group takes no reference,
// never runs, and passes Start, AfterStart and Stop on, but not Draw (nor
// its definition the preloading): parts that draw or preload do neither
// inside a group.
#pragma once

#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/Effects/SubEffect.h"

class cMultiSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cMultiSubEffectTemplate, cSubEffectTemplate);

public:
    cMultiSubEffectTemplate() = default;

    cSubEffect* CreateSubEffect(cEffect& effect) override;
    bool EndsOnVisualClock() const override;
    bool ChangesGame() const override;
    void GetStartedEffects(tArray<CString>& names) const override;

    virtual int GetSubEffectCount() const { return m_SubEffects.GetCount(); }
    virtual cSubEffectTemplate* GetSubEffect(int index) const { return m_SubEffects.GetAt(index); }
    // Index -1 appends.
    virtual void InsertSubEffect(cSubEffectTemplate* subEffect, int index) { m_SubEffects.InsertAt(subEffect, index); }
    // The removed definition ends its life.
    virtual void RemoveSubEffect(int index) { m_SubEffects.RemoveAt(index); }
    void SwapSubEffects(int first, int second) { m_SubEffects.SwapAt(first, second); }

    // "SubEffects" (object array of cSubEffectTemplate).
    static void DeclareClass(cClass1& c);

private:
    bool AnyChild(bool (cSubEffectTemplate::*test)() const) const;

    tOwnedObjectArray<cSubEffectTemplate> m_SubEffects;
};

class cMultiSubEffect : public cSubEffect
{
    DECLARE_CLASS(cMultiSubEffect, cSubEffect);

public:
    cMultiSubEffect(cMultiSubEffectTemplate& subEffectTemplate, cEffect& effect);
    // Deletes the children.
    ~cMultiSubEffect() override;

    void Start() override;
    void AfterStart() override;
    void Stop() override;

    // The first child of the class or one derived from it, or null.
    cSubEffect* FindChild(const cClass* kind) const;
    int GetChildCount() const { return m_Children.count; }
    cSubEffect* GetChild(int index) const { return m_Children[index]; }

private:
    tArray<cSubEffect*> m_Children; // owned
};
