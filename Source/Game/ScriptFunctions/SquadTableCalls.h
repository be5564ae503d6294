// The squad-table calls: a squad's scripts choose other squads (whom to
// attack, help or watch) on the world's one table of squads, each row with
// a selected flag. A script clears the selection, widens it with filters
// (iterators), tightens it with more, then asks how many are selected, the
// first one, or the best one by a score (a selector).
//
//     Squad.Table.Clear()
//     Squad.Table.Widen(Squad.Iterator.HasLOS(2 - "Enemy"))
//     Squad.SetCommand(..., Target:Squad.Table.SelectBestBy(Squad.Selector.Distance()), ...)
//
// Every call works for the running squad (ThisSquad); without one it does
// nothing and answers its neutral value. The selection is shared by every
// machine until it is cleared or changed.
#pragma once

#include "Common/Script/ESDebug.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeList.h"
#include "Common/System/Array.h"
#include "Game/ScriptFunctions/SoundEventCalls.h"
#include "Game/ScriptFunctions/TargetReturns.h"

class cSquad;
class cSquadTableEntry;

// The group of the table statements; the factory does not make it.
class cSquadTableProc : public cESProcedure
{
    DECLARE_CLASS(cSquadTableProc, cESProcedure);

public:
    ~cSquadTableProc() override = 0;
    static void DeclareClass(cClass1& c);
};

// A score of a table row for "Squad.Table.SelectBestBy"; as a statement it
// does nothing.
class cSquadTableSelector : public cSquadTableProc
{
    DECLARE_CLASS(cSquadTableSelector, cESProcedure);

public:
    bool Execute(cESContext*) override { return true; }
    // Never negative; 0 without a running squad.
    virtual int Score(cSquadTableEntry& entry, cESContext* context) = 0;
    static void DeclareClass(cClass1& c);
};

