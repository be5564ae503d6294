/*
 * Walks an object tree by its reflected properties and relinks the command targets in it.
 * RelinkObject and RelinkProperty call each other, one level deeper per object, until a target, a
 * null or the depth limit ends a branch; the counts are added up on the way back.
 */
#include "Game/AI/TargetRelinking.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/System/LogChannel.h"

namespace
{
// Far deeper than any entity nests its parts; a hostile save cannot make
// the walk exhaust the stack.
constexpr int kMaxRelinkDepth = 64;

int RelinkObject(cObject* object, const cCommandTarget::tEntityFinder& findByName, int depth);

int RelinkTarget(cCommandTarget& target, const cCommandTarget::tEntityFinder& findByName)
{
    // Only an unlinked target is looked up; the others count 0 and leave no warning.
    if (!target.IsUnlinked())
        return 0;
    if (target.RelinkEntity(findByName))
        return 1;
    WarningLog.Printf("Command target: no entity named %s, the target stays a point",
                      target.GetEntityName().GetString());
    return 0;
}

int RelinkProperty(const cProperty& property, cObject& owner, const cCommandTarget::tEntityFinder& findByName,
                   int depth)
{
    // A pointer that is not embedded is not followed: it may lead back to an object the walk came
    // from.
    if (property.GetType() == ePropertyObjectPtr)
        return property.GetAttribute(kAttrEmbedded) ? RelinkObject(property.GetObjectPtr(&owner), findByName, depth)
                                                    : 0;
    if (property.GetType() != ePropertyMultiObjectPtr)
        return 0;
    int relinked = 0;
    for (int i = 0; i < property.GetArrayCount(&owner); ++i)
    {
        cObject* item = property.GetArrayItem(&owner, i);
        if (!IsEntityObject(item))
            relinked += RelinkObject(item, findByName, depth);
    }
    return relinked;
}

int RelinkObject(cObject* object, const cCommandTarget::tEntityFinder& findByName, int depth)
{
    // The root is depth 0, so objects down to depth 64 are handled and one at 65 is left out,
    // counting 0.
    if (!object || depth > kMaxRelinkDepth)
        return 0;
    // A target ends its branch: its own properties are not walked.
    if (auto* target = ObjectCast<cCommandTarget>(object))
        return RelinkTarget(*target, findByName);
    cClass* metaclass = object->GetClass();
    int relinked = 0;
    for (const CString& name : metaclass->GetPropertyNames())
        if (const cProperty* property = metaclass->FindProperty(name))
            relinked += RelinkProperty(*property, *object, findByName, depth + 1);
    return relinked;
}
} // namespace

int RelinkCommandTargets(cObject& object, const cCommandTarget::tEntityFinder& findByName)
{
    return RelinkObject(&object, findByName, 0);
}
