/*
 * Holds the GLSL ES sources the renderer draws with, builds them into GL programs on demand and
 * describes mesh vertex data to them. A request goes through ShaderLibrary, which prefixes version
 * and feature defines to a shared body, looks the result up by key and builds it on a miss;
 * failures are remembered as well as successes. Programs and the shared instance buffer belong to
 * one GL context, recognised by Generation(). Attribute locations in the scene source, the Attr
 * constants and the MeshVertex and MeshInstance layouts must change together.
 */
#include "platform/render/ShaderProgram.h"

#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/GLApi.h"
#include "platform/render/Material.h"
#include "platform/render/MeshVertex.h"

namespace meadow {

using namespace glapi;

namespace {

// Build stores the location of entry i in _loc[i], so the order must match the uniform enum that
// callers index with.
const char* kUniformNames[UniformCount] = {
    "uModel",    "uViewProj",  "uNormalMat", "uColor",   "uMainTex",  "uMainTexST", "uCameraPos",
    "uSunDir",   "uSunColor",  "uSkyColor",  "uGroundColor", "uFogColor", "uFogRange", "uTime",
    "uCompress", "uOutline",   "uGlowColor", "uHasTexture", "uLayer0", "uLayer1",   "uLayer2",
    "uLayer3",   "uXform",     "uTop",       "uHorizon",   "uUvScale"};

// The matrices take one location per column: iModel fills 7 to 10 and iNormal 11 to 13, which
// leaves 14 and 15 for the last two inputs. Squashing widens the other axes by part of what would
// keep the volume: a fraction of 0.5 gives s = 0.5 and b = 1 + 0.414 * 0.6, about 1.25. Normals
// and outline directions are divided by the same scales so they still fit the deformed surface.
// The clamp keeps s at 0.05 or more, so the inverse root and divisions stay finite. The outline
// offset is applied in world space, after the model matrix.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 6) in vec3 aOutline;
layout(location = 7) in mat4 iModel;
layout(location = 11) in mat3 iNormal;
layout(location = 14) in vec4 iColor;
layout(location = 15) in vec4 iCompress;  // y fraction, z fraction, pivot y
uniform mat4 uViewProj;
uniform vec4 uMainTexST;
uniform float uOutline;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vTint;
float Bulge(float s) { return 1.0 + (inversesqrt(s) - 1.0) * 0.6; }
void main() {
    vec3 p = aPos;
    vec3 n = aNormal;
    vec3 o = aOutline;
    // Negative values stretch (a spring settling back overshoots past zero).
    float cy = clamp(iCompress.x, -0.95, 0.95);
    if (cy != 0.0) {
        float s = 1.0 - cy;
        float b = Bulge(s);
        p.y = iCompress.z + (p.y - iCompress.z) * s;
        p.xz *= b;
        n = vec3(n.x / b, n.y / s, n.z / b);
        o = vec3(o.x / b, o.y / s, o.z / b);
    }
    float cz = clamp(iCompress.y, -0.95, 0.95);
    if (cz != 0.0) {
        float s = 1.0 - cz;
        float b = Bulge(s);
        p.z *= s;
        p.xy *= b;
        n = vec3(n.x / b, n.y / b, n.z / s);
        o = vec3(o.x / b, o.y / b, o.z / s);
    }
    vec4 world = iModel * vec4(p, 1.0);
#ifdef OUTLINE
    world.xyz += normalize(iNormal * o) * length(o) * uOutline;
#endif
    vWorld = world.xyz;
    vNormal = iNormal * n;
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    vColor = aColor;
    vTint = iColor;
    gl_Position = uViewProj * world;
}
)";

// OUTLINE replaces texture, tint colour and lighting with the pulsing glow colour, but fog still
// applies. LIT_FLAT derives a face normal from screen-space derivatives of the position, ignoring
// vNormal, and turns it towards the camera. Diffuse light wraps past the edge: ndl = 0 still gives
// 0.2, and it reaches zero at ndl = -0.25. An untextured particle becomes a soft disc, with alpha
// factor 0.75 halfway out and 0 at the rim. Fog is linear: with range 10 to 30, distance 20 gives
// 0.5; the 0.001 floor avoids dividing by zero when both ends are equal.
const char* kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vTint;
uniform sampler2D uMainTex;
uniform float uHasTexture;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;     // towards the sun
uniform vec3 uSunColor;   // times intensity
uniform vec3 uSkyColor;   // ambient from above, times intensity
uniform vec3 uGroundColor;
uniform vec4 uFogColor;   // a = 1 when fog is on
uniform vec2 uFogRange;
uniform float uTime;
uniform vec4 uGlowColor;
uniform vec4 uLayer0;
uniform vec4 uLayer1;
uniform vec4 uLayer2;
uniform vec4 uLayer3;
out vec4 fragColor;
void main() {
#ifdef OUTLINE
    float pulse = 0.92 + 0.12 * sin(uTime * 5.0);
    vec4 albedo = vec4(min(uGlowColor.rgb * pulse, vec3(1.0)), uGlowColor.a * vTint.a);
    vec3 rgb = albedo.rgb;
#else
    vec4 tex = uHasTexture > 0.5 ? texture(uMainTex, vUv) : vec4(1.0);
#ifdef LAYERBLEND
    vec4 albedo = vec4((uLayer0 * vColor.r + uLayer1 * vColor.g + uLayer2 * vColor.b + uLayer3 * vColor.a).rgb, 1.0)
                  * vTint * tex;
#else
    vec4 albedo = vTint * vColor * tex;
#endif
#ifdef PARTICLE
    if (uHasTexture < 0.5) {
        float r = length(vUv - vec2(0.5)) * 2.0;
        albedo.a *= clamp(1.0 - r * r, 0.0, 1.0);
    }
#endif
    vec3 view = normalize(uCameraPos - vWorld);
#if defined(LIT_FLAT) || defined(LIT_SMOOTH)
#ifdef LIT_FLAT
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, view) < 0.0) n = -n;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#endif
    float ndl = dot(n, uSunDir);
    float diffuse = clamp(ndl * 0.8 + 0.2, 0.0, 1.0);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    float rim = pow(1.0 - clamp(dot(n, view), 0.0, 1.0), 3.0) * 0.22;
    vec3 rgb = albedo.rgb * (ambient + uSunColor * diffuse) + uSkyColor * rim * albedo.rgb;
