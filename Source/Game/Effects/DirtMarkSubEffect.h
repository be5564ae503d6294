// The dirt-mark sub-effect: after its delay places a dirt-mark decal (a
// copy of a cDirtMark prototype) at a published position, then lets its
// effect go. The marks are named "DirtMark%d", counted from 0 in every
// world (every peer of a network game names them alike).
#pragma once

#include "Game/Effects/SubEffect.h"

#include <cstdint>

class cDirtMarkSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cDirtMarkSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;
    bool ChangesGame() const override { return true; }

    // The entity prototype copied.
    virtual CString GetDirtMarkPrototype() const { return m_DirtMarkPrototype; }
    virtual void SetDirtMarkPrototype(const CString& name) { m_DirtMarkPrototype = name; }
    // The published position the mark is placed at.
    virtual CString GetPosName() const { return m_PosName; }
    virtual void SetPosName(const CString& name) { m_PosName = name; }
    // Ticks of 100 ms before the mark is placed (0 and 1: the first tick).
    virtual int GetDelay() const { return m_Delay; }
    virtual void SetDelay(int delay) { m_Delay = delay; }

    // "DirtMarkPrototype", "PosName", "Delay".
    static void DeclareClass(cClass1& c);

private:
    CString m_DirtMarkPrototype;
    CString m_PosName;
    int m_Delay = 0;
};

class cDirtMarkSubEffect : public cSubEffect
{
    DECLARE_CLASS(cDirtMarkSubEffect, cSubEffect);

public:
    // The game-logic timer's slot of its ticks (100 ms).
    static constexpr int kTickSlot = 17;

    using cSubEffect::cSubEffect;
    ~cDirtMarkSubEffect() override;

    void Start() override;
    void Stop() override;
    uint32_t Tick(int slot);

    // The next mark of the world is "DirtMark0" again.
    static void ResetNames();

private:
    void PlaceMark(const cDirtMarkSubEffectTemplate& definition);

    int m_Countdown = 0;
};
