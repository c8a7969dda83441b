// The OpenGL 3.3 core device. Shader programs emulate the fixed-function
// states the game uses: transforms, one directional light with material and
// global ambient, two texture stages, flat or smooth shading; each program is
// made for one combination of the states that decide the work per vertex and
// per pixel, on first use, and kept as long as the device. Direct3D's
// conventions are converted here and nowhere else:
// - matrices are row-vector products uploaded as they are (GL reads them
//   transposed, which turns v * M into M^T * v);
// - clip depth 0..1 becomes -1..1 in the vertex shader;
// - drawing into a texture flips y, so row 0 of every texture is the top of
//   its picture (texture v runs downward as in Direct3D), and the winding
//   that decides culling flips with it;
// - clears ignore the write masks, as Direct3D's do;
// - a render target has no alpha of its own, as a back buffer without alpha:
//   alpha writes into it are masked, its clears and its first contents hold
//   alpha 1, and sampling it reads alpha 1.
// Draws from memory go through one persistent streaming buffer, filled front
// to back and orphaned when full, with one vertex array per vertex layout.
//
// Sections: shader source, resources, state application, drawing.
#include "platform/GpuGL.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace gpu {

namespace {

// ---------------------------------------------------------------- shader source

// Every draw runs a program made for the states that decide its per-vertex
// and per-pixel work (its ProgramKey): the vertex shader's switches become
// preprocessor constants, and the fragment shader is written out stage by
// stage with the operations and arguments in place, so a pixel pays for no
// loop, branch or uniform look-up.

// The key: bit 0 lighting, 1 light 0, 2 vertex colour, 3 flat shading; then
// per texture stage 16 bits from bit 4 + 16 * stage: used, texture bound,
// colour operation (3 bits), its two arguments (2 bits each), alpha
// operation (3 bits), its two arguments (2 bits each); bit 36 the vertex glow;
// bit 37 + stage: the stage's texture is an array, read at the vertex's layer.
// States that cannot change a pixel are left out, so equal work shares one program.
using ProgramKey = uint64_t;
constexpr ProgramKey kKeyLighting = 1, kKeyLight0 = 2, kKeyVertexColor = 4, kKeyFlat = 8;
constexpr int kKeyStageShift = 4, kKeyStageBits = 16;
constexpr ProgramKey kKeyVertexGlow = ProgramKey{1} << (kKeyStageShift + kKeyStageBits * 2);
constexpr int kKeyArrayShift = kKeyStageShift + kKeyStageBits * 2 + 1;
constexpr ProgramKey kKeyArrays = ProgramKey{3} << kKeyArrayShift;
bool stageIsArray(ProgramKey key, int stage) { return (key >> (kKeyArrayShift + stage) & 1) != 0; }

struct StageKey {
    bool used = false, texture = false;
    uint32_t colorOp = 0, colorArg1 = 0, colorArg2 = 0, alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
};

uint32_t stageBits(const StageKey& s) {
    if (!s.used) return 0;
    return 1u | (s.texture ? 2u : 0u) | s.colorOp << 2 | s.colorArg1 << 5 | s.colorArg2 << 7 | s.alphaOp << 9 |
           s.alphaArg1 << 12 | s.alphaArg2 << 14;
}

StageKey stageOf(ProgramKey key, int stage) {
    const uint32_t b = static_cast<uint32_t>(key >> (kKeyStageShift + kKeyStageBits * stage)) & 0xFFFFu;
    StageKey s;
    s.used = (b & 1u) != 0;
    s.texture = (b & 2u) != 0;
    s.colorOp = (b >> 2) & 7u;
    s.colorArg1 = (b >> 5) & 3u;
    s.colorArg2 = (b >> 7) & 3u;
    s.alphaOp = (b >> 9) & 7u;
    s.alphaArg1 = (b >> 12) & 3u;
    s.alphaArg2 = (b >> 14) & 3u;
    return s;
}

// An operation outside the known ones takes its first argument; an argument
// outside the known ones reads the current colour.
uint32_t knownOp(uint32_t op) { return op > OpSubtract ? static_cast<uint32_t>(OpSelectArg1) : op; }
uint32_t knownArg(uint32_t arg) { return arg > ArgDiffuse ? static_cast<uint32_t>(ArgCurrent) : arg; }

// The operation's arguments, with the one it does not read set to the current colour.
void usedArgs(uint32_t op, uint32_t& arg1, uint32_t& arg2) {
    if (op == OpSelectArg1) arg2 = ArgCurrent;
    if (op == OpSelectArg2) arg1 = ArgCurrent;
}

// One stage's part of the key; false when the stage and those after it do
// nothing: its colour operation is disabled, or it has no texture and its
// first colour argument is that texture (an untextured modulate draws the
// diffuse colour, a subtract of a missing texture changes nothing).
bool stageKey(uint32_t colorOp, uint32_t colorArg1, uint32_t colorArg2, uint32_t alphaOp, uint32_t alphaArg1,
              uint32_t alphaArg2, bool texture, StageKey& s) {
    if (colorOp == OpDisable) return false;
    if (!texture && colorArg1 == ArgTexture) return false;
    s.used = true;
    s.colorOp = knownOp(colorOp);
    s.colorArg1 = knownArg(colorArg1);
    s.colorArg2 = knownArg(colorArg2);
    usedArgs(s.colorOp, s.colorArg1, s.colorArg2);
    s.alphaOp = alphaOp == OpDisable ? static_cast<uint32_t>(OpDisable) : knownOp(alphaOp);
    if (s.alphaOp != OpDisable) {
        s.alphaArg1 = knownArg(alphaArg1);
        s.alphaArg2 = knownArg(alphaArg2);
        usedArgs(s.alphaOp, s.alphaArg1, s.alphaArg2);
    }
    // A texture no argument reads is not sampled.
    const bool read = s.colorArg1 == ArgTexture || s.colorArg2 == ArgTexture ||
                      (s.alphaOp != OpDisable && (s.alphaArg1 == ArgTexture || s.alphaArg2 == ArgTexture));
    s.texture = texture && read;
    return true;
}

// The vertex shader; the key's switches arrive as LIGHTING, LIGHT0,
// VERTEX_COLOR, VERTEX_GLOW and LAYERED, defined to 0 or 1 before it.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec2 aTex0;
layout(location = 4) in vec2 aTex1;
#if LAYERED
layout(location = 5) in float aLayer;
flat out float vLayer;
#endif

uniform mat4 uWorldViewProj;
uniform mat3 uNormalMatrix;
uniform bool uFlipY;
uniform vec3 uLightDir;        // towards the light, world space
uniform vec4 uLightDiffuse;
uniform vec4 uLightAmbient;
uniform vec4 uGlobalAmbient;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;

out vec4 vColor;
flat out vec4 vFlatColor;
out vec2 vTex0;
out vec2 vTex1;

void main() {
    vec4 clip = uWorldViewProj * vec4(aPosition, 1.0);
    clip.z = 2.0 * clip.z - clip.w;
    if (uFlipY) clip.y = -clip.y;
    gl_Position = clip;

#if VERTEX_COLOR
    vec4 diffuse = aDiffuse;
#else
    vec4 diffuse = vec4(1.0);
#endif
    vec4 color;
#if LIGHTING
#if VERTEX_COLOR && !VERTEX_GLOW
    vec4 matDiffuse = aDiffuse;
#else
    vec4 matDiffuse = uMatDiffuse;
#endif
    vec3 rgb = uMatEmissive.rgb + uMatAmbient.rgb * uGlobalAmbient.rgb;
#if LIGHT0
    vec3 n = uNormalMatrix * aNormal;
    float len = length(n);
    float lambert = len > 0.0 ? max(dot(n / len, uLightDir), 0.0) : 0.0;
    rgb += uMatAmbient.rgb * uLightAmbient.rgb + matDiffuse.rgb * uLightDiffuse.rgb * lambert;
#endif
    color = vec4(clamp(rgb, 0.0, 1.0), clamp(matDiffuse.a, 0.0, 1.0));
#if VERTEX_COLOR && VERTEX_GLOW
    color.rgb = mix(color.rgb, aDiffuse.rgb, aDiffuse.a);
#endif
#else
    color = diffuse;
#endif
    vColor = color;
    vFlatColor = color;
    vTex0 = aTex0;
    vTex1 = aTex1;
#if LAYERED
    vLayer = aLayer;
#endif
}
)";

