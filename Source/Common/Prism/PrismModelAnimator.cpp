// Track definitions, starting and stopping tracks, and the tick that poses them.
#include "Common/Prism/PrismModelAnimator.h"

#include "Common/Prism/AnimatedModel.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/TimerServer.h"

namespace
{
// Timer registration flags and period the toolkit passes (slots ignore both).
constexpr uint32_t kTimerFlags = 1;
constexpr float kTimerPeriod = 1.0f;
// Models pose their parts at this rate, whatever is asked.
constexpr float kPoseRate = 1.0f;

// Exact when a model is given, without regard to letter case when not: "open" finds "Open" through
// PlayTrack but not through PlayTrackOfModel.
bool SameName(const CString& a, const CString& b, const cAnimatedModel* model)
{
    return model ? a == b : a.CompareNoCase(b) == 0;
}

// The model's animation of that name (letter case ignored), or -1.
int FindAnimation(const cAnimatedModel& model, const CString& name)
{
    for (int i = 0; i < model.GetAnimationCount(); ++i)
    {
        if (model.GetAnimationMarker(i).name.CompareNoCase(name) == 0)
            return i;
    }
    return -1;
}

// A track turned to run the other way at unit speed from its start.
void Reverse(cPrismModelAnimator::cTrack& track, bool backwards)
{
    track.rate = backwards ? -cPrismModelAnimator::kRate : cPrismModelAnimator::kRate;
    // A backward run starts one unit before the end, 29 for a length of 30, because a time equal
    // to the length already counts as past the end.
    track.time = backwards ? track.length - 1.0f : 0.0f;
}
} // namespace

cPrismModelAnimator::cPrismModelAnimator(int timerSlot, bool gameLogicServer)
    : m_Slot(timerSlot), m_GameLogic(gameLogicServer)
{
}

// Both servers are cleared, whichever one was in use, since a callback left behind would run on a
// destroyed object.
cPrismModelAnimator::~cPrismModelAnimator()
{
    m_Running.DeleteAll();
    m_Definitions.DeleteAll();
    VisualTimerServer.RemoveCallbacks(this);
    GameLogicTimerServer.RemoveCallbacks(this);
}

cTimerServer& cPrismModelAnimator::Server() const
{
    return m_GameLogic ? GameLogicTimerServer : VisualTimerServer;
}

// The item's key names the track; its values are the animation, the play mode (once if absent) and
// a speed multiplier (1 if absent). No model or an unknown animation adds nothing.
void cPrismModelAnimator::AddTrack(const cIAItem& item, cAnimatedModel* model)
{
    if (!model)
        return;
    const int animation = FindAnimation(*model, item.GetString(0));
    if (animation < 0)
        return;
    auto* track = new cTrack;
    track->name = item.GetName();
    track->animation = animation;
    track->length = model->GetAnimationMarker(animation).time;
    track->model = model;
    track->playMode = item.GetValueCount() > 1 ? KeyedDetail::Truncate(item.GetNumber(1)) : ePlayOnce;
    // Whole multiples only: 1.9 counts as 1, and 0.5 as 0, which leaves the track standing at its
    // start.
    const int multiplier = item.GetValueCount() > 2 ? KeyedDetail::Truncate(item.GetNumber(2)) : 1;
    track->time = multiplier < 0 ? track->length - 1.0f : 0.0f;
    track->rate = float(multiplier) * kRate;
    m_Definitions.Add(track);
}

// The track takes the animation's own name. The follow-up is looked up only when the track
// finishes, so its definition may be added later.
void cPrismModelAnimator::AddAnimation(cAnimatedModel* model, const CString& animation, const CString& followUp,
                                       int playMode, bool backwards)
{
    if (!model || animation.IsEmpty())
        return;
    const int index = FindAnimation(*model, animation);
    if (index < 0)
        return;
    auto* track = new cTrack;
    track->name = animation;
    track->followUp = followUp;
    track->playMode = playMode;
    track->animation = index;
    track->length = model->GetAnimationMarker(index).time;
    track->model = model;
    Reverse(*track, backwards);
    m_Definitions.Add(track);
}

// Of several definitions that match, the one added first wins. The result still belongs to
// m_Definitions.
cPrismModelAnimator::cTrack* cPrismModelAnimator::FindDefinition(const CString& name,
                                                                 const cAnimatedModel* model) const
{
    for (cTrack* track : m_Definitions)
    {
        if (track->model && (!model || track->model == model) && SameName(track->name, name, model))
            return track;
    }
    return nullptr;
}

int cPrismModelAnimator::FindRunning(const CString& name, const cAnimatedModel* model) const
{
    for (int i = 0; i < m_Running.count; ++i)
    {
        const cTrack& track = *m_Running[i];
        if ((!model || track.model == model) && SameName(track.name, name, model))
            return i;
    }
    return -1;
}

// Later tracks move down, so an index held by a caller may need correcting. The timer is not
// touched here; callers finish with UpdateTimer.
void cPrismModelAnimator::RemoveRunning(int index)
{
    delete m_Running[index];
    m_Running.RemoveAt(index, true);
}

void cPrismModelAnimator::Start(const cTrack& definition)
{
    // A copy runs, so the definition keeps its starting time and rate for the next play.
    m_Running.Add(new cTrack(definition));
}

// A running instance is removed before the startable flag is looked at, so playing a track that
// may not start still stops it.
void cPrismModelAnimator::PlayFrom(const CString& name, const cAnimatedModel* model)
{
    const int running = FindRunning(name, model);
    if (running >= 0)
        RemoveRunning(running);
    const cTrack* definition = FindDefinition(name, model);
    if (definition && definition->startable)
        Start(*definition);
    UpdateTimer();
}

