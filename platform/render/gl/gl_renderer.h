#pragma once
// GlRenderer: draws the frame with OpenGL 3.3 core / ES 3.0 in the engine's render step: for each
// enabled camera (lowest depth first) the sky gradient, the enabled mesh renderers on layers in the
// camera's culling mask whose bounds meet its view, blob shadows and effect particles; then the UI
// draw list over everything.
//
// Draw order: opaque meshes by program (with or without a texture), then near to far in bands of
// distance, so that the depth test turns hidden pixels away before they are shaded; inside a band
// by (shading, double-sided, texture, mesh), so that state changes happen once per run of equal
// keys. An untextured mesh whose faces each have one colour (its normals say) and whose bounds lie
// all before the fog's start or all past its end is drawn with no interpolation at all; one whose
// bounds reach into the fog with the fog's amount its only interpolated value (MeshShading). The
// sky after them, where they left the far plane; transparent meshes last, far to near. Every list is reused
// between frames and GPU buffers are kept per mesh (and per blend-shape instance), so a steady
// frame allocates nothing.
//
// The engine's space is left-handed (+z forward); GL's eye space is right-handed, so the view
// matrix mirrors z and front faces are the clockwise ones.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector3.h"
#include "platform/render/gl/draw_capture.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_ui_pass.h"

namespace canopy {
class Camera;
struct Environment;
class Mesh;
class MeshRenderer;
class Texture2D;
struct UiDrawList;
}  // namespace canopy

namespace canopy::gl {

class GlProgramCache;

class GlRenderer final : public EngineModule {
public:
    // The mesh programs, from the most a pixel does to the least (gl_shaders.h).
    enum MeshShading : std::uint8_t {
        kFogPerPixel,  // the fog clamped and mixed per pixel: exact everywhere
        kTextured,     // the same, times a texture
        kFlatFog,      // one colour a triangle, the fog per pixel: faceted, across the fog's range
        kFlatFaces,    // one colour a triangle: faceted, with one fog amount all over the mesh
        kMeshShadings
    };
    struct Stats {
        int drawCalls = 0;
        int stateChanges = 0;  // texture, mesh and face-culling switches
        int drawn = 0;         // mesh renderers drawn
        int culled = 0;        // left out by layer or view
        int particles = 0;
        long long triangles = 0;                    // every draw's, the sky's and the UI's included
        std::array<int, kMeshShadings> shadings{};  // mesh draws by program
    };

    GlRenderer();
    ~GlRenderer() override;

    // Builds shaders and buffers; call once the context is current. False (with `error`) if the
    // driver refuses a shader. With `shaderCachePath`, linked programs are taken from and kept in
    // that file where the driver hands out program binaries (GlProgramCache). With `deferFlatFog`
    // the kFlatFog program is left for BuildDeferred (its meshes take the full program, which draws
    // the same pixels, until then): a start shows its first frame without waiting for it.
    bool Init(bool es, std::string& error, const std::string& shaderCachePath = {},
              bool deferFlatFog = false);
    // Builds what Init left out (nothing when it left nothing); false with `error` when the driver
    // refuses it, and the renderer goes on without it.
    bool BuildDeferred(std::string& error);
    // How many of its kProgramCount programs the last Init (and BuildDeferred) took from the shader cache.
    [[nodiscard]] int programsFromCache() const { return programsFromCache_; }
    static constexpr int kProgramCount = 6;
    [[nodiscard]] bool ready() const { return ready_; }
    // Frees every GL object; call while the context is still current (before the window closes).
    // The renderer then draws nothing until Init is called again.
    void Shutdown();
    // Drawable size in pixels.
    void SetViewport(int width, int height);
    // Drawn over the scene every frame while set, instead of the UI module's; owned by the caller.
    void SetUiDrawList(const UiDrawList* list) { uiList_ = list; }

    void OnRender() override;

