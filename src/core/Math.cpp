/*
 * Builds and applies the Mat4 transforms in the row-vector convention, where a point p maps to p *
 * M. Each factory starts from the default identity and overwrites only the entries it needs. In a
 * product A * B, A acts on a point first and then B. Projections leave a w that transformPoint
 * divides by. inverse works in double precision and rounds back to float at the end.
 */
#include "core/Math.h"

#include <utility>

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    // Row 3 holds the offset, so (0,0,0) * translation(2,3,4) is (2,3,4).
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

Mat4 Mat4::rotationAxis(const Vec3& axis, float angle) {
    // The axis is normalised, so its length does not scale the result; a zero axis stays zero and
    // leaves a plain scaling by cos(angle).
    Vec3 a = normalize(axis);
    // For rotationZ at a quarter turn, c = 0 and s = 1, so row 0 becomes (0,1,0) and +x maps to
    // +y.
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Mat4 r;
    r.m[0][0] = t * a.x * a.x + c;
    r.m[0][1] = t * a.x * a.y + s * a.z;
    r.m[0][2] = t * a.x * a.z - s * a.y;
    r.m[1][0] = t * a.x * a.y - s * a.z;
    r.m[1][1] = t * a.y * a.y + c;
    r.m[1][2] = t * a.y * a.z + s * a.x;
    r.m[2][0] = t * a.x * a.z + s * a.y;
    r.m[2][1] = t * a.y * a.z - s * a.x;
    r.m[2][2] = t * a.z * a.z + c;
    return r;
}

Mat4 Mat4::rotationX(float angle) { return rotationAxis({1, 0, 0}, angle); }
Mat4 Mat4::rotationY(float angle) { return rotationAxis({0, 1, 0}, angle); }
Mat4 Mat4::rotationZ(float angle) { return rotationAxis({0, 0, 1}, angle); }

Mat4 Mat4::perspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    float yScale = 1.0f / std::tan(fovY / 2);
    float xScale = yScale / aspect;
    Mat4 r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    // With zNear = 1 and zFar = 3, m22 = 1.5 and m32 = -1.5; a point at z = 3 gets z' = 3 and w =
    // 3 (depth 1), and one at z = 1 gets depth 0.
    r.m[2][2] = zFar / (zFar - zNear);
    r.m[2][3] = 1;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    r.m[3][3] = 0;
    return r;
}

Mat4 Mat4::lookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    Vec3 zAxis = normalize(at - eye);
    // up must not be parallel to at - eye: the cross product is then zero, normalize leaves it
    // zero, and both the x and y axes vanish.
    Vec3 xAxis = normalize(cross(up, zAxis));
    Vec3 yAxis = cross(zAxis, xAxis);
    Mat4 r;
    r.m[0][0] = xAxis.x;
    r.m[0][1] = yAxis.x;
    r.m[0][2] = zAxis.x;
    r.m[1][0] = xAxis.y;
    r.m[1][1] = yAxis.y;
    r.m[1][2] = zAxis.y;
    r.m[2][0] = xAxis.z;
    r.m[2][1] = yAxis.z;
    r.m[2][2] = zAxis.z;
    // The axes sit in the columns, so rows 0..2 rotate into view space; row 3 then moves the eye
    // to the origin.
    r.m[3][0] = -dot(xAxis, eye);
    r.m[3][1] = -dot(yAxis, eye);
    r.m[3][2] = -dot(zAxis, eye);
    return r;
}

Mat4 Mat4::orthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    Mat4 r;
    r.m[0][0] = 2 / (right - left);
    r.m[1][1] = 2 / (top - bottom);
    r.m[2][2] = 1 / (zFar - zNear);
    // x = left gives (2*left - left - right)/(right - left) = -1, and x = right gives +1.
    r.m[3][0] = (left + right) / (left - right);
    r.m[3][1] = (top + bottom) / (bottom - top);
    r.m[3][2] = zNear / (zNear - zFar);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
    return r;
}

bool Mat4::operator==(const Mat4& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

Vec3 Mat4::transformPoint(const Vec3& p) const {
    float x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    float y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    float z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
    float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    // With w = 1 the division is skipped, and with w = 0 the point is returned undivided rather
    // than divided by zero.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

Vec3 Mat4::transformVector(const Vec3& v) const {
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

Mat4 Mat4::transpose() const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

Mat4 Mat4::inverse() const {
    // Gauss-Jordan elimination with partial pivoting on a copy.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i][j];
            a[i][j + 4] = (i == j) ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // No entry of this column reaches 1e-12 in size even after pivoting, so the matrix counts
        // as singular.
        if (std::fabs(a[pivot][col]) < 1e-12) return Mat4();
        if (pivot != col)
            for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
        double inv = 1.0 / a[col][col];
        for (int j = 0; j < 8; ++j) a[col][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            double f = a[r][col];
            if (f == 0) continue;
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
        }
    }
    // The left half is now the identity and the right half holds the inverse.
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(a[i][j + 4]);
    return r;
}
