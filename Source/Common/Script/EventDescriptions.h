// What the editor offers around events: the enumerations behind drop-down
// lists of event types, predefined variables and subroutine names, and the
// three event-name descriptions that the entity and squad event lists choose
// from. They read the game's and the level's event collections as they are
// when asked.
#pragma once

#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/EnumAttribute.h"

// "#4;4 - Event|#2;2 - Subroutine|#1;1 - Procedure|#8;8 - Global|".
class cEventTypeEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The kinds of predefined variables: "#0;0 - \"VARIABLE\"|#1;1 - \"TIMER\"|".
class ePredefVarTypesEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The predefined variables of kind VARIABLE of the collection the editor's
// event list shows, each name followed by "|".
class cPredefVarTypesEnumVariables : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The same for kind TIMER.
class cPredefVarTypesEnumTimers : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The key names of the subroutines (events of type Subroutine alone), of
// the game's collection and then the level's, each once and followed by "|".
class cSubrutineNameEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

class cESGlobalEvents;

// What the three name descriptions share.
class cEventNamesStrDesc : public cMultiStringDescription
{
protected:
    // Adds the names of the collection's events whose type shares a bit
    // with the mask, in collection order.
    void AddEventNames(const cESGlobalEvents* events, int typeMask);
};

// The names of the game's events of the types Procedure, Subroutine and Event.
class cGameEventsStrDesc : public cEventNamesStrDesc
{
public:
    void Refresh(const cObject* object) override;
};

// The names of the level's events of the types Procedure and Event.
class cWorldEventsStrDesc : public cEventNamesStrDesc
{
public:
    void Refresh(const cObject* object) override;
};

// The names of the game's and then the level's events of the types
// Procedure, Event and Global.
class cGlobalEventsStrDesc : public cEventNamesStrDesc
{
public:
    void Refresh(const cObject* object) override;
};

// The program's one description of each kind, made on first use (a
// metaclass may ask before the start-up pass reaches them) and deleted by the
// exit sequence.
cGameEventsStrDesc* GetGameEventsStrDesc();
cWorldEventsStrDesc* GetWorldEventsStrDesc();
cGlobalEventsStrDesc* GetGlobalEventsStrDesc();
