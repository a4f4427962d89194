#include "platform/render/primitive_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"

namespace canopy {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A point of a lathe profile: radius and height, and the outward normal in that (r, y) plane.
struct ProfilePoint {
    float r = 0.0f;
    float y = 0.0f;
    float nr = 0.0f;
    float ny = 0.0f;
};

void AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n.normalized());
    m.uv.push_back(uv);
}

// A quad a-b-c-d (a->b along u, a->d along v) as two triangles whose cross product points along
// u x v, which is the outward side for every caller.
void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Sweeps a profile strip, listed going up the outside of the shape, once around the y axis.
// `radiusAt(angle)` scales the radius per angle (the canopy's ribs); z is scaled by `zScale`.
template <class RadiusAt>
void Lathe(Mesh& m, const std::vector<ProfilePoint>& strip, int segments, float zScale, RadiusAt radiusAt) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const auto rows = static_cast<std::uint32_t>(strip.size());
    const auto cols = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t k = 0; k < rows; ++k) {
        const ProfilePoint& p = strip[k];
        for (std::uint32_t j = 0; j < cols; ++j) {
            const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float s = radiusAt(a);
            const float c = std::cos(a);
            const float sn = std::sin(a);
            const Vector3 pos{p.r * s * c, p.y, p.r * s * sn * zScale};
            const Vector3 n{p.nr * c, p.ny, p.nr * sn / zScale};
            AddVertex(m, pos, n,
                      {static_cast<float>(j) / static_cast<float>(segments),
                       rows > 1 ? static_cast<float>(k) / static_cast<float>(rows - 1) : 0.0f});
        }
    }
    for (std::uint32_t k = 0; k + 1 < rows; ++k) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = base + k * cols + j;
            const std::uint32_t b = a + 1;
            const std::uint32_t d = a + cols;
            const std::uint32_t c = d + 1;
            // Up the profile is v, around is u; up x around points outward.
            AddQuad(m, a, d, c, b);
        }
    }
}

void Lathe(Mesh& m, const std::vector<ProfilePoint>& strip, int segments, float zScale) {
    Lathe(m, strip, segments, zScale, [](float) { return 1.0f; });
}

ProfilePoint Flat(float r, float y, bool up) {
    return {r, y, 0.0f, up ? 1.0f : -1.0f};
}

void BuildBox(const PrimitiveShape& s, Mesh& m) {
    const int n = std::clamp(s.segments, 1, PrimitiveShape::kMaxSegments);
    const Vector3 h = s.size * 0.5f;
    struct Face {
        Vector3 normal, u, v;
    };
    // u x v = normal for each face.
    const Face faces[] = {
        {Vector3::right(), Vector3::up(), Vector3::forward()},
        {Vector3::left(), Vector3::forward(), Vector3::up()},
        {Vector3::up(), Vector3::forward(), Vector3::right()},
        {Vector3::down(), Vector3::right(), Vector3::forward()},
        {Vector3::forward(), Vector3::right(), Vector3::up()},
        {Vector3::back(), Vector3::up(), Vector3::right()},
    };
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                const float fu = static_cast<float>(i) / static_cast<float>(n);
                const float fv = static_cast<float>(j) / static_cast<float>(n);
                const Vector3 local = f.normal + f.u * (fu * 2.0f - 1.0f) + f.v * (fv * 2.0f - 1.0f);
                AddVertex(m, Vector3::Scale(local, h), f.normal, {fu, fv});
            }
        }
        const auto row = static_cast<std::uint32_t>(n + 1);
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(n); ++j) {
            for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
                const std::uint32_t a = base + j * row + i;
                AddQuad(m, a, a + 1, a + row + 1, a + row);
            }
        }
    }
}

void BuildPlane(const PrimitiveShape& s, Mesh& m) {
    const int n = std::clamp(s.segments, 1, PrimitiveShape::kMaxSegments);
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float fu = static_cast<float>(i) / static_cast<float>(n);
            const float fv = static_cast<float>(j) / static_cast<float>(n);
            AddVertex(m, {(fu - 0.5f) * s.size.x, 0.0f, (fv - 0.5f) * s.size.z}, Vector3::up(), {fu, fv});
        }
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(n); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
            const std::uint32_t a = j * row + i;
            // u along z, v along x: z x x = +y.
            AddQuad(m, a, a + row, a + row + 1, a + 1);
        }
    }
}

