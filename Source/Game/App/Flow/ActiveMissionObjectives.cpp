/*
 * Keeps the mission's active objectives and shows them as one popup text. Calls name an objective
 * by identifier; most of them copy it from the game's list if it is not active yet, then change
 * its state and rebuild the text. A game-logic timer rebuilds the text as well, which makes
 * completed objectives blink, and fires the mission-end events once a force flag is set. m_Changed
 * ties these together: changes raise it, and UpdateText reads and clears it to decide whether the
 * text must be sent again.
 */
#include "Game/App/Flow/ActiveMissionObjectives.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/RegistryWorld.h"
#include "Game/App/GameObject/Game.h"
#include "Platform/Win32/SystemClock.h"

namespace
{
// The text's heading, then one line per objective: its colour, "- ", its
// short text and a line break.
constexpr const char* kTextHeading = "#aleft##b##c255,255,255,255##iOBJECTIVES#:#b#";
constexpr const char* kLineLead = "- ";
constexpr const char* kLineEnd = "#b#";
constexpr const char* kInProgressColour = "#c255,255,255,255#";
constexpr const char* kFailedColour = "#c255,0,0,255#";
constexpr const char* kBlinkBrightColour = "#c255,255,255,255#";
constexpr const char* kBlinkDimColour = "#c255,255,255,64#";
// A completed objective blinks in steps of this many milliseconds and leaves
// the text after the whole blink.
constexpr int32_t kBlinkStepMs = 300;
constexpr int32_t kBlinkMs = 3000;
// The message-log kind of an objective that could not be filed.
constexpr int kMissingObjectiveKind = 8;
// The parameter the mission-end events are fired with.
constexpr int kEventParameter = -1;
// The tick's registration flags and period.
constexpr uint32_t kTickFlags = 1;
constexpr float kTickPeriod = 1.0f;

} // namespace

IMPLEMENT_CLASS(cActiveMissionObjectives);

void cActiveMissionObjectives::DeclareClass(cClass1& c)
{
    c.AddProperty("ForceCompleted", &cActiveMissionObjectives::GetForceCompleted,
                  &cActiveMissionObjectives::SetForceCompleted);
    c.AddProperty("Objectives", &cActiveMissionObjectives::GetCount, &cActiveMissionObjectives::GetAt,
                  &cActiveMissionObjectives::InsertAt, &cActiveMissionObjectives::RemoveAt,
                  &cActiveMissionObjectives::SwapAt)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("ForceFailed", &cActiveMissionObjectives::GetForceFailed,
                  &cActiveMissionObjectives::SetForceFailed);
}

cActiveMissionObjectives::cActiveMissionObjectives()
{
    GameLogicTimerServer.AddTimer(kTickSlot, this, &cActiveMissionObjectives::Tick, kTickFlags, kTickPeriod);
}

// The timer server holds a pointer to this object, so a callback left behind would tick a
// destroyed one.
cActiveMissionObjectives::~cActiveMissionObjectives() { GameLogicTimerServer.RemoveCallbacks(this); }

// Returns the first match or null. The pointer is the list's own element, so a state set through
// it shows in the next text.
cMissionObjective* cActiveMissionObjectives::Find(const CString& id) const
{
    for (cMissionObjective* objective : m_Objectives)
    {
        if (objective->GetID() == id)
            return objective;
    }
    return nullptr;
}

// An objective that is already active stays as it is, with its state kept. The message is posted
// when there is no objective list to look in.
void cActiveMissionObjectives::Add(const CString& id)
{
    if (!FindOrAddListed(id))
        MessageLog.Post("Objective " + id + " not found", kMissingObjectiveKind);
}

// Looks among the active objectives first, so that naming one twice does not add it twice or reset
// its state.
cMissionObjective* cActiveMissionObjectives::FindOrAddListed(const CString& id)
{
    if (cMissionObjective* active = Find(id))
        return active;
    const cMissionObjectiveList* list = GetGameRegistry(&cGame::GetMissionObjectives);
    if (!list)
        return nullptr;
    // An identifier the list lacks is the level's fault: the list's error
    // goes to the script that named it.
    const cMissionObjective* listed = list->Get(id);
    // Raised before UpdateText, which would otherwise see no change and not send the new line.
    m_Changed = true;
    // The active list gets a copy, so that later state changes do not touch the entry in the
    // game's list.
    cMissionObjective* added = cMissionObjective::CopyOf(*listed);
    m_Objectives.InsertAt(added, -1);
    UpdateText();
    return added;
}

