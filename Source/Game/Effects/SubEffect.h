// cSubEffectTemplate and cSubEffect: the two bases of every part of an
// effect (a sound, a projectile, a particle system, a blast, ...).
//
// Each kind is a pair: a definition read from the effect data file as an
// item of an effect definition's "SubEffects", and an instance that the
// definition makes once per effect instance and that every later start of
// the effect reuses. The instance follows one protocol with its effect:
//  - Start: a part that stays active takes a reference on the effect and
//    counts as running; a part that acts at once, or cannot start, takes
//    none. No part gives a reference back before the effect's Start returns.
//  - AfterStart: once every part has started.
//  - Draw: once per rendered frame while its server is live.
//  - Stop: a running part stops running and gives its reference back, as
//    its very last step: the last reference ends the effect, and on a live
//    server that may delete the server, the effect and the part itself.
//    Parts stop by themselves this way, and every part is stopped when the
//    effect is; a part that is not running does nothing.
// Every part removes its timer callbacks when it is deleted.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class cCamera;
class cEffect;
class cEffectServer;
class cSubEffect;

class cSubEffectTemplate : public cObject
{
    DECLARE_CLASS(cSubEffectTemplate, cObject);

public:
    // A new instance of the kind bound to this definition and the effect.
    virtual cSubEffect* CreateSubEffect(cEffect& effect) = 0;
    // Loads the part's media in advance; nothing in the base.
    virtual void Preload() {}

    // What the data file's lock-step check asks of a part: whether it holds
    // its effect for a time of the visual clock, the camera or the sound
    // device; whether it changes the game (every peer must run it on the
    // same tick); and which effects of the same server it starts itself.
    virtual bool EndsOnVisualClock() const { return false; }
    virtual bool ChangesGame() const { return false; }
    virtual void GetStartedEffects(tArray<CString>&) const {}
};

class cSubEffect : public cObject
{
    DECLARE_CLASS(cSubEffect, cObject);

public:
    cSubEffect(cSubEffectTemplate& subEffectTemplate, cEffect& effect)
        : m_Template(subEffectTemplate), m_Effect(effect)
    {
    }
    cSubEffect(const cSubEffect&) = delete;
    cSubEffect& operator=(const cSubEffect&) = delete;

    // Takes a reference on the effect and runs.
    virtual void Start();
    virtual void AfterStart() {}
    // When running: stops running and gives the reference back.
    virtual void Stop();
    virtual void Draw(cCamera*) {}

    bool IsRunning() const { return m_Running; }
    cEffect& GetEffect() const { return m_Effect; }
    cSubEffectTemplate& GetTemplate() const { return m_Template; }

protected:
    template <class T>
    T& GetTemplateAs() const
    {
        return static_cast<T&>(m_Template);
    }
    cEffectServer& GetServer() const;
    // The two halves of the protocol: take a reference and run; stop
    // running and give it back (the caller touches nothing afterwards).
    void Hold();
    void LetGo();
    // "<class>: <text> (EffectServer:'<server>', Effect:'<effect>'" to the
    // message log, kind 8.
    void PostError(const CString& text) const;
    // PostError the first time the run meets its line: for a fault of the
    // data that every start of a frequent effect would post again.
    void PostErrorOnce(const CString& text) const;
    // PostError of "'<name>' Param not found.".
    void PostMissingParameter(const CString& name) const;

private:
    CString ErrorLine(const CString& text) const;

    cSubEffectTemplate& m_Template;
    cEffect& m_Effect;
    bool m_Running = false;
};