void BuildRound(const PrimitiveShape& s, Mesh& m) {
    const int seg = std::clamp(s.segments, 3, PrimitiveShape::kMaxSegments);
    const int rings = std::clamp(s.rings, 2, PrimitiveShape::kMaxSegments);
    const float r = std::fabs(s.size.x) * 0.5f;
    const float h = s.size.y;
    const float zScale = std::fabs(s.size.x) > 1e-6f ? std::fabs(s.size.z) / std::fabs(s.size.x) : 1.0f;
    std::vector<ProfilePoint> strip;
    switch (s.type) {
        case PrimitiveType::Sphere: {
            const float ry = h * 0.5f;
            for (int k = 0; k <= rings; ++k) {
                const float phi = kPi * static_cast<float>(k) / static_cast<float>(rings) - kPi * 0.5f;
                const float c = std::cos(phi);
                const float sn = std::sin(phi);
                // The ellipse's normal: the gradient of (r/a)^2 + (y/b)^2.
                strip.push_back({r * c, ry * sn, ry * c, r * sn});
            }
            Lathe(m, strip, seg, zScale);
            return;
        }
        case PrimitiveType::Cylinder:
            Lathe(m, {Flat(0, -h / 2, false), Flat(r, -h / 2, false)}, seg, zScale);
            Lathe(m, {{r, -h / 2, 1, 0}, {r, h / 2, 1, 0}}, seg, zScale);
            Lathe(m, {Flat(r, h / 2, true), Flat(0, h / 2, true)}, seg, zScale);
            return;
        case PrimitiveType::Cone: {
            const float len = std::sqrt(h * h + r * r);
            const float nr = len > 0 ? h / len : 1.0f;
            const float ny = len > 0 ? r / len : 0.0f;
            Lathe(m, {Flat(0, -h / 2, false), Flat(r, -h / 2, false)}, seg, zScale);
            Lathe(m, {{r, -h / 2, nr, ny}, {0, h / 2, nr, ny}}, seg, zScale);
            return;
        }
        case PrimitiveType::Capsule: {
            const float half = std::max(0.0f, h * 0.5f - r);  // half the straight part
            const int cap = std::max(1, rings / 2);
            for (int k = 0; k <= cap; ++k) {
                const float phi = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(k) / static_cast<float>(cap);
                strip.push_back({r * std::cos(phi), -half + r * std::sin(phi), std::cos(phi), std::sin(phi)});
            }
            for (int k = 0; k <= cap; ++k) {
                const float phi = kPi * 0.5f * static_cast<float>(k) / static_cast<float>(cap);
                strip.push_back({r * std::cos(phi), half + r * std::sin(phi), std::cos(phi), std::sin(phi)});
            }
            Lathe(m, strip, seg, zScale);
            return;
        }
        default:
            return;
    }
}

