// Reading vectors from .inf items (see VecFromItem.h).
#include "Common/Math/VecFromItem.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"

namespace
{
// Fills `values` with the numbers of the item's first `count` values, or
// throws, changing nothing, when the item holds fewer.
void ReadItemNumbers(const cIAItem& item, float* values, int count, const char* typeName)
{
    if (item.GetValueCount() < count)
    {
        CString message;
        message.Format("Cannot read %s value: item %s has %d of %d values", typeName, item.Name().GetString(),
                       item.GetValueCount(), count);
        throw cException(message, kSimpleExceptionKind);
    }
    for (int i = 0; i < count; ++i)
        values[i] = item.GetNumber(i);
}
} // namespace

tVec2& Vec2FromItem(const cIAItem& item, tVec2& result)
{
    float values[2];
    ReadItemNumbers(item, values, 2, "vec2");
    result.Set(values[0], values[1]);
    return result;
}

tVec3<float>& Vec3FromItem(const cIAItem& item, tVec3<float>& result)
{
    float values[3];
    ReadItemNumbers(item, values, 3, "vec3");
    result = {values[0], values[1], values[2]};
    return result;
}

tFloat4& Vec4FromItem(const cIAItem& item, tFloat4& result)
{
    ReadItemNumbers(item, result, 4, "vec4");
    return result;
}
