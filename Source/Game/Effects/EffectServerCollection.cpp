/*
 * Keeps the effect server templates read from the data file and the live servers made from them,
 * and settles when each is deleted. Load empties the collection, lets each template read enter
 * itself through OnLinked, then checks the chains. A server points to its template, so a template
 * taken out while servers still use it waits in m_Retired until RemoveServer finds the last one
 * gone. Live servers stay in a map by id from CreateLiveServer until they are deleted. The
 * destructor deletes those servers before the templates for the same reason.
 */
#include "Game/Effects/EffectServerCollection.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Reflection/PropertyFilter.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/UnreadFiles.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerTemplate.h"
#include "Game/Effects/EffectTemplate.h"
#include "Game/Effects/SubEffect.h"

namespace
{
// Null before the first Instance call and again once DeleteInstance has run.
cEffectServerCollection* g_EffectServers = nullptr;

// The kinds of part one effect definition holds.
struct cEffectParts
{
    bool visual = false;
    bool gameplay = false;
};

// A flag that has become true stays true, and its question is not put to later parts. An effect
// without parts leaves both false.
cEffectParts PartsOf(const cEffectTemplate& effect)
{
    cEffectParts parts;
    for (int i = 0; i < effect.GetSubEffectCount(); ++i)
    {
        parts.visual = parts.visual || effect.GetSubEffect(i)->EndsOnVisualClock();
        parts.gameplay = parts.gameplay || effect.GetSubEffect(i)->ChangesGame();
    }
    return parts;
}

void AddChainNames(const CString& chain, tArray<CString>& names)
{
    ForEachChainName(chain, [&names](const CString& name) { names.Add(name); });
}

bool HoldsName(const tArray<CString>& names, const CString& name)
{
    for (const CString& held : names)
        if (held == name)
            return true;
    return false;
}

// The first effect reached from the chain of `effect` (through further
// chains and the effects its reached parts start) that changes the game;
// null when none does.
const cEffectTemplate* FindLateGameplay(const cEffectServerTemplate& server, const cEffectTemplate& effect)
{
    // A work list taken from the end: the chain "Smoke,Hit" is stored as Smoke, Hit, so Hit is
    // looked at first, and whatever Hit leads to comes before Smoke. Only the chain of `effect`
    // seeds it, not the effects its own parts start, because the question is what follows its end.
    tArray<CString> pending;
    AddChainNames(effect.GetChain(), pending);
    tArray<CString> seen;
    while (pending.count > 0)
    {
        // Copied, since the entry it comes from is removed on the next line.
        const CString name = pending[pending.count - 1];
        pending.RemoveAt(pending.count - 1, false);
        const cEffectTemplate* reached = server.FindTemplateOrNull(name);
        // Names the server lacks lead nowhere. Skipping names already seen makes the walk end on
        // chains that loop, such as A to B and back to A.
        if (!reached || HoldsName(seen, name))
            continue;
        seen.Add(name);
        if (PartsOf(*reached).gameplay)
            return reached;
        AddChainNames(reached->GetChain(), pending);
        for (int i = 0; i < reached->GetSubEffectCount(); ++i)
            reached->GetSubEffect(i)->GetStartedEffects(pending);
    }
    return nullptr;
}
} // namespace

cEffectServerCollection& cEffectServerCollection::Instance()
{
    if (!g_EffectServers)
    {
        g_EffectServers = new cEffectServerCollection;
        AddExitCleanup(&cEffectServerCollection::DeleteInstance);
    }
    return *g_EffectServers;
}

void cEffectServerCollection::DeleteInstance()
{
    // The pointer is cleared only after the delete: a retired template that loses its last server
    // during the destructor calls Instance(), which must still find this collection and not make a
    // second one.
    delete g_EffectServers;
    g_EffectServers = nullptr;
}

cEffectServerCollection::~cEffectServerCollection()
{
    // The servers are copied out and the map emptied before the first delete, so no destructor
    // runs while the map is being walked or still points to a deleted server.
    tArray<cEffectServer*> live;
    tHashMap<cEffectServer*, int>::iterator server(m_LiveServers);
    while (server.Next())
        live.Add(server.GetValue());
    m_LiveServers.RemoveAll();
    for (cEffectServer* left : live)
        delete left;
    // Deleted directly and not through Destruct, which would call Retire and change the collection
    // during this loop.
    for (int i = 0; i < GetCount(); ++i)
        delete GetAt(i);
    RemoveAll();
    // Templates still used by servers the owners have not deleted.
    m_Retired.DeleteAll();
}

