// The math library's small vector records and their component arithmetic.
//
// `tVec3<float>` carries points, directions, Euler angle triples and scales;
// `tVec2` map and screen points. Both are plain records copied bytewise, so
// they can sit in raw arrays, files and network packets as they are. The
// world's up axis is +z; the ground is the x-y plane.
//
// Everything here is inline and allocation-free: it runs per frame and per
// unit. Normalising a zero vector yields the zero vector, never NaNs.
#pragma once

#include <cmath>

template <class T>
struct tVec3
{
    T x, y, z;
};

struct tVec2
{
    float x, y;

    void Set(float newX, float newY)
    {
        x = newX;
        y = newY;
    }
};

template <class T>
inline tVec3<T> operator+(const tVec3<T>& a, const tVec3<T>& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

template <class T>
inline tVec3<T> operator-(const tVec3<T>& a, const tVec3<T>& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

template <class T>
inline tVec3<T> operator-(const tVec3<T>& a)
{
    return {-a.x, -a.y, -a.z};
}

template <class T>
inline tVec3<T> operator*(const tVec3<T>& a, T s)
{
    return {a.x * s, a.y * s, a.z * s};
}

template <class T>
inline tVec3<T> operator*(T s, const tVec3<T>& a)
{
    return {a.x * s, a.y * s, a.z * s};
}

template <class T>
inline tVec3<T>& operator+=(tVec3<T>& a, const tVec3<T>& b)
{
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
    return a;
}

template <class T>
inline tVec3<T>& operator-=(tVec3<T>& a, const tVec3<T>& b)
{
    a.x -= b.x;
    a.y -= b.y;
    a.z -= b.z;
    return a;
}

// Exact component comparison (tests and the look-at's "exactly up" check).
template <class T>
inline bool operator==(const tVec3<T>& a, const tVec3<T>& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

template <class T>
inline bool operator!=(const tVec3<T>& a, const tVec3<T>& b)
{
    return !(a == b);
}

template <class T>
inline T Dot(const tVec3<T>& a, const tVec3<T>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

template <class T>
inline tVec3<T> Cross(const tVec3<T>& a, const tVec3<T>& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

template <class T>
inline T LengthSquared(const tVec3<T>& a)
{
    return Dot(a, a);
}

template <class T>
inline T Length(const tVec3<T>& a)
{
    return std::sqrt(Dot(a, a));
}

// Divides by the length; a vector of length exactly 0 stays (0, 0, 0).
template <class T>
inline tVec3<T> Normalize(const tVec3<T>& a)
{
    const T length = Length(a);
    if (length == T(0))
        return {T(0), T(0), T(0)};
    return {a.x / length, a.y / length, a.z / length};
}

// Component i (0 x, 1 y, 2 z), for algorithms that loop over the axes.
template <class T>
inline T& Component(tVec3<T>& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

template <class T>
inline const T& Component(const tVec3<T>& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// a + (b - a)·s per component: the straight-line blend of the key curves.
inline tVec3<float> Vec3Lerp(const tVec3<float>& a, const tVec3<float>& b, float s)
{
    return a + (b - a) * s;
}

inline bool operator==(const tVec2& a, const tVec2& b)
{
    return a.x == b.x && a.y == b.y;
}