#else
    vec3 rgb = albedo.rgb;
#endif
#endif
    float dist = length(vWorld - uCameraPos);
    float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0) * uFogColor.a;
    rgb = mix(rgb, uFogColor.rgb, fog);
    fragColor = vec4(rgb, albedo.a);
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the whole screen. Its depth equals the far value, so over a depth buffer cleared to 1 the
// depth test must accept equality.
const char* kSkyVertex = R"(
out vec2 vPos;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vPos = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: behind everything drawn
}
)";

// Each pixel is unprojected to its far-plane point, and the direction from the camera picks the
// colour. The blend depends on dir.y alone: -0.02 and below is pure horizon, 0.265 is an even mix,
// and 0.55 and above is pure top.
const char* kSkyFragment = R"(
in vec2 vPos;
uniform mat4 uViewProj;  // here: the inverse of the camera's view-projection
uniform vec3 uCameraPos;
uniform vec4 uTop;
uniform vec4 uHorizon;
out vec4 fragColor;
void main() {
    vec4 far = uViewProj * vec4(vPos, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float t = smoothstep(-0.02, 0.55, dir.y);
    fragColor = vec4(mix(uHorizon.rgb, uTop.rgb, t), 1.0);
}
)";

// With an x scale of 2/720 and an offset of -1, for example, canvas x = 360 lands at clip 0, the
// middle.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec4 uXform;  // canvas pixels to clip space: scale xy, offset zw
uniform vec2 uUvScale;  // (1, uvHeight / height) of the texture
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv * uUvScale;
    vColor = aColor;
    gl_Position = vec4(aPos * uXform.xy + uXform.zw, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uMainTex, vUv); }
)";

// Returns 0 on failure, which GL never uses as a shader name, so Build can test the result
// directly.
uint32_t CompileStage(GLenum type, const std::string& name, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled and passed one byte short, so the text stays terminated even if GL writes no
        // log.
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof(buf) - 1, nullptr, buf);
        Log::Error("render: shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    // A name from an earlier context may now denote a different object, so it is deleted only in
    // the context that created it.
    if (_id && Loaded() && _context == Generation()) glDeleteProgram(_id);
}

bool ShaderProgram::Build(const std::string& name, const std::string& vertex, const std::string& fragment) {
    if (!Loaded()) return false;
    uint32_t vs = CompileStage(GL_VERTEX_SHADER, name, vertex);
    // The fragment stage is skipped once the vertex stage has failed, so only the first error is
    // logged.
    uint32_t fs = vs ? CompileStage(GL_FRAGMENT_SHADER, name, fragment) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it along with the program, so this is
    // fine on both the success and failure paths.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof(buf) - 1, nullptr, buf);
        Log::Error("render: shader " + name + " does not link: " + buf);
        glDeleteProgram(p);
        return false;
    }
    _id = p;
    _context = Generation();
    // Uniforms that this variant lacks or the compiler removed get -1, which glUniform calls
    // silently ignore.
    for (int i = 0; i < UniformCount; ++i) _loc[i] = glGetUniformLocation(p, kUniformNames[i]);
    // glUniform1i writes to the current program, so it must be bound first; it stays bound after
    // Build returns. The sampler keeps texture unit 0 for the program's lifetime.
    glUseProgram(p);
    if (_loc[UMainTex] >= 0) glUniform1i(_loc[UMainTex], 0);
    return true;
}

void ShaderProgram::Use() const { glUseProgram(_id); }