void cPrismModelAnimator::PlayReversedFrom(const CString& name, const cAnimatedModel* model)
{
    const int running = FindRunning(name, model);
    if (running >= 0)
        RemoveRunning(running);
    if (const cTrack* definition = FindDefinition(name, model))
    {
        auto* track = new cTrack(*definition);
        // Reversed relative to the definition: one that runs forward now starts near its end, and
        // one that runs backward starts at 0.
        Reverse(*track, definition->rate > 0.0f);
        m_Running.Add(track);
    }
    UpdateTimer();
}

void cPrismModelAnimator::PlayTrack(const CString& name)
{
    PlayFrom(name, nullptr);
}

void cPrismModelAnimator::PlayTrackOfModel(const CString& name, cAnimatedModel* model)
{
    if (model)
        PlayFrom(name, model);
}

void cPrismModelAnimator::PlayTrackReversed(const CString& name)
{
    PlayReversedFrom(name, nullptr);
}

void cPrismModelAnimator::PlayTrackReversedOfModel(cAnimatedModel* model, const CString& name)
{
    if (model)
        PlayReversedFrom(name, model);
}

// Moves a running track in place, leaving its play mode alone, or adds a held copy if none runs. A
// fraction of 0.6 on a length of 40 sets time 24; the model takes the pose at the next tick.
void cPrismModelAnimator::SetTrackPosition(const CString& name, float fraction)
{
    if (fraction >= 1.0f)
        fraction = kHeldFractionLimit;
    const int running = FindRunning(name, nullptr);
    if (running >= 0)
    {
        m_Running[running]->time = fraction * m_Running[running]->length;
        return;
    }
    if (const cTrack* definition = FindDefinition(name, nullptr))
    {
        auto* track = new cTrack(*definition);
        track->playMode = eHeld;
        track->time = fraction * track->length;
        m_Running.Add(track);
        UpdateTimer();
    }
}

// Changes the first definition of that name only. Tracks already running go on, and a follow-up
// starts without regard to the flag.
void cPrismModelAnimator::SetTrackFlag(const CString& name, bool startable)
{
    for (cTrack* track : m_Definitions)
    {
        if (track->name.CompareNoCase(name) == 0)
        {
            track->startable = startable;
            return;
        }
    }
}

bool cPrismModelAnimator::IsPlaying() const
{
    for (const cTrack* track : m_Running)
    {
        // Held tracks stay in the list without advancing, so they do not count as playing.
        if (track->playMode != eHeld)
            return true;
    }
    return false;
}

// Keeps one registration while tracks exist and none while the list is empty, so it has to run
// after tracks are added or removed.
void cPrismModelAnimator::UpdateTimer()
{
    if (m_Registered && m_Running.count == 0)
    {
        Server().RemoveCallbacks(this);
        m_Registered = false;
    }
    else if (!m_Registered && m_Running.count > 0)
    {
        Server().AddTimer(m_Slot, this, &cPrismModelAnimator::OnTick, kTimerFlags, kTimerPeriod);
        m_Registered = true;
    }
}

uint32_t cPrismModelAnimator::OnTick(int)
{
    const float dt = Server().GetDelta();
    // Finishing tracks replace or remove entries while the list is walked:
    // Advance keeps the index on the next track to visit.
    for (int i = 0; i < m_Running.count; ++i)
        Advance(i, dt);
    return 0;
}

void cPrismModelAnimator::Advance(int& index, float dt)
{
    cTrack& track = *m_Running[index];
    // Posed before the time advances, so a new track shows its starting pose first.
    track.model->SetAnimation(track.animation, track.time, kPoseRate);
    const float step = dt * track.rate * kTimeScale;
    switch (track.playMode)
    {
    case eLoop:
        track.time += step;
        // One length is added or taken off per tick: at length 30, time 29 plus a step of 3 gives
        // 32 and wraps to 2. This relies on steps shorter than the track.
        if (track.time < 0.0f)
            track.time += track.length;
        else if (track.time >= track.length)
            track.time -= track.length;
        return;
    case ePingPong:
        track.time += step;
        if (track.time < 0.0f)
        {
            track.time = -track.time;
            track.rate = -track.rate;
        }
        else if (track.time >= track.length)
        {
            // The overshoot is mirrored at the end: at length 30, a time of 32 becomes 60 - 32 =
            // 28, and the track then runs back.
            track.time = 2.0f * track.length - track.time;
            track.rate = -track.rate;
        }
        return;
    case ePlayOnce:
        track.time += step;
        if (track.time < 0.0f || track.time >= track.length)
            Finish(index);
        return;
    default:
        return; // held
    }
}

void cPrismModelAnimator::Finish(int& index)
{
    cTrack& track = *m_Running[index];
    // The last step may have overshot, so the model is posed exactly at the end it ran to.
    track.model->SetAnimation(track.animation, track.time < 0.0f ? 0.0f : track.length, kPoseRate);
    const cTrack* next = track.followUp.IsEmpty() ? nullptr : FindDefinition(track.followUp, nullptr);
    if (!next)
    {
        // Deletes the object that track refers to, so nothing below may use it.
        RemoveRunning(index);
        --index; // the next track has moved into this place
        UpdateTimer();
        return;
    }
    // The definition that next points to is separate from the running copy and outlives this
    // delete.
    delete m_Running[index];
    m_Running[index] = new cTrack(*next);
    // Any other running instance of the follow-up goes; one before this place
    // moves the walk back with it.
    for (int j = m_Running.count - 1; j >= 0; --j)
    {
        if (j != index && m_Running[j]->name.CompareNoCase(next->name) == 0)
        {
            RemoveRunning(j);
            if (j < index)
                --index;
        }
    }
    UpdateTimer();
}
