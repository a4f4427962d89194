/*
 * Draws a frame with OpenGL: the enabled cameras in depth order, then the UI list over them. For
 * each camera the visible meshes are gathered into sortable items, with their GPU copies refreshed
 * on the way, and drawn as opaque items, sky (first camera only), transparent items, shadows and
 * particles. Init must succeed on a current GL context before anything is drawn, and Shutdown
 * gives the GL objects back. The passes share GL state by convention: each one puts back depth
 * writes, culling and blending as the next expects them. A frame can also be recorded into a
 * capture, draw by draw, beside the real calls.
 */
#include "platform/render/gl/gl_renderer.h"

#include "platform/render/gl/gl_api.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>

#include "platform/animation/skinned_mesh_renderer.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/effect_visuals.h"
#include "platform/render/gl/gl_program_cache.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_registry.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture_2d.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_module.h"

namespace canopy::gl {
namespace {

// A quad is six vertices, so this is room for one quad per particle plus 64 more. The GPU buffer
// is allocated at this size once, and being a multiple of six it can cut a batch only between
// quads.
constexpr std::size_t kMaxColorVertices = EffectVisuals::kMaxParticles * 6 + 6 * 64;

// Mirrors z: the engine's left-handed camera space to GL's right-handed eye space.
Matrix4x4 ViewMatrix(Vector3 position, Quaternion rotation) {
    // The rigid inverse takes world space to camera space; unit scale is passed so that a scaled
    // camera object does not scale the view. The flip then negates z: a point 5 units ahead of the
    // camera has z = 5 in camera space and -5 in GL's eye space.
    Matrix4x4 flip;
    flip.Set(2, 2, -1.0f);
    return flip * Matrix4x4::TRS(position, rotation, Vector3::one()).inverse();
}

Matrix4x4 ProjectionMatrix(const Camera& camera, float aspect) {
    // The orthographic size is half the view's height. A size of 5 at an aspect of 2 spans -10 to
    // 10 across and -5 to 5 up.
    if (camera.orthographic()) {
        const float h = camera.orthographicSize();
        return Matrix4x4::Ortho(-h * aspect, h * aspect, -h, h, camera.nearClipPlane(),
                                camera.farClipPlane());
    }
    return Matrix4x4::Perspective(camera.fieldOfView(), aspect, camera.nearClipPlane(),
                                  camera.farClipPlane());
}

// The upper 3x3 of the inverse transpose, column-major, for normals under non-uniform scale.
std::array<float, 9> NormalMatrix(const Matrix4x4& model) {
    // A plain model matrix would tilt normals under uneven scale. With a scale of (2, 1, 1) the
    // inverse transpose multiplies a normal's x by 0.5, which keeps it perpendicular to the
    // stretched surface. The result is not of unit length.
    const Matrix4x4 n = model.inverse().transpose();
    return {n.Get(0, 0), n.Get(1, 0), n.Get(2, 0), n.Get(0, 1), n.Get(1, 1),
            n.Get(2, 1), n.Get(0, 2), n.Get(1, 2), n.Get(2, 2)};
}

// Whether a sphere meets the view volume (planes taken from the combined matrix).
bool SphereVisible(const Matrix4x4& vp, Vector3 c, float r) {
    // Each plane is the matrix's fourth row plus or minus one of the first three: i = 0 gives x >=
    // -w, i = 1 gives x <= w, then the same for y and z. The normals point into the volume.
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        const float a = vp.Get(3, 0) + sign * vp.Get(row, 0);
        const float b = vp.Get(3, 1) + sign * vp.Get(row, 1);
        const float cc = vp.Get(3, 2) + sign * vp.Get(row, 2);
        const float d = vp.Get(3, 3) + sign * vp.Get(row, 3);
        const float len = std::sqrt(a * a + b * b + cc * cc);
        // Dividing by the normal's length turns the plane value into a distance that can be held
        // against the radius. At a distance of -2 a sphere of radius 3 still reaches in and one of
        // radius 1 is rejected. The test is conservative: a sphere outside near a corner can pass
        // all six planes and is then merely drawn for nothing.
        if (len > 0.0f && (a * c.x + b * c.y + cc * c.z + d) / len < -r) {
            return false;
        }
    }
    return true;
}

// Bands of distance from the eye, each √2 times as far as the one before, from a squared distance:
// near to far between bands lets the depth test turn away hidden pixels before they are shaded,
// while draws of one band stay grouped by state.
std::uint64_t DepthBand(float squaredDistance) {
    // ilogb gives the power of two below the squared distance, so a band ends each time the square
    // doubles. A distance of 10 gives 100 and band 6 (64 up to 128); a distance of 12 gives 144
    // and band 7. Anything nearer than 1 falls into band 0, and the clamp keeps the result within
    // the eight bits the sort key has for it.
    const int band = std::ilogb(std::max(squaredDistance, 1.0f));
    return static_cast<std::uint64_t>(std::clamp(band, 0, 255));
}

// Fog goes by distance from the eye. The shader has the view depth, exact per pixel; the distance
// is that times a factor that grows off the view's axis (up to 1.16 in the game's corners). The
// factor at a mesh's centre holds across a mesh small against its distance; a mesh as large as
// its distance (the track, the ground) spans many factors and takes plain depth. `cornerScale`
// is the factor at the screen's corners, the most any visible point has.
float FogScale(Vector3 fromEye, Vector3 forward, float radius, float cornerScale) {
    const float distance = fromEye.magnitude();
    const float depth = Vector3::Dot(fromEye, forward);
    // A centre at the eye or behind it has no usable ratio of distance to depth, though the mesh
    // may still reach into view, so it takes plain depth.
    if (distance <= 0.0f || depth <= 0.0f) {
        return 1.0f;
    }
    const float atCentre = std::min(distance / depth, cornerScale);
    // The weight is 1 up to a radius of an eighth of the distance and 0 from a quarter of it on. A
    // radius of 3 at a distance of 16 gives 2 - 1.5 = 0.5, so half of the correction is applied.
    // The slope between the two keeps the fog from jumping as a mesh comes nearer.
    const float small = std::clamp(2.0f - 8.0f * radius / distance, 0.0f, 1.0f);
    return 1.0f + (atCentre - 1.0f) * small;
}

// Which mesh program draws an untextured mesh exactly, from where its view depth can lie (the
// bounds' centre ± radius) against the fog's range: a mesh all before the start or all past the
// end has one fog amount everywhere, and a faceted one then one colour a triangle; a faceted one
// reaching into the fog still has one colour a triangle before the fog, so the fog's amount is all
// the fragment needs interpolated (the sea under the track, the track's far end). The margin keeps
// float rounding in the vertex shader on the same side of either end.
GlRenderer::MeshShading ShadingFor(const Environment& env, float depth, float radius, float fogScale,
                                   bool faceted) {
    // The depth range is scaled first, because the fog amount comes from the scaled depth. With
    // fog from 50 to 200 the margin is 0.2: a mesh reaching from 10 to 40 ends before 49.8 and
    // counts as even, while one from 40 to 60 does not.
    const float nearest = (depth - radius) * fogScale;
    const float farthest = (depth + radius) * fogScale;
    const float start = env.fogStart;
    const float end = start + std::max(env.fogEnd - start, 0.001f);  // as the shader divides
    const float margin = 1e-3f * std::max({1.0f, std::fabs(start), std::fabs(end)});
    const bool even = !env.fog || farthest < start - margin || nearest > end + margin;
    // A mesh with varying normals takes the per-pixel program even where its fog is even, since
    // its lighting still changes across a triangle.
    if (!faceted) {
        return GlRenderer::kFogPerPixel;
    }
    return even ? GlRenderer::kFlatFaces : GlRenderer::kFlatFog;
}

// Whether every triangle's three vertices share one normal (boxes, planes): lit per vertex, each
// face then has one colour.
bool Faceted(const std::vector<std::uint32_t>& indices, const std::vector<Vector3>& normals) {
    // The indices are walked three at a time and compared exactly, without a tolerance. An index
    // past the normals gives false, which leads to the general program, and a mesh with no
    // triangles gives true.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i];
        const std::uint32_t b = indices[i + 1];
        const std::uint32_t c = indices[i + 2];
        if (a >= normals.size() || b >= normals.size() || c >= normals.size()) {
            return false;
        }
        const Vector3 n = normals[a];
        if (!(normals[b] == n) || !(normals[c] == n)) {
            return false;
        }
    }
    return true;
}