// The canopy in three poses with one topology: open (the mesh), then broken and closed as blend
// shapes holding the differences, in the umbrella's order (0 broken, 1 closed; 100 is the full
// pose), so that an umbrella's weights show as they are meant.
void BuildCanopy(const PrimitiveShape& s, Mesh& m) {
    const int seg = std::clamp(s.segments, 8, PrimitiveShape::kMaxSegments);
    const int rings = std::clamp(s.rings, 2, PrimitiveShape::kMaxSegments);
    const float r = std::fabs(s.size.x) * 0.5f;
    const float depth = s.size.y;
    const float zScale = std::fabs(s.size.x) > 1e-6f ? std::fabs(s.size.z) / std::fabs(s.size.x) : 1.0f;

    // Profiles run from the rim (t = 0) to the apex (t = 1), up the outside.
    auto profile = [&](auto point) {
        std::vector<ProfilePoint> strip;
        for (int k = 0; k <= rings; ++k) {
            strip.push_back(point(static_cast<float>(k) / static_cast<float>(rings)));
        }
        // Normals from the profile's tangent: (dy, -dr) points outward for a strip going up.
        for (std::size_t k = 0; k < strip.size(); ++k) {
            const ProfilePoint& a = strip[k == 0 ? 0 : k - 1];
            const ProfilePoint& b = strip[k + 1 < strip.size() ? k + 1 : k];
            const float dr = b.r - a.r;
            const float dy = b.y - a.y;
            const float len = std::sqrt(dr * dr + dy * dy);
            strip[k].nr = len > 0 ? dy / len : 0.0f;
            strip[k].ny = len > 0 ? -dr / len : 1.0f;
        }
        return strip;
    };
    const auto closed = profile([&](float t) {
        return ProfilePoint{r * 0.12f * (1.0f - t) + 0.01f, -depth * 2.2f * (1.0f - t), 0, 0};
    });
    // Open, the ribs run nearly straight from a pointed apex and bend down towards the rim, so that
    // on the way to closed (a straight blend) the canopy stays a cone, never a ball.
    const auto open = profile([&](float t) {
        const float u = 1.0f - t;  // 0 at the apex, 1 at the rim
        return ProfilePoint{r * u, -depth * (0.55f * u + 0.45f * u * u), 0, 0};
    });
    const auto broken = profile([&](float t) {
        const float a = t * kPi * 0.5f;
        return ProfilePoint{r * 0.75f * std::cos(a), depth * 0.9f * (1.0f - std::sin(a)), 0, 0};
    });
    // Eight ribs: the open cloth sags between them; the broken one is torn ragged.
    auto ribs = [](float a) { return 1.0f - 0.07f * std::fabs(std::sin(a * 4.0f)); };
    auto torn = [](float a) { return 0.8f + 0.25f * std::fabs(std::sin(a * 6.0f + 0.7f)); };

    Mesh closedMesh;
    Mesh brokenMesh;
    Lathe(m, open, seg, zScale, ribs);
    Lathe(closedMesh, closed, seg, zScale);
    Lathe(brokenMesh, broken, seg, zScale, torn);
    auto delta = [&](const Mesh& pose, const char* name) {
        BlendShape shape;
        shape.name = name;
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            shape.deltaVertices.push_back(pose.vertices[i] - m.vertices[i]);
            shape.deltaNormals.push_back(pose.normals[i] - m.normals[i]);
        }
        m.blendShapes.push_back(std::move(shape));
    };
    delta(brokenMesh, "broken");
    delta(closedMesh, "closed");
}

}  // namespace

PrimitiveShape PrimitiveMesh::Resolved(PrimitiveShape shape) {
    if (shape.segments == PrimitiveShape::kKindDefault) {
        const bool flat = shape.type == PrimitiveType::Box || shape.type == PrimitiveType::Plane;
        shape.segments = flat ? 1 : 24;
    }
    return shape;
}

void PrimitiveMesh::Build(const PrimitiveShape& requested, Mesh& out) {
    const PrimitiveShape shape = Resolved(requested);
    out.vertices.clear();
    out.normals.clear();
    out.uv.clear();
    out.indices.clear();
    out.blendShapes.clear();
    switch (shape.type) {
        case PrimitiveType::Box:
            BuildBox(shape, out);
            break;
        case PrimitiveType::Plane:
            BuildPlane(shape, out);
            break;
        case PrimitiveType::Canopy:
            BuildCanopy(shape, out);
            break;
        default:
            BuildRound(shape, out);
            break;
    }
    out.MarkChanged();
}

const Mesh& PrimitiveMesh::Shared(const PrimitiveShape& shape) {
    return Engine::Current().Module<PrimitiveMeshCache>().Get(shape);
}

const Mesh& PrimitiveMeshCache::Get(const PrimitiveShape& requested) {
    const PrimitiveShape shape = PrimitiveMesh::Resolved(requested);
    for (const Entry& e : entries_) {
        if (e.shape == shape) {
            return *e.mesh;
        }
    }
    auto mesh = std::make_unique<Mesh>();
    PrimitiveMesh::Build(shape, *mesh);
    entries_.push_back({shape, std::move(mesh)});
    return *entries_.back().mesh;
}

}  // namespace canopy
