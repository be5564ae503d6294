// A unit and a squad as the speech manager reads them, for the program's
// audio tests: the unit's props give "Actor" L and "SpeechProbability" 100,
// the squad lists its one member as "Members".
#pragma once

#include "Common/Reflection/Class.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"

class cAppSpeakerProps : public cEntityProps
{
    DECLARE_CLASS(cAppSpeakerProps, cEntityProps);

public:
    explicit cAppSpeakerProps(cEntity* owner = nullptr) : cEntityProps(owner) {}
    virtual CString GetActor() const { return "L"; }
    // Drops the value: the property takes a getter and a setter, yet the actor stays "L" whatever
    // is written.
    virtual void SetActor(const CString&) {}
    virtual float GetSpeechProbability() const { return 100.0f; }
    virtual void SetSpeechProbability(float) {}
    static void DeclareClass(cClass1& c)
    {
        c.AddProperty("Actor", &cAppSpeakerProps::GetActor, &cAppSpeakerProps::SetActor);
        c.AddProperty("SpeechProbability", &cAppSpeakerProps::GetSpeechProbability,
                      &cAppSpeakerProps::SetSpeechProbability);
    }
};

class cAppSpeaker : public cEntity
{
    DECLARE_CLASS(cAppSpeaker, cEntity);

public:
    void CreateProps() override
    {
        auto* props = new cAppSpeakerProps(this);
        SetProps(props);
        // Gives up this function's own reference, and only after SetProps has been handed the
        // props; dropped earlier, they could be gone before the entity gets them.
        props->DropReference();
    }
};

class cAppSquad : public cEntity
{
    DECLARE_CLASS(cAppSquad, cEntity);

public:
    // The count follows from the pointer, so inserting null leaves the squad empty.
    int GetMemberCount() const { return m_Member ? 1 : 0; }
    cEntity* GetMember(int) const { return m_Member; }
    // The index is ignored and a second insert replaces the first: after two inserts the count is
    // still 1 and GetMember gives the later unit for any index.
    void InsertMember(cEntity* member, int) { m_Member = member; }
    void RemoveMember(int) { m_Member = nullptr; }
    void SwapMembers(int, int) {}
    static void DeclareClass(cClass1& c)
    {
        c.AddProperty("Members", &cAppSquad::GetMemberCount, &cAppSquad::GetMember, &cAppSquad::InsertMember,
                      &cAppSquad::RemoveMember, &cAppSquad::SwapMembers);
    }

private:
    // Not owned: the squad never destroys its member, so whoever created the unit must destruct
    // it.
    cEntity* m_Member = nullptr;
};

