// Small reflected units and squads as the speech manager reads them: a
// unit's props carry "Actor" and "SpeechProbability", a squad lists its
// "Members".
#pragma once

#include "Common/Reflection/Class.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"

// Nothing outside needs this type: the values are reached by name, through the getter and setter
// pairs that DeclareClass hands to the registry. A renamed property string breaks that lookup
// without a compile error.
class cTestSpeakerProps : public cEntityProps
{
    DECLARE_CLASS(cTestSpeakerProps, cEntityProps);

public:
    explicit cTestSpeakerProps(cEntity* owner = nullptr) : cEntityProps(owner) {}
    virtual CString GetActor() const { return m_Actor; }
    virtual void SetActor(const CString& actor) { m_Actor = actor; }
    virtual float GetSpeechProbability() const { return m_Probability; }
    virtual void SetSpeechProbability(float value) { m_Probability = value; }
    static void DeclareClass(cClass1& c)
    {
        c.AddProperty("Actor", &cTestSpeakerProps::GetActor, &cTestSpeakerProps::SetActor);
        c.AddProperty("SpeechProbability", &cTestSpeakerProps::GetSpeechProbability,
                      &cTestSpeakerProps::SetSpeechProbability);
    }

private:
    CString m_Actor;
    // Starts at the same value as MakeSpeaker's default, so a unit made straight from the registry
    // speaks as readily as one made by the helper.
    float m_Probability = 100.0f;
};

class cTestSpeaker : public cEntity
{
    DECLARE_CLASS(cTestSpeaker, cEntity);

public:
    void CreateProps() override
    {
        auto* props = new cTestSpeakerProps(this);
        SetProps(props);
        // Gives up the reference held since new, after SetProps has the props. Dropped any
        // earlier, they could die before the unit holds them.
        props->DropReference();
    }
    // The cast is unchecked and the pointer dereferenced, so it needs a unit whose CreateProps has
    // run.
    cTestSpeakerProps& Speech() const { return static_cast<cTestSpeakerProps&>(*GetProps()); }
};

class cTestSpeakingSquad : public cEntity
{
    DECLARE_CLASS(cTestSpeakingSquad, cEntity);

public:
    int GetMemberCount() const { return m_Members.count; }
    cTestSpeaker* GetMember(int index) const { return m_Members[index]; }
    // The index is ignored and the member goes to the end, so callers may pass -1.
    void InsertMember(cTestSpeaker* member, int) { m_Members.Add(member); }
    void RemoveMember(int index) { m_Members.RemoveAt(index, true); }
    // Does nothing, so the members stay in the order they were inserted.
    void SwapMembers(int, int) {}
    static void DeclareClass(cClass1& c)
    {
        c.AddProperty("Members", &cTestSpeakingSquad::GetMemberCount, &cTestSpeakingSquad::GetMember,
                      &cTestSpeakingSquad::InsertMember, &cTestSpeakingSquad::RemoveMember,
                      &cTestSpeakingSquad::SwapMembers);
    }

private:
    tArray<cTestSpeaker*> m_Members; // not owned
};

// A unit made as the class registry makes it (its props included).
inline cTestSpeaker* MakeSpeaker(const char* actor, float probability = 100.0f)
{
    // Made through the registry and not by plain new, because the Speech() calls below dereference
    // the props.
    auto* unit = static_cast<cTestSpeaker*>(cTestSpeaker::GetStaticClass()->CreateObject());
    unit->Speech().SetActor(actor);
    unit->Speech().SetSpeechProbability(probability);
    return unit;
}