bool SameName(const std::string& a, const std::string& b) {
    // Lengths are compared first, so std::equal cannot run past the shorter name. The casts matter
    // because std::tolower is undefined for a negative char, which bytes above 127 are where char
    // is signed.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Every level is uploaded as the texture holds it: the driver's glGenerateMipmap would draw them,
// and under a software rasteriser its first use compiles a blit shader (a tenth of a second at
// start-up, for a 64 x 64 dot).
unsigned MakeTexture(const Texture2D& texture) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0; level < texture.mipmapCount(); ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, texture.MipWidth(level), texture.MipHeight(level), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, texture.RawData(level).data());
    }
    const bool mipmaps = texture.mipmapCount() > 1;
    // GL's default highest level is 1000, so a texture with fewer levels than a full chain would
    // be incomplete under a mipmapping filter. Naming the last uploaded level makes it complete;
    // with one level this is 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture.mipmapCount() - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

void SetColorAttributes() {
    // Nine floats a vertex: position (3), texture coordinate (2), colour (4), in the order Quad
    // writes them. glVertexAttribPointer records the array buffer bound at the time of the call,
    // so the vertex array and its buffer must both be bound before this runs. A change of layout
    // has to be made here, in ColorVertex, in Quad and in the shader's attribute locations
    // together.
    constexpr GLsizei stride = sizeof(float) * 9;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 3));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 5));
}

void SetMeshAttributes() {
    // Eight floats a vertex: position (3), normal (3), texture coordinate (2), as Interleave lays
    // them out. Plain and blended meshes both use it, which lets the same programs draw either.
    // The target vertex array and its vertex buffer must be bound first.
    constexpr GLsizei stride = sizeof(float) * 8;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 3));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 6));
}

// positions and normals hold one entry per vertex of the mesh.
void Interleave(const Mesh& mesh, const Vector3* positions, const Vector3* normals, std::vector<float>& out) {
    const std::size_t n = mesh.vertices.size();
    // Vertex i starts at float i * 8, so vertex 3 fills floats 24 to 31. Storage that already has
    // the right size is reused, which spares an animated mesh an allocation per update. A vertex
    // without a texture coordinate gets (0, 0).
    out.resize(n * 8);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = out.data() + i * 8;
        const Vector3 p = positions[i];
        const Vector3 nn = normals[i];
        const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x, v[7] = uv.y;
    }
}

}  // namespace

GlRenderer::GlRenderer() {
    // Room is taken up front so that ordinary frames refill these lists without allocating; the
    // lists are cleared between uses, which keeps their capacity.
    items_.reserve(1024);
    cameras_.reserve(8);
    colorVertices_.reserve(kMaxColorVertices);
}

GlRenderer::~GlRenderer() {
    Shutdown();
}