// A filter of the rows of the side Owner looks at (relative to the running
// squad): widening, it selects the rows that pass; tightening, it
// deselects the rows that fail.
class cSquadTableIterator : public cSquadTableProc
{
    DECLARE_CLASS(cSquadTableIterator, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetOwner() const { return m_Owner; }
    virtual void SetOwner(int owner) { m_Owner = owner; }
    virtual void SetWidening(bool widening) { m_Widening = widening; }
    virtual bool GetWidening() const { return m_Widening; }
    // The row passes; called only with a running squad.
    virtual bool Test(cSquadTableEntry& entry, cESContext* context) = 0;

    static void DeclareClass(cClass1& c);

protected:
    explicit cSquadTableIterator(int owner) : m_Owner(owner) {}

private:
    int m_Owner;
    bool m_Widening = true;
};

// "Squad.Selector.Distance": the distance to the running squad, truncated.
class cSSEDistance : public cSquadTableSelector
{
    DECLARE_CLASS(cSSEDistance, cSquadTableSelector);

public:
    int Score(cSquadTableEntry& entry, cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.Selector.AllDamageToMe": the damage the row's squad did to the running squad.
class cSSEAllDamageToMe : public cSquadTableSelector
{
    DECLARE_CLASS(cSSEAllDamageToMe, cSquadTableSelector);

public:
    int Score(cSquadTableEntry& entry, cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.Iterator.WeaponLevelAppropriate": a weapon of the running squad's
// first member with rounds left is of a level the row's first member
// needs (its DamageLevel).
class cSTIWeaponLevelAppropriate : public cSquadTableIterator
{
    DECLARE_CLASS(cSTIWeaponLevelAppropriate, cSquadTableIterator);

public:
    cSTIWeaponLevelAppropriate() : cSquadTableIterator(0) {}
    bool Test(cSquadTableEntry& entry, cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.Iterator.Attacker": the row's squad damaged the running squad
// within the last "squad_attackperiod" seconds (of DamageType, or any).
class cSTIAttackMy : public cSquadTableIterator
{
    DECLARE_CLASS(cSTIAttackMy, cSquadTableIterator);

public:
    cSTIAttackMy() : cSquadTableIterator(2) {}
    bool Test(cSquadTableEntry& entry, cESContext* context) override;

    virtual int GetDamageType() const { return m_DamageType; }
    virtual void SetDamageType(int type) { m_DamageType = type; }

    static void DeclareClass(cClass1& c);

private:
    int m_DamageType = 2; // ALL
};

// "Squad.Iterator.HasIsInRange": the row's squad is MinRange to MaxRange
// away (each bound only when set, both inclusive).
class cSTIIsInRange : public cSquadTableIterator
{
    DECLARE_CLASS(cSTIIsInRange, cSquadTableIterator);

public:
    cSTIIsInRange() : cSquadTableIterator(1) {}
    bool Test(cSquadTableEntry& entry, cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESFInt* GetMinRange() const { return m_MinRange.Get(); }
    virtual void SetMinRange(cESFInt* range) { m_MinRange.Set(range); }
    virtual cESFInt* GetMaxRange() const { return m_MaxRange.Get(); }
    virtual void SetMaxRange(cESFInt* range) { m_MaxRange.Set(range); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_MinRange;
    tESOwnedNode<cESFInt> m_MaxRange;
};

// "Squad.Iterator.HasVisible": the running squad's side sees the row's squad.
class cSTIVisible : public cSquadTableIterator
{
    DECLARE_CLASS(cSTIVisible, cSquadTableIterator);

public:
    cSTIVisible() : cSquadTableIterator(1) {}
    bool Test(cSquadTableEntry& entry, cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.Iterator.HasLOS": the running squad sees the row's squad.
class cSTILOS : public cSquadTableIterator
{
    DECLARE_CLASS(cSTILOS, cSquadTableIterator);

public:
    cSTILOS() : cSquadTableIterator(1) {}
    bool Test(cSquadTableEntry& entry, cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.Iterator.Hear": the running squad hears a sound (of SoundType)
// made by the row's squad that its registry does not hold yet.
class cSTIHear : public cSquadTableIterator
{
    DECLARE_CLASS(cSTIHear, cSquadTableIterator);

public:
    cSTIHear() : cSquadTableIterator(0) {}
    bool Execute(cESContext* context) override;
    bool Test(cSquadTableEntry& entry, cESContext* context) override;

    virtual int GetSoundType() const { return m_SoundType; }
    virtual void SetSoundType(int type) { m_SoundType = type; }

    static void DeclareClass(cClass1& c);

private:
    int m_SoundType = 5; // ALL
    tArray<cHeardSound> m_Heard; // only during Execute
};

// "Squad.Iterator.Look": a member of the running squad faces the row's
// squad within SeekAngle degrees.
class cSTILook : public cSquadTableIterator
{
    DECLARE_CLASS(cSTILook, cSquadTableIterator);

public:
    cSTILook() : cSquadTableIterator(0) {}
    bool Test(cSquadTableEntry& entry, cESContext* context) override;

    virtual int GetSeekAngle() const { return m_SeekAngle; }
    virtual void SetSeekAngle(int degrees) { m_SeekAngle = degrees; }

    static void DeclareClass(cClass1& c);

private:
    int m_SeekAngle = 20;
};

// "Squad.Table.Clear": nothing selected. True.
class cSquadTableClear : public cSquadTableProc
{
    DECLARE_CLASS(cSquadTableClear, cSquadTableProc);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.Table.Widen": runs its iterators in order, each selecting. True.
class cSquadTableWiden : public cSquadTableProc
{
    DECLARE_CLASS(cSquadTableWiden, cSquadTableProc);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetWidenCount() const { return m_Widens.Count(); }
    virtual cSquadTableIterator* GetWiden(int index) const { return m_Widens.At(index); }
    // At the index (-1 appends); the iterator keeps its mode.
    virtual void InsertWiden(cSquadTableIterator* iterator, int index) { m_Widens.Insert(iterator, index); }
    // Deletes it; the later ones close the gap.
    virtual void RemoveWiden(int index) { m_Widens.Remove(index); }
    void SwapWidens(int first, int second) { m_Widens.Swap(first, second); }

    static void DeclareClass(cClass1& c);

private:
    tESNodeList<cSquadTableIterator> m_Widens;
};

// "Squad.Table.Tighten": runs its iterators in order, each deselecting. True.
class cSquadTableTighten : public cSquadTableProc
{
    DECLARE_CLASS(cSquadTableTighten, cSquadTableProc);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetTightenCount() const { return m_Tightens.Count(); }
    virtual cSquadTableIterator* GetTighten(int index) const { return m_Tightens.At(index); }
    // Always appended, switched to deselecting.
    virtual void InsertTighten(cSquadTableIterator* iterator, int index);
    // Deletes it; the last one takes its place.
    virtual void RemoveTighten(int index);
    void SwapTightens(int first, int second) { m_Tightens.Swap(first, second); }

    static void DeclareClass(cClass1& c);

private:
    tESNodeList<cSquadTableIterator> m_Tightens;
};

// "Squad.Table.LogSelected": changes nothing; BestBy only shows in its text. True.
class cSquadTableLogSelected : public cSquadTableProc
{
    DECLARE_CLASS(cSquadTableLogSelected, cSquadTableProc);

public:
    bool Execute(cESContext*) override { return true; }
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cSquadTableSelector* GetBestBy() const { return m_BestBy.Get(); }
    virtual void SetBestBy(cSquadTableSelector* selector) { m_BestBy.Set(selector); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cSquadTableSelector> m_BestBy;
};

// "Squad.Table.GetNoOfSelected": the number of selected rows (0 without a running squad).
class cSquadTableGetNoOfSelected : public cESFInt
{
    DECLARE_CLASS(cSquadTableGetNoOfSelected, cESFInt);

public:
    int GetInt(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.Table.SelectFirst": the first selected squad.
class cSquadTableSelectFirst : public cCommandTargetReturn
{
    DECLARE_CLASS(cSquadTableSelectFirst, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.Table.SelectBestBy": the selected squad of the highest score; of
// equal scores the nearest to the running squad, then the earlier row.
class cSquadTableSelectBestBy : public cCommandTargetReturn
{
    DECLARE_CLASS(cSquadTableSelectBestBy, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cSquadTableSelector* GetBestBy() const { return m_BestBy.Get(); }
    virtual void SetBestBy(cSquadTableSelector* selector) { m_BestBy.Set(selector); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cSquadTableSelector> m_BestBy;
};
