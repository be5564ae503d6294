// cEffectServer: the effects of one owner (an entity for its life, or a
// weapon for one shot) and the named objects the owner publishes for them.
//
// A server is made from its server template by the collection. Its effects
// are made on their first start, one instance per name, and reused on
// every later start; it owns them and the published objects. Every effect
// start holds one reference on the server and every end of an effect gives
// it back. A live server (CreateLiveServer) deletes itself when its last
// reference goes; any other server is deleted by its owner.
//
//     cEffectServer* shot = cEffectServerCollection::Instance().CreateLiveServer("Rifle");
//     shot->SetParameter("SourcePos", new cEffectTransform(muzzle));
//     shot->StartEffect("Shot");          // may already have deleted the server
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

class cCamera;
class cEffect;
class cEffectServerTemplate;

class cEffectServer : public cObject
{
    DECLARE_CLASS(cEffectServer, cObject);

public:
    // Its id is the collection's next one.
    explicit cEffectServer(cEffectServerTemplate& serverTemplate);
    // Deletes the effects (with their sub-effects) and the published objects.
    ~cEffectServer() override;
    cEffectServer(const cEffectServer&) = delete;
    cEffectServer& operator=(const cEffectServer&) = delete;

    // Starts the effect of that name unless it is running. An effect name
    // the template lacks throws cLogException ("<name> not found in
    // EffectServer:<template>") and adds nothing.
    virtual void StartEffect(const CString& name);
    // Stops the effect of that name; a name never started does nothing.
    virtual void StopEffect(const CString& name);
    // Every effect's Draw, in the map's order.
    virtual void Draw(cCamera* camera);
    // The object published under the name, or null.
    virtual cObject* GetParameter(const CString& name) const;
    // Publishes the object under the name, the server owning it from now
    // on; the object published there before ends its life (handing over the
    // very object already published keeps it).
    virtual void SetParameter(const CString& name, cObject* object);
    virtual void AddRef();
    // The last reference of a live server deletes it.
    virtual void Release();

    // StartEffect for a start whose unknown name the data may leave to the
    // message log (a rocket's chained effect, a forced end's chains); errors
    // the started effect raises still go to the caller.
    void TryStartEffect(const CString& name);
    // The effect of that name once it was started, or null.
    cEffect* FindEffect(const CString& name) const;

    cEffectServerTemplate& GetTemplate() const { return *m_Template; }
    int GetId() const { return m_Id; }
    int GetRefCount() const { return m_RefCount; }
    bool IsLive() const { return m_Live; }
    // Within ForceEnd: the world that held the server is going.
    bool IsEnding() const { return m_Ending; }
    void SetLive(bool live) { m_Live = live; }

    // The forced end of a live server: its live flag cleared, its effects
    // stopped round after round until nothing holds it. Effects that keep
    // chaining into each other are refused new starts after a few rounds,
    // so the end always comes. True when no reference is left.
    bool ForceEnd();

private:
    cEffect& GetOrCreateEffect(const CString& name);
    void StopEveryEffect();

    // A server holds a few effects and a few published objects, and weapons
    // make one server per shot: small maps are quick to make, walk and end.
    static constexpr int kServerMapBuckets = 13;
    using tEffectMap = tHashMap<cEffect*, CString, kServerMapBuckets>;
    using tParameterMap = tHashMap<cObject*, CString, kServerMapBuckets>;

    tEffectMap m_Effects;       // owned
    tParameterMap m_Parameters; // owned
    int m_RefCount = 0;
    int m_Id;
    cEffectServerTemplate* m_Template; // not owned
    bool m_Live = false;
    bool m_Closing = false; // a forced end refuses new starts
    bool m_Ending = false;
};

// Holds a reference on a server while a walk over its effects or
// sub-effects runs: an effect that ends inside the walk cannot delete the
// server (and the walk's own objects) under it. The deletion, if any,
// happens when the hold goes, so nothing may touch the server after it.
class cEffectServerHold
{
public:
    explicit cEffectServerHold(cEffectServer& server) : m_Server(server) { m_Server.AddRef(); }
    ~cEffectServerHold() { m_Server.Release(); }
    cEffectServerHold(const cEffectServerHold&) = delete;
    cEffectServerHold& operator=(const cEffectServerHold&) = delete;

private:
    cEffectServer& m_Server;
};