    // The frame just drawn, RGBA rows from the top (PNG order).
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    [[nodiscard]] const Stats& stats() const { return stats_; }
    // The next frame's draw list is written into `into` (cleared first) as it is drawn; the
    // pointer is dropped after that frame. The capture allocates: it is for one frame of a
    // benchmark, never for a steady one.
    void CaptureNextFrame(DrawCapture* into) { capture_ = into; }
    // The GL texture for a texture (uploaded or refreshed as needed); 0 for nullptr's white.
    unsigned TextureFor(const Texture2D* texture);

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        std::uint32_t version = 0;
        bool faceted = false;  // the three normals of every triangle are one
    };
    struct BlendedMesh {
        Ref<MeshRenderer> owner;
        const Mesh* mesh = nullptr;
        const void* skin = nullptr;
        unsigned vao = 0, vbo = 0;
        std::array<int, 8> skinIndex{};
        std::array<float, 8> weights{};
        std::vector<Vector3> positions, normals;
        std::vector<float> interleaved;
        bool uploaded = false;
    };
    struct GpuTexture {
        unsigned id = 0;
        std::uint32_t updateCount = 0;
        ObjectHandle handle;
    };
    struct DrawItem {
        std::uint64_t key = 0;
        float depth = 0.0f;     // squared distance of the bounds' centre from the eye
        float fogScale = 1.0f;  // distance over view depth, where the mesh lies (FogScale)
        MeshShading shading = kFogPerPixel;
        MeshRenderer* renderer = nullptr;
        const Mesh* mesh = nullptr;
        unsigned vao = 0;
        int indexCount = 0;
        unsigned texture = 0;
        Matrix4x4 model;
    };
    struct ColorVertex {
        float x, y, z, u, v, r, g, b, a;
    };

    bool BuildMeshProgram(MeshShading shading, std::string& error, GlProgramCache* cache);
    void RenderCamera(Camera& camera, bool first);
    void CollectItems(Camera& camera, const Matrix4x4& viewProjection, Vector3 eye);
    // Draws items_[begin, end), opaque or blended as each item's key says.
    void DrawItems(const Matrix4x4& view, const Matrix4x4& projection, Vector3 eye, std::size_t begin,
                   std::size_t end);
    void DrawSky(const Environment& env, const Matrix4x4& viewProjection);
    void DrawShadows(const Matrix4x4& viewProjection);
    void DrawParticles(const Matrix4x4& viewProjection, const Matrix4x4& view);
    void FlushColor(const Matrix4x4& matrix, unsigned texture);
    GpuMesh& MeshFor(const Mesh& mesh);
    BlendedMesh& BlendFor(MeshRenderer& renderer, const Mesh& mesh);
    void UpdateBlend(BlendedMesh& blended, MeshRenderer& renderer);
    void SweepBlends();
    // Capture of the frame being drawn (capture_ set): the buffer for a GL vertex array, added on
    // its first draw, and one draw call.
    std::uint32_t CaptureBuffer(unsigned vao, const std::function<void(DrawCapture::Buffer&)>& fill);
    void CaptureDraw(std::uint32_t buffer, std::uint32_t first, std::uint32_t count, std::uint32_t flags,
                     const Matrix4x4& matrix, const Color& color);
    void CaptureUi(const UiDrawList& list);

    bool ready_ = false;
    bool es_ = false;
    int width_ = 1;
    int height_ = 1;
    // The mesh programs, by MeshShading.
    struct MeshProgram {
        GlProgram program;
        int model, normalMatrix, view, projection, color, alpha, texture, lit, eyePosition, lightDirection,
            lightColor, ambientSky, ambientGround, fogColor, fog, fogScale;
    };
    std::array<MeshProgram, kMeshShadings> mesh_{};
    GlProgram colorProgram_;
    GlProgram skyProgram_;
    int colorMatrix_ = -1;
    int colorTexture_ = -1;
    int skyInverse_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGrid_ = -1;
    unsigned skyVao_ = 0;
    unsigned whiteTexture_ = 0;
    unsigned dotTexture_ = 0;  // a soft round spot: shadows, sparkles
    unsigned colorVao_ = 0, colorVbo_ = 0;
    std::vector<ColorVertex> colorVertices_;

    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<InstanceId, BlendedMesh> blends_;
    std::unordered_map<const Texture2D*, GpuTexture> textures_;
    std::vector<DrawItem> items_;
    std::vector<Camera*> cameras_;
    unsigned sweptListVersion_ = 0;
    GlUiPass ui_;
    const UiDrawList* uiList_ = nullptr;
    Stats stats_;
    DrawCapture* capture_ = nullptr;
    bool captureClearsDepth_ = false;  // the next captured draw follows a depth clear
    int programsFromCache_ = 0;
    std::unique_ptr<GlProgramCache> cache_;  // kept for BuildDeferred
    bool useCache_ = false;
    bool flatFogReady_ = false;
    std::unordered_map<unsigned, std::uint32_t> capturedBuffers_;  // GL vertex array to capture buffer
};

}  // namespace canopy::gl
