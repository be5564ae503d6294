// The formulas shared by the two key-framed curves (tSpline and TcbSpline):
// Kochanek-Bartels tangents, the start and end tangents of a run, and the
// eased cubic Hermite segment. A key type needs the fields time, value,
// inTangent, outTangent, tension, continuity, bias, easeTo and easeFrom; its
// value type needs +, - and * float. Tangents are in value units per segment.
#pragma once

// The ease of one segment: maps the fraction u through an ease-out of the
// leaving key (easeFrom) and an ease-in of the arriving key (easeTo).
float SplineEase(float u, float easeFrom, float easeTo);

// Both tangents of interior key k from its neighbours.
template <class Key>
void SplineKeyTangents(Key& k, const Key& previous, const Key& next)
{
    const auto dPrev = k.value - previous.value;
    const auto dNext = next.value - k.value;
    const float e = 1.0f / ((next.time - previous.time) * 0.5f);
    float aIn = e * (k.time - previous.time);
    float aOut = e * (next.time - k.time);
    const float c = k.continuity < 0.0f ? -k.continuity : k.continuity;
    aIn = aIn + c - aIn * c;
    aOut = aOut + c - aOut * c;
    const float l = (1.0f - k.tension) * 0.5f;
    const float C = k.continuity, B = k.bias;
    k.inTangent = (dPrev * (l * (1.0f - C) * (1.0f + B)) + dNext * (l * (1.0f + C) * (1.0f - B))) * aIn;
    k.outTangent = (dPrev * (l * (1.0f + C) * (1.0f + B)) + dNext * (l * (1.0f - C) * (1.0f - B))) * aOut;
}

// The leaving tangent of a run's first key k0 from the next two keys.
template <class Key>
void SplineKeyStartTangent(Key& k0, const Key& k1, const Key& k2)
{
    const auto d = k2.value - k0.value;
    const float f = 0.75f - (k1.time - k0.time) / (2.0f * (k2.time - k0.time));
    k0.outTangent = (d * f + ((k1.value - k0.value) - d * 0.5f) * 1.5f) * (1.0f - k0.tension);
}

// The arriving tangent of a run's last key kn from the two keys before it.
template <class Key>
void SplineKeyEndTangent(Key& kn, const Key& twoBefore, const Key& before)
{
    const auto d = kn.value - twoBefore.value;
    const float f = 0.75f - (kn.time - before.time) / (2.0f * (kn.time - twoBefore.time));
    kn.inTangent = (d * f + ((kn.value - before.value) - d * 0.5f) * 1.5f) * (1.0f - kn.tension);
}

// The eased Hermite curve from key p to key q at time x.
template <class Key>
auto SplineHermite(const Key& p, const Key& q, float x)
{
    const float u = SplineEase((x - p.time) / (q.time - p.time), p.easeFrom, q.easeTo);
    const float c = u * u, d = c * u;
    return p.value * (2.0f * d - 3.0f * c + 1.0f) + p.outTangent * (u + d - 2.0f * c) +
           q.value * (3.0f * c - 2.0f * d) + q.inTangent * (d - c);
}
