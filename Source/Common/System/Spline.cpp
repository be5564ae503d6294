// The key file records of tSpline and its shared ease and helper routines.
//
// A key file is little-endian: a signed 32-bit count, then per key 116 bytes:
// a reserved word (written 0, ignored on reading), the kind, the time, the
// value, in-tangent and out-tangent (seven floats each), tension, continuity,
// bias, ease to and ease from.
#include "Common/System/Spline.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int kCountBytes = 4;
// Twenty-nine words of 4 bytes: the reserved word and the kind (2), the time (1), three groups of
// seven floats (21) and the parameters (5). A change of the record must change this size, the
// writer and the reader together.
constexpr int kRecordBytes = 116;
constexpr double kPi = 3.14159265358979323846;

const char* const kShortKeyFileDetail = "Unexpected end of key file";
const char* const kBadCountDetail = "Negative key count";

// Borrows the buffer and moves an offset through it without checking for its end, so the caller
// must size the buffer for everything it puts.
class cRecordWriter
{
public:
    explicit cRecordWriter(unsigned char* bytes) : m_Bytes(bytes) {}

    void PutInt(int32_t value)
    {
        // Shifting the unsigned value puts the lowest byte first whatever the machine's byte
        // order: 258 gives 2, 1, 0, 0.
        const uint32_t u = uint32_t(value);
        for (int i = 0; i < 4; ++i)
            m_Bytes[m_Offset++] = static_cast<unsigned char>(u >> (8 * i));
    }

    void PutFloat(float value)
    {
        int32_t bits;
        // The bit pattern is copied rather than the number converted, so no fraction is lost.
        std::memcpy(&bits, &value, sizeof(bits));
        PutInt(bits);
    }

    void PutFloats(const float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            PutFloat(values[i]);
    }

private:
    unsigned char* m_Bytes;
    int m_Offset = 0;
};

class cRecordReader
{
public:
    explicit cRecordReader(const unsigned char* bytes) : m_Bytes(bytes) {}

    int32_t GetInt()
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= uint32_t(m_Bytes[m_Offset++]) << (8 * i);
        return int32_t(u);
    }

    float GetFloat()
    {
        const int32_t bits = GetInt();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    void GetFloats(float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            values[i] = GetFloat();
    }

private:
    const unsigned char* m_Bytes;
    int m_Offset = 0;
};
} // namespace

void WriteSplineKeyCount(cFile& file, int count)
{
    unsigned char bytes[kCountBytes];
    cRecordWriter(bytes).PutInt(count);
    file.Write(bytes, kCountBytes);
}

void WriteSplineKeyRecord(cFile& file, const cSplineKeyRecord& record)
{
    constexpr int n = cSplineKeyRecord::kValueFloats;
    unsigned char bytes[kRecordBytes];
    cRecordWriter writer(bytes);
    writer.PutInt(0);
    writer.PutInt(record.kind);
    writer.PutFloat(record.time);
    writer.PutFloats(record.value, n);
    writer.PutFloats(record.inTangent, n);
    writer.PutFloats(record.outTangent, n);
    const float parameters[5] = {record.tension, record.continuity, record.bias, record.easeTo, record.easeFrom};
    writer.PutFloats(parameters, 5);
    file.Write(bytes, kRecordBytes);
}

int ReadSplineKeyCount(cFile& file)
{
    unsigned char bytes[kCountBytes];
    file.ReadExactly(bytes, kCountBytes, kShortKeyFileDetail);
    const int count = cRecordReader(bytes).GetInt();
    if (count < 0)
        throw cFileException(0, file.GetName(), kBadCountDetail);
    return count;
}

void ReadSplineKeyRecord(cFile& file, cSplineKeyRecord& record)
{
    constexpr int n = cSplineKeyRecord::kValueFloats;
    unsigned char bytes[kRecordBytes];
    // The whole record is read before a field is set, so a file that ends too early leaves
    // `record` as it was.
    file.ReadExactly(bytes, kRecordBytes, kShortKeyFileDetail);
    cRecordReader reader(bytes);
    reader.GetInt(); // reserved
    record.kind = reader.GetInt();
    record.time = reader.GetFloat();
    reader.GetFloats(record.value, n);
    reader.GetFloats(record.inTangent, n);
    reader.GetFloats(record.outTangent, n);
    float parameters[5];
    reader.GetFloats(parameters, 5);
    record.tension = parameters[0];
    record.continuity = parameters[1];
    record.bias = parameters[2];
    record.easeTo = parameters[3];
    record.easeFrom = parameters[4];
}

// Speeds up over the first a of the segment, runs evenly, then slows down over the last b; k is
// the factor that makes neighbouring pieces meet with equal slope. With a = b = 0.5, k is 1 and u
// = 0.25 gives 2 * 0.0625 = 0.125.
float SplineEase(float u, float a, float b)
{
    const float sum = a + b;
    if (sum == 0.0f)
        return u;
    // Overlapping eases are scaled down to a sum of 1, which leaves no even part between them: 0.9
    // and 0.6 become 0.6 and 0.4.
    if (sum > 1.0f)
    {
        a = a / sum;
        b = b / sum;
    }
    const float k = 1.0f / (2.0f - a - b);
    if (u < a)
        return (k / a) * u * u;
    if (u < 1.0f - b)
        return k * (2.0f * u - a);
    return 1.0f - (k / b) * (1.0f - u) * (1.0f - u);
}

// With low above high the result is high, because the upper bound is applied last.
void ClampFloat(float& value, float low, float high)
{
    value = std::min(std::max(value, low), high);
}

// x and y come by value, so `out` may be the array they were read from.
void RotateDegrees(float out[2], float x, float y, float angle)
{
    const float a = float(angle * kPi * (1.0 / 180.0));
    out[0] = x * std::cos(a) - y * std::sin(a);
    out[1] = x * std::sin(a) + y * std::cos(a);
}
