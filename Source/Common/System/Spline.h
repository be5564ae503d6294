// tSpline<T>: a key-framed curve over time with Kochanek-Bartels tangents
// (tension, continuity, bias), per-key ease in and out and cubic Hermite
// segments. The camera controller records and replays camera paths with it
// (and stores them as key files), the model loader builds animated nodes'
// vector tracks from it.
//
// T needs only T + T, T - T and T * float, and a zero from value
// initialisation: float, tVec3<float> and the camera state qualify.
//
// Runs: keys from a run-start key (kind 0) to the next run-end key (kind 2)
// share one curve. Preparing the tangents of more than two keys makes the
// first key a run start and the last a run end, so by default the whole curve
// is one run. Two keys are joined by a straight line. Keys are added in time
// order and never sorted. The owner sets `dirty` after adding or changing
// keys; the tangents are prepared on the next Evaluate.
#pragma once

#include "Common/System/Array.h"
#include "Common/System/SplineMath.h"

#include <cstring>
#include <type_traits>

class cFile;

// Key kinds.
inline constexpr int kSplineRunStart = 0;
inline constexpr int kSplineSmooth = 1;
inline constexpr int kSplineRunEnd = 2;

// One key as stored in a key file: every float of the key's three values in
// order. Only curves of seven-float values (camera states) have key files.
struct cSplineKeyRecord
{
    static constexpr int kValueFloats = 7;

    int kind;
    float time;
    float value[kValueFloats];
    float inTangent[kValueFloats];
    float outTangent[kValueFloats];
    float tension, continuity, bias, easeTo, easeFrom;
};

// Key file transfers; errors throw cFileException. ReadSplineKeyCount
// rejects a negative count; ReadSplineKeyRecord a record cut short.
void WriteSplineKeyCount(cFile& file, int count);
void WriteSplineKeyRecord(cFile& file, const cSplineKeyRecord& record);
int ReadSplineKeyCount(cFile& file);
void ReadSplineKeyRecord(cFile& file, cSplineKeyRecord& record);