void cEffectServerCollection::Load(const CString& fileName)
{
    // The pointers are copied so that the collection is already empty when Forget deletes
    // templates. A template still in use moves to m_Retired, and servers made before the reload go
    // on with their old definitions.
    tArray<cEffectServerTemplate*> held;
    for (int i = 0; i < GetCount(); ++i)
        held.Add(static_cast<cEffectServerTemplate*>(GetAt(i)));
    RemoveAll();
    for (cEffectServerTemplate* serverTemplate : held)
        Forget(*serverTemplate);
    // An empty file is an empty collection (the reader refuses empty files).
    if (FileExists(fileName) && GetFileLength(fileName) == 0)
    {
        m_ReadOnly = IsFileReadOnly(fileName);
        return;
    }
    bool readOnly = false;
    // OnLinked puts the template into the collection, so the callback has nothing to add itself.
    // Returning false marks an object of another class as not taken.
    const bool found = ReadTableFile(fileName, false, readOnly, [](cObject* object) {
        auto* serverTemplate = ObjectCast<cEffectServerTemplate>(object);
        if (serverTemplate)
            serverTemplate->OnLinked();
        return serverTemplate != nullptr;
    });
    // A missing file leaves the collection writable.
    m_ReadOnly = found && readOnly;
    WarnAboutLateGameplay();
}

// A part timed by the camera, the sound device or the visual clock ends at
// different ticks on different peers; gameplay chained after it would
// follow it there.
void cEffectServerCollection::WarnAboutLateGameplay() const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        const auto* server = static_cast<const cEffectServerTemplate*>(GetAt(i));
        for (int j = 0; j < server->GetTemplateCount(); ++j)
        {
            const cEffectTemplate& effect = *server->GetTemplate(j);
            if (!PartsOf(effect).visual)
                continue;
            if (const cEffectTemplate* late = FindLateGameplay(*server, effect))
                MessageLog.Post("Effect '" + effect.GetName() + "' of EffectServer '" + server->GetName() +
                                    "' ends on the visual clock but its chain reaches '" + late->GetName() +
                                    "', which changes the game: peers would run it on different ticks",
                                kMessageDataWarning);
        }
    }
}

void cEffectServerCollection::Save(const CString& fileName)
{
    // Nothing loaded from a missing file: there is nothing to write back.
    if ((GetCount() == 0 && !FileExists(fileName)) || cUnreadFiles::KeepsUnwritten(fileName))
        return;
    // The filter leaves out properties marked as not stored.
    cObjectSerializer serializer;
    cPropertySimpleAttributeFilter notStored(kAttrNotStored, 1);
    serializer.AddFilter(&notStored);
    cInfAnalyzer document;
    cSerializeContext context{&serializer, document.GetRoot(), true};
    for (int i = 0; i < GetCount(); ++i)
        WriteObjectSection(&context, GetAt(i), GetAt(i)->GetName());
    // The editor saves all data on every close: an unchanged file stays as it is.
    if (!FileHoldsBytes(fileName, document.WriteText()))
        document.SaveAs(fileName, true);
}

void cEffectServerCollection::PreloadAll()
{
    for (int i = 0; i < GetCount(); ++i)
        static_cast<cEffectServerTemplate*>(GetAt(i))->Preload();
}

cEffectServerTemplate* cEffectServerCollection::FindServerTemplate(const CString& name) const
{
    return static_cast<cEffectServerTemplate*>(Find(name));
}

cEffectServer* cEffectServerCollection::CreateServer(const CString& name)
{
    cEffectServerTemplate* serverTemplate = FindServerTemplate(name);
    return serverTemplate ? serverTemplate->CreateServer() : nullptr;
}