std::string vertexSource(ProgramKey key) {
    std::string s = "#version 330 core\n";
    s += (key & kKeyLighting) ? "#define LIGHTING 1\n" : "#define LIGHTING 0\n";
    s += (key & kKeyLight0) ? "#define LIGHT0 1\n" : "#define LIGHT0 0\n";
    s += (key & kKeyVertexColor) ? "#define VERTEX_COLOR 1\n" : "#define VERTEX_COLOR 0\n";
    s += (key & kKeyVertexGlow) ? "#define VERTEX_GLOW 1\n" : "#define VERTEX_GLOW 0\n";
    s += (key & kKeyArrays) ? "#define LAYERED 1\n" : "#define LAYERED 0\n";
    return s + kVertexShader;
}

// What an argument reads: the colour so far, the stage's texel or the diffuse colour.
std::string argument(uint32_t arg, int stage) {
    if (arg == ArgTexture) return "tex" + std::to_string(stage);
    if (arg == ArgDiffuse) return "diffuse";
    return "current";
}

// The operation applied to two arguments, as a vec4 expression.
std::string operation(uint32_t op, const std::string& a, const std::string& b) {
    switch (op) {
        case OpSelectArg2:
            return b;
        case OpModulate:
            return "(" + a + " * " + b + ")";
        case OpModulate2x:
            return "clamp(2.0 * " + a + " * " + b + ", 0.0, 1.0)";
        case OpAdd:
            return "clamp(" + a + " + " + b + ", 0.0, 1.0)";
        case OpSubtract:
            return "clamp(" + a + " - " + b + ", 0.0, 1.0)";
        default:
            return a;
    }
}

// The fragment shader: the diffuse colour (flat or interpolated) passed
// through each used stage in turn. A stage without a texture reads opaque
// black; a stage with an array texture reads it at the vertex's layer. Both
// of a stage's operations read the colour before the stage.
std::string fragmentSource(ProgramKey key) {
    std::string s =
        "#version 330 core\n"
        "in vec4 vColor;\n"
        "flat in vec4 vFlatColor;\n"
        "in vec2 vTex0;\n"
        "in vec2 vTex1;\n";
    if (key & kKeyArrays) s += "flat in float vLayer;\n";
    for (int stage = 0; stage < kStages; ++stage)
        s += std::string("uniform ") + (stageIsArray(key, stage) ? "sampler2DArray" : "sampler2D") + " uTexture" +
             std::to_string(stage) + ";\n";
    s += "out vec4 fragColor;\n"
         "void main() {\n";
    s += (key & kKeyFlat) ? "    vec4 diffuse = vFlatColor;\n" : "    vec4 diffuse = vColor;\n";
    s += "    vec4 current = diffuse;\n";
    for (int stage = 0; stage < kStages; ++stage) {
        const StageKey k = stageOf(key, stage);
        if (!k.used) break;
        const std::string n = std::to_string(stage);
        const std::string coordinates = stageIsArray(key, stage) ? "vec3(vTex" + n + ", vLayer)" : "vTex" + n;
        s += "    vec4 tex" + n + " = " +
             (k.texture ? "texture(uTexture" + n + ", " + coordinates + ")" : std::string("vec4(0.0, 0.0, 0.0, 1.0)")) +
             ";\n";
        s += "    vec4 color" + n + " = " +
             operation(k.colorOp, argument(k.colorArg1, stage), argument(k.colorArg2, stage)) + ";\n";
        s += "    float alpha" + n + " = " +
             (k.alphaOp == OpDisable
                  ? std::string("current.a")
                  : operation(k.alphaOp, argument(k.alphaArg1, stage), argument(k.alphaArg2, stage)) + ".a") +
             ";\n";
        s += "    current = vec4(color" + n + ".rgb, alpha" + n + ");\n";
    }
    return s + "    fragColor = current;\n}\n";
}

