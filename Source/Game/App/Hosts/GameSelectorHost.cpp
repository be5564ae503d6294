/*
 * Gives the unit selector its view of the world: what an entity is, where it stands, whether it
 * may be shown, and the four ground corners its selection mark is drawn around. Questions about
 * kind, members, side and position go to the world's entity services; the rest cast the object to
 * an entity or unit and fall back to a neutral value when the cast fails. Corners come from a body
 * node in the model, else from the model's hull, else from a square around the position. Images
 * are handed out with a reference that the caller must give back.
 */
#include "Game/App/Hosts/GameSelectorHost.h"

#include "Common/Math/Matrix.h"
#include "Common/Math/Shapes.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/Property.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/CountedReference.h"
#include "Common/Scene/Models/Meshes/Bounds.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/Exception.h"
#include "Common/Win32/FetchedTexture.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Audio/SpeechManager.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Terrain/TerrainQuads.h"

namespace
{
constexpr const char* kVehicleClassName = "cVehicle";
constexpr const char* kPlayerControlProperty = "PlayerControlEnabled";
constexpr int kAcknowledgementSpeech = 0;
constexpr int kSelectorCrawlingStyle = 1;
// The node whose box gives a vehicle's selection corners.
constexpr const char* kSelectorBodyNode = "BODY_";

// The class of that name, or null while the program has none.
const cClass* FindClassIfAny(const char* name)
{
    // FindClass raises an error for an unknown name. Here that is an ordinary case, so it is
    // turned into null, and IsVehicle then answers false for everything.
    try
    {
        return cClass::FindClass(name);
    }
    catch (const cException&)
    {
        return nullptr;
    }
}

const cEntity* AsSelectorEntity(const cNamedObject& object) { return ObjectCast<cEntity>(&object); }

const cUnit* AsSelectorUnit(const cNamedObject& object) { return ObjectCast<cUnit>(&object); }

// The model's radius and hull need a writable entity; asking changes nothing the game keeps.
cEntity* SelectorWritable(const cEntity* entity) { return const_cast<cEntity*>(entity); }
cUnit* SelectorWritable(const cUnit* unit) { return const_cast<cUnit*>(unit); }
} // namespace

// The vehicle class is looked up once here, as IsVehicle may be asked often and a failed lookup
// costs an exception.
cGameSelectorHost::cGameSelectorHost(cWorld& world)
    : m_World(world), m_VehicleClass(FindClassIfAny(kVehicleClassName))
{
}

bool cGameSelectorHost::IsSquad(const cNamedObject& entity) const
{
    const cClass* squad = m_World.GetServices().GetEntities().GetKindClass(eEntityKind::eSquad);
    return squad && entity.IsDerivedFrom(squad);
}

bool cGameSelectorHost::IsUnit(const cNamedObject& entity) const { return AsSelectorUnit(entity) != nullptr; }

bool cGameSelectorHost::IsVehicle(const cNamedObject& entity) const
{
    return m_VehicleClass && entity.IsDerivedFrom(m_VehicleClass);
}

int cGameSelectorHost::GetMemberCount(const cNamedObject& squad) const
{
    return m_World.GetServices().GetEntities().GetMemberCount(squad);
}

cNamedObject* cGameSelectorHost::GetMember(const cNamedObject& squad, int index) const
{
    return m_World.GetServices().GetEntities().GetMember(squad, index);
}

bool cGameSelectorHost::IsAnyMemberAlive(const cNamedObject& squad) const
{
    return m_World.GetServices().GetEntities().IsAlive(squad);
}

bool cGameSelectorHost::GetPlayerControlEnabled(const cNamedObject& squad) const
{
    // Read by property name through reflection, so any class that has the property will do; one
    // without it counts as not controlled.
    const cProperty* property = squad.GetClass()->FindProperty(kPlayerControlProperty);
    return property && property->GetBool(&squad);
}

void cGameSelectorHost::PlayAcknowledgement(cNamedObject& squad)
{
    const cGame* game = cGame::Existing();
    // Without a game or its speech manager the squad is selected in silence.
    cSpeechManager* speech = game ? game->GetSpeechManager() : nullptr;
    if (speech)
        speech->PlaySquadSpeech(kAcknowledgementSpeech, ObjectCast<cEntity>(&squad));
}

bool cGameSelectorHost::IsHidden(const cNamedObject& entity) const
{
    return m_World.GetServices().GetEntities().IsHidden(entity);
}