cEffectServer* cEffectServerCollection::CreateLiveServer(const CString& name)
{
    cEffectServer* server = CreateServer(name);
    if (server)
    {
        // Marked live before anyone can start an effect, so the release of the last reference
        // deletes it. Until a first start the server has no reference, and no release will end it.
        server->SetLive(true);
        m_LiveServers.Add(server->GetId(), server);
    }
    return server;
}

void cEffectServerCollection::DrawAll(cCamera* camera)
{
    // Kept before drawing, so that GetCamera already gives this pass's camera while the servers
    // draw.
    m_Camera = camera;
    tHashMap<cEffectServer*, int>::iterator live(m_LiveServers);
    while (live.Next())
        live.GetValue()->Draw(camera);
}

void cEffectServerCollection::DeleteLiveServer(cEffectServer& server)
{
    // The entry goes first, while the id can still be read and before the pointer in the map would
    // dangle.
    m_LiveServers.Remove(server.GetId());
    delete &server;
}

void cEffectServerCollection::ReleaseAllLive()
{
    // Each round either deletes a server or leaves it with its live flag cleared by ForceEnd, and
    // servers no longer live are stepped over, so the loop ends. With A held and B free, A is
    // warned about, the second round passes A and deletes B, and the third passes A and stops.
    int position = 0;
    while (position < m_LiveServers.GetCount())
    {
        cEffectServer* server = m_LiveServers.GetAt(position);
        if (!server->IsLive())
        {
            ++position;
            continue;
        }
        if (server->ForceEnd())
        {
            DeleteLiveServer(*server);
        }
        else
        {
            // Every server of the template that is held meets the one fault.
            const CString kind = server->GetTemplate().GetName();
            // The server is not deleted, because something still holds a reference to it. It stays
            // in the map, where the destructor finds it. The cause names the template and not the
            // id, so servers of one kind share it.
            WarningLog.Printf(cLogCause("Effect servers of " + kind + " held after their end"),
                              "Effect server %d of %s still held after its forced end", server->GetId(),
                              kind.GetString());
        }
        // Ending effects may add or remove live servers, so the old position means nothing and the
        // walk starts over.
        position = 0;
    }
}

void cEffectServerCollection::GetTemplateNames(tArray<CString>& names) const
{
    for (int i = 0; i < GetCount(); ++i)
        names.Add(GetAt(i)->GetName());
}

void cEffectServerCollection::GetEffectNames(const CString& serverName, tArray<CString>& names) const
{
    // A null template makes the loop below run no pass, which leaves `names` as it was.
    const cEffectServerTemplate* server = serverName.IsEmpty() ? nullptr : FindServerTemplate(serverName);
    for (int i = 0; server && i < server->GetTemplateCount(); ++i)
        names.Add(server->GetTemplate(i)->GetName());
}

void cEffectServerCollection::Retire(cEffectServerTemplate& serverTemplate)
{
    // A second call does nothing; otherwise the template could be deleted twice or listed twice in
    // m_Retired.
    if (serverTemplate.IsRetired())
        return;
    // Compared by address, because another template may have the same name. One that never entered
    // the collection leaves this false and goes straight to Forget.
    bool held = false;
    for (int i = 0; i < GetCount(); ++i)
        held = held || GetAt(i) == &serverTemplate;
    // A template shadowed by an earlier one of its name cannot be taken out
    // by name: it stays, and goes with the collection.
    if (held && Find(serverTemplate.GetName()) != &serverTemplate)
        return;
    if (held)
        RemoveObject(&serverTemplate);
    Forget(serverTemplate);
}

void cEffectServerCollection::Forget(cEffectServerTemplate& serverTemplate)
{
    // Marked before the count is looked at: RemoveServer deletes only a retired template, so one
    // kept here without the mark would outlive its last server.
    serverTemplate.SetRetired();
    if (serverTemplate.GetServerCount() == 0)
        delete &serverTemplate;
    else
        m_Retired.Add(&serverTemplate);
}

void cEffectServerCollection::DeleteRetired(cEffectServerTemplate& serverTemplate)
{
    // Taken off the list before the delete, so that the destructor's DeleteAll cannot meet it
    // again.
    for (int i = 0; i < m_Retired.count; ++i)
        if (m_Retired[i] == &serverTemplate)
            m_Retired.RemoveAt(i, false);
    delete &serverTemplate;
}