GLenum glCompare(uint32_t cmp) {
    static const GLenum table[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return cmp < 8 ? table[cmp] : GL_ALWAYS;
}

GLenum glBlend(uint32_t blend) {
    static const GLenum table[] = {GL_ZERO,      GL_ONE,
                                   GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                   GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                   GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    return blend < 10 ? table[blend] : GL_ONE;
}

GLenum glStencilOpOf(uint32_t op) {
    static const GLenum table[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                   GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op < 8 ? table[op] : GL_KEEP;
}

GLenum glPrimitive(Primitive p) {
    switch (p) {
        case Primitive::PointList:
            return GL_POINTS;
        case Primitive::LineList:
            return GL_LINES;
        case Primitive::LineStrip:
            return GL_LINE_STRIP;
        case Primitive::TriangleList:
            return GL_TRIANGLES;
        case Primitive::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case Primitive::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

Color argbColor(uint32_t argb) {
    return {((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
            ((argb >> 24) & 255) / 255.0f};
}

// ---------------------------------------------------------------- resources

class GLTexture : public Texture {
public:
    GLTexture(DeviceLink owner, int width, int height, int levels, bool target, int layers = 0)
        : Texture(std::move(owner), width, height, levels, target, layers) {
        glGenTextures(1, &name);
    }
    GLenum target() const { return isArray() ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D; }
    ~GLTexture() override {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &name);
    }
    GLuint name = 0;
    GLuint framebuffer = 0;
};

class GLVertexBuffer : public VertexBuffer {
public:
    GLVertexBuffer(DeviceLink owner, uint32_t size) : VertexBuffer(std::move(owner), size) { glGenBuffers(1, &name); }
    ~GLVertexBuffer() override { glDeleteBuffers(1, &name); }
    GLuint name = 0;
};

class GLIndexBuffer : public IndexBuffer {
public:
    GLIndexBuffer(DeviceLink owner, uint32_t count) : IndexBuffer(std::move(owner), count) { glGenBuffers(1, &name); }
    ~GLIndexBuffer() override { glDeleteBuffers(1, &name); }
    GLuint name = 0;
};

class GLDevice : public Device {
public:
    GLDevice(std::function<void()> swap, int width, int height) : swap_(std::move(swap)) {
        backWidth_ = width;
        backHeight_ = height;
    }
    ~GLDevice() override;

    bool init(std::string& error);

    DeviceInfo info() const override { return info_; }

    std::unique_ptr<Texture> createTexture(int width, int height, int levels) override;
    std::unique_ptr<Texture> createRenderTarget(int width, int height) override;
    void updateTexture(Texture& texture, int level, const uint8_t* rgba) override;
    std::unique_ptr<Texture> createTextureArray(int width, int height, int layers, int levels, TexelKind kind) override;
    void updateTextureLayer(Texture& texture, int layer, int level, const uint8_t* rgba, int rowPixels) override;
    std::unique_ptr<VertexBuffer> createVertexBuffer(uint32_t bytes) override;
    void updateVertexBuffer(VertexBuffer& buffer, const void* data, uint32_t bytes) override;
    std::unique_ptr<IndexBuffer> createIndexBuffer(uint32_t count) override;

    void clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void beginScene() override {}
    void endScene() override {}
    void present() override;
    void setRenderTarget(Texture* target) override;
    void resizeBackBuffer(int width, int height) override;
    bool readBackBuffer(Image& image) override;

protected:
    void applyTransform(TransformKind, const Mat4&) override { ++transformVersion_; }
    void applyRenderState(RS state, uint32_t value) override;
    void applyTextureStageState(int stage, TSS state, uint32_t value) override;
    void applyTexture(int stage, Texture* texture) override;
    void applyLight() override { ++lightVersion_; }
    void applyMaterial() override { ++materialVersion_; }
    void applyVertexFormat(uint32_t) override {}
    void applyStreamSource() override {}
    void applyIndices() override;
    void uploadIndices(IndexBuffer& buffer, const uint16_t* data, uint32_t count) override;
    void submitPrimitive(Primitive primitive, uint32_t startVertex, uint32_t vertexCount, uint32_t count) override;
    void submitIndexedPrimitive(Primitive primitive, uint32_t minIndex, uint32_t rangeCount, uint32_t startIndex,
                                uint32_t vertexCount, uint32_t count) override;
    void submitPrimitiveUP(Primitive primitive, uint32_t vertexCount, uint32_t count, const void* vertices,
                           uint32_t stride) override;

private:
    void applyStencilFunc();
    void applyStencilOps();
    void applyCull();
    void applyBlend();
    void applySampler(int stage);
    void applyColorMask();
    void bindOnUnit0(const GLTexture* texture);
    void restoreUnit0();
    void bindVertexArray(GLuint vao);
    void specifyAttributes(uint32_t fvf, uint32_t stride);
    void setupAttributes(GLuint buffer, uint32_t stride);
    void bindStreamLayout(uint32_t fvf, uint32_t stride);
    GLsizeiptr streamVertices(const void* vertices, GLsizeiptr bytes, uint32_t stride);
    ProgramKey programKey() const;
    struct Program;
    Program* makeProgram(ProgramKey key, std::string& error);
    bool useProgram();
    void flushUniforms(Program& p);
    void setViewport();

    std::function<void()> swap_;
    DeviceInfo info_;
    GLint maxLayers_ = 0;
    GLuint samplers_[kStages] = {0, 0};
    // The vertex array of draws from vertex buffers, and the one bound now.
    GLuint vao_ = 0, boundVao_ = 0;
    // A program of one key, with its uniforms' locations and the version of
    // each group of values it last received (0: none yet). A program that
    // failed to build keeps name 0, and its draws are skipped.
    struct Program {
        GLuint name = 0;
        GLint worldViewProj = -1, normalMatrix = -1, flipY = -1, lightDir = -1, lightDiffuse = -1, lightAmbient = -1,
              globalAmbient = -1, matDiffuse = -1, matAmbient = -1, matEmissive = -1;
        uint64_t transform = 0, light = 0, material = 0, misc = 0;
    };
    // The programs made so far, kept as long as the device; the one in use.
    std::unordered_map<ProgramKey, std::unique_ptr<Program>> programs_;
    Program* program_ = nullptr;
    ProgramKey programKey_ = 0;
    GLuint boundProgram_ = 0;
    // Versions of the uniform groups, raised by every change: transforms,
    // light, material, and the rest (global ambient, flipped y).
    uint64_t transformVersion_ = 1, lightVersion_ = 1, materialVersion_ = 1, miscVersion_ = 1;
    // The transforms as uploaded, computed once per transform version.
    uint64_t matricesVersion_ = 0;
    Mat4 worldViewProj_;
    float normalMatrix_[9] = {};
    // Attribute layout of vao_ last given to GL, so unchanged draws skip it.
    GLuint layoutBuffer_ = 0;
    uint32_t layoutStride_ = 0, layoutFvf_ = ~0u;
    // The streaming buffer of draws from memory: its size, where the next
    // draw's vertices may start, and one vertex array per layout drawn from it
    // (the arrays stay valid when the buffer is orphaned or grown).
    GLuint streamBuffer_ = 0;
    GLsizeiptr streamSize_ = kStreamBufferBytes, streamHead_ = 0;
    struct StreamLayout {
        uint32_t fvf, stride;
        GLuint vao;
    };
    static constexpr size_t kStreamLayouts = 16;
    std::vector<StreamLayout> streamLayouts_;
    size_t nextStreamLayout_ = 0;  // the entry a new layout replaces once all are taken
};

GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader compilation failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GLDevice::init(std::string& error) {
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    info_.vendor = vendor ? vendor : "";
    info_.renderer = renderer ? renderer : "";
    info_.version = version ? version : "";
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &info_.maxTextureSize);
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &info_.maxSimultaneousTextures);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers_);
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kb = 0;
        glGetIntegerv(0x9048 /* GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX */, &kb);
        info_.textureMemoryMB = kb / 1024;
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        GLint values[4] = {0, 0, 0, 0};
        glGetIntegerv(0x87FC /* TEXTURE_FREE_MEMORY_ATI */, values);
        info_.textureMemoryMB = values[0] / 1024;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &info_.depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &info_.stencilBits);
    while (glGetError() != GL_NO_ERROR) {
    }

    // The program of the starting states proves that the shaders build here.
    programKey_ = programKey();
    program_ = makeProgram(programKey_, error);
    if (!program_) return false;

    glGenVertexArrays(1, &vao_);
    bindVertexArray(vao_);
    glGenBuffers(1, &streamBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    glBufferData(GL_ARRAY_BUFFER, streamSize_, nullptr, GL_STREAM_DRAW);
    streamLayouts_.reserve(kStreamLayouts);
    // The values a vertex without normal, colour or texture coordinates reads
    // (context state, shared by every vertex array).
    glVertexAttrib3f(1, 0, 0, 0);
    glVertexAttrib4f(2, 1, 1, 1, 1);
    glVertexAttrib2f(3, 0, 0);
    glVertexAttrib2f(4, 0, 0);
    glVertexAttrib1f(5, 0);
    glGenSamplers(kStages, samplers_);
    for (int s = 0; s < kStages; ++s) {
        glBindSampler(static_cast<GLuint>(s), samplers_[s]);
        applySampler(s);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);

    // Bring GL to the Direct3D defaults the state cache starts from.
    for (int i = 0; i < static_cast<int>(RS::Count); ++i)
        applyRenderState(static_cast<RS>(i), renderState(static_cast<RS>(i)));
    setViewport();
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

GLDevice::~GLDevice() {
    glDeleteSamplers(kStages, samplers_);
    glDeleteBuffers(1, &streamBuffer_);
    for (const StreamLayout& layout : streamLayouts_) glDeleteVertexArrays(1, &layout.vao);
    glDeleteVertexArrays(1, &vao_);
    glUseProgram(0);
    for (const auto& entry : programs_)
        if (entry.second->name) glDeleteProgram(entry.second->name);
}

std::unique_ptr<Texture> GLDevice::createTexture(int width, int height, int levels) {
    if (width < 1 || height < 1 || width > info_.maxTextureSize || height > info_.maxTextureSize) return nullptr;
    levels = textureLevels(width, height, levels);
    auto made = std::make_unique<GLTexture>(link(), width, height, levels, false);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, made->name);
    for (int level = 0; level < levels; ++level)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, std::max(1, width >> level), std::max(1, height >> level), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    restoreUnit0();
    return made;
}

std::unique_ptr<Texture> GLDevice::createTextureArray(int width, int height, int layers, int levels, TexelKind kind) {
    if (width < 1 || height < 1 || width > info_.maxTextureSize || height > info_.maxTextureSize || layers < 1 ||
        layers > maxLayers_)
        return nullptr;
    levels = textureLevels(width, height, levels);
    auto made = std::make_unique<GLTexture>(link(), width, height, levels, false, layers);
    while (glGetError() != GL_NO_ERROR) {
    }
    bindOnUnit0(made.get());
    const bool grey = kind == TexelKind::Grey;
    for (int level = 0; level < levels; ++level)
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, grey ? GL_R8 : GL_RGBA8, std::max(1, width >> level),
                     std::max(1, height >> level), layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (grey) {
        // Uploads keep their red; the shaders read it as grey in every colour, alpha 1.
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // A driver short of memory refuses the storage.
    const bool stored = glGetError() == GL_NO_ERROR;
    restoreUnit0();
    if (!stored) return nullptr;
    return made;
}

void GLDevice::updateTextureLayer(Texture& texture, int layer, int level, const uint8_t* rgba, int rowPixels) {
    auto& t = static_cast<GLTexture&>(texture);
    if (!t.isArray() || layer < 0 || layer >= t.layers() || level < 0 || level >= t.levels() || !rgba) return;
    bindOnUnit0(&t);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, std::max(0, rowPixels));
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, std::max(1, t.width() >> level),
                    std::max(1, t.height() >> level), 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    restoreUnit0();
}

// Binds a texture on unit 0 to work on it (uploads).
void GLDevice::bindOnUnit0(const GLTexture* texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(texture->target(), texture->name);
}

// Binds on unit 0 again what the states say is bound there.
void GLDevice::restoreUnit0() {
    const auto* bound = static_cast<const GLTexture*>(texture(0));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bound && !bound->isArray() ? bound->name : 0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, bound && bound->isArray() ? bound->name : 0);
}

std::unique_ptr<Texture> GLDevice::createRenderTarget(int width, int height) {
    if (width < 1 || height < 1 || width > info_.maxTextureSize || height > info_.maxTextureSize) return nullptr;
    auto made = std::make_unique<GLTexture>(link(), width, height, 1, true);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, made->name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The target has no alpha of its own: sampling it reads alpha 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    glGenFramebuffers(1, &made->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, made->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made->name, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Opaque black to start with, so blends that read its alpha read 1
        // even before the first clear.
        glClearColor(0, 0, 0, 1);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT);
        applyColorMask();
    }
    GLTexture* current = static_cast<GLTexture*>(target_);
    glBindFramebuffer(GL_FRAMEBUFFER, current ? current->framebuffer : 0);
    restoreUnit0();
    if (!complete) return nullptr;
    return made;
}

void GLDevice::updateTexture(Texture& texture, int level, const uint8_t* rgba) {
    auto& t = static_cast<GLTexture&>(texture);
    if (level < 0 || level >= t.levels() || !rgba || t.isArray()) return;
    bindOnUnit0(&t);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, std::max(1, t.width() >> level), std::max(1, t.height() >> level),
                    GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    restoreUnit0();
}

std::unique_ptr<VertexBuffer> GLDevice::createVertexBuffer(uint32_t bytes) {
    if (bytes == 0) return nullptr;
    auto buffer = std::make_unique<GLVertexBuffer>(link(), bytes);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
    layoutBuffer_ = 0;  // a new buffer may reuse a deleted one's name: lay it out again
    return buffer;
}

void GLDevice::updateVertexBuffer(VertexBuffer& buffer, const void* data, uint32_t bytes) {
    auto& b = static_cast<GLVertexBuffer&>(buffer);
    glBindBuffer(GL_ARRAY_BUFFER, b.name);
    glBufferSubData(GL_ARRAY_BUFFER, 0, std::min(bytes, b.size()), data);
}

std::unique_ptr<IndexBuffer> GLDevice::createIndexBuffer(uint32_t count) {
    if (count == 0) return nullptr;
    auto buffer = std::make_unique<GLIndexBuffer>(link(), count);
    // The element binding belongs to the buffers' vertex array; bind, fill, restore.
    bindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->name);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, count * 2, nullptr, GL_STATIC_DRAW);
    IndexBuffer* current = indices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, current ? static_cast<GLIndexBuffer*>(current)->name : 0);
    return buffer;
}

