#include "Game/Effects/RocketShotSubEffect.h"

#include "Common/Math/Quaternion.h"
#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/Effect.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Effects/ParticleSubEffect.h"
#include "Game/Entities/Entity.h"

#include <algorithm>

namespace
{
constexpr const char* kSourcePosName = "SourcePos";
constexpr const char* kTargetPosName = "TargetPos";
constexpr const char* kWeaponTypeName = "WeaponType";
constexpr const char* kWeaponPosName = "WeaponPos";
} // namespace

IMPLEMENT_CLASS(cRocketShotSubEffectTemplate);
IMPLEMENT_CLASS(cRocketShotSubEffect);

void cRocketShotSubEffectTemplate::DeclareClass(cClass1& c)
{
    using T = cRocketShotSubEffectTemplate;
    c.AddProperty("ModelName", &T::GetModelName, &T::SetModelName).SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("DeactivateDelay", &T::GetDeactivateDelay, &T::SetDeactivateDelay);
    c.AddProperty("ChainEffectName", &T::GetChainEffectName, &T::SetChainEffectName);
}

cSubEffect* cRocketShotSubEffectTemplate::CreateSubEffect(cEffect& effect)
{
    return new cRocketShotSubEffect(*this, effect);
}

void cRocketShotSubEffectTemplate::GetStartedEffects(tArray<CString>& names) const
{
    if (!m_ChainEffectName.IsEmpty())
        names.Add(m_ChainEffectName);
}

cRocketShotSubEffect::~cRocketShotSubEffect()
{
    GameLogicTimerServer.RemoveCallbacks(this);
    DestroyModel();
}

void cRocketShotSubEffect::Start()
{
    if (Prepare())
        Hold();
}

void cRocketShotSubEffect::AfterStart() { Launch(); }

bool cRocketShotSubEffect::Prepare()
{
    cEffectServer& server = GetServer();
    const cVec3o* source = ObjectCast<cVec3o>(server.GetParameter(kSourcePosName));
    const cVec3o* target = ObjectCast<cVec3o>(server.GetParameter(kTargetPosName));
    const cNamedObject* weaponType = ObjectCast<cNamedObject>(server.GetParameter(kWeaponTypeName));
    const char* names[] = {kSourcePosName, kTargetPosName, kWeaponTypeName};
    const bool found[] = {source != nullptr, target != nullptr, weaponType != nullptr};
    for (int i = 0; i < 3; ++i)
        if (!found[i])
            PostMissingParameter(names[i]);
    if (!source || !target || !weaponType)
        return false;
    if (!GetEffectHost().FindWeaponType(weaponType->GetName(), m_WeaponType))
    {
        PostError("'" + weaponType->GetName() + "' WeaponType not found.");
        return false;
    }
    m_Position = source->GetVec();
    m_Target = target->GetVec();
    // A "WeaponPos" left by an earlier shot of this server follows this one.
    cEffectTransform& weaponPos = cEffectTransform::Publish(server, kWeaponPosName);
    weaponPos.SetVec(m_Position);
    weaponPos.SetValid(true);
    return true;
}

void cRocketShotSubEffect::Launch()
{
    if (!IsRunning())
        return;
    DestroyModel();
    // An empty name is the loader's to refuse as any other it cannot read:
    // a rocket is never meant to fly unseen.
    const CString modelName = GetTemplateAs<cRocketShotSubEffectTemplate>().GetModelName();
    try
    {
        cBMODLoader loader;
        m_Model = loader.Load(cDynamicModel::GetTag(), modelName, cEntity::kLoadUnused, cEntity::kLoadSetting,
                              cEntity::kLoadBufferUsage);
    }
    catch (const cException& failure)
    {
        // The loader's error, naming the model, goes to whoever fired the
        // shot (the effect lets go of its parts). Every shot of the weapon
        // meets it: raised at the first only; in the editor form the
        // designer is told once. Where it goes no further the shot flies
        // unseen, which changes nothing of what it does.
        cDataErrors::PassOnOnceNamingFile(failure, modelName);
    }
    if (m_Model)
        m_Model->SetScene(GetEffectHost().GetScene());
    m_Countdown = -1;
    Aim();
    GameLogicTimerServer.AddTimer(kTickSlot, this, &cRocketShotSubEffect::Tick);
}

void cRocketShotSubEffect::Aim()
{
    m_Direction = Normalize(m_Target - m_Position);
    m_Speed = m_WeaponType.shotInitSpeed;
    Quaternion rotation;
    QuaternionFromDirection(rotation, m_Direction, kModelAxis, 0.0f);
    QuaternionToMatrix(m_Orientation, rotation);
    PlaceModel(m_Position);
    if (m_Model)
        m_Model->SetRotation(rotation);
}

uint32_t cRocketShotSubEffect::Tick(int)
{
    if (m_Countdown == -1)
    {
        Move();
        UpdateWeaponPos();
        CheckArrival();
    }
    else if (m_Countdown == 0)
        Stop(); // may delete this part
    else
        --m_Countdown;
    return 0;
}

void cRocketShotSubEffect::Move()
{
    m_Speed = std::min(m_Speed + m_WeaponType.shotAcceleration, m_WeaponType.shotMaxSpeed);
    m_Position += m_Direction * (m_Speed * kStep);
    PlaceModel(m_Position);
}

void cRocketShotSubEffect::PlaceModel(const tVec3<float>& position)
{
    if (m_Model)
        m_Model->SetPosition(position);
}

void cRocketShotSubEffect::UpdateWeaponPos()
{
    cEffectTransform& weaponPos = cEffectTransform::Publish(GetServer(), kWeaponPosName);
    weaponPos.SetVec(m_Model ? m_Model->GetPosition() : GetFlightPosition());
    Matrix4 orientation = m_Model ? m_Model->GetWorldMatrix() : m_Orientation;
    orientation.m[3][0] = orientation.m[3][1] = orientation.m[3][2] = 0.0f;
    weaponPos.SetMatrix(orientation);
}

void cRocketShotSubEffect::CheckArrival()
{
    const float step = m_Speed * kStep;
    if (!(step * step > LengthSquared(m_Position - m_Target)))
        return;
    if (auto* trail = static_cast<cParticleSubEffect*>(GetEffect().FindSubEffect(cParticleSubEffect::GetStaticClass())))
        trail->DisableEmitters(true);
    const auto& definition = GetTemplateAs<cRocketShotSubEffectTemplate>();
    // A negative delay would never count down to the end.
    m_Countdown = std::max(definition.GetDeactivateDelay(), 0);
    // The whole text, as the data has it: an empty or unknown name is
    // posted, never passed over in silence.
    GetServer().TryStartEffect(definition.GetChainEffectName());
}

void cRocketShotSubEffect::DestroyModel()
{
    if (m_Model)
        m_Model->Destruct();
    m_Model = nullptr;
}

void cRocketShotSubEffect::Stop()
{
    if (!IsRunning())
        return;
    GameLogicTimerServer.RemoveCallbacks(this);
    DestroyModel();
    cEffectServer& server = GetServer();
    if (cEffectTransform* weaponPos = cEffectTransform::Find(server, kWeaponPosName))
    {
        weaponPos->SetValid(false);
        if (cEffectTransform* targetPos = cEffectTransform::Find(server, kTargetPosName))
        {
            targetPos->SetMatrix(weaponPos->GetMatrix());
            targetPos->SetVec(weaponPos->GetVec());
        }
    }
    m_Countdown = -1;
    LetGo();
}