void GlRenderer::Shutdown() {
    // The flag is cleared before anything is deleted, so a second call, such as the destructor's
    // after an explicit one, does nothing. The GL context that made the objects must still be
    // current here.
    if (!ready_) {
        return;
    }
    ready_ = false;
    for (auto& [mesh, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    for (auto& [id, b] : blends_) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
    }
    for (auto& [tex, gpu] : textures_) {
        glDeleteTextures(1, &gpu.id);
    }
    glDeleteTextures(1, &whiteTexture_);
    glDeleteTextures(1, &dotTexture_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteVertexArrays(1, &colorVao_);
    glDeleteBuffers(1, &colorVbo_);
    meshes_.clear();
    blends_.clear();
    textures_.clear();
    ui_.Release();
    for (MeshProgram& m : mesh_) {
        m.program.Release();
    }
    colorProgram_.Release();
    skyProgram_.Release();
}

bool GlRenderer::Init(bool es, std::string& error, const std::string& shaderCachePath, bool deferFlatFog) {
    // Needs a current GL context, as glGetString and everything after it do. The order matters:
    // the cache is loaded before the programs are built so that they can come from it, and ready_
    // is set last, so OnRender does nothing until the whole of this has succeeded.
    es_ = es;
    // The cache is valid for this driver only: its name and version, and the API in use.
    std::string driver = es ? "es|" : "gl|";
    for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        // glGetString may return null; the placeholder keeps the three parts in their places, and
        // the bars keep the end of one from running into the start of the next.
        driver += text ? text : "?";
        driver += '|';
    }
    cache_ = std::make_unique<GlProgramCache>(shaderCachePath, driver);
    cache_->Load();
    useCache_ = !shaderCachePath.empty();
    // With an empty path the programs are built with no cache at all, so their binaries are not
    // gathered for a file that will not be written.
    GlProgramCache* use = useCache_ ? cache_.get() : nullptr;
    for (std::size_t i = 0; i < mesh_.size(); ++i) {
        if (i == kFlatFog && deferFlatFog) {
            continue;  // BuildDeferred, after the first frame
        }
        if (!BuildMeshProgram(static_cast<MeshShading>(i), error, use)) {
            return false;
        }
    }
    flatFogReady_ = !deferFlatFog;
    if (!colorProgram_.Build(es, shaders::kColorVertex, shaders::kColorFragment, error, use) ||
        !skyProgram_.Build(es, shaders::kSkyVertex, shaders::kSkyFragment, error, use)) {
        return false;
    }
    programsFromCache_ = int{colorProgram_.fromCache()} + int{skyProgram_.fromCache()};
    for (const MeshProgram& m : mesh_) {
        programsFromCache_ += int{m.program.fromCache()};
    }
    (void)cache_->Save();
    colorMatrix_ = colorProgram_.Uniform("uMatrix");
    colorTexture_ = colorProgram_.Uniform("uTexture");
    skyInverse_ = skyProgram_.Uniform("uInverseViewProjection");
    skyTop_ = skyProgram_.Uniform("uTop");
    skyHorizon_ = skyProgram_.Uniform("uHorizon");
    skyGrid_ = skyProgram_.Uniform("uGrid");

    // White stands for "no texture": TextureFor returns it for null, and CollectItems compares
    // against its name to tell textured items from untextured ones. It must therefore stay a
    // texture of its own that no material's texture shares.
    Texture2D white(1, 1, Texture2D::kDefaultFormat, false);
    white.Fill(Color(1.0f, 1.0f, 1.0f, 1.0f));
    whiteTexture_ = MakeTexture(white);
    constexpr int kDot = 64;
    Texture2D dot(kDot, kDot);
    const std::span<std::uint8_t> bytes = dot.EditRawData(0);
    for (int y = 0; y < kDot; ++y) {
        for (int x = 0; x < kDot; ++x) {
            // The half puts the sample at the pixel's centre, and the rest maps 0..64 to -1..1.
            // Pixel 32 gives 32.5 / 64 * 2 - 1 = 0.015625, just right of the middle, so the dot is
            // symmetric about its centre.
            const float dx = (static_cast<float>(x) + 0.5f) / kDot * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kDot * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            std::uint8_t* p = bytes.data() + (y * kDot + x) * 4;
            p[0] = p[1] = p[2] = 255;
            // Smoothstep on the distance left to the rim: halfway out a is 0.5, the factor is 0.25
            // * 2 = 0.5 and the alpha byte is 127. The curve is flat at both ends, so the dot
            // shows neither a peak in the middle nor an edge at the rim. Colour stays white
            // throughout, so filtering does not darken the border.
            p[3] = static_cast<std::uint8_t>(255.0f * a * a * (3.0f - 2.0f * a));
        }
    }
    dot.Apply(true);
    dotTexture_ = MakeTexture(dot);

    // The sky has no vertex buffer, as its shader works from gl_VertexID, but a core profile still
    // refuses to draw without a vertex array bound. This one stays empty.
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &colorVao_);
    glGenBuffers(1, &colorVbo_);
    glBindVertexArray(colorVao_);
    glBindBuffer(GL_ARRAY_BUFFER, colorVbo_);
    // Storage is reserved once without contents; FlushColor then overwrites the front of it with
    // each batch.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxColorVertices * sizeof(ColorVertex)), nullptr,
                 GL_STREAM_DRAW);
    SetColorAttributes();
    glBindVertexArray(0);
    ui_.Init();
    ready_ = true;
    return true;
}

bool GlRenderer::BuildDeferred(std::string& error) {
    // Having nothing to do counts as success, both before Init and once the program exists, so
    // this may be called repeatedly. After a failure flatFogReady_ stays false: CollectItems keeps
    // using the per-pixel program and a later call tries again.
    if (!ready_ || flatFogReady_) {
        return true;
    }
    GlProgramCache* use = useCache_ && cache_ ? cache_.get() : nullptr;
    if (!BuildMeshProgram(kFlatFog, error, use)) {
        return false;  // the meshes it would draw keep the full program
    }
    programsFromCache_ += int{mesh_[kFlatFog].program.fromCache()};
    if (cache_) {
        (void)cache_->Save();
    }
    flatFogReady_ = true;
    return true;
}

bool GlRenderer::BuildMeshProgram(MeshShading shading, std::string& error, GlProgramCache* cache) {
    // One source for every mesh program; each is told which it is after its version line.
    constexpr std::array<const char*, kMeshShadings> kDefines = {
        "", "#define TEXTURED\n", "#define FLAT_FOG\n", "#define FLAT_FACES\n"};
    // kDefines is indexed by MeshShading, so its order has to follow that enum, and a new shading
    // needs an entry here as well. The same define goes to both stages so that they agree on what
    // passes between them.
    MeshProgram& mp = mesh_[shading];
    if (!mp.program.Build(es_, kDefines[shading] + std::string(shaders::kMeshVertex),
                          kDefines[shading] + std::string(shaders::kMeshFragment), error, cache)) {
        return false;
    }
    {
        // Locations belong to one linked program, so each variant keeps its own set; those of one
        // variant mean nothing in another.
        const GlProgram& m = mp.program;
        mp.model = m.Uniform("uModel");
        mp.normalMatrix = m.Uniform("uNormalMatrix");
        mp.view = m.Uniform("uView");
        mp.projection = m.Uniform("uProjection");
        mp.color = m.Uniform("uColor");
        mp.alpha = m.Uniform("uAlpha");
        mp.texture = m.Uniform("uTexture");
        mp.lit = m.Uniform("uLit");
        mp.eyePosition = m.Uniform("uEyePosition");
        mp.lightDirection = m.Uniform("uLightDirection");
        mp.lightColor = m.Uniform("uLightColor");
        mp.ambientSky = m.Uniform("uAmbientSky");
        mp.ambientGround = m.Uniform("uAmbientGround");
        mp.fogColor = m.Uniform("uFogColor");
        mp.fog = m.Uniform("uFog");
        mp.fogScale = m.Uniform("uFogScale");
    }
    return true;
}

void GlRenderer::SetViewport(int width, int height) {
    // A minimised window can report a size of 0. At least 1 keeps the aspect ratio's division
    // defined and the pixel buffer of ReadPixels non-empty.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

unsigned GlRenderer::TextureFor(const Texture2D* texture) {
    if (!texture) {
        return whiteTexture_;
    }
    // The lookup makes an entry with id 0 for a texture not seen before. The copy is current only
    // when both the update count and the handle match; if either differs, the levels are uploaded
    // again under the same GL name, so sort keys and bindings that use the name stay meaningful.
    GpuTexture& gpu = textures_[texture];
    if (gpu.id != 0 && gpu.updateCount == texture->updateCount() && gpu.handle == texture->Handle()) {
        return gpu.id;
    }
    if (gpu.id == 0) {
        glGenTextures(1, &gpu.id);
    }
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0; level < texture->mipmapCount(); ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, texture->MipWidth(level), texture->MipHeight(level), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, texture->RawData(level).data());
    }
    const bool mips = texture->mipmapCount() > 1;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture->mipmapCount() - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped, unlike the repeat of MakeTexture: linear filtering at one edge then does not pull
    // in texels from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu.updateCount = texture->updateCount();
    gpu.handle = texture->Handle();
    return gpu.id;
}