// Lets Finish and Reactivate work on an objective that was not added before. For one already
// active, the flag raised here is what lets the caller's UpdateText send its new state.
cMissionObjective* cActiveMissionObjectives::FindOrAdd(const CString& id)
{
    m_Changed = true;
    cMissionObjective* objective = FindOrAddListed(id);
    if (!objective)
        MessageLog.Post("Objective " + id + " not found", kMissingObjectiveKind);
    return objective;
}

void cActiveMissionObjectives::Complete(const CString& id) { Finish(id, eObjectiveCompleted); }

void cActiveMissionObjectives::Fail(const CString& id) { Finish(id, eObjectiveFailed); }

// Only an objective in progress can finish: a second Complete, or a Fail after a Complete, changes
// nothing and adds no second entry to the game's finished list.
void cActiveMissionObjectives::Finish(const CString& id, int state)
{
    cMissionObjective* objective = FindOrAdd(id);
    if (!objective || objective->GetState() != eObjectiveInProgress)
        return;
    objective->SetState(state);
    UpdateText();
    if (cGame* game = cGame::Existing())
        game->GetFinishedObjectives().Add(cNameValuePair{objective->GetDescription(), state});
}

// Puts a completed or failed objective back in progress, after which it can finish again. The
// entry Finish made in the game's finished list is not taken back here.
void cActiveMissionObjectives::Reactivate(const CString& id)
{
    cMissionObjective* objective = FindOrAdd(id);
    if (!objective || objective->GetState() == eObjectiveInProgress)
        return;
    objective->SetState(eObjectiveInProgress);
    UpdateText();
}

void cActiveMissionObjectives::Remove(const CString& id)
{
    m_Changed = true;
    for (int i = 0; i < m_Objectives.GetCount(); ++i)
    {
        if (m_Objectives.GetAt(i)->GetID() == id)
        {
            // Removal may change the order of the remaining objectives. The loop returns straight
            // after it, so no index is used again.
            m_Objectives.RemoveAtUnordered(i);
            UpdateText();
            return;
        }
    }
}

// Appends the colour that opens an objective's line. It returns false, with the text untouched,
// once a completed objective is older than the blink, and UpdateText then builds no line for it.
bool cActiveMissionObjectives::AppendLineColour(const cMissionObjective& objective, CString& text, bool& redraw)
{
    switch (objective.GetState())
    {
    case eObjectiveCompleted:
    {
        // The subtraction is unsigned, so the age stays right when the millisecond clock wraps:
        // completed at 0xFFFFFF00 and read at 0x100 gives 0x200, or 512 ms.
        const int32_t age = static_cast<int32_t>(timeGetTime() - objective.GetCompletedAt());
        if (age > kBlinkMs)
            return false;
        // Even steps are bright and odd ones dim: an age of 250 is step 0 and bright, 450 is step
        // 1 and dim, 2900 is step 9 and dim.
        text += (age / kBlinkStepMs) % 2 == 0 ? kBlinkBrightColour : kBlinkDimColour;
        // The colour depends on the clock, so a blinking line needs the text sent again even when
        // no objective has changed.
        redraw = true;
        return true;
    }
    case eObjectiveFailed:
        text += kFailedColour;
        return true;
    default:
        text += kInProgressColour;
        return true;
    }
}

// Builds the whole text each time but sends it only after a change or during a blink. In
// multiplayer it returns at once and shows nothing.
void cActiveMissionObjectives::UpdateText()
{
    const cGame* game = cGame::Existing();
    if (game && game->GetMultiplayer())
        return;
    CString text = kTextHeading;
    bool redraw = m_Changed;
    for (const cMissionObjective* objective : m_Objectives)
    {
        if (AppendLineColour(*objective, text, redraw))
            text += kLineLead + objective->GetDescription() + kLineEnd;
    }
    m_Changed = false;
    if (redraw)
    {
        if (cRegistryWorld* world = GetRegistryWorld())
            world->ShowPopupText(text);
    }
}

// Does nothing outside play, so the force flags wait until the level runs. Completion is tested
// first: with both flags set, only the completed event fires. Returning kTimerRemove ends this
// timer, so the event is not fired again on the next tick.
uint32_t cActiveMissionObjectives::Tick(int)
{
    const cGame* game = cGame::Existing();
    if (!game || game->GetState() != cGame::ePlay)
        return 0;
    UpdateText();
    if (m_ForceCompleted)
    {
        m_Events.Fire(kMissionCompletedEvent, kEventParameter);
        return kTimerRemove;
    }
    if (m_ForceFailed)
    {
        m_Events.Fire(kMissionFailedEvent, kEventParameter);
        return kTimerRemove;
    }
    return 0;
}
