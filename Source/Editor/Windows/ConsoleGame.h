// cConsoleGame: what the console's commands read of the running game, and
// the one thing they start (a conversation). The console holds one; the
// editor gives it the running game's, tests give it a double.
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

#include <optional>

class cConsoleGame
{
public:
    virtual ~cConsoleGame() = default;

    // The world's root entity collection holds an entity of that name.
    virtual bool HasEntity(const CString& name) const = 0;
    // The "HeightMap" layer's height at the point; -1 outside the map.
    virtual float GroundHeight(float x, float y) const = 0;
    // The point-to-point line-of-sight test (all test flags, no range, no
    // entity ignored); nothing while the world has no sight service.
    virtual std::optional<bool> HasLineOfSight(const tVec3<float>& from, const tVec3<float>& to) const = 0;
    // Queues the conversation without a delay; an unknown one starts nothing.
    virtual void PlayConversation(const CString& name) = 0;
};

// The running game's world (nothing while there is none).
class cRunningConsoleGame : public cConsoleGame
{
public:
    bool HasEntity(const CString& name) const override;
    float GroundHeight(float x, float y) const override;
    std::optional<bool> HasLineOfSight(const tVec3<float>& from, const tVec3<float>& to) const override;
    void PlayConversation(const CString& name) override;
};