GlRenderer::GpuMesh& GlRenderer::MeshFor(const Mesh& mesh) {
    // One GPU copy per mesh, shared by the renderers that show it and refilled in place when the
    // mesh's version moves on. The buffer names survive a refill, which the blended copies depend
    // on, as their vertex arrays refer to this index buffer by name.
    GpuMesh& gpu = meshes_[&mesh];
    if (gpu.vao != 0 && gpu.version == mesh.version()) {
        return gpu;
    }
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    std::vector<float> data;
    // Interleave reads one normal per vertex, so a mesh with too few is padded with up vectors and
    // surplus ones are left out. The faceted test below uses the padded list too, so it judges the
    // normals that were really uploaded.
    std::vector<Vector3> normals(mesh.vertices.size(), Vector3::up());
    std::copy_n(mesh.normals.begin(), std::min(mesh.normals.size(), normals.size()), normals.begin());
    Interleave(mesh, mesh.vertices.data(), normals.data(), data);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // The index buffer's binding is part of the vertex array's state, so it has to be bound while
    // gpu.vao is. Unbinding the vertex array afterwards keeps a later index buffer binding from
    // landing in it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    SetMeshAttributes();
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    gpu.version = mesh.version();
    gpu.faceted = Faceted(mesh.indices, normals);
    return gpu;
}

GlRenderer::BlendedMesh& GlRenderer::BlendFor(MeshRenderer& renderer, const Mesh& mesh) {
    // Blend shapes give each renderer its own vertices, so the copy is keyed by the renderer's
    // instance rather than by the mesh. Only vertices are kept per renderer.
    BlendedMesh& b = blends_[renderer.GetInstanceID()];
    if (b.vao != 0 && b.mesh == &mesh) {
        return b;
    }
    const GpuMesh& shared = MeshFor(mesh);  // the index buffer is shared with the plain mesh
    if (b.vao == 0) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
    }
    b.owner = Ref<MeshRenderer>(&renderer);
    b.mesh = &mesh;
    // Forgetting the skin and the upload makes the next UpdateBlend match the shape names again
    // and fill the buffer, which is allocated below without contents. Without this a renderer
    // given another mesh would go on with the old mesh's shape indices.
    b.skin = nullptr;
    b.uploaded = false;
    b.positions.assign(mesh.vertices.size(), Vector3{});
    b.normals.assign(mesh.vertices.size(), Vector3{});
    b.interleaved.assign(mesh.vertices.size() * 8, 0.0f);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.interleaved.size() * sizeof(float)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shared.ibo);
    SetMeshAttributes();
    glBindVertexArray(0);
    return b;
}

void GlRenderer::UpdateBlend(BlendedMesh& b, MeshRenderer& renderer) {
    SkinnedMeshRenderer* skin = renderer.skin();
    const Mesh& mesh = *b.mesh;
    // The pose holds eight weights, so shapes after the eighth are left out. Those before it are
    // matched to the skin by name, since the mesh and the skin may list them in different orders.
    const std::size_t shapes = std::min<std::size_t>(mesh.blendShapes.size(), b.weights.size());
    if (skin != b.skin) {
        // Match the mesh's shapes to the skin's by name once per skin.
        for (std::size_t s = 0; s < shapes; ++s) {
            // -1 marks a shape the skin has no name for; its weight stays 0. When a name occurs
            // twice in the skin, the first one wins.
            b.skinIndex[s] = -1;
            for (int k = 0; skin && k < skin->blendShapeCount(); ++k) {
                if (SameName(skin->blendShapeNames()[static_cast<std::size_t>(k)],
                             mesh.blendShapes[s].name)) {
                    b.skinIndex[s] = k;
                    break;
                }
            }
        }
        b.skin = skin;
        b.uploaded = false;
    }
    // Starts as zeros, so without a skin the mesh takes its rest pose, and slots past the last
    // shape compare equal from frame to frame. The bound on w below covers a skin with fewer
    // weights than names.
    std::array<float, 8> weights{};
    for (std::size_t s = 0; skin && s < shapes; ++s) {
        const int k = b.skinIndex[s];
        const std::vector<float>& w = skin->blendShapeWeights();
        weights[s] =
            (k >= 0 && static_cast<std::size_t>(k) < w.size()) ? w[static_cast<std::size_t>(k)] : 0.0f;
    }
    // The exact comparison is enough, because an untouched weight is the same float again. The
    // uploaded flag is needed as well: a new copy may have weights equal to the stored ones while
    // its buffer is still empty.
    if (b.uploaded && weights == b.weights) {
        return;  // unchanged pose: the buffer already holds it
    }
    b.weights = weights;
    mesh.Blend(std::span<const float>(weights.data(), shapes), b.positions, b.normals);
    Interleave(mesh, b.positions.data(), b.normals.data(), b.interleaved);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(b.interleaved.size() * sizeof(float)),
                    b.interleaved.data());
    b.uploaded = true;
}

