#pragma once
// The backend's shader sources, without a version line (GlProgram adds the one for the context):
// they compile unchanged as GLSL 3.30 core and GLSL ES 3.00.

namespace canopy::gl::shaders {

// Lit or unlit meshes: flat colour, times a texture in the program built with TEXTURED defined;
// one directional light with a hemispheric ambient (sky above, a warmer bounce below), and fog
// toward the horizon. A software rasteriser pays for every pixel's work at the full screen's size,
// so the work is done per vertex wherever that is exact or near it:
// - the light: the faces of boxes and planes carry one normal each, so it is exact there, and
//   round shapes are smooth enough for it to pass between their vertices;
// - the fog's argument (view depth times the mesh's distance factor) is linear in eye space, so
//   its perspective-correct interpolation is exact per pixel; the fragment keeps a clamp and a mix;
// - the untextured program has no texture coordinate to interpolate at all (a branch on a uniform
//   would still pay for that).
// The program built with FLAT_FACES leaves the fragment nothing but its colour, not even
// interpolated, for the meshes where that is exact (the renderer knows from their bounds and
// normals which those are): one colour a triangle (one normal a face, or unlit) and one fog amount
// all over the mesh (all of it before the fog's start or past its end), mixed in per vertex. The
// program built with FLAT_FOG is for the same faces reaching into the fog: their colour is not
// interpolated, the fog's amount (one value, not four) is, and clamped and mixed per pixel as in
// the full program, which it matches but for the rounding of a colour interpolated between three
// equal values.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uColor;
uniform int uLit;               // 0: unlit; 1: lit; 2: lit on both sides (back faces as their front)
uniform vec3 uEyePosition;      // world space, for the side a two-sided surface shows
uniform vec3 uLightDirection;   // toward the light
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFog;              // start, end, on (0 or 1)
uniform float uFogScale;        // distance over view depth for this mesh
#if defined(FLAT_FACES)
uniform vec3 uFogColor;
flat out vec3 vColor;           // colour times light, fogged
#elif defined(FLAT_FOG)
flat out vec3 vColor;           // colour times light
out float vFog;                 // fog amount before its clamp
#else
out vec4 vShade;                // colour times light; fog amount before its clamp
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec4 eye = uView * world;
    vec3 color = uColor;
    if (uLit != 0) {
        vec3 n = normalize(uNormalMatrix * aNormal);
        if (uLit == 2 && dot(n, uEyePosition - world.xyz) < 0.0) {
            n = -n;
        }
        float diffuse = max(dot(n, uLightDirection), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color *= ambient + uLightColor * diffuse;
    }
    float fog = uFog.z * (-eye.z * uFogScale - uFog.x) / max(uFog.y - uFog.x, 0.001);
#if defined(FLAT_FACES)
    vColor = mix(color, uFogColor, clamp(fog, 0.0, 1.0));
#elif defined(FLAT_FOG)
    vColor = color;
    vFog = fog;
#else
    vShade = vec4(color, fog);
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uProjection * eye;
}
)";

inline constexpr const char* kMeshFragment = R"(
uniform float uAlpha;
out vec4 fragColor;
#if defined(FLAT_FACES)
flat in vec3 vColor;
void main() {
    fragColor = vec4(vColor, uAlpha);
}
#elif defined(FLAT_FOG)
flat in vec3 vColor;
in float vFog;
uniform vec3 uFogColor;
void main() {
    fragColor = vec4(mix(vColor, uFogColor, clamp(vFog, 0.0, 1.0)), uAlpha);
}
#else
in vec4 vShade;
uniform vec3 uFogColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
void main() {
    vec4 color = vec4(vShade.rgb, uAlpha);
#ifdef TEXTURED
    color *= texture(uTexture, vUv);
#endif
    fragColor = vec4(mix(color.rgb, uFogColor, clamp(vShade.a, 0.0, 1.0)), color.a);
}
#endif
)";

// Vertex-coloured, textured triangles: the UI draw list (screen pixels), particles and blob
// shadows (world space), each with its own matrix.
inline constexpr const char* kColorVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kColorFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// The sky: a full-screen grid coloured by the height of the view direction through each vertex.
// The gradient is smooth, so the rasteriser's interpolation between rows carries it, and the
// pixels left to the sky (often half the screen) cost no more than a flat colour.
inline constexpr int kSkyColumns = 4;
inline constexpr int kSkyRows = 32;
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform ivec2 uGrid;  // columns, rows
out vec3 vColor;
void main() {
    // Six corners a cell, two triangles, row by row from the bottom.
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 p = vec2(float(cell % uGrid.x + dx) / float(uGrid.x), float(cell / uGrid.x + dy) / float(uGrid.y));
    p = p * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float up = clamp(dir.y, -1.0, 1.0);
    vec3 color = mix(uHorizon, uTop, smoothstep(-0.02, 0.3, up));
    // Below the horizon the haze deepens a little, so a gap in the track does not look like sky.
    vColor = mix(color, uHorizon * 0.82, smoothstep(0.0, -0.4, up));
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn after the opaque meshes, behind them
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

}  // namespace canopy::gl::shaders
