// What the effect tests share: a host that records what the effects ask of
// the game, a particle-system double, the message log's lines, templates
// loaded from text, and stepping of the timer servers by whole ticks.
#pragma once

#include "Common/Reflection/Event.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/Effect.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTransform.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/MessageRecorder.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A sub-effect section of an effect file: its kind and its property lines.
inline std::string Part(const std::string& kind, const std::string& properties = "")
{
    // The properties must be whole lines that end in a newline, because the closing brace follows
    // directly. With kind cMessageSubEffectTemplate and the line MessageID = "Talk" the result is
    // the same text as kHolder in the server tests.
    return "[: " + kind + "]\n{\n" + properties + "}\n";
}

// A particle system that only remembers what it is told.
class cTestParticleSystem : public cEffectParticleSystem
{
public:
    // Inside the parentheses the name is the parameter, which hides the member of the same name.
    explicit cTestParticleSystem(std::string name) : name(std::move(name)) {}

    cEventHolder& GetEvents() override { return events; }
    void SetDestroyAtEnd(bool destroy) override { destroyAtEnd = destroy; }
    void SetDisableEmitters(bool disable) override { emittersDisabled = disable; }
    void SetPosition(const tVec3<float>& value) override { position = value; }
    void SetMatrix(const Matrix4& value) override { matrix = value; }
    // Only sets a flag. The host owns the object, so a test can still read what it was told after
    // the effect has deleted it.
    void Delete() override { deleted = true; }
    void SetDustSpeed(float speed) override { dustSpeed = speed; }
    // The end of its life: the event, as the particle collection fires it.
    void End() { events.FireWithArg(kEndEvent, nullptr, -1); }

    std::string name;
    cEventHolder events;
    bool destroyAtEnd = false;
    bool emittersDisabled = false;
    bool deleted = false;
    float dustSpeed = -1.0f; // never set
    tVec3<float> position = {0, 0, 0};
    Matrix4 matrix = IdentityMatrix4;
};

// A straight path of a set flight time (no arc without a positive one).
class cTestBallisticPath : public cEffectBallisticPath
{
public:
    cTestBallisticPath(const tVec3<float>& start, const tVec3<float>& target, float flightTime)
        : m_Start(start), m_Target(target), m_FlightTime(flightTime)
    {
    }
    float GetFlightTime() const override { return m_FlightTime; }
    tVec3<float> GetPosition(float time) override
    {
        // The share of the flight that has passed. With a flight time of 2 and a time of 0.5 it is
        // 0.25, so a path from 0 to 8 is at 2. It is not limited to 1, so a later time leads
        // beyond the target. Without a positive flight time the path stays at its start and
        // nothing is divided by zero.
        const float share = m_FlightTime > 0 ? time / m_FlightTime : 0;
        return m_Start + (m_Target - m_Start) * share;
    }

private:
    tVec3<float> m_Start, m_Target;
    float m_FlightTime;
};

// Records what the effects ask of the game; answers from its tables.
class cRecordingEffectHost : public cEffectHost
{
public:
    // Installs itself as the game's host and keeps the one it replaces, which the destructor puts
    // back. Hosts that overlap must therefore end in the reverse order of their creation.
    cRecordingEffectHost() : m_Previous(SetEffectHost(this)) {}
    ~cRecordingEffectHost() override { SetEffectHost(m_Previous); }

    struct cBlast
    {
        cEntity* owner;
        std::string weaponType;
        tVec3<float> position;
    };
    struct cSound
    {
        std::string file;
        bool positional;
        tVec3<float> position;
        int volume;
        float maxDistance;
    };

    // For an unknown name the caller's type is left untouched.
    bool FindWeaponType(const CString& name, cEffectWeaponType& type) const override
    {
        const auto found = weaponTypes.find(name.GetString());
        if (found == weaponTypes.end())
            return false;
        type = found->second;
        return true;
    }
    void ApplyBlast(cEntity* owner, const CString& weaponType, const tVec3<float>& position) override
    {
        blasts.push_back({owner, weaponType.GetString(), position});
    }
    // Ignores the unnamed arguments and returns a path in every case. A test that wants a throw
    // without an arc sets flightTime to zero or less.
    std::unique_ptr<cEffectBallisticPath> CreateBallisticPath(bool, const tVec3<float>& start,
                                                               const tVec3<float>& target, float, float) override
    {
        return std::make_unique<cTestBallisticPath>(start, target, flightTime);
    }
    cEntity* FindWorldEntity(const CString& name) const override { return Lookup(world, name); }
    cEntity* FindPrototype(const CString& name) const override { return Lookup(prototypes, name); }
    void ApplySoldierPose(cEntity& unit) override { posed.push_back(&unit); }
    CString NextTrapName() override
    {
        CString name;
        // Counted up before use, so the first name is Trap_1.
        name.Format("Trap_%d", ++lastTrap);
        return name;
    }
    void AddClaymore(cEntity& unit, cEntity& claymore) override { claymores.push_back({&unit, &claymore}); }