void GLDevice::uploadIndices(IndexBuffer& buffer, const uint16_t* data, uint32_t count) {
    auto& b = static_cast<GLIndexBuffer&>(buffer);
    bindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.name);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, count * 2, data);
    IndexBuffer* current = indices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, current ? static_cast<GLIndexBuffer*>(current)->name : 0);
}

// ---------------------------------------------------------------- state application

void GLDevice::applyRenderState(RS state, uint32_t value) {
    switch (state) {
        case RS::ZEnable:
            value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            break;
        case RS::ZWriteEnable:
            glDepthMask(value ? GL_TRUE : GL_FALSE);
            break;
        case RS::ZFunc:
            glDepthFunc(glCompare(value));
            break;
        case RS::AlphaBlendEnable:
        case RS::SrcBlend:
        case RS::DestBlend:
            applyBlend();
            break;
        case RS::CullMode:
            applyCull();
            break;
        case RS::Ambient:
            ++miscVersion_;
            break;
        case RS::Lighting:
        case RS::ShadeMode:
        case RS::VertexGlow:  // read into the program key at each draw
            break;
        case RS::ColorWriteEnable:
            applyColorMask();
            break;
        case RS::StencilEnable:
            value ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
            break;
        case RS::StencilFunc:
        case RS::StencilRef:
        case RS::StencilMask:
            applyStencilFunc();
            break;
        case RS::StencilWriteMask:
            glStencilMask(value);
            break;
        case RS::StencilFail:
        case RS::StencilZFail:
        case RS::StencilPass:
            applyStencilOps();
            break;
        case RS::Count:
            break;
    }
}

