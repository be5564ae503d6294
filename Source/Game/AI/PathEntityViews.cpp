// The path finder's view of entities; see PathEntityViews.h.
#include "Game/AI/PathEntityViews.h"

#include "Common/Math/Matrix.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/LockedTriangles.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/Entities/Unit.h"

#include <algorithm>

namespace
{
// The model node whose mesh, when there is one, serves as the footprint in place of the model's
// box.
constexpr const char* kPathFootprintNode = "PF_OBJECT";

// The height is dropped only after the transform, because a tilted matrix turns height into x and
// y. Without a matrix the point stays in model space.
tVec2 FootprintGroundPoint(const tVec3<float>& p, const Matrix4* matrix)
{
    const tVec3<float> placed = matrix ? TransformPoint(p, *matrix) : p;
    return {placed.x, placed.y};
}

// The faces of the mesh carried by the matrix.
bool AppendMeshFootprint(c3dObject& mesh, const Matrix4* matrix, cPFFootprint& footprint)
{
    cBase3dObject* definition = mesh.GetMeshDefinition();
    cVertexBuffer* vertices = definition ? definition->GetStream(0) : nullptr;
    // Nothing has been added yet. MakeEntityFootprint passes this false on and does not turn to
    // the box.
    if (!vertices)
        return false;
    const cLockedTriangles locked(*vertices, definition->GetIndexBuffer());
    Triangle face;
    // An incomplete face at the end is ignored: 8 indices give the faces at 0 and 3. Faces that
    // TriangleAt refuses are skipped.
    for (int first = 0; first + 3 <= locked.source.indexCount; first += 3)
        if (TriangleAt(locked.source, first, face))
            footprint.triangles.push_back(
                {FootprintGroundPoint(face.v0, matrix), FootprintGroundPoint(face.v1, matrix), FootprintGroundPoint(face.v2, matrix)});
    // Mesh faces may wind either way once projected to the ground, so the filler has to try both.
    footprint.bothWindings = true;
    return true;
}

// The model's box at rest, at height 0, as two triangles.
void AppendModelBoxFootprint(cModel& model, const Matrix4* matrix, cPFFootprint& footprint)
{
    const cBaseBoundingHull& rest = model.GetRestHull();
    const tVec3<float>& a = rest.GetFirstCorner();
    const tVec3<float>& b = rest.GetSecondCorner();
    // The two corners may come in any order. Sorting them fixes the winding of the triangles
    // below, which the filler draws only as given.
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const tVec2 p00 = FootprintGroundPoint({x0, y0, 0}, matrix), p01 = FootprintGroundPoint({x0, y1, 0}, matrix);
    const tVec2 p11 = FootprintGroundPoint({x1, y1, 0}, matrix), p10 = FootprintGroundPoint({x1, y0, 0}, matrix);
    // Both triangles have a positive SignedArea before the matrix: for a unit box, (0,0), (0,1),
    // (1,1) gives 1, and so does (0,0), (1,1), (1,0). They therefore pass FillTriangleIfFacing
    // without a swap.
    footprint.triangles.push_back({p00, p01, p11});
    footprint.triangles.push_back({p00, p11, p10});
    footprint.bothWindings = false;
}

c3dObject* FindFootprintMesh(cModel& model)
{
    c3dRoot* node = model.FindNode(kPathFootprintNode);
    // The kind is tested first because the cast itself checks nothing; a node of another kind
    // counts as no footprint mesh.
    return node && node->IsKindOf(c3dObject::GetTag()) ? static_cast<c3dObject*>(node) : nullptr;
}

bool IsUnitOfClass(const cUnit& unit, const char* className)
{
    // The class is looked up by name on each call; while the name is unknown, no unit belongs to
    // it.
    const cClass* kind = cClass::FindClass(className);
    return kind && unit.IsDerivedFrom(kind);
}

int MountCommandTypeForPaths()
{
    // Parsed on the first call and kept, so the name is not parsed again for every unit.
    static const int type = ParseCommandType("MOUNT");
    return type;
}
} // namespace

// Appends to the footprint without clearing it, in world space, so the triangles need no further
// placing. False means that there is no model, or that its footprint mesh has no vertices.
bool MakeEntityFootprint(cEntity& entity, cPFFootprint& footprint)
{
    cModel* model = entity.GetModel();
    if (!model)
        return false;
    if (c3dObject* mesh = FindFootprintMesh(*model))
        return AppendMeshFootprint(*mesh, &mesh->GetWorldMatrix(), footprint);
    AppendModelBoxFootprint(*model, &model->GetWorldMatrix(), footprint);
    return true;
}

cPFUnitView MakePathUnitView(cUnit& unit, int squad)
{
    cPFUnitView view;
    view.id = unit.GetID();
    view.squad = squad;
    view.owner = unit.GetOwner();
    view.position = {unit.GetPos().x, unit.GetPos().y};
    view.direction = unit.GetDirection();
    view.hidden = unit.GetHided();
    view.vehicle = IsUnitOfClass(unit, "cVehicle");
    // Until the unit kinds exist, every unit that is no vehicle walks.
    view.soldier = !view.vehicle && (IsUnitOfClass(unit, "cSoldier") || !cClass::FindClass("cSoldier"));
    view.dead = unit.HasDeadStatus();
    view.mounting = unit.GetCommand().GetType() == MountCommandTypeForPaths();
    view.accurateMoving = unit.GetAccurateMoving();
    // The height is dropped and the order kept: cPFUnit::Update takes the last point as the
    // destination.
    for (const tVec3<float>& point : unit.GetPath())
        view.waypoints.push_back({point.x, point.y});
    // A soldier's cells come from its position alone, so its model is not read.
    if (!view.soldier)
        if (cModel* model = unit.GetModel())
        {
            // Model space: the footprint is turned and placed at the destination.
            if (c3dObject* mesh = FindFootprintMesh(*model))
            {
                // The matrix is passed by address just below, so it has to be brought up to date
                // first.
                if (!mesh->IsLocalMatrixValid())
                    mesh->UpdateLocalMatrix();
                // The local matrix, not the world one: cPFUnit turns and moves these points
                // itself, and a world matrix would place them twice.
                AppendMeshFootprint(*mesh, &mesh->GetLocalMatrix(), view.modelFootprint);
            }
            else
                AppendModelBoxFootprint(*model, nullptr, view.modelFootprint);
        }
    return view;
}