    // The presence of the key decides, not the stored value: an entry set to false still counts as
    // loaded.
    bool IsSoundLoaded(const CString& file) const override { return loaded.count(file.GetString()) > 0; }
    void PreloadSound(const CString& file, bool positional) override
    {
        // The suffix records the kind of sound, as in "bang.wav:flat". The file is not added to
        // loaded, so a test that needs it loaded must enter it there.
        preloads.push_back(std::string(file.GetString()) + (positional ? ":3d" : ":flat"));
    }
    // The unnamed float between the volume and the largest distance is not recorded.
    int PlaySound(const CString& file, const tVec3<float>& position, int volume, float, float maxDistance) override
    {
        return Play({file.GetString(), true, position, volume, maxDistance});
    }
    // A flat sound is recorded with a zero position and a distance of 0; the positional flag tells
    // it from a positional sound at the origin.
    int PlaySound2D(const CString& file, int volume) override { return Play({file.GetString(), false, {}, volume, 0}); }
    // As with loaded, the key decides. To end a sound a test has to erase its id, not set it to
    // false.
    bool IsSoundPlaying(int id) const override { return playing.count(id) > 0; }
    void SetSoundPosition(int id, const tVec3<float>& position) override { moves.push_back({id, position}); }
    void RefreshSound(int id) override { refreshes.push_back(id); }
    void PlayConversation(const CString& name, int delay) override
    {
        // Name and delay are joined, so "Talk" with a delay of 5 becomes "Talk:5". The server
        // tests use the length of this list as their count of starts.
        conversations.push_back(std::string(name.GetString()) + ":" + std::to_string(delay));
    }

    void ShowControl(const CString& screen, const CString& control, bool shown) override
    {
        screenCalls.push_back(std::string(shown ? "show " : "hide ") + screen.GetString() + "." + control.GetString());
    }
    void SetControlText(const CString&, const CString&, const CString& text) override
    {
        // Only the text is kept, so a test cannot tell from it which control was written to.
        texts.push_back(text.GetString());
    }
    void AddMarker(const CString& image, const tVec3<float>& position, bool keep, bool value) override
    {
        // Flags that are set are appended to the image name in a fixed order: both together give
        // ":keep:value", neither leaves the bare name.
        markers.push_back({std::string(image.GetString()) + (keep ? ":keep" : "") + (value ? ":value" : ""), position});
    }

    cScene* GetScene() const override { return scene; }
    cCamera* GetCamera() const override { return camera; }
    bool IsDebugMode() const override { return debugMode; }
    uint32_t GetMissionTime() const override { return missionTime; }
    cTerrainMap* GetHeightMap() const override { return heightMap; }
    void Deform(const cLandscapeDeformation&, const tVec3<float>& position) override { craters.push_back(position); }

    int GetParticleCullRadius(const CString& name) override
    {
        const auto found = cullRadii.find(name.GetString());
        // A name without an entry gives -1.
        return found == cullRadii.end() ? -1 : found->second;
    }
    cEffectParticleSystem* CreateParticleSystem(const CString& name) override
    {
        // Each call makes a new system, also for a name used before. The host keeps ownership, and
        // the pointer handed out stays valid while the vector grows, because the systems
        // themselves are allocated one by one.
        systems.push_back(std::make_unique<cTestParticleSystem>(name.GetString()));
        return systems.back().get();
    }

    void DrawLine(const cEffectLineVertex& from, const cEffectLineVertex& to) override
    {
        // Two entries for each line: line n has its ends at 2n and 2n + 1, and the list is twice
        // as long as the number of lines.
        lines.push_back(from);
        lines.push_back(to);
    }
    void DrawCircle(const tVec3<float>& normal, const tVec3<float>& centre, float radius, uint32_t colour) override
    {
        circles.push_back({normal, centre, radius, colour});
    }