tVec3<float> cGameSelectorHost::GetPosition(const cNamedObject& entity) const
{
    return m_World.GetServices().GetEntities().GetPosition(entity);
}

// An object that is not an entity gets radius 1, so that a mark around it still has a size.
float cGameSelectorHost::GetRadius(const cNamedObject& entity) const
{
    const cEntity* object = AsSelectorEntity(entity);
    return object ? SelectorWritable(object)->GetModelRadius() : 1.0f;
}

int cGameSelectorHost::GetOwner(const cNamedObject& entity) const
{
    return m_World.GetServices().GetEntities().GetSide(entity);
}

// 0 stands for an object that is not an entity.
uint32_t cGameSelectorHost::GetIdentifier(const cNamedObject& entity) const
{
    const cEntity* object = AsSelectorEntity(entity);
    return object ? object->GetID() : 0;
}

bool cGameSelectorHost::IsInView(const cNamedObject& entity) const
{
    const cEntity* object = AsSelectorEntity(entity);
    cModel* model = object ? object->GetModel() : nullptr;
    cWorldScene* scene = m_World.GetScene();
    cCamera* camera = scene ? scene->GetCamera() : nullptr;
    // When there is no model or camera to test with, the entity counts as in view, so a missing
    // part does not hide it from selection.
    return !model || !camera || IsModelInView(*model, *camera);
}

bool cGameSelectorHost::IsModelInView(cModel& model, cCamera& camera)
{
    // The model serves both as the node and as its own hull. Any answer but eOutside counts, so a
    // model cut by the edge of the view is still in it.
    return model.ClassifyInFrustum(model, model, camera) != cBoundingHull::eOutside;
}

bool cGameSelectorHost::IsDead(const cNamedObject& unit) const
{
    const cUnit* object = AsSelectorUnit(unit);
    return object && SelectorWritable(object)->HasDeadStatus();
}

bool cGameSelectorHost::IsCrawling(const cNamedObject& unit) const
{
    const cUnit* object = AsSelectorUnit(unit);
    return object && object->GetActualMovementStyle() == kSelectorCrawlingStyle;
}

float cGameSelectorHost::GetHealthFraction(const cNamedObject& unit) const
{
    const cUnit* object = AsSelectorUnit(unit);
    if (!object)
        return 1.0f;
    cUnit& writable = *SelectorWritable(object);
    // Both values are made float before dividing: 45 of 60 gives 0.75, where whole numbers would
    // give 0.
    return float(writable.GetHP()) / float(writable.GetMaxHP());
}

float cGameSelectorHost::GetSelectionSizeMultiplier(const cNamedObject& unit) const
{
    const cUnit* object = AsSelectorUnit(unit);
    const cUnitProps* props = object ? ObjectCast<cUnitProps>(object->GetProps()) : nullptr;
    // 1 leaves the size unchanged for objects without unit props.
    return props ? props->GetSelectionSizeMultiplier() : 1.0f;
}

bool cGameSelectorHost::IsShownToPlayer(const cNamedObject& unit) const
{
    const cUnit* object = AsSelectorUnit(unit);
    const cGame* game = cGame::Existing();
    if (!object || !game)
        return false;
    cUnit& writable = *SelectorWritable(object);
    // All four conditions must hold: activated, not dead, not hidden and seen by the local side.
    // One that fails is enough to keep the unit from the player.
    return writable.GetActivatedFlag() && !writable.HasDeadStatus() && !writable.GetHided() &&
           writable.IsSeenBySide(game->GetLocalSide());
}

float cGameSelectorHost::GetDirection(const cNamedObject& unit) const
{
    const cUnit* object = AsSelectorUnit(unit);
    return object ? object->GetDirection() : 0.0f;
}

cSelectorBody cGameSelectorHost::GetBody(const cNamedObject& unit) const
{
    cSelectorBody body;
    const cEntity* object = AsSelectorEntity(unit);
    cModel* model = object ? object->GetModel() : nullptr;
    if (!model)
    {
        body.centre = GetPosition(unit);
        const float r = GetRadius(unit);
        // A square around the position in the same turning order as the corners from a model. With
        // radius 2 at (10, 10) it gives (8, 8), (12, 8), (12, 12) and (8, 12), all at the unit's
        // own height.
        const float offsets[4][2] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
        for (int i = 0; i < 4; ++i)
            body.corners[i] = body.centre + tVec3<float>{offsets[i][0], offsets[i][1], 0};
        return body;
    }
    return BodyOfModel(*model);
}

