/*
 * Holds the pointer through which the audio reaches the game, starting at the base host and never
 * null, and reads a squad's members by reflection.
 */
#include "Game/Audio/AudioHost.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/Property.h"
#include "Game/Entities/Entity.h"

namespace
{
cAudioHost s_AudioBaseHost;
cAudioHost* s_AudioHost = &s_AudioBaseHost;
} // namespace

cAudioHost& GetAudioHost() { return *s_AudioHost; }

cAudioHost* SetAudioHost(cAudioHost* host)
{
    // The base host is reported as null, and passing that null back to SetAudioHost restores it.
    cAudioHost* previous = s_AudioHost == &s_AudioBaseHost ? nullptr : s_AudioHost;
    s_AudioHost = host ? host : &s_AudioBaseHost;
    return previous;
}

void cAudioHost::GetSquadMembers(cEntity& squad, tArray<cEntity*>& members) const
{
    const cProperty* property = squad.GetClass()->FindProperty("Members");
    if (!property)
        return;
    for (int i = 0; i < property->GetArrayCount(&squad); ++i)
    {
        if (cEntity* member = ObjectCast<cEntity>(property->GetArrayItem(&squad, i)))
            members.Add(member);
    }
}