// Alpha is never written into a render target, whose alpha stays 1.
void GLDevice::applyColorMask() {
    uint32_t value = renderState(RS::ColorWriteEnable);
    glColorMask((value & WriteRed) != 0, (value & WriteGreen) != 0, (value & WriteBlue) != 0,
                (value & WriteAlpha) != 0 && !target_);
}

void GLDevice::applyStencilFunc() {
    glStencilFunc(glCompare(renderState(RS::StencilFunc)), static_cast<GLint>(renderState(RS::StencilRef)),
                  renderState(RS::StencilMask));
}

void GLDevice::applyStencilOps() {
    glStencilOp(glStencilOpOf(renderState(RS::StencilFail)), glStencilOpOf(renderState(RS::StencilZFail)),
                glStencilOpOf(renderState(RS::StencilPass)));
}

// Blending one to zero writes the source as it is: GL then blends nothing,
// which a software rasteriser would otherwise pay for on every pixel.
void GLDevice::applyBlend() {
    const uint32_t src = renderState(RS::SrcBlend), dst = renderState(RS::DestBlend);
    if (renderState(RS::AlphaBlendEnable) && !(src == BlendOne && dst == BlendZero)) {
        glEnable(GL_BLEND);
        glBlendFunc(glBlend(src), glBlend(dst));
    } else {
        glDisable(GL_BLEND);
    }
}

