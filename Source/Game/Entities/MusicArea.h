// cMusicArea: a circle in which the local player's squads switch the music
// to a named set, at most once per silence interval drawn from the
// prototype's bounds, and with RunOnce only once. The world's music step
// asks every area about every squad of the local side every 200 ms
// (Check); the silence counts those checks, five a second.
//
// Music is local to each player: the draws come from stream 0 and the area
// stays outside the simulation's hash.
#pragma once

#include "Game/Entities/Waypoint.h"

#include <cstdint>

// The kinds of area: "#0;0 - "ALL"|#1;1 - "WATCHED"|" (stored and edited only).
class cMusicAreaTypeEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

class cMusicArea : public cRangedWaypoint
{
    DECLARE_CLASS(cMusicArea, cRangedWaypoint);

public:
    static constexpr float kDefaultAreaRange = 30.0f;
    // Checks per second of silence.
    static constexpr int kChecksPerSecond = 5;
    // Silence bounds are held to a day.
    static constexpr int kMaxSilenceSeconds = 86400;
    static constexpr int kCrossFade = 1;
    static constexpr int kAnySong = -1;

    cMusicArea();

    void SetEnabled(bool enabled) override { m_Activated = enabled; }
    bool IsEnabled() const override { return m_Activated; }

    virtual int GetAreaType() const { return m_AreaType; }
    virtual void SetAreaType(int type) { m_AreaType = type; }
    virtual CString GetSongSetName() const { return m_SongSetName; }
    virtual void SetSongSetName(const CString& name) { m_SongSetName = name; }
    virtual int GetNoSoundTimeMinInSecond() const { return m_SilenceMin; }
    virtual void SetNoSoundTimeMinInSecond(int seconds) { m_SilenceMin = seconds; }
    virtual int GetNoSoundTimeMaxInSecond() const { return m_SilenceMax; }
    virtual void SetNoSoundTimeMaxInSecond(int seconds) { m_SilenceMax = seconds; }
    virtual bool GetActivated() const { return m_Activated; }
    virtual void SetActivated(bool activated) { m_Activated = activated; }
    virtual bool GetRunOnce() const { return m_RunOnce; }
    virtual void SetRunOnce(bool runOnce) { m_RunOnce = runOnce; }

    // One presence test of a squad at the position: inside the circle (its
    // edge included) an active area counts its silence down, or, once it
    // is over, draws the next silence and switches to its set unless the
    // set already plays.
    void Check(float x, float y, float z);
    int GetSilenceCountdown() const { return m_SilenceCountdown; }

    static void DeclareClass(cClass1& c);

private:
    // The next silence in checks: a whole number of seconds between the
    // prototype's bounds (the minimum when they are crossed).
    int DrawSilence() const;

    int m_AreaType = 0;
    CString m_SongSetName;
    int m_SilenceMin = 0;
    int m_SilenceMax = 0;
    bool m_Activated = true;
    bool m_RunOnce = false;
    int m_SilenceCountdown = 0;
};
