#include "Game/Effects/SoundSubEffect.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/System/HashMap.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"

namespace
{
// Mission time counts steps of 10 ms.
constexpr uint32_t kMissionStepMs = 10;
constexpr const char* kFallbackPositionName = "SourcePos";

// The program's retrigger groups, each entry owned.
class cRetriggerTable
{
public:
    ~cRetriggerTable() { m_Groups.DeleteAll(); }
    tHashMap<cSoundSubEffect::cSoundSubHashEntry*, CString>& Get() { return m_Groups; }

private:
    tHashMap<cSoundSubEffect::cSoundSubHashEntry*, CString> m_Groups;
};

cRetriggerTable& RetriggerGroups()
{
    static cRetriggerTable table;
    return table;
}
} // namespace

IMPLEMENT_CLASS(cSoundSubEffectTemplate);
IMPLEMENT_CLASS(cSoundSubEffect);

void cSoundSubEffectTemplate::DeclareClass(cClass1& c)
{
    using T = cSoundSubEffectTemplate;
    c.AddProperty("SoundFileName", &T::GetSoundFileName, &T::SetSoundFileName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("Sound3D", &T::GetSound3D, &T::SetSound3D);
    c.AddProperty("Volume", &T::GetVolume, &T::SetVolume);
    c.AddProperty("TransformName", &T::GetTransformName, &T::SetTransformName);
    c.AddProperty("Range", &T::GetRange, &T::SetRange);
    c.AddProperty("GroupName", &T::GetGroupName, &T::SetGroupName);
    c.AddProperty("Time", &T::GetTime, &T::SetTime);
}

cSubEffect* cSoundSubEffectTemplate::CreateSubEffect(cEffect& effect) { return new cSoundSubEffect(*this, effect); }

void cSoundSubEffectTemplate::Preload()
{
    cEffectHost& host = GetEffectHost();
    // A file that is no sound is the sound's error: it leaves here, and in
    // the editor form the designer is told instead.
    if (!host.IsSoundLoaded(m_SoundFileName))
        host.PreloadSound(m_SoundFileName, m_Sound3D);
}

cSoundSubEffect::~cSoundSubEffect() { VisualTimerServer.RemoveCallbacks(this); }

void cSoundSubEffect::ClearRetriggerTable() { RetriggerGroups().Get().DeleteAll(); }

bool cSoundSubEffect::MayPlay(const cSoundSubEffectTemplate& definition) const
{
    const CString group = definition.GetGroupName();
    if (group.IsEmpty())
        return true;
    const uint32_t now = GetEffectHost().GetMissionTime() * kMissionStepMs;
    const uint32_t next = now + uint32_t(definition.GetTime());
    cSoundSubHashEntry* entry = RetriggerGroups().Get().Find(group);
    if (!entry)
    {
        RetriggerGroups().Get().Add(group, new cSoundSubHashEntry{next});
        return true;
    }
    if (now <= entry->time)
        return false;
    entry->time = next;
    return true;
}

int cSoundSubEffect::Play(const cSoundSubEffectTemplate& definition) const
{
    cEffectHost& host = GetEffectHost();
    cObject* place = GetServer().GetParameter(definition.GetTransformName());
    if (!place)
        place = GetServer().GetParameter(kFallbackPositionName);
    // Only a boxed vector gives a place; anything else plays flat.
    const cVec3o* position = ObjectCast<cVec3o>(place);
    if (definition.GetSound3D() && position)
        return host.PlaySound(definition.GetSoundFileName(), position->GetVec(), definition.GetVolume(),
                              kMinDistance, definition.GetRange());
    return host.PlaySound2D(definition.GetSoundFileName(), definition.GetVolume());
}

void cSoundSubEffect::Start()
{
    const auto& definition = GetTemplateAs<cSoundSubEffectTemplate>();
    // A suppressed play holds nothing: the sound of an earlier start is not this one's.
    m_SoundId = -1;
    if (!MayPlay(definition))
        return;
    // A file that is no sound leaves with its error, the first time the run
    // meets it; met again, or in the editor form, the play is silent.
    m_SoundId = Play(definition);
    if (m_SoundId == -1)
        return;
    VisualTimerServer.AddTimer(kUpdateSlot, this, &cSoundSubEffect::Update);
    Hold();
}

uint32_t cSoundSubEffect::Update(int)
{
    cEffectHost& host = GetEffectHost();
    if (!host.IsSoundPlaying(m_SoundId))
    {
        Stop();
        return kTimerRemoveTarget;
    }
    const auto& definition = GetTemplateAs<cSoundSubEffectTemplate>();
    if (definition.GetSound3D())
    {
        if (const cVec3o* position = ObjectCast<cVec3o>(GetServer().GetParameter(definition.GetTransformName())))
            host.SetSoundPosition(m_SoundId, position->GetVec());
        else
            host.RefreshSound(m_SoundId);
    }
    return 0;
}

void cSoundSubEffect::Stop()
{
    if (!IsRunning())
        return;
    VisualTimerServer.RemoveCallbacks(this);
    LetGo();
}