// Direct3D culls by the winding seen on screen; GL with front faces
// counter-clockwise calls clockwise triangles back faces. Drawing into a
// texture flips y, which flips every winding.
void GLDevice::applyCull() {
    uint32_t cull = renderState(RS::CullMode);
    if (cull == CullNone) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    bool cullClockwise = cull == CullCW;
    if (target_) cullClockwise = !cullClockwise;
    glFrontFace(GL_CCW);
    glCullFace(cullClockwise ? GL_BACK : GL_FRONT);
}

// The other stage states are read into the program key at each draw.
void GLDevice::applyTextureStageState(int stage, TSS state, uint32_t) {
    if (state == TSS::MagFilter || state == TSS::MinFilter || state == TSS::MipFilter) applySampler(stage);
}

void GLDevice::applySampler(int stage) {
    uint32_t mag = textureStageState(stage, TSS::MagFilter), min = textureStageState(stage, TSS::MinFilter),
             mip = textureStageState(stage, TSS::MipFilter);
    bool linear = min == FilterLinear;
    GLint minFilter = mip == FilterNone    ? (linear ? GL_LINEAR : GL_NEAREST)
                      : mip == FilterPoint ? (linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                           : (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
    glSamplerParameteri(samplers_[stage], GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(samplers_[stage], GL_TEXTURE_MAG_FILTER, mag == FilterLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(samplers_[stage], GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(samplers_[stage], GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// A unit holds a plain and an array texture side by side; the program reads
// the one of its sampler's kind, and the other is let go.
void GLDevice::applyTexture(int stage, Texture* texture) {
    const auto* t = static_cast<GLTexture*>(texture);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
    glBindTexture(GL_TEXTURE_2D, t && !t->isArray() ? t->name : 0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, t && t->isArray() ? t->name : 0);
    glActiveTexture(GL_TEXTURE0);
}

void GLDevice::applyIndices() {
    bindVertexArray(vao_);  // the element binding belongs to the buffers' vertex array
    IndexBuffer* ib = indices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib ? static_cast<GLIndexBuffer*>(ib)->name : 0);
}

// Inverse transpose of the upper 3 x 3 of the world matrix, row-major, for normals.
void normalMatrix(const Mat4& w, float out[9]) {
    float a = w.m[0][0], b = w.m[0][1], c = w.m[0][2];
    float d = w.m[1][0], e = w.m[1][1], f = w.m[1][2];
    float g = w.m[2][0], h = w.m[2][1], i = w.m[2][2];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-12f) {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, identity, sizeof identity);
        return;
    }
    float inv = 1.0f / det;
    // The inverse's transpose is the cofactor matrix over the determinant.
    float cof[9] = {
        A, B, C, -(b * i - c * h), a * i - c * g, -(a * h - b * g), b * f - c * e, -(a * f - c * d), a * e - b * d};
    for (int k = 0; k < 9; ++k) out[k] = cof[k] * inv;
}

// The key of the states in force (see ProgramKey).
ProgramKey GLDevice::programKey() const {
    ProgramKey key = 0;
    if (renderState(RS::Lighting)) {
        key |= kKeyLighting;
        if (lightEnabled()) key |= kKeyLight0;
        if (renderState(RS::VertexGlow) && (vertexFormat() & FvfDiffuse)) key |= kKeyVertexGlow;
    }
    if (vertexFormat() & FvfDiffuse) key |= kKeyVertexColor;
    if (renderState(RS::ShadeMode) == ShadeFlat) key |= kKeyFlat;
    for (int s = 0; s < kStages; ++s) {
        StageKey stage;
        if (!stageKey(textureStageState(s, TSS::ColorOp), textureStageState(s, TSS::ColorArg1),
                      textureStageState(s, TSS::ColorArg2), textureStageState(s, TSS::AlphaOp),
                      textureStageState(s, TSS::AlphaArg1), textureStageState(s, TSS::AlphaArg2), texture(s) != nullptr,
                      stage))
            break;
        key |= static_cast<ProgramKey>(stageBits(stage)) << (kKeyStageShift + kKeyStageBits * s);
        if (stage.texture && texture(s)->isArray()) key |= ProgramKey{1} << (kKeyArrayShift + s);
    }
    return key;
}

// Builds the program of a key and files it, failed or not, so a key is built
// once; null (with the reason) when it failed.
GLDevice::Program* GLDevice::makeProgram(ProgramKey key, std::string& error) {
    auto made = std::make_unique<Program>();
    Program* p = made.get();
    programs_[key] = std::move(made);
    const std::string vertex = vertexSource(key), fragment = fragmentSource(key);
    GLuint vs = compile(GL_VERTEX_SHADER, vertex.c_str(), error);
    if (!vs) return nullptr;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment.c_str(), error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, vs);
    glAttachShader(name, fs);
    glLinkProgram(name);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {0};
        glGetProgramInfoLog(name, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(name);
        return nullptr;
    }
    p->name = name;
    // Uniforms a program does not use have no location; setting them does nothing.
    p->worldViewProj = glGetUniformLocation(name, "uWorldViewProj");
    p->normalMatrix = glGetUniformLocation(name, "uNormalMatrix");
    p->flipY = glGetUniformLocation(name, "uFlipY");
    p->lightDir = glGetUniformLocation(name, "uLightDir");
    p->lightDiffuse = glGetUniformLocation(name, "uLightDiffuse");
    p->lightAmbient = glGetUniformLocation(name, "uLightAmbient");
    p->globalAmbient = glGetUniformLocation(name, "uGlobalAmbient");
    p->matDiffuse = glGetUniformLocation(name, "uMatDiffuse");
    p->matAmbient = glGetUniformLocation(name, "uMatAmbient");
    p->matEmissive = glGetUniformLocation(name, "uMatEmissive");
    glUseProgram(name);
    boundProgram_ = name;
    glUniform1i(glGetUniformLocation(name, "uTexture0"), 0);
    glUniform1i(glGetUniformLocation(name, "uTexture1"), 1);
    return p;
}

// Puts the program of the states in force in use, built on first use, with
// its uniforms brought up to date; false when it cannot be built.
bool GLDevice::useProgram() {
    const ProgramKey key = programKey();
    if (key != programKey_ || !program_) {
        auto found = programs_.find(key);
        if (found != programs_.end()) {
            program_ = found->second.get();
        } else {
            std::string error;
            program_ = makeProgram(key, error);
        }
        programKey_ = key;
    }
    if (!program_ || !program_->name) return false;
    if (boundProgram_ != program_->name) {
        glUseProgram(program_->name);
        boundProgram_ = program_->name;
    }
    flushUniforms(*program_);
    return true;
}

// Sends the program the groups of uniforms that changed since it last
// received them.
void GLDevice::flushUniforms(Program& p) {
    if (p.transform != transformVersion_) {
        if (matricesVersion_ != transformVersion_) {
            worldViewProj_ =
                transform(TransformKind::World) * transform(TransformKind::View) * transform(TransformKind::Projection);
            // n' = n * N (row vector) is N^T * n for GL: the row-major array read as columns.
            normalMatrix(transform(TransformKind::World), normalMatrix_);
            matricesVersion_ = transformVersion_;
        }
        glUniformMatrix4fv(p.worldViewProj, 1, GL_FALSE, &worldViewProj_.m[0][0]);
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normalMatrix_);
        p.transform = transformVersion_;
    }
    if (p.light != lightVersion_) {
        const Light& l = light();
        Vec3 d = l.direction;
        float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (len > 0)
            glUniform3f(p.lightDir, -d.x / len, -d.y / len, -d.z / len);
        else
            glUniform3f(p.lightDir, 0, 0, 0);
        glUniform4f(p.lightDiffuse, l.diffuse.r, l.diffuse.g, l.diffuse.b, l.diffuse.a);
        glUniform4f(p.lightAmbient, l.ambient.r, l.ambient.g, l.ambient.b, l.ambient.a);
        p.light = lightVersion_;
    }
    if (p.material != materialVersion_) {
        const Material& m = material();
        glUniform4f(p.matDiffuse, m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a);
        glUniform4f(p.matAmbient, m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a);
        glUniform4f(p.matEmissive, m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a);
        p.material = materialVersion_;
    }
    if (p.misc != miscVersion_) {
        Color ambient = argbColor(renderState(RS::Ambient));
        glUniform4f(p.globalAmbient, ambient.r, ambient.g, ambient.b, ambient.a);
        glUniform1i(p.flipY, target_ ? 1 : 0);
        p.misc = miscVersion_;
    }
}

void GLDevice::bindVertexArray(GLuint vao) {
    if (vao == boundVao_) return;
    glBindVertexArray(vao);
    boundVao_ = vao;
}

// Points the bound vertex array's attributes at the buffer bound to
// GL_ARRAY_BUFFER, laid out by the vertex format from its first byte. Arrays
// a format lacks read the constant values set at start.
void GLDevice::specifyAttributes(uint32_t fvf, uint32_t stride) {
    uintptr_t offset = 0;
    auto pointer = [&](GLuint index, GLint size, GLenum type, GLboolean normalized, uint32_t bytes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, normalized, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset));
        offset += bytes;
    };
    pointer(0, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & FvfNormal)
        pointer(1, 3, GL_FLOAT, GL_FALSE, 12);
    else
        glDisableVertexAttribArray(1);
    if (fvf & FvfDiffuse)
        pointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    else
        glDisableVertexAttribArray(2);
    int sets = fvfTexCount(fvf);
    uintptr_t firstSet = offset;
    if (sets >= 1)
        pointer(3, 2, GL_FLOAT, GL_FALSE, 8);
    else
        glDisableVertexAttribArray(3);
    if (sets >= 2) {
        pointer(4, 2, GL_FLOAT, GL_FALSE, 8);
    } else if (sets == 1) {
        // A second stage on a vertex with one coordinate set reads that set.
        offset = firstSet;
        pointer(4, 2, GL_FLOAT, GL_FALSE, 8);
    } else {
        glDisableVertexAttribArray(4);
    }
    offset = firstSet + 8 * static_cast<uintptr_t>(sets);
    if (fvf & FvfLayer)
        pointer(5, 1, GL_FLOAT, GL_FALSE, 4);
    else
        glDisableVertexAttribArray(5);
}