void GlRenderer::SweepBlends() {
    RenderRegistry* registry = RenderRegistry::Find();
    // Owners are looked at only when the registry's list has changed since the last sweep, so a
    // steady scene pays one comparison a frame.
    if (!registry || registry->listVersion == sweptListVersion_) {
        return;
    }
    sweptListVersion_ = registry->listVersion;
    for (auto it = blends_.begin(); it != blends_.end();) {
        if (!it->second.owner) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            // erase returns the iterator after the removed entry, so the loop advances by itself
            // only when it keeps one. The GL names are deleted first, while the entry still holds
            // them.
            it = blends_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::OnRender() {
    if (!ready_) {
        return;
    }
    stats_ = {};
    // The capture is emptied and its size noted before any pass adds to it. The map from vertex
    // arrays to captured buffers is emptied with it, as its indices point into the list just
    // cleared.
    if (capture_) {
        capture_->Clear();
        capture_->width = width_;
        capture_->height = height_;
        capturedBuffers_.clear();
        captureClearsDepth_ = false;
    }
    SweepBlends();
    glViewport(0, 0, width_, height_);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so depth writes must be on here or the last frame's depths
    // would remain.
    glDepthMask(GL_TRUE);
    glClearColor(0.82f, 0.91f, 0.98f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    cameras_.clear();
    if (CameraRegistry* registry = Engine::Current().FindModule<CameraRegistry>()) {
        for (const Ref<Camera>& c : registry->cameras()) {
            if (Camera* cam = c.Get(); cam && cam->isActiveAndEnabled()) {
                cameras_.push_back(cam);
            }
        }
    }
    // Insertion sort: stable like the camera order needs, and unlike std::stable_sort it never
    // takes a heap buffer. There are only a few cameras.
    for (std::size_t i = 1; i < cameras_.size(); ++i) {
        // Strictly less is what keeps cameras of equal depth in registry order. Depths 0, 1, 0
        // come out as the first, the third, then the second camera.
        for (std::size_t j = i; j > 0 && cameras_[j]->depth() < cameras_[j - 1]->depth(); --j) {
            std::swap(cameras_[j], cameras_[j - 1]);
        }
    }
    bool first = true;
    for (Camera* camera : cameras_) {
        RenderCamera(*camera, first);
        first = false;
    }
    // Still true only when no camera was rendered, as the loop clears it after the first.
    if (first) {
        // No camera: the sky colour alone, and the UI.
        const Environment env = RenderSettings::Current();
        glClearColor(env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The UI's own list unless one was handed in. The UI builds it only for a renderer that asks,
    // and refreshing it here (a no-op when nothing changed) keeps it from lagging a frame behind
    // whichever module order the engine has.
    const UiDrawList* list = uiList_;
    if (!list) {
        if (UiModule* ui = UiModule::Find()) {
            ui->SetBuildDrawList(true);
            ui->UpdateDrawList();
            list = &ui->drawList();
        }
    }
    if (list) {
        ui_.Draw(*list, width_, height_, colorProgram_.id(), colorMatrix_, colorTexture_, *this,
                 stats_.drawCalls, stats_.triangles);
        if (capture_) {
            CaptureUi(*list);
        }
    }
    // A capture lasts for one frame: with the pointer cleared, the next OnRender records nothing
    // unless it is set again.
    capture_ = nullptr;
}

std::uint32_t GlRenderer::CaptureBuffer(unsigned vao, const std::function<void(DrawCapture::Buffer&)>& fill) {
    // A non-zero vertex array is recorded once a frame and its index handed out again, so a mesh
    // drawn by many renderers is stored once. Zero means contents with no lasting identity and
    // always makes a new buffer. The index is taken before the append, so it is that of the new
    // element.
    if (vao != 0) {
        if (const auto found = capturedBuffers_.find(vao); found != capturedBuffers_.end()) {
            return found->second;
        }
    }
    const auto index = static_cast<std::uint32_t>(capture_->buffers.size());
    fill(capture_->buffers.emplace_back());
    if (vao != 0) {
        capturedBuffers_[vao] = index;
    }
    return index;
}

void GlRenderer::CaptureDraw(std::uint32_t buffer, std::uint32_t first, std::uint32_t count,
                             std::uint32_t flags, const Matrix4x4& matrix, const Color& color) {
    DrawCapture::Draw& d = capture_->draws.emplace_back();
    d.buffer = buffer;
    d.first = first;
    d.count = count;
    // The depth clear between cameras is not a draw, so it is remembered and attached to the next
    // draw recorded. Resetting the flag right after keeps it to that one draw.
    d.flags = flags | (captureClearsDepth_ ? DrawCapture::kClearDepth : 0u);
    captureClearsDepth_ = false;
    std::copy(matrix.m.begin(), matrix.m.end(), d.matrix.begin());
    d.color = {color.r, color.g, color.b, color.a};
}

void GlRenderer::CaptureUi(const UiDrawList& list) {
    if (list.commands.empty() || list.vertices.empty() || list.indices.empty()) {
        return;
    }
    // The vertices are copied as a flat run of floats, which relies on UiVertex being made of
    // floats with the two position components first.
    const std::uint32_t buffer = CaptureBuffer(0, [&list](DrawCapture::Buffer& b) {
        b.stride = static_cast<int>(sizeof(UiVertex) / sizeof(float));
        b.positionComponents = 2;
        const auto* floats = reinterpret_cast<const float*>(list.vertices.data());
        b.vertices.assign(floats, floats + list.vertices.size() * static_cast<std::size_t>(b.stride));
        b.indices = list.indices;
    });
    // Maps UI pixels to clip space with the origin at the lower left: (0, 0) goes to (-1, -1) and
    // (width, height) to (1, 1).
    const Matrix4x4 pixels =
        Matrix4x4::Ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f);
    const auto indexTotal = static_cast<std::uint32_t>(list.indices.size());
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const UiDrawCommand& cmd = list.commands[i];
        // Shown is asked by command index about the list just drawn, so this has to come after
        // ui_.Draw with the same list.
        if (!ui_.Shown(i)) {
            continue;
        }
        // The count is cut at the end of the index list: with 90 indices, an offset of 60 and a
        // count of 45 records 30.
        CaptureDraw(buffer, cmd.indexOffset, std::min(cmd.indexCount, indexTotal - cmd.indexOffset),
                    DrawCapture::kBlend, pixels, Color::white());
    }
}

void GlRenderer::RenderCamera(Camera& camera, bool first) {
    const Environment env = RenderSettings::Current();
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    Vector3 eye = camera.transform().position();
    const Quaternion rotation = camera.transform().rotation();
    if (const EffectVisuals* fx = Engine::Current().FindModule<EffectVisuals>()) {
        const Vector3 s = fx->shakeOffset();
        // The shake is given along the camera's own right and up axes, so it is rotated into world
        // space before it moves the eye. The moved eye feeds culling, sorting and fog as well as
        // the view, so they agree with what is drawn.
        eye += rotation * Vector3{s.x, s.y, 0.0f};
    }
    const Matrix4x4 view = ViewMatrix(eye, rotation);
    const Matrix4x4 projection = ProjectionMatrix(camera, aspect);
    const Matrix4x4 viewProjection = projection * view;

    // A later camera draws over the colours of the earlier ones but must not be hidden by their
    // depths. Its sky is left out below for the same reason, as it would cover the picture
    // beneath.
    if (!first) {
        glClear(GL_DEPTH_BUFFER_BIT);
        captureClearsDepth_ = capture_ != nullptr;
    }
    CollectItems(camera, viewProjection, eye);
    // Opaque meshes first, then the sky where they left the far plane (a covered pixel never runs
    // its shader), then the blended ones over both.
    const auto firstBlended = std::partition_point(
        items_.begin(), items_.end(), [](const DrawItem& item) { return (item.key >> 63) == 0; });
    const auto opaque = static_cast<std::size_t>(firstBlended - items_.begin());
    DrawItems(view, projection, eye, 0, opaque);
    if (first) {
        DrawSky(env, viewProjection);
    }
    DrawItems(view, projection, eye, opaque, items_.size());
    DrawShadows(viewProjection);
    DrawParticles(viewProjection, view);
}

void GlRenderer::CollectItems(Camera& camera, const Matrix4x4& viewProjection, Vector3 eye) {
    // Cleared before the registry is looked up, so a camera without one does not draw the previous
    // camera's items again.
    items_.clear();
    RenderRegistry* registry = RenderRegistry::Find();
    if (!registry) {
        return;
    }
    const LayerMask mask = camera.cullingMask();
    const Vector3 forward = camera.transform().forward();
    const Environment env = RenderSettings::Current();
    float cornerScale = 1.0f;
    if (!camera.orthographic()) {
        const float tanHalf = std::tan(camera.fieldOfView() * 0.5f * Mathf::Deg2Rad);
        const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
        // The length of the ray through a screen corner for a view depth of 1. With a field of
        // view of 90 degrees and a square viewport, tanHalf is 1 and the factor is sqrt(3), about
        // 1.73. An orthographic camera keeps 1, so FogScale leaves its depth as it is.
        cornerScale = std::sqrt(1.0f + tanHalf * tanHalf * (1.0f + aspect * aspect));
    }
    for (MeshRenderer* r : registry->renderers) {
        if (!r->isActiveAndEnabled() || !mask.Contains(r->sceneObject().layer())) {
            ++stats_.culled;
            continue;
        }
        MeshFilter* filter = r->filter();
        if (!filter) {
            continue;
        }
        const Mesh& mesh = filter->mesh();
        if (mesh.indices.empty()) {
            continue;
        }
        const Transform& t = r->transform();
        const Matrix4x4& model = t.localToWorldMatrix();
        const Vector3 center = model.MultiplyPoint3x4(mesh.boundsCenter());
        const Vector3 s = t.lossyScale();
        // The sphere has to contain the mesh whatever its turn, so the largest scale counts, taken
        // as absolute because a mirrored object has a negative one. A scale of (1, -3, 2) makes a
        // radius of 0.5 into 1.5.
        const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        const float radius = mesh.boundsRadius() * scale;
        if (!SphereVisible(viewProjection, center, radius)) {
            ++stats_.culled;
            continue;
        }
        DrawItem item;
        item.renderer = r;
        item.mesh = &mesh;
        item.model = model;
        const Material& mat = r->material();
        // GPU copies are refreshed only from here on, after the visibility test, so a mesh or
        // texture out of view costs no upload. These calls change GL bindings, which is why
        // collecting is finished before DrawItems starts to track them.
        item.texture = TextureFor(mat.texture);
        const bool blended = !mesh.blendShapes.empty();
        // Blend shapes move the normals: only an unlit mesh is sure to keep one colour a face.
        bool faceted = !mat.lit;
        if (blended) {
            BlendedMesh& b = BlendFor(*r, mesh);
            UpdateBlend(b, *r);
            item.vao = b.vao;
        } else {
            const GpuMesh& gpu = MeshFor(mesh);
            item.vao = gpu.vao;
            faceted = faceted || gpu.faceted;
        }
        item.indexCount = static_cast<int>(mesh.indices.size());
        // Left squared: DepthBand expects it so, and the order of squares is the order of the
        // distances.
        item.depth = (center - eye).sqrMagnitude();
        item.fogScale = FogScale(center - eye, forward, radius, cornerScale);
        // A textured item takes the textured program whatever its fog or facets. For the others
        // the depth along the view axis goes in, not the distance, since the fog scale already
        // makes up the difference.
        item.shading = item.texture != whiteTexture_ ? kTextured
                                                     : ShadingFor(env, Vector3::Dot(center - eye, forward),
                                                                  radius, item.fogScale, faceted);
        if (item.shading == kFlatFog && !flatFogReady_) {
            item.shading = kFogPerPixel;  // the same pixels, until its own program is built
        }
        // The tolerance lets an alpha that rounding has put just below 1 pass as opaque. One step
        // of an 8-bit colour, 254 / 255 = 0.996, is already transparent.
        const bool transparent = mat.color.a < 0.999f;
        const std::uint64_t band = DepthBand(item.depth);
        // Opaque with a texture after those without, each near to far in bands of distance, by
        // state inside a band (program, culling, texture, buffers); transparent after them.
        item.key = (static_cast<std::uint64_t>(transparent) << 63) |
                   (static_cast<std::uint64_t>(item.texture != whiteTexture_) << 62) | (band << 54) |
                   (static_cast<std::uint64_t>(item.shading) << 52) |
                   (static_cast<std::uint64_t>(mat.doubleSided) << 51) |
                   (static_cast<std::uint64_t>(item.texture & 0xFFFFFu) << 31) |
                   (static_cast<std::uint64_t>(item.vao & 0xFFFFFFu) << 7);
        items_.push_back(item);
        ++stats_.drawn;
    }
    // Transparent items go strictly by distance, because blending over one another is right only
    // from far to near, whatever state changes that costs. Opaque items come out right in any
    // order, so their key may favour speed.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        const bool ta = (a.key >> 63) != 0;
        const bool tb = (b.key >> 63) != 0;
        if (ta != tb) {
            return !ta;
        }
        if (ta) {
            return a.depth > b.depth;  // far to near
        }
        return a.key != b.key ? a.key < b.key : a.depth < b.depth;  // near first inside a state run
    });
}

void GlRenderer::DrawSky(const Environment& env, const Matrix4x4& viewProjection) {
    // Relies on the depth buffer already holding the opaque meshes, with blending off. Depth
    // writes are off because the sky must leave nothing that later passes could fail against.
    skyProgram_.Use();
    glUniformMatrix4fv(skyInverse_, 1, GL_FALSE, viewProjection.inverse().m.data());
    glUniform3f(skyTop_, env.skyTopColor.r, env.skyTopColor.g, env.skyTopColor.b);
    glUniform3f(skyHorizon_, env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b);
    glUniform2i(skyGrid_, shaders::kSkyColumns, shaders::kSkyRows);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);  // it lies on the far plane, where the cleared depth is
    glBindVertexArray(skyVao_);
    constexpr int kCells = shaders::kSkyColumns * shaders::kSkyRows;
    glDrawArrays(GL_TRIANGLES, 0, kCells * 6);
    ++stats_.drawCalls;
    stats_.triangles += kCells * 2;
    if (capture_) {
        // The vertex shader makes the grid from gl_VertexID; the capture holds its corners.
        const std::uint32_t sky = CaptureBuffer(skyVao_, [](DrawCapture::Buffer& b) {
            b.stride = 3;
            b.vertices.reserve(kCells * 6 * 3);
            // Two triangles per cell as corner steps in x and y. With 8 columns, cell 9 would be
            // column 1 of row 1, and corner {1, 1} the grid point (2, 2). Dividing by the columns
            // and rows maps the grid to -1..1, and z = 1 is the far plane.
            constexpr int kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
            for (int cell = 0; cell < kCells; ++cell) {
                for (const auto& corner : kCorners) {
                    const int x = cell % shaders::kSkyColumns + corner[0];
                    const int y = cell / shaders::kSkyColumns + corner[1];
                    b.vertices.insert(b.vertices.end(),
                                      {static_cast<float>(x) / shaders::kSkyColumns * 2.0f - 1.0f,
                                       static_cast<float>(y) / shaders::kSkyRows * 2.0f - 1.0f, 1.0f});
                }
            }
        });
        CaptureDraw(sky, 0, kCells * 6, DrawCapture::kDepthTest | DrawCapture::kDepthLessEqual, Matrix4x4{},
                    Color{env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b, 1.0f});
    }
    // The other passes count on the strict depth test, on depth writes and on culling, so all
    // three go back here.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawItems(const Matrix4x4& view, const Matrix4x4& projection, Vector3 eye, std::size_t begin,
                           std::size_t end) {
    if (begin == end) {
        return;
    }
    const Environment env = RenderSettings::Current();
    // Used when no light is registered. Otherwise the first registered light is the one that
    // counts; the direction is turned round because the shader is given the way towards the light,
    // not the way it shines.
    Vector3 toLight = (Quaternion::Euler(50.0f, -30.0f, 0.0f) * Vector3::forward()) * -1.0f;
    Color lightColor{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 0.72f;
    if (RenderRegistry* registry = RenderRegistry::Find(); registry && !registry->lights.empty()) {
        const Light& light = *registry->lights.front();
        toLight = light.transform().forward() * -1.0f;
        lightColor = light.color;
        intensity = light.intensity;
    }
    // Each program takes the frame's uniforms when it is first used here.
    std::array<bool, kMeshShadings> ready{};
    const MeshProgram* program = nullptr;
    const auto use = [&](MeshShading shading) {
        MeshProgram& m = mesh_[shading];
        m.program.Use();
        program = &m;
        if (ready[shading]) {
            return;
        }
        ready[shading] = true;
        glUniformMatrix4fv(m.view, 1, GL_FALSE, view.m.data());
        glUniformMatrix4fv(m.projection, 1, GL_FALSE, projection.m.data());
        glUniform1i(m.texture, 0);
        glUniform3f(m.eyePosition, eye.x, eye.y, eye.z);
        glUniform3f(m.lightDirection, toLight.x, toLight.y, toLight.z);
        glUniform3f(m.lightColor, lightColor.r * intensity, lightColor.g * intensity,
                    lightColor.b * intensity);
        const Color sky = env.ambientColor;
        glUniform3f(m.ambientSky, sky.r, sky.g, sky.b);
        glUniform3f(m.ambientGround, sky.r * 0.7f, sky.g * 0.62f, sky.b * 0.55f);
        glUniform3f(m.fogColor, env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b);
        glUniform3f(m.fog, env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    };
    glActiveTexture(GL_TEXTURE0);
    // The view's mirrored z leaves the picture on the screen as the engine sees it, so front faces
    // are those whose vertices run clockwise there, the opposite of GL's default.
    glFrontFace(GL_CW);

    // These starting values match no item, so the first one sets program, texture, vertex array
    // and culling whatever earlier passes or uploads left bound.
    unsigned boundVao = 0;
    unsigned boundTexture = 0;
    int culling = -1;
    bool blending = false;
    for (std::size_t i = begin; i < end; ++i) {
        const DrawItem& item = items_[i];
        const bool transparent = (item.key >> 63) != 0;
        const bool doubleSided = ((item.key >> 51) & 1u) != 0;
        // Blending is switched on here but never off inside the loop. That is enough because
        // opaque items come before transparent ones in the sorted range; the state is put back
        // after the loop.
        if (transparent != blending) {
            blending = transparent;
            if (blending) {
                glEnable(GL_BLEND);
                // Colour is mixed by the source's alpha, while the alpha factors zero and one
                // leave the target's own alpha untouched, so a transparent mesh makes no hole in
                // the framebuffer's alpha.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
                glDepthMask(GL_FALSE);
            }
        }
        if (static_cast<int>(!doubleSided) != culling) {
            culling = doubleSided ? 0 : 1;
            if (culling) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            ++stats_.stateChanges;
        }
        if (program != &mesh_[item.shading]) {
            use(item.shading);
        }
        ++stats_.shadings[item.shading];
        if (item.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, item.texture);
            boundTexture = item.texture;
            ++stats_.stateChanges;
        }
        if (item.vao != boundVao) {
            glBindVertexArray(item.vao);
            boundVao = item.vao;
            ++stats_.stateChanges;
        }
        const Material& mat = item.renderer->material();
        const std::array<float, 9> normal = NormalMatrix(item.model);
        glUniformMatrix4fv(program->model, 1, GL_FALSE, item.model.m.data());
        glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, normal.data());
        glUniform3f(program->color, mat.color.r, mat.color.g, mat.color.b);
        glUniform1f(program->alpha, mat.color.a);
        glUniform1f(program->fogScale, item.fogScale);
        // The shader is told 0 for unlit, 1 for lit and 2 for lit with both sides showing.
        glUniform1i(program->lit, mat.lit ? (doubleSided ? 2 : 1) : 0);
        glDrawElements(GL_TRIANGLES, item.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += item.indexCount / 3;
        if (capture_) {
            const std::uint32_t buffer = CaptureBuffer(item.vao, [this, &item](DrawCapture::Buffer& b) {
                b.stride = 8;
                b.indices = item.mesh->indices;
                // A blended mesh is recorded in its current pose, from the vertices last uploaded.
                // Comparing the vertex array as well makes sure the item was drawn from that copy;
                // otherwise the plain mesh is rebuilt with the same padding of normals as MeshFor
                // uses.
                if (const auto blend = blends_.find(item.renderer->GetInstanceID());
                    blend != blends_.end() && blend->second.vao == item.vao) {
                    b.vertices = blend->second.interleaved;
                    return;
                }
                std::vector<Vector3> normals(item.mesh->vertices.size(), Vector3::up());
                std::copy_n(item.mesh->normals.begin(), std::min(item.mesh->normals.size(), normals.size()),
                            normals.begin());
                Interleave(*item.mesh, item.mesh->vertices.data(), normals.data(), b.vertices);
            });
            const std::uint32_t flags = DrawCapture::kDepthTest | (culling ? DrawCapture::kCullFace : 0u) |
                                        (blending ? DrawCapture::kBlend : DrawCapture::kDepthWrite);
            CaptureDraw(buffer, 0, static_cast<std::uint32_t>(item.indexCount), flags,
                        projection * view * item.model, mat.color);
        }
    }
    // Put back for the passes that follow. Depth writes matter most: with the mask left off, the
    // next camera's depth clear would have no effect.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void GlRenderer::FlushColor(const Matrix4x4& matrix, unsigned texture) {
    if (colorVertices_.empty()) {
        return;
    }
    colorProgram_.Use();
    glUniformMatrix4fv(colorMatrix_, 1, GL_FALSE, matrix.m.data());
    glUniform1i(colorTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(colorVao_);
    glBindBuffer(GL_ARRAY_BUFFER, colorVbo_);
    // Bounds the upload by the buffer's fixed size; vertices past it are not drawn. The caller
    // sets blending, depth and culling beforehand and restores them, as this sets only the
    // program, texture and buffers.
    const std::size_t count = std::min(colorVertices_.size(), kMaxColorVertices);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(ColorVertex)),
                    colorVertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    glBindVertexArray(0);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long long>(count / 3);
    if (capture_) {
        // The colour buffer is refilled by every flush: each one is a buffer of its own.
        const std::uint32_t buffer = CaptureBuffer(0, [this, count](DrawCapture::Buffer& b) {
            b.stride = static_cast<int>(sizeof(ColorVertex) / sizeof(float));
            const auto* floats = reinterpret_cast<const float*>(colorVertices_.data());
            b.vertices.assign(floats, floats + count * static_cast<std::size_t>(b.stride));
        });
        CaptureDraw(buffer, 0, static_cast<std::uint32_t>(count),
                    DrawCapture::kBlend | DrawCapture::kDepthTest, matrix, Color::white());
    }
    // Emptied after the capture has copied the vertices, so the next batch starts from nothing but
    // keeps the storage.
    colorVertices_.clear();
}

namespace {

// Appends a quad (two triangles) with corners p0..p3 in order around it.
template <class V>
void Quad(std::vector<V>& out, const Vector3 p[4], Color c) {
    // The triangles are 0-1-2 and 0-2-3, sharing the diagonal from p0 to p2. Corners given out of
    // order around the quad would fold it. The callers draw with culling off, so either direction
    // round will do.
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) {
        out.push_back({p[i].x, p[i].y, p[i].z, uv[i][0], uv[i][1], c.r, c.g, c.b, c.a});
    }
}

}  // namespace

