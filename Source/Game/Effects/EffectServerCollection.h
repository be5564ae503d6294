// cEffectServerCollection: every effect-server template of the effect data
// file ("Inf\Effects\EffectServer.inf") by name, and the live servers.
//
// Owners ask it for servers by template name: an entity for one server
// that lives as long as it does (CreateServer), a weapon, a unit or a water
// surface for one server per action that deletes itself when its last
// effect has ended (CreateLiveServer). The game view draws the live servers
// once a frame (DrawAll); the world's teardown ends those still running
// (ReleaseAllLive).
//
// A template that leaves the collection (a reload, the editor's removal)
// may still be used by servers made from it; the collection keeps it until
// the last of them is deleted.
#pragma once

#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

class cCamera;
class cEffectServer;
class cEffectServerTemplate;

class cEffectServerCollection : public cNamedObjectCollection
{
public:
    static constexpr const char* kFileName = "Inf\\Effects\\EffectServer.inf";

    // The one collection, made on first use and deleted at exit.
    static cEffectServerCollection& Instance();

    cEffectServerCollection() = default;
    // Deletes the live servers left, then every template it has held.
    ~cEffectServerCollection() override;

    // Empties the collection and reads the file: each top-level section
    // that makes a cEffectServerTemplate enters the collection, any other
    // object is dropped with a warning. A missing file leaves the collection
    // empty. A file that cannot be parsed or holds a node the serializer
    // drops throws cFileException naming it; in the editor form it is told
    // once and the templates read stay. A file that lost anything is kept
    // from being written over. The read-only flag follows the file's write
    // protection. Effects that
    // would start gameplay after parts timed by the visual clock are warned
    // about (message log, kind 2).
    void Load(const CString& fileName);
    // Writes every template back, without the properties that are not
    // stored; a file that already holds exactly that text, or could not be
    // read in this run, is not touched, and an empty collection makes no
    // file.
    void Save(const CString& fileName);
    // Every template loads its media in advance.
    void PreloadAll();

    // A server of the named template, or null when there is none.
    virtual cEffectServer* CreateServer(const CString& name);
    // The same, registered as live.
    virtual cEffectServer* CreateLiveServer(const CString& name);
    virtual void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    virtual bool GetReadOnly() const { return m_ReadOnly; }
    virtual void SetCamera(cCamera* camera) { m_Camera = camera; }
    // The camera of the latest draw pass (null before the first).
    virtual cCamera* GetCamera() const { return m_Camera; }

    // Keeps the camera, then draws every live server in the live map's order.
    void DrawAll(cCamera* camera);
    // Ends every live server: its effects stopped until nothing holds it,
    // then deleted.
    void ReleaseAllLive();

    // The names of the templates in position order.
    void GetTemplateNames(tArray<CString>& names) const;
    // The names of the effects of the template `serverName`, in its order;
    // none for an empty name or one no template has.
    void GetEffectNames(const CString& serverName, tArray<CString>& names) const;
    // The template of that name, or null.
    cEffectServerTemplate* FindServerTemplate(const CString& name) const;
    int GetLiveServerCount() const { return m_LiveServers.GetCount(); }

    // For the servers and templates themselves: the next server id; a live
    // server whose last reference went (or that no start came to hold); a
    // template leaving the collection; a template that left it whose last
    // server went.
    int TakeNextId() { return m_NextId++; }
    void DeleteLiveServer(cEffectServer& server);
    void Retire(cEffectServerTemplate& serverTemplate);
    void DeleteRetired(cEffectServerTemplate& serverTemplate);
    // Templates out of the collection still used by servers.
    int GetRetiredCount() const { return m_Retired.count; }

private:
    static void DeleteInstance();
    // A template out of the collection: deleted, or kept while servers use it.
    void Forget(cEffectServerTemplate& serverTemplate);
    void WarnAboutLateGameplay() const;

    int m_NextId = 0;
    tHashMap<cEffectServer*, int> m_LiveServers; // by id; each deletes itself
    bool m_ReadOnly = false;
    cCamera* m_Camera = nullptr; // not owned
    tArray<cEffectServerTemplate*> m_Retired; // owned, each still used by a server
};
