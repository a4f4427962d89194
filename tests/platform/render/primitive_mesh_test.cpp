#include "platform/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

struct ShapeCase {
    const char* name;
    PrimitiveShape shape;
    bool closed;  // encloses a volume: its outward normals cancel out
};

const ShapeCase kShapes[] = {
    {"Box", {PrimitiveType::Box, {2.0f, 1.0f, 3.0f}, 2, 12}, true},
    {"Sphere", {PrimitiveType::Sphere, {1.0f, 2.0f, 1.0f}, 16, 8}, true},
    {"Cylinder", {PrimitiveType::Cylinder, {0.5f, 2.0f, 0.5f}, 12, 12}, true},
    {"Capsule", {PrimitiveType::Capsule, {0.7f, 1.8f, 0.7f}, 12, 8}, true},
    {"Cone", {PrimitiveType::Cone, {1.0f, 1.5f, 1.0f}, 10, 12}, true},
    {"Plane", {PrimitiveType::Plane, {4.0f, 0.0f, 6.0f}, 3, 12}, false},
    {"Canopy", {PrimitiveType::Canopy, {1.6f, 0.5f, 1.6f}, 24, 6}, false},
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

using PrimitiveMeshBuild = EngineFixture;

class PrimitiveMeshTest : public EngineFixture, public ::testing::WithParamInterface<ShapeCase> {};

// Every triangle is wound so that its geometric normal (b - a) x (c - a) agrees with the vertex
// normals (outward); a flipped face would be culled away by the renderer and show a hole.
TEST_P(PrimitiveMeshTest, TrianglesFaceOutwardAndStayInsideTheSizeBox) {
    const ShapeCase& c = GetParam();
    Mesh mesh;
    PrimitiveMesh::Build(c.shape, mesh);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.uv.size(), mesh.vertices.size());

    Vector3 areaWeighted{};
    int faces = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_LT(mesh.indices[i + k], mesh.vertices.size());
        }
        const Vector3 a = mesh.vertices[mesh.indices[i]];
        const Vector3 b = mesh.vertices[mesh.indices[i + 1]];
        const Vector3 d = mesh.vertices[mesh.indices[i + 2]];
        const Vector3 n = Vector3::Cross(b - a, d - a);
        if (n.magnitude() < 1e-7f) {
            continue;  // the pole fans of round shapes have zero-area triangles
        }
        const Vector3 vertexNormal = mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] +
                                     mesh.normals[mesh.indices[i + 2]];
        EXPECT_GT(Vector3::Dot(n, vertexNormal), 0.0f) << c.name << " triangle " << i / 3;
        areaWeighted += n;
        ++faces;
    }
    EXPECT_GT(faces, 0);
    if (c.closed) {
        EXPECT_LT(areaWeighted.magnitude(), 1e-3f) << c.name << " is not closed";
    }
    if (c.shape.type != PrimitiveType::Canopy) {
        const Vector3 half = c.shape.size * 0.5f;
        for (const Vector3& v : mesh.vertices) {
            EXPECT_LE(std::fabs(v.x), half.x + 1e-4f) << c.name;
            EXPECT_LE(std::fabs(v.y), half.y + 1e-4f) << c.name;
            EXPECT_LE(std::fabs(v.z), half.z + 1e-4f) << c.name;
        }
        EXPECT_LE(mesh.boundsRadius(), half.magnitude() + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrimitiveMeshBuild, CanopyOpensToItsDiameterAndBreaksInsideOut) {
    Mesh mesh;
    PrimitiveMesh::Build({PrimitiveType::Canopy, {2.0f, 0.6f, 2.0f}, 16, 4}, mesh);
    ASSERT_EQ(mesh.GetBlendShapeIndex("broken"), 0);
    ASSERT_EQ(mesh.GetBlendShapeIndex("closed"), 1);
    EXPECT_EQ(mesh.GetBlendShapeIndex("Closed"), -1);

    std::vector<Vector3> pos(mesh.vertices.size());
    std::vector<Vector3> nrm(mesh.vertices.size());
    auto widest = [&](std::initializer_list<float> weights) {
        const std::vector<float> w(weights);
        mesh.Blend(w, pos, nrm);
        float r = 0.0f;
        float lowest = 0.0f;
        float highest = -1e9f;
        for (const Vector3& p : pos) {
            r = std::max(r, std::sqrt(p.x * p.x + p.z * p.z));
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
        }
        return std::array<float, 3>{r, lowest, highest};
    };
    const auto closed = widest({0.0f, 100.0f});
    const auto open = widest({0.0f, 0.0f});
    const auto half = widest({0.0f, 50.0f});
    const auto broken = widest({100.0f, 0.0f});
    EXPECT_LT(closed[0], 0.3f);         // folded along the shaft
    EXPECT_NEAR(open[0], 1.0f, 0.02f);  // the full diameter, between ribs at most 7% in
    EXPECT_GT(half[0], closed[0]);      // half open lies between
    EXPECT_LT(half[0], open[0]);
    EXPECT_NEAR(open[1], -0.6f, 0.02f);  // the rim hangs the canopy's depth below the apex
    EXPECT_GT(broken[2], 0.3f);          // blown up above the apex
    // Weights outside 0..100 are clamped rather than overshooting the pose.
    const auto over = widest({0.0f, 250.0f});
    EXPECT_NEAR(over[0], closed[0], 1e-5f);
    const auto under = widest({0.0f, -80.0f});
    EXPECT_NEAR(under[0], open[0], 1e-5f);
    // The bounds hold every pose, so culling never drops an open umbrella.
    EXPECT_GE(mesh.boundsRadius() + 1e-4f,
              (Vector3{open[0], open[1], 0.0f} - mesh.boundsCenter()).magnitude());
}

TEST_F(PrimitiveMeshBuild, SegmentCountsOutsideTheirRangeAreClamped) {
    Mesh none;
    PrimitiveMesh::Build({PrimitiveType::Sphere, {1, 1, 1}, -5, 0}, none);
    EXPECT_FALSE(none.indices.empty());
    Mesh huge;
    PrimitiveMesh::Build({PrimitiveType::Plane, {1, 0, 1}, 100000, 1}, huge);
    const auto side = static_cast<std::size_t>(PrimitiveShape::kMaxSegments + 1);
    EXPECT_EQ(huge.vertices.size(), side * side);
}

// A shape that leaves `segments` unset gets its kind's count: flat faces one quad (a box is 12
// triangles, not 24 x 24 quads a face), round shapes 24 around; a count the content asks for holds.
TEST_F(PrimitiveMeshBuild, UnsetSegmentsTakeTheKindsCount) {
    struct Case {
        PrimitiveType type;
        int segments;
        std::size_t triangles;
    };
    const Case cases[] = {
        {PrimitiveType::Box, PrimitiveShape::kKindDefault, 12},
        {PrimitiveType::Box, 3, 6 * 3 * 3 * 2},
        {PrimitiveType::Plane, PrimitiveShape::kKindDefault, 2},
        {PrimitiveType::Plane, 4, 4 * 4 * 2},
        {PrimitiveType::Sphere, PrimitiveShape::kKindDefault, 24 * 12 * 2},
        {PrimitiveType::Sphere, 10, 10 * 12 * 2},
    };
    for (const Case& c : cases) {
        PrimitiveShape shape;
        shape.type = c.type;
        shape.segments = c.segments;
        Mesh mesh;
        PrimitiveMesh::Build(shape, mesh);
        EXPECT_EQ(mesh.indices.size() / 3, c.triangles)
            << "kind " << static_cast<int>(c.type) << ", segments " << c.segments;
    }
    EXPECT_EQ(PrimitiveShape{}.segments, PrimitiveShape::kKindDefault);
}

TEST_F(PrimitiveMeshBuild, AShapeLeftToItsKindSharesTheMeshOfItsCount) {
    PrimitiveShape unset{PrimitiveType::Box, {1, 2, 3}, PrimitiveShape::kKindDefault, 12};
    PrimitiveShape one = unset;
    one.segments = 1;
    EXPECT_EQ(&PrimitiveMesh::Shared(unset), &PrimitiveMesh::Shared(one));
    EXPECT_EQ(engine().Module<PrimitiveMeshCache>().count(), 1);
}

TEST_F(PrimitiveMeshBuild, EqualShapesShareOneMesh) {
    const PrimitiveShape box{PrimitiveType::Box, {1, 2, 3}, 1, 12};
    const Mesh& a = PrimitiveMesh::Shared(box);
    const Mesh& b = PrimitiveMesh::Shared(box);
    PrimitiveShape other = box;
    other.size.x = 2;
    const Mesh& c = PrimitiveMesh::Shared(other);
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    EXPECT_EQ(engine().Module<PrimitiveMeshCache>().count(), 2);
}

}  // namespace
}  // namespace canopy::testing