void GlRenderer::DrawShadows(const Matrix4x4& viewProjection) {
    RenderRegistry* registry = RenderRegistry::Find();
    if (!registry || registry->shadows.empty()) {
        return;
    }
    for (const BlobShadow* shadow : registry->shadows) {
        BlobShadow::Placement at;
        if (!shadow->isActiveAndEnabled() || !shadow->Place(at)) {
            continue;
        }
        const Vector3 n = at.normal;
        // The cross product with a parallel vector is zero and has no direction, so a normal that
        // is nearly vertical, such as flat ground's, takes the forward axis as its helper instead
        // of up.
        const Vector3 helper = std::fabs(n.y) < 0.9f ? Vector3::up() : Vector3::forward();
        // u and v lie in the ground's plane at right angles, each as long as the radius, so the
        // quad is two radii wide and the dot's rim, where its alpha reaches 0, touches the middle
        // of each side.
        const Vector3 u = Vector3::Cross(helper, n).normalized() * at.radius;
        const Vector3 v = Vector3::Cross(n, u).normalized() * at.radius;
        const Vector3 corners[4] = {at.point - u - v, at.point + u - v, at.point + u + v, at.point - u + v};
        Quad(colorVertices_, corners, Color{0.05f, 0.08f, 0.15f, at.opacity});
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The quad lies in the surface it darkens, where equal depths would fail the strict test or
    // flicker. Negative offsets pull it towards the eye, more so on surfaces seen at a slant,
    // without moving it on the screen.
    glPolygonOffset(-1.0f, -4.0f);
    FlushColor(viewProjection, dotTexture_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawParticles(const Matrix4x4& viewProjection, const Matrix4x4& view) {
    const EffectVisuals* fx = Engine::Current().FindModule<EffectVisuals>();
    if (!fx || fx->particles().empty()) {
        return;
    }
    // The camera's right and up in world space: rows of the view's rotation (z was mirrored).
    const Vector3 right{view.Get(0, 0), view.Get(0, 1), view.Get(0, 2)};
    const Vector3 up{view.Get(1, 0), view.Get(1, 1), view.Get(1, 2)};
    const Vector3 back{view.Get(2, 0), view.Get(2, 1), view.Get(2, 2)};
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Two batches: soft round spots (sparkles, puffs) and hard-edged streaks and confetti.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Particle& p : fx->particles()) {
            const bool round = p.length <= 0.0f && p.spin == 0.0f;
            if (round != (pass == 0) || colorVertices_.size() + 6 > kMaxColorVertices) {
                continue;
            }
            // Fades over the last 30% of the life, but over no less than 0.15. With a life of 1
            // and an age of 0.9 it gives 0.1 / 0.3 = 0.33; with a life of 0.3 the floor of 0.15
            // applies instead of 0.09. The floor also keeps the divisor above zero.
            const float fade = std::clamp((p.life - p.age) / std::max(0.15f, p.life * 0.3f), 0.0f, 1.0f);
            const Color c{p.color.r, p.color.g, p.color.b, p.color.a * fade};
            Vector3 corners[4];
            if (p.length > 0.0f) {
                // A streak runs half its length either way from its position along the velocity.
                // Its side is perpendicular to both that axis and the view direction, so it shows
                // its width to the camera; size is half that width.
                const Vector3 axis = p.velocity.normalized() * (p.length * 0.5f);
                const Vector3 side = Vector3::Cross(axis, back).normalized() * p.size;
                corners[0] = p.position - axis - side;
                corners[1] = p.position - axis + side;
                corners[2] = p.position + axis + side;
                corners[3] = p.position + axis - side;
            } else {
                const float w = p.size;
                const float h =
                    p.spin != 0.0f ? p.size * (0.25f + 0.75f * std::fabs(std::cos(p.spin))) : p.size;
                corners[0] = p.position - right * w - up * h;
                corners[1] = p.position + right * w - up * h;
                corners[2] = p.position + right * w + up * h;
                corners[3] = p.position - right * w + up * h;
            }
            Quad(colorVertices_, corners, c);
            ++stats_.particles;
        }
        FlushColor(viewProjection, pass == 0 ? dotTexture_ : whiteTexture_);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!ready_) {
        return false;
    }
    width = width_;
    height = height_;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    // Rows are packed without padding, as the copy below counts on exactly four bytes a pixel.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height_; ++y) {
        // GL returns the bottom row first, while the caller gets the top row first. At a height of
        // 3, output rows 0, 1 and 2 come from rows 2, 1 and 0.
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row,
                    rgba.data() + static_cast<std::size_t>(y) * row);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace canopy::gl