// Binds the buffers' vertex array laid out for this buffer, stride and the
// current vertex format; an unchanged layout costs no GL call.
void GLDevice::setupAttributes(GLuint buffer, uint32_t stride) {
    bindVertexArray(vao_);
    uint32_t fvf = vertexFormat();
    if (layoutBuffer_ == buffer && layoutStride_ == stride && layoutFvf_ == fvf) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    specifyAttributes(fvf, stride);
    layoutBuffer_ = buffer;
    layoutStride_ = stride;
    layoutFvf_ = fvf;
}

// Binds the streaming buffer's vertex array of this layout, made on first use;
// once kStreamLayouts exist, new layouts take turns in their places.
void GLDevice::bindStreamLayout(uint32_t fvf, uint32_t stride) {
    for (const StreamLayout& layout : streamLayouts_) {
        if (layout.fvf == fvf && layout.stride == stride) {
            bindVertexArray(layout.vao);
            return;
        }
    }
    StreamLayout* layout;
    if (streamLayouts_.size() < kStreamLayouts) {
        streamLayouts_.push_back({fvf, stride, 0});
        layout = &streamLayouts_.back();
        glGenVertexArrays(1, &layout->vao);
    } else {
        layout = &streamLayouts_[nextStreamLayout_];
        nextStreamLayout_ = (nextStreamLayout_ + 1) % kStreamLayouts;
        layout->fvf = fvf;
        layout->stride = stride;
    }
    bindVertexArray(layout->vao);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    specifyAttributes(fvf, stride);
}

