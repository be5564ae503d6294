// TcbSpline: a plain key spline of tVec3<float> values with tension,
// continuity and bias, kept beside tSpline. Its keys are plain records
// without kinds: the whole key list is one curve, two keys form a Hermite
// segment with their stored tangents, and every result can be clamped into
// [minValue, maxValue]. Nothing in the game uses it beyond the global
// instance and its sampling routine.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/System/Array.h"

struct TcbKey
{
    float time;
    tVec3<float> value;
    tVec3<float> inTangent;
    tVec3<float> outTangent;
    float tension;    // 1 gives zero tangents
    float continuity;
    float bias;
    float easeTo;     // ease into this key, 0 to 1
    float easeFrom;   // ease out of this key, 0 to 1
};

struct TcbSpline
{
    float minValue = 0.0f;
    float maxValue = 0.0f;
    bool clamp = false;    // clamp every segment result into [minValue, maxValue]
    tArray<TcbKey> keys;   // in increasing time order
    bool dirty = false;    // tangents must be prepared before the next evaluation
};

// The only instance the program keeps: empty at start-up, freed at exit.
extern TcbSpline GlobalTcbSpline;

// Sets the key's fields; both tangents zero.
void TcbKeyInit(TcbKey& key, float time, const tVec3<float>& value, float tension, float continuity, float bias,
                float easeTo, float easeFrom);
// Appends a copy; `dirty` is the owner's to set.
void TcbSplineAddKey(tArray<TcbKey>& keys, const TcbKey& key);
// The tangents of every key from three keys on (fewer change nothing).
void TcbSplinePrepare(TcbSpline& spline);
void TcbKeyInnerTangents(TcbKey& key, const TcbKey& next, const TcbKey& previous);
void TcbKeyStartTangent(TcbKey& first, const TcbKey& second, const TcbKey& third);
void TcbKeyEndTangent(TcbKey& last, const TcbKey& before, const TcbKey& twoBefore);
float TcbEase(float u, float easeFrom, float easeTo);
// The first key's value before it, the last key's at and after it (neither
// clamped); (0, 0, 0) without keys or when no segment brackets the time.
tVec3<float>& TcbSplineEvaluate(TcbSpline& spline, float time, tVec3<float>& result);
// The single-float form of the weighted tangent sum.
void TcbCombineTangents(float previous, float value, float next, float w0, float w1, float w2, float w3,
                        float& inTangent, float& outTangent);

// Fills the global spline with four unevenly spaced keys and evaluates it at
// every whole time from 1 to 149.
void TcbSplineSample();
