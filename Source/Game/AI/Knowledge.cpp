/*
 * Keeps a known and a blocked flag per command type and answers from both whether a command may be
 * given. The skill text fills the known flags, while learning and blocking change flags only, so
 * the text may differ from them. The editor's skill choices are rebuilt for the object at hand.
 */
#include "Game/AI/Knowledge.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/StringUtils.h"
#include "Game/AI/AIActors.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_CLASS(cKnowledge);

void cKnowledge::SetSkill(const CString& skill)
{
    // The text is kept as given, including names that set no flag.
    m_Skill = skill;
    std::fill(std::begin(m_Known), std::end(m_Known), false);
    for (const CString& name : SplitNames(skill))
    {
        const int type = ParseCommandType(name);
        if (IsNamedCommandType(type))
            Learn(type);
    }
}

bool cKnowledge::CanDo(int commandType) const { return IsKnown(commandType) && !IsBlocked(commandType); }

void cKnowledge::Learn(int commandType)
{
    if (!IsNamedCommandType(commandType))
        return;
    // Learning also lifts a block, so a Block meant to hold must come after Learn or SetSkill.
    m_Known[commandType] = true;
    m_Blocked[commandType] = false;
}

void cKnowledge::Block(int commandType)
{
    // A type can be blocked before it is known.
    if (IsNamedCommandType(commandType))
        m_Blocked[commandType] = true;
}

void cKnowledge::Unblock(int commandType)
{
    if (IsNamedCommandType(commandType))
        m_Blocked[commandType] = false;
}

void cKnowledge::BlockAll() { std::fill(std::begin(m_Blocked), std::end(m_Blocked), true); }

void cKnowledge::UnblockAll() { std::fill(std::begin(m_Blocked), std::end(m_Blocked), false); }

void cKnowledge::ForgetAll()
{
    m_Skill.Empty();
    std::fill(std::begin(m_Known), std::end(m_Known), false);
}

void cKnowledge::DropReference()
{
    // The count starts at 1 for the maker. After the last drop the object is gone, so the caller
    // must not touch it again.
    if (--m_References == 0)
        delete this;
}

void cKnowledge::DeclareClass(cClass1& c)
{
    SetTypeBits(c.AddProperty("Skill", &cKnowledge::GetSkill, &cKnowledge::SetSkill), kEditPrototypeWindow,
                kStorePrototype)
        .SetAttribute(kAttrEditor, new cMultiStringAttribute(&GetSkillsDesc(), true));
}

void cSkillsDesc::Refresh(const cObject* object)
{
    ClearEntries();
    CString choices = GetCommandTypeNames();
    if (const auto* knowledge = ObjectCast<cKnowledge>(object))
    {
        // Without a unit as owner the list stays empty.
        const cAIUnit* unit = AsAIUnit(knowledge->GetOwner());
        choices = unit ? unit->GetCommandList() : CString();
    }
    for (const CString& choice : SplitNames(choices))
        AddEntry(choice);
}

cSkillsDesc& GetSkillsDesc()
{
    // One shared object: its entries are those of the latest Refresh.
    static cSkillsDesc s_Description;
    return s_Description;
}
