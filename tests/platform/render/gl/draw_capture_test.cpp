/*
 * Checks the file form of a DrawCapture: what Serialize writes, Deserialize must read back, and
 * damaged or inconsistent bytes must be refused with a reason. The tests start from the small
 * valid capture that Sample builds, then cut, extend or spoil it. Serialize has to write
 * impossible content as it is, since the tests rely on Deserialize to find it.
 */
#include "platform/render/gl/draw_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace canopy::gl {
namespace {

// Two buffers (an indexed mesh and an array of screen-space vertices) and a draw on each.
DrawCapture Sample() {
    DrawCapture c;
    c.width = 540;
    c.height = 960;
    DrawCapture::Buffer mesh;
    mesh.stride = 8;
    // Four vertices of eight floats each, so the valid indices are 0 to 3.
    mesh.vertices.assign(8 * 4, 0.5f);
    mesh.indices = {0, 1, 2, 0, 2, 3};
    DrawCapture::Buffer ui;
    ui.stride = 8;
    ui.positionComponents = 2;
    // Three vertices and no indices: the draw on this buffer counts vertices, where the mesh's
    // draw counts indices.
    ui.vertices.assign(8 * 3, 1.0f);
    c.buffers = {mesh, ui};
    DrawCapture::Draw a;
    a.buffer = 0;
    a.count = 6;
    a.flags = DrawCapture::kDepthTest | DrawCapture::kDepthWrite | DrawCapture::kCullFace;
    a.matrix[0] = 2.0f;
    a.color = {1, 0, 0, 1};
    DrawCapture::Draw b;
    b.buffer = 1;
    b.count = 3;
    b.flags = DrawCapture::kBlend;
    c.draws = {a, b};
    return c;
}

TEST(DrawCaptureTest, ReadsBackWhatItWrote) {
    const DrawCapture c = Sample();
    DrawCapture back;
    std::string error;
    ASSERT_TRUE(back.Deserialize(c.Serialize(), error)) << error;
    EXPECT_EQ(back.width, 540);
    EXPECT_EQ(back.height, 960);
    ASSERT_EQ(back.buffers.size(), 2u);
    EXPECT_EQ(back.buffers[0].indices, c.buffers[0].indices);
    EXPECT_EQ(back.buffers[1].positionComponents, 2);
    ASSERT_EQ(back.draws.size(), 2u);
    EXPECT_EQ(back.draws[0].flags, c.draws[0].flags);
    EXPECT_EQ(back.draws[0].matrix, c.draws[0].matrix);
    // Six indices make two triangles and three plain vertices make one.
    EXPECT_EQ(back.Triangles(), 3);
}

// Every prefix of a good file is refused, and so is a byte more: nothing half-read is kept.
TEST(DrawCaptureTest, ACutFileIsRefusedAndLeavesTheCaptureAsItWas) {
    const std::string bytes = Sample().Serialize();
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // Starts filled, so that a failed read has something to lose.
        DrawCapture c = Sample();
        std::string error;
        EXPECT_FALSE(c.Deserialize(bytes.substr(0, n), error)) << n;
        EXPECT_FALSE(error.empty()) << n;
        EXPECT_EQ(c.draws.size(), 2u) << n;
    }
    DrawCapture c;
    std::string error;
    EXPECT_FALSE(c.Deserialize(bytes + "x", error));
    EXPECT_NE(error.find("follow"), std::string::npos) << error;
}

TEST(DrawCaptureTest, ImpossibleContentIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        void (*spoil)(DrawCapture&);
        const char* reason;
    };
    // Each case breaks one rule by the smallest step where it can: index 4 of four vertices, or
    // first 1 plus count 6 over six indices. A stride of 2 still divides the 32 floats evenly, so
    // only the check against the position's width can catch it.
    const Case cases[] = {
        {"index past the vertices", [](DrawCapture& c) { c.buffers[0].indices[2] = 4; }, "indexes past"},
        {"draw past its indices", [](DrawCapture& c) { c.draws[0].first = 1; }, "reaches past"},
        {"draw past its vertices", [](DrawCapture& c) { c.draws[1].count = 6; }, "reaches past"},
        {"no such buffer", [](DrawCapture& c) { c.draws[1].buffer = 2; }, "names a buffer"},
        {"stride not a whole vertex", [](DrawCapture& c) { c.buffers[1].vertices.pop_back(); }, "layout"},
        {"position wider than the vertex", [](DrawCapture& c) { c.buffers[0].stride = 2; }, "layout"},
        {"no frame size", [](DrawCapture& c) { c.width = 0; }, "frame size"},
    };
    for (const Case& k : cases) {
        // A fresh sample for each case keeps the faults from adding up.
        DrawCapture spoilt = Sample();
        k.spoil(spoilt);
        DrawCapture c;
        std::string error;
        EXPECT_FALSE(c.Deserialize(spoilt.Serialize(), error)) << k.name;
        EXPECT_NE(error.find(k.reason), std::string::npos) << k.name << ": " << error;
    }
    DrawCapture c;
    std::string error;
    std::string bytes = Sample().Serialize();
    bytes[0] = 'X';
    EXPECT_FALSE(c.Deserialize(bytes, error));
    EXPECT_NE(error.find("not a draw capture"), std::string::npos);
    // A huge count is refused before anything is reserved for it.
    bytes = Sample().Serialize();
    const std::uint32_t huge = 0xFFFFFFFFu;
    // The four bytes at offset 16 are read as the buffer count, as the error below confirms; a
    // change to the fields before it must move this offset too.
    std::memcpy(bytes.data() + 16, &huge, sizeof(huge));
    EXPECT_FALSE(c.Deserialize(bytes, error));
    EXPECT_NE(error.find("buffer count"), std::string::npos) << error;
}

}  // namespace
}  // namespace canopy::gl