// Tries the body node first, as its box leaves out parts of the model that hang elsewhere, and
// falls back to the hull of the whole model when the node is missing, is of another kind or holds
// nothing with bounds.
cSelectorBody cGameSelectorHost::BodyOfModel(cModel& model)
{
    cSelectorBody body;
    c3dRoot* found = model.FindNode(kSelectorBodyNode);
    // The kind is checked before the static cast, since FindNode returns the general root type.
    auto* node = found && found->IsKindOf(c3dNode::GetTag()) ? static_cast<c3dNode*>(found) : nullptr;
    if (node)
    {
        // The node's box in its own space: its local matrix undone, then
        // everything it holds gathered as it hangs below it.
        if (!node->IsLocalMatrixValid())
            node->UpdateLocalMatrix();
        // A copy is inverted, so the node's own matrix stays as it is. Without this step the
        // node's placement would count twice: a node moved 5 along x would have that 5 in its box
        // and again in the world matrix applied to the corners below.
        Matrix4 ownSpace = node->GetLocalMatrix();
        MatrixInverseAffine(ownSpace);
        tVec3<float> min, max;
        StartBounds(min, max);
        // False means nothing below the node had bounds; min and max then hold no usable box, and
        // the hull is used instead.
        if (node->ExtendBounds(ownSpace, min, max))
        {
            const Matrix4& world = node->GetWorldMatrix();
            // The four corners of the box's lower face, all at min.z, taken in order around it.
            // They are turned into world space one by one, so the outline follows the vehicle's
            // heading and tilt.
            const tVec3<float> around[4] = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, max.y, min.z},
                                            {min.x, max.y, min.z}};
            // The centre is the node's origin, which need not be the middle of the box.
            body.centre = node->GetWorldPosition();
            for (int i = 0; i < 4; ++i)
                body.corners[i] = TransformPoint(around[i], world);
            return body;
        }
    }
    cBoundingHull& hull = model;
    // The hull is brought up to date only when marked invalid, and this has to come before its
    // corners are read.
    if (!hull.IsValid())
        model.UpdateHull();
    body.centre = model.GetWorldPosition();
    // Around the box's lower face: the first corner, along x, along x and y, along y.
    const int around[4] = {0, 1, 3, 2};
    // Read straight as 0, 1, 2, 3, the corners would jump across the face and the outline would
    // cross itself.
    for (int i = 0; i < 4; ++i)
        body.corners[i] = hull.GetCorner(around[i]);
    return body;
}

bool cGameSelectorHost::IsSquadPlayerControlEnabled() const { return m_World.GetSquadPlayerControlEnabled(); }

// Without a scene or camera this is the world's origin.
tVec3<float> cGameSelectorHost::GetCameraPosition() const
{
    cWorldScene* scene = m_World.GetScene();
    cCamera* camera = scene ? scene->GetCamera() : nullptr;
    return camera ? camera->GetEye() : tVec3<float>{};
}

// True only in the play state; a game that exists in another state does not count as running.
bool cGameSelectorHost::IsLevelRunning() const
{
    const cGame* game = cGame::Existing();
    return game && game->GetState() == cGame::ePlay;
}

cTexture* cGameSelectorHost::LoadImage(const CString& fileName)
{
    // A missing image is reported by the texture cache (once a name, in a
    // box the program gets over) and drawn as nothing; one that cannot be
    // read is raised naming it, or told once in the editor form and drawn
    // as nothing.
    return FetchTextureOrPassOn(fileName, D3DFMT_A8R8G8B8, false).TakeReference();
}

// Gives back the reference that LoadImage took, so each loaded image needs one call here.
void cGameSelectorHost::ReleaseImage(cTexture& texture) { DropTextureReference(texture); }

void cGameSelectorHost::DrawQuad(const cSelectorQuad& quad)
{
    const cWorldHeightServer* heights = m_World.GetHeightServer();
    cWorldScene* scene = m_World.GetScene();
    // Without heights there is no ground to lay the quad on and nothing is drawn, while a missing
    // scene only means that a null camera is passed along.
    if (heights)
        DrawTerrainQuad({*heights, scene ? scene->GetCamera() : nullptr}, quad.x, quad.y, quad.halfSize, quad.angle, quad.texture, quad.alpha, quad.material,
                        1.0f, 1.0f);
}
