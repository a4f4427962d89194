#pragma once
// The backend's shader sources, without a version line (GlProgram adds the one for the context):
// they compile unchanged as GLSL 3.30 core and GLSL ES 3.00.

namespace canopy::gl::shaders {

// Lit or unlit meshes: flat colour times an optional texture, one directional light with a
// hemispheric ambient (sky above, a warmer bounce below), and distance fog toward the horizon.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vNormal;
out vec2 vUv;
out vec3 vEye;  // the distance is taken per pixel: big triangles would smear it
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec4 eye = uView * world;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vEye = eye.xyz;
    gl_Position = uProjection * eye;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vEye;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uTextured;          // 0: no texture, and no fetch (a software rasteriser pays for each)
uniform int uLit;
uniform vec3 uLightDirection;   // toward the light
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec3 uFog;              // start, end, on (0 or 1)
out vec4 fragColor;
void main() {
    vec4 base = uColor;
    if (uTextured != 0) {
        base *= texture(uTexture, vUv);
    }
    vec3 color = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        float diffuse = max(dot(n, uLightDirection), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color = base.rgb * (ambient + uLightColor * diffuse);
    }
    float fog = uFog.z * clamp((length(vEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), base.a);
}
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

// The sky: a full-screen triangle coloured by the height of the view direction through each pixel.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn after the opaque meshes, behind them
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float up = clamp(dir.y, -1.0, 1.0);
    vec3 color = mix(uHorizon, uTop, smoothstep(-0.02, 0.3, up));
    // Below the horizon the haze deepens a little, so a gap in the track does not look like sky.
    color = mix(color, uHorizon * 0.82, smoothstep(0.0, -0.4, up));
    fragColor = vec4(color, 1.0);
}
)";

}  // namespace canopy::gl::shaders
