// cGfxApi: the lists of shapes queued for the end of the frame.
#include "Common/Win32/GfxApi.h"

#include "Common/Win32/GfxApiState.h"

namespace
{
// Copies exactly three floats, since array members of a record can't be assigned from a pointer.
void Copy3(float (&to)[3], const float* from)
{
    for (int i = 0; i < 3; ++i)
        to[i] = from[i];
}
} // namespace

// The three matrices are copied into the record, so none may be null and the caller may change its
// own afterwards. The pass is kept as a pointer and must outlive the queued record, which stays
// until EndFrame(true) empties the list.
void cGfxApi::AddDebugSphere(const float centre[3], float radius, const D3DMATRIX* world, const D3DMATRIX* view,
                             const D3DMATRIX* projection, const cMaterialPass* pass)
{
    DebugSphereRecord record = {{}, radius, *world, *view, *projection, pass};
    Copy3(record.centre, centre);
    GfxState().debugSpheres.Add(record);
}

void cGfxApi::AddDebugBox(const float min[3], const float max[3], const D3DMATRIX* world, const D3DMATRIX* view,
                          const D3DMATRIX* projection, const cMaterialPass* pass)
{
    DebugBoxRecord record = {{}, {}, *world, *view, *projection, pass};
    Copy3(record.min, min);
    Copy3(record.max, max);
    GfxState().debugBoxes.Add(record);
}

void cGfxApi::AddDebugLine(float startX, float startY, float startZ, float endX, float endY, float endZ,
                           const D3DMATRIX* world, const D3DMATRIX* view, const D3DMATRIX* projection,
                           const cMaterialPass* pass)
{
    GfxState().debugLines.Add(
        DebugLineRecord{{startX, startY, startZ}, {endX, endY, endZ}, *world, *view, *projection, pass});
}

// This is the live list, not a copy: its records are gone after EndFrame(true), and a later add
// may move them.
const tArray<DebugSphereRecord>& cGfxApi::GetDebugSpheres() { return GfxState().debugSpheres; }
const tArray<DebugBoxRecord>& cGfxApi::GetDebugBoxes() { return GfxState().debugBoxes; }
const tArray<DebugLineRecord>& cGfxApi::GetDebugLines() { return GfxState().debugLines; }
