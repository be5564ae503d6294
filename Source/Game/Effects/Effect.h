// cEffect: one named effect running on a server, made of sub-effects.
//
// An effect lives while one of its sub-effects holds it: a sub-effect that
// stays active takes a reference in its Start and gives it back when it
// stops. When the last reference goes (or when no sub-effect took one) the
// effect ends: its template's Chain starts on the same server and the
// effect gives back its own reference on the server. The instance stays
// with its server and is started again by later starts of its name; it
// counts as running from Start until Stop, also after it has ended.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class cCamera;
class cEffectServer;
class cEffectTemplate;
class cSubEffect;

class cEffect : public cObject
{
    DECLARE_CLASS(cEffect, cObject);

public:
    cEffect(cEffectServer& server, cEffectTemplate& effectTemplate);
    // Deletes the sub-effects.
    ~cEffect() override;
    cEffect(const cEffect&) = delete;
    cEffect& operator=(const cEffect&) = delete;

    // Takes the sub-effect, which then belongs to the effect.
    virtual void AddSubEffect(cSubEffect* subEffect);
    // Starts the effects named in the comma-separated list on the server, in
    // order; empty names between commas are skipped, blanks are part of a
    // name, and a name the server's template lacks is raised once after the
    // others started (told once in the editor form; posted to the message
    // log in a forced end).
    virtual void StartChain(const CString& names);
    // Running, one reference on the server, every sub-effect's Start and
    // then AfterStart; an effect nothing holds ends at once. An error of a
    // part goes on to the caller with the effect idle again: its started
    // parts stopped, the server's reference given back, no chain started.
    virtual void Start();
    // Every sub-effect's Stop (the last one held ends the effect), then not running.
    virtual void Stop();
    virtual void Draw(cCamera* camera);
    virtual void AddRef();
    // The last reference ends the effect.
    virtual void Release();
    // The first sub-effect of the class or one derived from it; a multi
    // sub-effect that is not one is searched among its direct children.
    virtual cSubEffect* FindSubEffect(const cClass* kind) const;
    virtual bool& IsRunning() { return m_Running; }

    cEffectServer& GetServer() const { return m_Server; }
    cEffectTemplate& GetTemplate() const { return m_Template; }
    int GetRefCount() const { return m_RefCount; }
    int GetSubEffectCount() const { return m_SubEffects.count; }
    cSubEffect* GetSubEffect(int index) const { return m_SubEffects[index]; }

protected:
    // While set, a reference given back early cannot end the effect.
    void SetStarting(bool starting) { m_Starting = starting; }
    // The chain, then the server's reference back: the server may be gone
    // afterwards, so this is the last thing its caller does.
    void End();

private:
    cEffectServer& m_Server;
    cEffectTemplate& m_Template;
    tArray<cSubEffect*> m_SubEffects; // owned
    int m_RefCount = 0;
    bool m_Running = false;
    // While the sub-effects start, a reference given back early cannot end
    // the effect: Start decides once they all have started.
    bool m_Starting = false;
};