    std::map<std::string, cEffectWeaponType> weaponTypes;
    // Read when a path is made, so a change affects later paths only.
    float flightTime = 1.0f;
    std::vector<cBlast> blasts;
    // The entities in these two tables belong to the test; the host only hands the pointers out.
    std::map<std::string, cEntity*> world;
    std::map<std::string, cEntity*> prototypes;
    std::vector<cEntity*> posed;
    int lastTrap = 0;
    std::vector<std::pair<cEntity*, cEntity*>> claymores;
    std::map<std::string, bool> loaded;
    std::vector<std::string> preloads;
    std::vector<cSound> sounds;
    std::map<int, bool> playing;
    int busyAfter = 20; // the wrapper's entries
    std::vector<std::pair<int, tVec3<float>>> moves;
    std::vector<int> refreshes;
    std::vector<std::string> conversations;
    std::vector<std::string> screenCalls;
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, tVec3<float>>> markers;
    // The scene, camera and height map are null until a test sets them, and the host does not own
    // them.
    cScene* scene = nullptr;
    cCamera* camera = nullptr;
    bool debugMode = false;
    uint32_t missionTime = 0;
    cTerrainMap* heightMap = nullptr;
    std::vector<tVec3<float>> craters;
    std::map<std::string, int> cullRadii;
    std::vector<std::unique_ptr<cTestParticleSystem>> systems;
    std::vector<cEffectLineVertex> lines;
    struct cCircle
    {
        tVec3<float> normal, centre;
        float radius;
        uint32_t colour;
    };
    std::vector<cCircle> circles;

private:
    static cEntity* Lookup(const std::map<std::string, cEntity*>& table, const CString& name)
    {
        const auto found = table.find(name.GetString());
        return found == table.end() ? nullptr : found->second;
    }
    int Play(const cSound& sound)
    {
        // Counts every sound accepted so far, not those still playing, because sounds is never
        // shortened here. With the default of 20 the ids 0 to 19 are given out and each later call
        // gets -1. A refused sound is not recorded.
        if (int(sounds.size()) >= busyAfter)
            return -1;
        sounds.push_back(sound);
        // The id is the sound's index in sounds, so a test can look up what was played under it.
        const int id = int(sounds.size()) - 1;
        playing[id] = true;
        return id;
    }

    // Declared last, so its initializer installs the host only after all the tables above have
    // been built.
    cEffectHost* m_Previous;
};

// Templates read from the text of an effect file into the collection.
class cEffectsTest : public ::testing::Test
{
protected:
    // The collection outlives the test, so servers and camera must not be left in it. Ending live
    // servers can start chained effects that call the host, which is still installed because the
    // fixture's members are destroyed only after TearDown.
    void TearDown() override
    {
        for (cEffectServer* server : m_OwnServers)
            delete server;
        cEffectServerCollection::Instance().ReleaseAllLive();
        cEffectServerCollection::Instance().SetCamera(nullptr);
    }

    // The file's templates, through the collection's own load.
    void Load(const std::string& text)
    {
        // The file is replaced each time, so a second Load in the same test is a reload: the new
        // text takes the place of the old templates.
        m_Tree.Write("Inf/Effects/EffectServer.inf", text);
        cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
    }
    // A server the test owns (deleted at its end).
    cEffectServer& OwnServer(const char* name)
    {
        // The name must belong to a loaded template, because the result is dereferenced at once.
        // The test must not delete the server itself, since TearDown does.
        cEffectServer* server = cEffectServerCollection::Instance().CreateServer(name);
        EXPECT_NE(server, nullptr) << name;
        m_OwnServers.push_back(server);
        return *server;
    }
    // The server takes over the new transform. The returned pointer is for looking at it only and
    // should not be used once another object is published under the name.
    static cEffectTransform* Publish(cEffectServer& server, const char* name, const tVec3<float>& position)
    {
        auto* transform = new cEffectTransform(position);
        server.SetParameter(name, transform);
        return transform;
    }
    static void PublishName(cEffectServer& server, const char* name, const char* value)
    {
        auto* named = new cNamedObject;
        named->SetName(value);
        server.SetParameter(name, named);
    }

    cTempTree m_Tree;
    // Declared after the tree because it needs the tree's path; being destroyed in reverse order,
    // the guard goes before the tree does.
    cDataRootGuard m_Root{m_Tree.Root()};
    cRecordingEffectHost m_Host;
    cMessageRecorder m_Messages;
    std::vector<cEffectServer*> m_OwnServers;
};

// Steps a timer server by whole periods of `ms` milliseconds.
inline void StepTimer(cTimerServer& server, int ms, int times = 1)
{
    for (int i = 0; i < times; ++i)
    {
        // The time moves one period at a time with an update after each. For 50 ms and 3 times
        // there are updates at +50, +100 and +150, where a single jump would give only one update
        // for the whole 150.
        server.SetSourceTime(server.GetSourceTime() + ms);
        server.Update();
    }
}

// A server template of effects, in the file's text form: each effect a
// name, a chain and the text of its sub-effect sections.
struct cEffectText
{
    std::string name;
    std::string chain;
    std::string subEffects;
    // Comes last and has a default, so that most tests can write an effect as three strings.
    std::string kind = "cEffectTemplate";
};

// The effects keep the order of the list, and an empty list gives a template without effects. The
// result ends in a newline, so several can be joined into one file. Names and chains are put
// between quotes unchanged, so they must not contain a quote themselves.
inline std::string ServerText(const std::string& server, const std::vector<cEffectText>& effects)
{
    std::string text = "[" + server + " : cEffectServerTemplate]\n{\nName = \"" + server + "\"\n[Templates *]\n{\n";
    for (const cEffectText& effect : effects)
        text += "[: " + effect.kind + "]\n{\nName = \"" + effect.name + "\"\nChain = \"" + effect.chain +
                "\"\n[SubEffects *]\n{\n" + effect.subEffects + "}\n}\n";
    return text + "}\n}\n";
}