// Copies a draw's vertices into the streaming buffer and answers the index
// of its first vertex there. Each draw starts on a whole vertex after the
// previous one, so the layouts keep offset 0; the space is written without
// waiting, since it is never reused before the buffer is orphaned: when the
// rest of the buffer cannot hold the draw, a fresh store of the same size
// (larger only for a draw that exceeds it) replaces it, and the draws in
// flight keep the old one.
GLsizeiptr GLDevice::streamVertices(const void* vertices, GLsizeiptr bytes, uint32_t stride) {
    GLsizeiptr start = (streamHead_ + stride - 1) / stride * stride;
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    if (start + bytes > streamSize_) {
        while (streamSize_ < bytes) streamSize_ *= 2;
        glBufferData(GL_ARRAY_BUFFER, streamSize_, nullptr, GL_STREAM_DRAW);
        start = 0;
    }
    void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, start, bytes,
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    bool written = false;
    if (mapped) {
        std::memcpy(mapped, vertices, static_cast<size_t>(bytes));
        // False when the store was lost while mapped; then write it again.
        written = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    }
    if (!written) glBufferSubData(GL_ARRAY_BUFFER, start, bytes, vertices);
    streamHead_ = start + bytes;
    return start / stride;
}

// ---------------------------------------------------------------- drawing

// The draws arrive checked (Device::drawPrimitive and the others).
void GLDevice::submitPrimitive(Primitive primitive, uint32_t startVertex, uint32_t vertexCount, uint32_t) {
    if (!useProgram()) return;
    setupAttributes(static_cast<GLVertexBuffer*>(streamSource())->name, streamStride_);
    glDrawArrays(glPrimitive(primitive), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
}

void GLDevice::submitIndexedPrimitive(Primitive primitive, uint32_t minIndex, uint32_t rangeCount, uint32_t startIndex,
                                      uint32_t vertexCount, uint32_t) {
    if (!useProgram()) return;
    setupAttributes(static_cast<GLVertexBuffer*>(streamSource())->name, streamStride_);
    glDrawRangeElements(glPrimitive(primitive), minIndex, minIndex + rangeCount - 1, static_cast<GLsizei>(vertexCount),
                        GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(uintptr_t(startIndex) * 2));
}

void GLDevice::submitPrimitiveUP(Primitive primitive, uint32_t vertexCount, uint32_t, const void* vertices,
                                 uint32_t stride) {
    if (!useProgram()) return;
    GLsizeiptr first = streamVertices(vertices, static_cast<GLsizeiptr>(vertexCount) * stride, stride);
    bindStreamLayout(vertexFormat(), stride);
    glDrawArrays(glPrimitive(primitive), static_cast<GLint>(first), static_cast<GLsizei>(vertexCount));
}

void GLDevice::clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    GLbitfield mask = 0;
    if (flags & ClearTarget) {
        Color c = argbColor(argb);
        glClearColor(c.r, c.g, c.b, target_ ? 1.0f : c.a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearZBuffer) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & ClearStencil) {
        glClearStencil(static_cast<GLint>(stencil));
        glStencilMask(0xFFFFFFFFu);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask) return;
    glClear(mask);
    // Direct3D clears ignore the write masks; put GL's back as the states say.
    applyColorMask();
    applyRenderState(RS::ZWriteEnable, renderState(RS::ZWriteEnable));
    applyRenderState(RS::StencilWriteMask, renderState(RS::StencilWriteMask));
}

void GLDevice::present() {
    if (swap_) swap_();
}

void GLDevice::setViewport() {
    if (target_)
        glViewport(0, 0, target_->width(), target_->height());
    else
        glViewport(0, 0, backWidth_, backHeight_);
}

void GLDevice::setRenderTarget(Texture* target) {
    auto* t = static_cast<GLTexture*>(target);
    if (t && !t->framebuffer) t = nullptr;
    if (t == target_) return;
    target_ = t;
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->framebuffer : 0);
    setViewport();
    applyCull();
    applyColorMask();
    ++miscVersion_;
}

void GLDevice::resizeBackBuffer(int width, int height) {
    backWidth_ = width;
    backHeight_ = height;
    if (!target_) setViewport();
}

bool GLDevice::readBackBuffer(Image& image) {
    if (backWidth_ <= 0 || backHeight_ <= 0) return false;
    image.width = backWidth_;
    image.height = backHeight_;
    image.pixels.assign(static_cast<size_t>(backWidth_) * backHeight_ * 4, 0);
    GLuint framebuffer = target_ ? static_cast<GLTexture*>(target_)->framebuffer : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, backWidth_, backHeight_, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // GL reads bottom row first.
    size_t row = static_cast<size_t>(backWidth_) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < backHeight_ / 2; ++y) {
        uint8_t* a = &image.pixels[y * row];
        uint8_t* b = &image.pixels[(backHeight_ - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

std::unique_ptr<Device> createGLDevice(std::function<void()> swap, int width, int height, std::string& error) {
    auto device = std::make_unique<GLDevice>(std::move(swap), width, height);
    if (!device->init(error)) return nullptr;
    return device;
}

}  // namespace gpu
