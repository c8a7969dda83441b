// Small vector and matrix types with the conventions of the game code:
// row vectors (v * M), left-handed coordinates, angles in radians unless named.
#pragma once

#include <cmath>

// Half a turn, in radians.
inline constexpr float kPi = 3.14159265f;

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vec3& v) { return std::sqrt(dot(v, v)); }
inline Vec3 normalize(const Vec3& v) {
    float l = length(v);
    return l > 0 ? v / l : v;
}

// A 4x4 matrix in row-vector convention: a point p maps to p * M, the translation
// sits in the fourth row.
struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 identity() { return Mat4(); }
    static Mat4 translation(float x, float y, float z);
    static Mat4 translation(const Vec3& v) { return translation(v.x, v.y, v.z); }
    static Mat4 scaling(float x, float y, float z);
    // Rotation by angle (radians) about an axis; rotationZ turns +x towards +y,
    // and likewise about every axis (the left-handed sense).
    static Mat4 rotationAxis(const Vec3& axis, float angle);
    static Mat4 rotationX(float angle);
    static Mat4 rotationY(float angle);
    static Mat4 rotationZ(float angle);
    // Left-handed perspective projection: vertical field of view fovY, depth
    // mapped to 0 at zNear and 1 at zFar.
    static Mat4 perspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
    // Left-handed view matrix: the eye at eye looking at at, up roughly up.
    static Mat4 lookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
    // Left-handed orthographic projection of the box left..right, bottom..top,
    // with depth mapped to 0 at zNear and 1 at zFar.
    static Mat4 orthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);

    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4& o) const;

    // p * M with w = 1, divided by the resulting w.
    Vec3 transformPoint(const Vec3& p) const;
    // v * M with w = 0 (no translation).
    Vec3 transformVector(const Vec3& v) const;
    Vec3 row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    Vec3 column(int i) const { return {m[0][i], m[1][i], m[2][i]}; }

    // Inverse of a general matrix; the identity when it is singular.
    Mat4 inverse() const;
    Mat4 transpose() const;
};