// The index i in lo..hi of the keys (anything indexable whose elements have
// a `time`) with keys[i].time <= x <= keys[i + 1].time, by halving: lo when
// keys[lo] is at or after x, hi when x is at or after keys[hi]. Every pass
// narrows the range, so a NaN time or keys out of time order (a damaged
// file) cannot stall it.
template <class tKeys>
int FindKeyInterval(const tKeys& keys, int hi, int lo, float x)
{
    if (keys[lo].time >= x)
        return lo;
    if (x >= keys[hi].time)
        return hi;
    while (hi - lo > 1)
    {
        const int mid = (lo + hi) >> 1;
        if (keys[mid].time <= x && x <= keys[mid + 1].time)
            return mid;
        if (x < keys[mid].time)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// value = min(max(value, low), high).
void ClampFloat(float& value, float low, float high);
// (x cos a - y sin a, x sin a + y cos a) with a = angle in degrees.
void RotateDegrees(float out[2], float x, float y, float angle);

template <class T>
class tSpline
{
public:
    class cKey
    {
    public:
        int kind = kSplineSmooth;
        float time = 0.0f;
        T value{};
        T inTangent{};
        T outTangent{};
        float tension = 0.0f;    // 1 gives zero tangents
        float continuity = 0.0f;
        float bias = 0.0f;
        float easeTo = 0.0f;     // ease into this key, 0 to 1
        float easeFrom = 0.0f;   // ease out of this key, 0 to 1

        // Tangents are left to the preparation.
        void Init(const T& keyValue, int keyKind, float keyTime, float keyTension, float keyContinuity,
                  float keyBias, float keyEaseTo, float keyEaseFrom)
        {
            value = keyValue;
            kind = keyKind;
            time = keyTime;
            tension = keyTension;
            continuity = keyContinuity;
            bias = keyBias;
            easeTo = keyEaseTo;
            easeFrom = keyEaseFrom;
        }

        void ComputeTangents(const cKey& previous, const cKey& next) { SplineKeyTangents(*this, previous, next); }
        void ComputeStartTangent(const cKey& next, const cKey& afterNext)
        {
            SplineKeyStartTangent(*this, next, afterNext);
        }
        void ComputeEndTangent(const cKey& twoBefore, const cKey& before)
        {
            SplineKeyEndTangent(*this, twoBefore, before);
        }
    };

    bool dirty = false;
    tArray<cKey> keys;

    // The first key's value before it, the last key's at and after it.
    // A curve without keys gives the zero value.
    T Evaluate(float x)
    {
        if (dirty)
            PrepareTangents();
        const int n = keys.count;
        if (n <= 0)
            return T{};
        if (x < keys[0].time)
            return keys[0].value;
        if (x >= keys[n - 1].time)
            return keys[n - 1].value;
        if (n == 2)
            return Interpolate(keys[0].value, keys[1].value, (x - keys[0].time) / (keys[1].time - keys[0].time));
        return EvaluateSegment(FindSegment(n - 1, 0, x), x);
    }

    // Appends a copy; `dirty` is the owner's to set.
    void AddKey(const cKey& key) { keys.Add(key); }

    // No keys (storage kept); dirty.
    void Clear()
    {
        keys.SetCount(0);
        dirty = true;
    }

    // The segment holding x (FindKeyInterval).
    int FindSegment(int hi, int lo, float x) const { return FindKeyInterval(keys, hi, lo, x); }

    static float Ease(float u, float easeFrom, float easeTo) { return SplineEase(u, easeFrom, easeTo); }

    // Tangents of every run of three keys or more; dirty cleared.
    void PrepareTangents()
    {
        const int n = keys.count;
        if (n > 2)
        {
            keys[0].kind = kSplineRunStart;
            keys[n - 1].kind = kSplineRunEnd;
            int runStart = 0;
            for (int j = 0; j < n; ++j)
            {
                if (keys[j].kind == kSplineRunStart)
                    runStart = j;
                else if (keys[j].kind == kSplineRunEnd)
                {
                    // A run end with no run open (two ends in a row, from a
                    // hand-edited or damaged key file) closes nothing.
                    if (runStart >= 0 && j >= runStart + 2)
                        PrepareRun(runStart, j);
                    runStart = -1;
                }
            }
        }
        dirty = false;
    }

    // The value on segment k (keys k and k + 1) at x.
    T EvaluateSegment(int k, float x) const
    {
        const cKey& p = keys[k];
        const cKey& q = keys[k + 1];
        if (p.kind == kSplineRunStart && q.kind == kSplineRunEnd)
        {
            if (p.time == q.time || x == p.time)
                return p.value;
            return p.value + (q.value - p.value) * ((x - p.time) / (q.time - p.time));
        }
        return SplineHermite(p, q, x);
    }

    static T Interpolate(const T& a, const T& b, float s) { return a + (b - a) * s; }

    // The key file: the count, then one record per key in order.
    void WriteKeys(cFile& file) const
    {
        WriteSplineKeyCount(file, keys.count);
        for (int i = 0; i < keys.count; ++i)
            WriteSplineKeyRecord(file, ToRecord(keys[i]));
    }

    // Replaces the keys with the file's; on an error the keys read so far stay.
    void ReadKeys(cFile& file)
    {
        keys.SetCount(0);
        dirty = true;
        const int count = ReadSplineKeyCount(file);
        for (int i = 0; i < count; ++i)
        {
            cSplineKeyRecord record;
            ReadSplineKeyRecord(file, record);
            AddKey(FromRecord(record));
        }
    }

private:
    void PrepareRun(int first, int last)
    {
        for (int i = first + 1; i < last; ++i)
            keys[i].ComputeTangents(keys[i - 1], keys[i + 1]);
        keys[first].ComputeStartTangent(keys[first + 1], keys[first + 2]);
        keys[last].ComputeEndTangent(keys[last - 2], keys[last - 1]);
    }

    static constexpr bool kHasKeyFile =
        sizeof(T) == sizeof(float) * cSplineKeyRecord::kValueFloats && std::is_trivially_copyable_v<T>;

    static cSplineKeyRecord ToRecord(const cKey& key)
    {
        static_assert(kHasKeyFile, "key files hold seven-float values only");
        cSplineKeyRecord r;
        r.kind = key.kind;
        r.time = key.time;
        std::memcpy(r.value, &key.value, sizeof(r.value));
        std::memcpy(r.inTangent, &key.inTangent, sizeof(r.inTangent));
        std::memcpy(r.outTangent, &key.outTangent, sizeof(r.outTangent));
        r.tension = key.tension;
        r.continuity = key.continuity;
        r.bias = key.bias;
        r.easeTo = key.easeTo;
        r.easeFrom = key.easeFrom;
        return r;
    }

    static cKey FromRecord(const cSplineKeyRecord& r)
    {
        static_assert(kHasKeyFile, "key files hold seven-float values only");
        cKey key;
        key.kind = r.kind;
        key.time = r.time;
        std::memcpy(&key.value, r.value, sizeof(r.value));
        std::memcpy(&key.inTangent, r.inTangent, sizeof(r.inTangent));
        std::memcpy(&key.outTangent, r.outTangent, sizeof(r.outTangent));
        key.tension = r.tension;
        key.continuity = r.continuity;
        key.bias = r.bias;
        key.easeTo = r.easeTo;
        key.easeFrom = r.easeFrom;
        return key;
    }
};
