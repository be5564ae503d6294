/*
 * Chooses the model class for a kind tag and gives the dynamic model its bones, bend record and
 * state entries. A bone carries a node number, which BindBones resolves against this model's own
 * node tree, so the tree must be in place first, both on initialising and on cloning. State
 * entries are unique by key because UpdateStateEntry is the way in, also for those read from a
 * record.
 */
#include "Common/Scene/Models/ModelKinds.h"

#include "Common/Scene/Models/PhysicalModel.h"
#include "Common/Scene/Models/PlanetModel.h"
#include "Common/Scene/Models/StateRecord.h"
#include "Common/System/Exception.h"

#include <cstring>

namespace
{
// The count of state entries follows the common record; each entry is a
// key and two floats.
constexpr int kEntryCountSize = 4;
constexpr int kEntrySize = 12;

} // namespace

cModel* CreateModelOfKind(const void* kind)
{
    if (kind == cSkyBox::GetTag())
        return new cSkyBox;
    if (kind == cPlanetModel::GetTag())
        return new cPlanetModel;
    if (kind == cStaticModel::GetTag())
        return new cStaticModel;
    if (kind == cMobileModel::GetTag())
        return new cMobileModel;
    return new cDynamicModel;
}

void cDynamicModel::InitFromBase(cBase3dRoot* definition)
{
    cModel::InitFromBase(definition);
    m_Bones.Clear();
    m_BendCount = 0;
    cBase3dRoot* model = GetDefinition();
    if (!model || !model->IsKindOf(cBaseDynamicModel::GetTag()))
        return;
    const auto& dynamic = static_cast<const cBaseDynamicModel&>(*model);
    tArray<cBoneReference> bones;
    for (const cBoneRecord& record : dynamic.GetBones())
        bones.Add({nullptr, record.node, record.offset});
    // The nodes are left null above; BindBones fills them in from the numbers.
    BindBones(bones);
    m_BendCount = dynamic.GetBendBoneCount() > 0 && m_Bones.count > 0 ? 1 : 0;
}

void cDynamicModel::BindBones(const tArray<cBoneReference>& bones)
{
    tArray<c3dNode*> table;
    FillNodeTable(table);
    // The argument must not be m_Bones itself, which is emptied here before the argument is read.
    m_Bones.Clear();
    for (cBoneReference bone : bones)
    {
        // A number outside the table, such as the -1 of a bend record, leaves the bone without a
        // node.
        bone.node = bone.number >= 0 && bone.number < table.count ? table[bone.number] : nullptr;
        m_Bones.Add(bone);
    }
}

void cDynamicModel::CopyKindFrom(cDynamicModel& source)
{
    CopyModelFrom(source);
    BindBones(source.m_Bones);
    m_StateEntries = source.m_StateEntries;
    m_BendCount = source.m_BendCount;
}

void cDynamicModel::AddBendRecord(c3dNode* node, const Matrix4& transform)
{
    // The front place matters: GetBendTransform reads the first bone.
    m_Bones.InsertAt(0, {node, -1, transform}, true);
    m_BendCount = 1;
}

void cDynamicModel::UpdateStateEntry(const cStateEntry& entry)
{
    for (int i = 0; i < m_StateEntries.count; ++i)
    {
        cStateEntry& held = m_StateEntries[i];
        if (held.key != entry.key)
            continue;
        if (entry.b == 0)
            m_StateEntries.RemoveAt(i, true);
        else
            held = entry;
        // At most one entry has the key, so the search ends here, also after a removal has shifted
        // the list.
        return;
    }
    if (entry.b != 0)
        m_StateEntries.Add(entry);
}

void cDynamicModel::ReadState(const uint8_t*& cursor, const uint8_t* end)
{
    // The whole record is weighed before any of it is applied.
    const int64_t available = end - cursor;
    if (available < kStateSize + kEntryCountSize)
        throw cException(kShortModelState, kSimpleExceptionKind);
    int32_t count;
    std::memcpy(&count, cursor + kStateSize, sizeof count);
    // Dividing avoids the overflow that count times the entry size could cause. With 30 bytes left
    // there is room for 2 entries, so a count of 3 is refused.
    if (count < 0 || (available - kStateSize - kEntryCountSize) / kEntrySize < count)
        throw cException(kShortModelState, kSimpleExceptionKind);

    cModel::ReadState(cursor, end);
    // The base call stops just before the count, which has already been read.
    cursor += kEntryCountSize;
    for (int32_t i = 0; i < count; ++i)
    {
        cStateEntry entry;
        entry.key = TakeStateValue<int32_t>(cursor);
        entry.a = TakeStateValue<float>(cursor);
        entry.b = TakeStateValue<float>(cursor);
        // Entries are merged into those held: keys absent from the record keep their values.
        UpdateStateEntry(entry);
    }
}

void cDynamicModel::WriteState(tArray<uint8_t>& out) const
{
    cModel::WriteState(out);
    AppendStateValue(out, int32_t(m_StateEntries.count));
    for (const cStateEntry& entry : m_StateEntries)
    {
        AppendStateValue(out, entry.key);
        AppendStateValue(out, entry.a);
        AppendStateValue(out, entry.b);
    }
}