// The key alone identifies a program: on a hit the sources are not compared, so different sources
// need different keys. The returned pointer is owned by the library.
ShaderProgram* ShaderLibrary::Get(const std::string& key, const std::string& vs, const std::string& fs) {
    auto it = _programs.find(key);
    if (it != _programs.end()) return it->second.get();
    // A broken shader is thus logged once instead of on each request.
    if (_failed.count(key)) return nullptr;
    auto p = std::make_unique<ShaderProgram>();
    // Set before the attempt, so a failed build counts too.
    _built = true;
    if (!p->Build(key, vs, fs)) {
        _failed[key] = true;
        return nullptr;
    }
    ShaderProgram* raw = p.get();
    _programs[key] = std::move(p);
    return raw;
}

// The slot table avoids assembling strings on repeated requests; slots outside it still work
// through Get's map.
ShaderProgram* ShaderLibrary::Scene(ShaderKind kind, uint32_t features) {
    // The mask requires kFeatureCombinations to be a power of two. With 4 combinations, kind value
    // 1 and features 3 would land in slot 1 * 4 + 3 = 7.
    const size_t slot = size_t(kind) * kFeatureCombinations + (features & (kFeatureCombinations - 1));
    if (slot < _scene.size() && _scene[slot].tried) return _scene[slot].program;
    std::string defines;
    std::string key;
    switch (kind) {
        case ShaderKind::Lit: defines = "#define LIT_FLAT\n"; key = "lit"; break;
        case ShaderKind::VertexLit: defines = "#define LIT_SMOOTH\n"; key = "vertexlit"; break;
        case ShaderKind::Unlit: key = "unlit"; break;
        case ShaderKind::Particle: defines = "#define PARTICLE\n"; key = "particle"; break;
    }
    if (features & FeatureOutline) {
        defines += "#define OUTLINE\n";
        key += "+outline";
    }
    if (features & FeatureLayerBlend) {
        defines += "#define LAYERBLEND\n";
        key += "+layers";
    }
    // The version directive has to come first in the source, and the defines must precede the body
    // whose #ifdefs test them. Fragment shaders in GLSL ES have no default float precision.
    const std::string head = "#version 300 es\nprecision highp float;\n" + defines;
    ShaderProgram* program = Get(key, head + kSceneVertex, head + kSceneFragment);
    // A null program is stored as well, with tried set, so a failed variant returns early next
    // time.
    if (slot < _scene.size()) _scene[slot] = {program, true};
    return program;
}

ShaderProgram* ShaderLibrary::Sky() {
    const std::string head = "#version 300 es\nprecision highp float;\n";
    return Get("sky", head + kSkyVertex, head + kSkyFragment);
}

ShaderProgram* ShaderLibrary::Ui() {
    const std::string head = "#version 300 es\nprecision highp float;\n";
    return Get("ui", head + kUiVertex, head + kUiFragment);
}

uint32_t MeshInstanceBuffer() {
    static GLuint buffer = 0;
    static uint32_t context = 0;
    // A buffer name means nothing in another context, so a change of generation drops the old name
    // and creates a new one.
    if (context != Generation()) {
        buffer = 0;
        glGenBuffers(1, &buffer);
        context = Generation();
    }
    return buffer;
}

// The caller must have the target vertex array and the mesh's vertex buffer bound. Each
// glVertexAttribPointer call captures the buffer bound at that moment, so the per-vertex
// attributes keep the mesh buffer after the switch to the instance buffer, which is left bound on
// return.
void SetupMeshVertexAttributes() {
    const GLsizei stride = sizeof(MeshVertex);
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(AttrPosition);
    glVertexAttribPointer(AttrPosition, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(AttrNormal);
    glVertexAttribPointer(AttrNormal, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(AttrUv);
    glVertexAttribPointer(AttrUv, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(AttrUv2);
    glVertexAttribPointer(AttrUv2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, uv2)));
    glEnableVertexAttribArray(AttrColor);
    // Colour bytes are normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(AttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(AttrTangent);
    glVertexAttribPointer(AttrTangent, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, tangent)));
    glEnableVertexAttribArray(AttrOutline);
    glVertexAttribPointer(AttrOutline, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, outline)));

    glBindBuffer(GL_ARRAY_BUFFER, MeshInstanceBuffer());
    const GLsizei istride = sizeof(MeshInstance);
    auto column = [&](int location, int size, size_t offset) {
        glEnableVertexAttribArray(GLuint(location));
        glVertexAttribPointer(GLuint(location), size, GL_FLOAT, GL_FALSE, istride, at(offset));
        // Divisor 1 advances the attribute once per instance rather than once per vertex.
        glVertexAttribDivisor(GLuint(location), 1);
    };
    // A matrix attribute is fed column by column: model column 2 starts 32 bytes into the matrix,
    // normal column 2 at 24, so both must be tightly packed floats in column order.
    for (int c = 0; c < 4; ++c) column(AttrInstanceModel + c, 4, offsetof(MeshInstance, model) + sizeof(float) * 4 * c);
    for (int c = 0; c < 3; ++c)
        column(AttrInstanceNormal + c, 3, offsetof(MeshInstance, normal) + sizeof(float) * 3 * c);
    column(AttrInstanceColor, 4, offsetof(MeshInstance, color));
    column(AttrInstanceCompress, 4, offsetof(MeshInstance, compress));
}

}  // namespace meadow
