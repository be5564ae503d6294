// cPrismModelAnimator: plays named animations of a model as tracks.
//
// GUI screens carry a model whose animations give the GUI its motion
// (buttons lighting up, panels sliding in and out); every screen and every
// control owns an animator. A track definition names an animation with a
// play mode and a rate; playing it starts a copy (a running track) that
// poses the model once per tick of a timer slot and advances its time.
// Play-once tracks end by themselves (and may hand over to a follow-up
// track), looping and ping-pong tracks run until replaced, and held tracks
// stand at a fraction of their animation (sliders, progress bars).
//
// The tick is registered with its timer server only while a track runs,
// so an idle animator costs nothing per frame.
//
//     animator.AddTrack(*section->GetItem("OnActivateTrack"), model);
//     animator.PlayTrack("OnActivateTrack");
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cAnimatedModel;
class cIAItem;
class cTimerServer;

class cPrismModelAnimator : public cRoot
{
public:
    enum ePlayMode : int
    {
        ePlayOnce = 0,
        eLoop = 1,
        ePingPong = 2,
        eHeld = 3,
    };

    // The rate of a track at multiplier 1.
    static constexpr float kRate = 40.0f;
    // Model time units per second and unit of rate: a rate of 40 advances
    // 4000 units a second.
    static constexpr float kTimeScale = 100.0f;
    // Held positions stop just below the end of the animation (0x3F7FFF58).
    static constexpr float kHeldFractionLimit = 0.99999f;

    // One track: a definition, or a running copy of one.
    struct cTrack
    {
        int playMode = ePlayOnce;
        int animation = 0;
        bool startable = true;
        float time = 0;
        float length = 0;
        float rate = kRate;
        cAnimatedModel* model = nullptr;
        CString name;
        CString followUp;
    };

    // Screens and controls tick on slot 0 of the visual server (every frame,
    // with the frame's real elapsed time).
    cPrismModelAnimator(int timerSlot, bool gameLogicServer);
    ~cPrismModelAnimator() override;
    cPrismModelAnimator(const cPrismModelAnimator&) = delete;
    cPrismModelAnimator& operator=(const cPrismModelAnimator&) = delete;

    // A definition from a track item: the key is the track's name, the values
    // the animation's name, the play mode (0) and the rate multiplier (1, its
    // sign the direction). Nothing without a model or an animation of that name.
    void AddTrack(const cIAItem& item, cAnimatedModel* model);
    // A definition named after the animation, at unit speed forwards or backwards.
    void AddAnimation(cAnimatedModel* model, const CString& animation, const CString& followUp, int playMode,
                      bool backwards);

    // (Re)starts the track of that name (letter case ignored) if its
    // definition is startable; a running copy is replaced.
    void PlayTrack(const CString& name);
    // The same for the tracks of one model, names compared exactly.
    void PlayTrackOfModel(const CString& name, cAnimatedModel* model);
    // Starts the track running the other way at unit speed, startable or not.
    void PlayTrackReversed(const CString& name);
    void PlayTrackReversedOfModel(cAnimatedModel* model, const CString& name);
    // Puts the running track of that name at a fraction of its animation, or
    // starts it held there.
    void SetTrackPosition(const CString& name, float fraction);
    void SetTrackFlag(const CString& name, bool startable);

    // Some track other than a held one runs.
    bool IsPlaying() const;

    // The timer callback: poses every running track and advances it.
    uint32_t OnTick(int slot);
    // Registers the tick while a track runs, removes it when none does.
    void UpdateTimer();

    int GetRunningCount() const { return m_Running.count; }
    const cTrack& GetRunning(int index) const { return *m_Running[index]; }
    int GetDefinitionCount() const { return m_Definitions.count; }
    const cTrack& GetDefinition(int index) const { return *m_Definitions[index]; }
    bool IsRegistered() const { return m_Registered; }

private:
    cTimerServer& Server() const;
    // The first definition of that name (letter case ignored, or exact for
    // one model) that has a model; null when none.
    cTrack* FindDefinition(const CString& name, const cAnimatedModel* model) const;
    // Index of the first running track of that name, or -1.
    int FindRunning(const CString& name, const cAnimatedModel* model) const;
    void RemoveRunning(int index);
    void Start(const cTrack& definition);
    void PlayFrom(const CString& name, const cAnimatedModel* model);
    void PlayReversedFrom(const CString& name, const cAnimatedModel* model);
    // Poses and advances the running track at `index`; when it ends and its
    // place changes, `index` is left on the place before the next track.
    void Advance(int& index, float dt);
    // A play-once track came to its end: the follow-up takes its place, or it goes.
    void Finish(int& index);

    tArray<cTrack*> m_Running;
    tArray<cTrack*> m_Definitions;
    int m_Slot;
    bool m_GameLogic;
    bool m_Registered = false;
};
