#include "platform/core/StaticGeometry.h"

namespace zf {

void TriangleSoup::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    const int32_t base = static_cast<int32_t>(vertices.size() / 3);
    for (const Vec3& v : {a, b, c}) {
        vertices.push_back(v.x);
        vertices.push_back(v.y);
        vertices.push_back(v.z);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void TriangleSoup::addBox(const Mat4& toWorld, const Vec3& center, const Vec3& h) {
    const int32_t base = static_cast<int32_t>(vertices.size() / 3);
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        const Vec3 w = Vec3(toWorld * Vec4(local, 1.0f));
        vertices.push_back(w.x);
        vertices.push_back(w.y);
        vertices.push_back(w.z);
    }
    // Corner index bits: 1 = +x, 2 = +y, 4 = +z. Each face as two triangles, wound so that the
    // normal points out of the box (clockwise seen from outside in a left-handed frame is the
    // same as counter-clockwise in a right-handed one; navigation uses the normals' y only).
    static const int faces[6][4] = {
        {2, 6, 7, 3}, // +y (top)
        {0, 1, 5, 4}, // -y
        {1, 3, 7, 5}, // +x
        {0, 4, 6, 2}, // -x
        {4, 5, 7, 6}, // +z
        {0, 2, 3, 1}, // -z
    };
    for (auto& f : faces) {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
        indices.insert(indices.end(), {base + f[0], base + f[2], base + f[3]});
    }
}

} // namespace zf
