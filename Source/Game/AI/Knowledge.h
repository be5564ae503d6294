// cKnowledge: the command types a unit or a squad knows, and those blocked
// for the moment. Designers give the skills as the text property "Skill", a
// "|"-separated list of command type names ("MOVE|FIRE|STOP"); the program
// keeps one known and one blocked flag per command type. A squad's choice
// of a command for a clicked target and the world's test of what a squad may
// do read CanDo.
//
// A unit shares its prototype's knowledge (copy flag 1), so a knowledge is
// counted like the entity companions: every holder holds one reference and
// Destruct drops it.
#pragma once

#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/Object.h"
#include "Game/AI/CommandTypeNames.h"
#include "Platform/Framework/String.h"

class cNamedObject;

class cKnowledge : public cObject
{
    DECLARE_CLASS(cKnowledge, cObject);

public:
    // One known and one blocked flag for every command type with a name.
    static constexpr int kFlagCount = kNoCommandType;

    // Made by the factory: no owner.
    cKnowledge() = default;
    // The unit or squad that owns the knowledge (not owned).
    explicit cKnowledge(cNamedObject* owner) : m_Owner(owner) {}

    virtual CString GetSkill() const { return m_Skill; }
    // Stores the text and makes exactly its command types known (and no
    // longer blocked); names that are no command type count for nothing.
    // The other blocked flags stay.
    virtual void SetSkill(const CString& skill);

    // Known and not blocked. A value that is no command type can do nothing.
    bool CanDo(int commandType) const;
    // The two flags of a command type; false for a value that is none.
    bool IsKnown(int commandType) const { return IsNamedCommandType(commandType) && m_Known[commandType]; }
    bool IsBlocked(int commandType) const { return IsNamedCommandType(commandType) && m_Blocked[commandType]; }
    // Known and no longer blocked; nothing for a value that is no command type.
    void Learn(int commandType);
    void Block(int commandType);
    void Unblock(int commandType);
    void BlockAll();
    void UnblockAll();
    // No skill text and nothing known; the blocked flags stay.
    void ForgetAll();

    cNamedObject* GetOwner() const { return m_Owner; }
    void SetOwner(cNamedObject* owner) { m_Owner = owner; }

    // A new knowledge holds one reference, its maker's.
    void AddReference() { ++m_References; }
    // The last reference deletes the knowledge.
    void DropReference();
    // What a holder does to the knowledge it lets go: drops its reference.
    void Destruct() override { DropReference(); }

    // "Skill" (String), with the skill choices of GetSkillsDesc.
    static void DeclareClass(cClass1& c);

private:
    CString m_Skill;
    bool m_Known[kFlagCount] = {};
    bool m_Blocked[kFlagCount] = {};
    cNamedObject* m_Owner = nullptr; // not owned
    int m_References = 1;
};

// The skill choices the editor offers for an object: the command list of a
// knowledge's owner unit's kind; none for a squad's (or an ownerless)
// knowledge; every command type name for anything else.
class cSkillsDesc : public cMultiStringDescription
{
public:
    void Refresh(const cObject* object) override;
};

// The one description every "Skill" property shares.
cSkillsDesc& GetSkillsDesc();
