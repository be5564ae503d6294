/*
 * Files cameras with a managing instance and copies such an instance with its dependents. Filing
 * and unfiling share one kind check, while copying first takes over the source's own state and
 * then clones what is filed with it.
 */
#include "Common/Scene/Roots/Manager3dRoot.h"

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/DependentLists.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Kinds.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/System/Exception.h"

#include <vector>

namespace
{
const char* const kAddBadType = "cManager3dRoot.AddElement() - Bad Type!";
const char* const kRemoveBadType = "cManager3dRoot.RemoveElement() - Bad Type!";

c3dRoot* AsCamera(c3dRoot& element, const char* badType)
{
    // Runs before the camera list is touched, so a wrong kind throws and leaves the list as it
    // was.
    if (!element.IsKindOf(cCameraKind::GetTag()))
        throw cException(badType, kSimpleExceptionKind);
    return &element;
}
} // namespace

void cManager3dRoot::AddElement(c3dRoot& element) { m_Cameras.Add(AsCamera(element, kAddBadType)); }

void cManager3dRoot::RemoveElement(c3dRoot& element) { m_Cameras.RemoveFirst(AsCamera(element, kRemoveBadType)); }

void cManager3dRoot::DestroyCameras() { DestructInTurn(m_Cameras); }

void cManager3dRoot::CloneManagerFrom(cManager3dRoot& source)
{
    SetScene(source.GetScene());
    InvalidateTransform();
    CopyTransformFrom(source);
    SetDefinition(source.GetDefinition());
    SetManager(source.GetManager());
    SetParent(source.GetParent());

    // A snapshot, because a clone may first be bound to its original's manager, here the source,
    // and so change the lists being walked.
    std::vector<c3dRoot*> originals;
    AppendElements(originals, source.GetNodes());
    AppendElements(originals, source.GetLights());
    AppendElements(originals, source.GetFlares());
    AppendElements(originals, source.GetSpriteGroups());
    AppendElements(originals, source.GetCameras());
    for (c3dRoot* original : originals)
    {
        // A null clone is skipped; any other is moved to this instance, whatever manager it
        // copied.
        if (c3dRoot* clone = original->Clone())
            clone->SetManager(this);
    }
}
