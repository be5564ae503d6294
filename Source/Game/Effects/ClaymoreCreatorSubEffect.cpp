/*
 * Turns two names set in data into a claymore in the world. The template keeps the names and
 * creates the sub-effect, whose AfterStart looks up prototype, owner, published transform and unit
 * in turn, and gives up with a script error before it has posed the unit or made a copy. It then
 * poses the unit, moves the transform to the hand when there is one, and clones, places, names and
 * initialises the claymore before handing it over.
 */
#include "Game/Effects/ClaymoreCreatorSubEffect.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Entities/Entity.h"
#include "Game/Terrain/TerrainMap.h"

IMPLEMENT_CLASS(cClaymoreCreatorSubEffectTemplate);
IMPLEMENT_CLASS(cClaymoreCreatorSubEffect);

void cClaymoreCreatorSubEffectTemplate::DeclareClass(cClass1& c)
{
    using T = cClaymoreCreatorSubEffectTemplate;
    c.AddProperty("PrototypeName", &T::GetPrototypeName, &T::SetPrototypeName);
    c.AddProperty("PosName", &T::GetPosName, &T::SetPosName);
}

cSubEffect* cClaymoreCreatorSubEffectTemplate::CreateSubEffect(cEffect& effect)
{
    return new cClaymoreCreatorSubEffect(*this, effect);
}

namespace
{
// The unit's left hand on the ground, when its model has that node.
bool FindHandOnGround(cEntity& unit, tVec3<float>& place)
{
    cModel* model = unit.GetModel();
    c3dRoot* hand = model ? model->FindNode(cClaymoreCreatorSubEffect::kHandNode) : nullptr;
    if (!hand)
        return false;
    // Written only once the node is found, so a false return leaves the caller's vector untouched.
    // The terrain height replaces z; without a height map the hand's own height stays.
    place = hand->GetWorldPosition();
    if (const cTerrainMap* heights = GetEffectHost().GetHeightMap())
        place.z = heights->GetInterpolatedValue(place.x, place.y);
    return true;
}
} // namespace

void cClaymoreCreatorSubEffect::AfterStart()
{
    const auto& definition = GetTemplateAs<cClaymoreCreatorSubEffectTemplate>();
    cEffectHost& host = GetEffectHost();
    cEntity* prototype = host.FindPrototype(definition.GetPrototypeName());
    if (!prototype)
        return MessageLog.Post("Claymore prototype not found", kMessageScriptError);
    const cNamedObject* owner = ObjectCast<cNamedObject>(GetServer().GetParameter("Owner"));
    if (!owner)
        return MessageLog.Post("cClaymoreCreatorSubEffect: Owner param not found or invalid", kMessageScriptError);
    cEffectTransform* place = cEffectTransform::Find(GetServer(), definition.GetPosName());
    if (!place)
        return MessageLog.Post("cClaymoreCreatorSubEffect: PosName param not found or invalid", kMessageScriptError);
    cEntity* unit = host.FindWorldEntity(owner->GetName());
    if (!unit)
        return MessageLog.Post("cClaymoreCreatorSubEffect: Owner" + owner->GetName() + " not found",
                               kMessageScriptError);
    host.ApplySoldierPose(*unit);
    tVec3<float> hand;
    // Without a hand the transform keeps its published position, and the claymore is put there
    // instead.
    if (FindHandOnGround(*unit, hand))
        place->SetVec(hand);
    auto* claymore = static_cast<cEntity*>(prototype->Clone(&cEntity::kShareCompanions));
    // Position and name are set before Init, so initialisation already finds both.
    claymore->SetPos(place->GetVec());
    claymore->SetName(host.NextTrapName());
    claymore->Init();
    host.AddClaymore(*unit, *claymore);
}
