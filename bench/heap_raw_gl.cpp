// The yardstick for bench_heap_fps: a raw OpenGL 3.3 program that draws the
// same heap as the program's HeapView (the same triangles with their layers,
// taken from HeapView::prepare and ShadowOutline; the same face and bump
// images, as two array textures; the same states) in the fewest draw calls:
// one vertex buffer a frame, one draw per pass (emboss, face images, the
// shadow volume's front and back, the resolve quad). The hint's glow is left
// out (no hint is shown in either program). Same switches and output as
// bench_heap_fps. Run by heap_fps.sh.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "HeapBench.h"
#include "app/HeapView.h"
#include "board/ShadowOutline.h"
#include "platform/Image.h"
#include "render/Texture.h"

namespace {

// The shared vertex shader for the emboss and face passes. The projection comes from
// Mat4::perspectiveFovLH, which leaves depth in 0..w, so clip.z = 2z - w moves it into OpenGL's
// -w..w: z = 0 gives -w (near), z = w gives w (far). The face's layer goes out as the third
// texture coordinate so each face can pick its slice of the array textures.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTex0;
layout(location = 3) in vec2 aTex1;
layout(location = 4) in float aLayer;
uniform mat4 uWorldViewProj;
uniform mat3 uNormalMatrix;
uniform vec3 uLightDir;
out vec3 vTex0;
out vec3 vTex1;
out float vLambert;
void main() {
    vec4 clip = uWorldViewProj * vec4(aPosition, 1.0);
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
    vTex0 = vec3(aTex0, aLayer);
    vTex1 = vec3(aTex1, aLayer);
    vLambert = max(dot(normalize(uNormalMatrix * aNormal), uLightDir), 0.0);
}
)";

// Embossing: 0.5 plus the grey image, less the grey image shifted towards the light.
const char* kEmbossShader = R"(#version 330 core
in vec3 vTex0;
in vec3 vTex1;
in float vLambert;
uniform sampler2DArray uBump;
out vec4 fragColor;
void main() {
    vec3 c = clamp(texture(uBump, vTex0).rgb + 0.5, 0.0, 1.0);
    fragColor = vec4(clamp(c - texture(uBump, vTex1).rgb, 0.0, 1.0), 1.0);
}
)";

// The face image lit by the frame's light (white material).
const char* kFaceShader = R"(#version 330 core
in vec3 vTex0;
in vec3 vTex1;
in float vLambert;
uniform sampler2DArray uFace;
uniform vec3 uLightAmbient;
uniform vec3 uLightDiffuse;
out vec4 fragColor;
void main() {
    vec3 lit = clamp(uLightAmbient + uLightDiffuse * vLambert, 0.0, 1.0);
    fragColor = vec4(lit, 1.0) * texture(uFace, vTex0);
}
)";

// Positions only, in one colour (the shadow volume and its resolve quad).
const char* kPlainVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uWorldViewProj;
void main() {
    vec4 clip = uWorldViewProj * vec4(aPosition, 1.0);
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";
// Writes uColor unchanged. The counting passes mask colour writes off; the resolve pass sets the
// colour it multiplies the picture by.
const char* kPlainShader = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// A shader that fails to compile prints its log and ends the program with status 1, so callers
// never receive a broken shader. The log buffer starts zeroed and is at most 1024 bytes, so what
// is printed always ends in a terminator.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        std::exit(1);
    }
    return shader;
}

// Builds both stages from source and links them. A link failure also exits with status 1, so every
// program handle main uses has linked.
GLuint linkProgram(const char* vertex, const char* fragment) {
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "shader link failed\n");
        std::exit(1);
    }
    return program;
}

// The cells of the tileset picture as one array texture with every mipmap
// level, each layer read straight out of the picture.
GLuint arrayTexture(const Image& image) {
    // Cells come from integer division: a 1024 x 1024 picture gives 128 x 128 cells. Pixels past
    // the last whole cell are never read.
    const int cellWidth = image.width / heapbench::kTilesetColumns;
    const int cellHeight = image.height / heapbench::kTilesetRows;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    // Reserves level 0 for all 64 layers with no data. The cells are copied in one by one below.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, cellWidth, cellHeight, heapbench::kTilesetFaces, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // ROW_LENGTH set to the whole picture's width lets each upload cut a cell's rectangle out of
    // the full rows. Alignment 1 keeps rows from being read as padded. Cell 9, for example, is
    // column 1, row 1, so its rectangle starts at (cellWidth, cellHeight).
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
    for (int cell = 0; cell < heapbench::kTilesetFaces; ++cell) {
        const int column = cell % heapbench::kTilesetColumns, row = cell / heapbench::kTilesetColumns;
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, cell, cellWidth, cellHeight, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        image.pixel(column * cellWidth, row * cellHeight));
    }
    // Restored to 0 so later uploads read tightly packed rows again.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The mipmap levels are built from level 0 on the GPU. The trilinear filter chosen when
    // mipmapping is on needs them.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    return name;
}

// Inverse transpose of the world matrix's upper 3 x 3 (rotation and uniform
// scale: the matrix over its scale squared), as GL reads it.
void normalMatrix(const Mat4& w, float out[9]) {
    // For a rotation R scaled by k, the first row's squared length is k², and (kR)/k² = R/k, which
    // is the inverse transpose of kR. With k = 2, each entry is divided by 4. The values are
    // written row by row, so GL, reading column-major, sees them transposed, just as it sees the
    // world-view-projection matrix.
    const float s = w.m[0][0] * w.m[0][0] + w.m[0][1] * w.m[0][1] + w.m[0][2] * w.m[0][2];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r * 3 + c] = w.m[r][c] / s;
}

}  // namespace

// Exits with 2 for an unknown argument and with 1 for anything missing at startup.
int main(int argc, char** argv) {
    heapbench::FpsRun run;
    if (!run.parse(argc, argv)) return 2;
    const RenderSwitches& options = run.options;
    if (!heapbench::enterGameFolder()) {
        std::fprintf(stderr, "no game folder\n");
        return 1;
    }

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    // A core 3.3 context with 24 depth bits and 8 stencil bits. The shadow pass counts in the
    // stencil buffer and compares depths.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("Tessara raw heap", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          heapbench::kWidth, heapbench::kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    // Vsync off, so the frame rate measures drawing, not the display's refresh.
    SDL_GL_SetSwapInterval(0);

    {
        // The heap and its geometry, as HeapView builds it for the program.
        TileFaces faces;  // no device: only the count of images matters here
        heapbench::Heap heap;
        if (heapbench::loadTileset(faces) == 0 || !heap.deal(faces.count())) {
            std::fprintf(stderr, "content missing (tileset or default layout)\n");
            return 1;
        }
        HeapView view;
        view.setSwitches(options);
        view.setFaces(&faces);
        ShadowOutline outline;
        // The outline is built once. No moves are taken, so the heap's occupancy stays fixed, and
        // each frame only gives it a new light.
        outline.rebuild(heap.board.grid());
        // The light is fixed relative to the eye. Each frame it is carried into board space
        // through worldInverse, so the shadow follows the heap as it turns.
        const Vec3 light = normalize(Vec3(-0.3f, -0.7f, 1.0f));

        // The picture at full size, as the program reads it with its texture scale of 1.
        Image picture;
        if (!loadImageFile(heapbench::kTilesetPicture, picture) || picture.width == 0) {
            std::fprintf(stderr, "tileset picture missing\n");
            return 1;
        }
        // arrayTexture binds its texture on the active unit. The face images therefore stay bound
        // to unit 0 and the bump images to unit 1. The second upload reads the picture after
        // embossGrey has been applied to it.
        glActiveTexture(GL_TEXTURE0);
        GLuint faceTexture = arrayTexture(picture);
        glActiveTexture(GL_TEXTURE1);
        embossGrey(picture);
        GLuint bumpTexture = arrayTexture(picture);
        // The picture's pixels are released once both textures hold them.
        picture = Image();
        // One sampler serves both units. Trilinear minification only when the mipmap switch is on,
        // plain linear otherwise.
        GLuint sampler = 0;
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, options.mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindSampler(0, sampler);
        glBindSampler(1, sampler);

        // Sampler units and light colours never change, so they are set once per program.
        // uLightDir is negated because the Lambert term needs the direction towards the light.
        const GLuint emboss = linkProgram(kVertexShader, kEmbossShader);
        const GLuint face = linkProgram(kVertexShader, kFaceShader);
        const GLuint plain = linkProgram(kPlainVertexShader, kPlainShader);
        glUseProgram(emboss);
        glUniform1i(glGetUniformLocation(emboss, "uBump"), 1);
        glUseProgram(face);
        glUniform1i(glGetUniformLocation(face, "uFace"), 0);
        glUniform3f(glGetUniformLocation(face, "uLightAmbient"), 0.4f, 0.35f, 0.6f);
        glUniform3f(glGetUniformLocation(face, "uLightDiffuse"), 1.0f, 0.95f, 0.7f);
        for (GLuint program : {emboss, face}) {
            glUseProgram(program);
            glUniform3f(glGetUniformLocation(program, "uLightDir"), -light.x, -light.y, -light.z);
        }

        // One buffer a frame: the faces, then the shadow volume, then the quad.
        GLuint buffer = 0, faceArray = 0, plainArray = 0;
        glGenBuffers(1, &buffer);
        glGenVertexArrays(1, &faceArray);
        glGenVertexArrays(1, &plainArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBindVertexArray(faceArray);
        // Locations 0 to 4 match the shader's inputs and HeapVertex's fields: position, normal,
        // two texture coordinates and the layer.
        const GLsizei stride = sizeof(HeapVertex);
        const int sizes[5] = {3, 3, 2, 2, 1};
        const size_t offsets[5] = {offsetof(HeapVertex, x), offsetof(HeapVertex, nx), offsetof(HeapVertex, u0),
                                   offsetof(HeapVertex, u1), offsetof(HeapVertex, layer)};
        for (GLuint a = 0; a < 5; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsets[a]));
        }
        // 0.017453292 is pi / 180, turning the field of view from degrees to radians.
        const Mat4 projection =
            Mat4::perspectiveFovLH(heapbench::kFieldOfView * 0.017453292f,
                                   static_cast<float>(heapbench::kWidth) / heapbench::kHeight, 0.1f, 500.0f);
        long facesDrawn = 0;
        // Only the frame after the measured ones saves its picture.
        bool capture = false;
        glViewport(0, 0, heapbench::kWidth, heapbench::kHeight);
        glFrontFace(GL_CCW);

        auto frame = [&] {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
            heap.turn();
            view.prepare(heap.scene, true);
            const std::vector<HeapVertex>& vertices = view.vertices();
            const GLsizeiptr faceBytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(HeapVertex));
            // Each face counts as six vertices, two triangles.
            facesDrawn += static_cast<long>(vertices.size() / 6);

            const Mat4& world = heap.scene.world();
            int volume = 0;
            if (options.shadow) {
                outline.setLight(heap.scene.worldInverse().transformVector(light));
                volume = outline.vertexCount();
            }
            // A full-screen quad with an identity matrix. Its z of 1 lands on the far plane after
            // the shader's remap, which is depth 1.
            const float quad[4][3] = {{-1, -1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, 1}};
            // Each volume vertex is a bare position, three floats or 12 bytes.
            const GLsizeiptr volumeBytes = static_cast<GLsizeiptr>(volume) * 12;
            const GLsizeiptr total = faceBytes + volumeBytes + sizeof quad;
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            // The buffer is reallocated empty every frame and then filled in order: faces, then
            // shadow volume, then quad. Later offsets depend on this order.
            glBufferData(GL_ARRAY_BUFFER, total, nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, faceBytes, vertices.data());
            if (volume) glBufferSubData(GL_ARRAY_BUFFER, faceBytes, volumeBytes, outline.vertices());
            glBufferSubData(GL_ARRAY_BUFFER, faceBytes + volumeBytes, sizeof quad, quad);

            // glClear obeys the depth, stencil and colour write masks. The previous frame left
            // depth writes off, so the masks are reset first; otherwise depth would not be
            // cleared.
            glDisable(GL_STENCIL_TEST);
            glDepthMask(GL_TRUE);
            glStencilMask(0xFF);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(0.1f, 0.14f, 0.2f, 1.0f);
            glClearDepth(1.0);
            glClearStencil(0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

            const Mat4 wvp = world * projection;
            float normals[9];
            normalMatrix(world, normals);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);  // faces are clockwise on screen
            glBindVertexArray(faceArray);
            const GLsizei faceVertices = static_cast<GLsizei>(vertices.size());
            // The emboss pass lays down depth with LESS. The face pass then uses LEQUAL with depth
            // writes off, so it lands only on those same fragments. Its blend yields src·dst +
            // dst·src = 2·src·dst, so a flat emboss value of 0.5 leaves the face image unchanged.
            if (options.bumpmap) {
                glUseProgram(emboss);
                glUniformMatrix4fv(glGetUniformLocation(emboss, "uWorldViewProj"), 1, GL_FALSE, &wvp.m[0][0]);
                glUniformMatrix3fv(glGetUniformLocation(emboss, "uNormalMatrix"), 1, GL_FALSE, normals);
                glDisable(GL_BLEND);
                glDepthFunc(GL_LESS);
                glDrawArrays(GL_TRIANGLES, 0, faceVertices);
                // The face image over it at twice the brightness.
                glEnable(GL_BLEND);
                glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
                glDepthFunc(GL_LEQUAL);
                glDepthMask(GL_FALSE);
            } else {
                // Without embossing, the face pass writes depth itself, drawn opaque.
                glDisable(GL_BLEND);
                glDepthFunc(GL_LESS);
            }
            glUseProgram(face);
            glUniformMatrix4fv(glGetUniformLocation(face, "uWorldViewProj"), 1, GL_FALSE, &wvp.m[0][0]);
            glUniformMatrix3fv(glGetUniformLocation(face, "uNormalMatrix"), 1, GL_FALSE, normals);
            glDrawArrays(GL_TRIANGLES, 0, faceVertices);

            if (volume) {
                // The volume counted into the stencil: front faces up, back faces down.
                glUseProgram(plain);
                const GLint plainWvp = glGetUniformLocation(plain, "uWorldViewProj");
                glUniformMatrix4fv(plainWvp, 1, GL_FALSE, &wvp.m[0][0]);
                glBindVertexArray(plainArray);
                glBindBuffer(GL_ARRAY_BUFFER, buffer);
                glEnableVertexAttribArray(0);
                // Attribute 0 of the second vertex array starts at the volume's byte offset, with
                // a 12-byte stride.
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<const void*>(faceBytes));
                glDepthFunc(GL_LESS);
                glDepthMask(GL_FALSE);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                glEnable(GL_STENCIL_TEST);
                // The third stencil operation applies where the depth test passes, so only volume
                // faces in front of the drawn surface count. Wrapping makes the order irrelevant:
                // a decrement that comes first takes 0 to 255, and the later increment brings it
                // back to 0.
                glStencilFunc(GL_ALWAYS, 1, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
                glCullFace(GL_BACK);
                glDrawArrays(GL_TRIANGLES, 0, volume);
                glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
                glCullFace(GL_FRONT);
                glDrawArrays(GL_TRIANGLES, 0, volume);
                // Where the count is not zero and something was drawn, the
                // picture is darkened.
                const Mat4 identity;
                // The quad's positions are already in clip space, so the matrix is the identity.
                glUniformMatrix4fv(plainWvp, 1, GL_FALSE, &identity.m[0][0]);
                glUniform4f(glGetUniformLocation(plain, "uColor"), 0.6f, 0.6f, 0.7f, 1.0f);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                // NOTEQUAL 0 picks the counted pixels. REPLACE with reference 0 clears each count
                // once it is used. GREATER against the quad's depth of 1 passes only where the
                // heap stored something nearer. Blending ZERO, SRC_COLOR multiplies the picture by
                // (0.6, 0.6, 0.7).
                glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
                glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
                glDepthFunc(GL_GREATER);
                // Culling is off so the quad draws whatever its winding.
                glDisable(GL_CULL_FACE);
                glEnable(GL_BLEND);
                glBlendFunc(GL_ZERO, GL_SRC_COLOR);
                glDrawArrays(GL_TRIANGLE_STRIP, volume, 4);
            }
            if (capture) {
                // The last frame's picture, top row first.
                Image shot;
                shot.width = heapbench::kWidth;
                shot.height = heapbench::kHeight;
                shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height * 4);
                // Read before the swap, so this is the frame just drawn. glReadPixels returns the
                // bottom row first, so rows are swapped pairwise to put the top row first.
                glReadPixels(0, 0, shot.width, shot.height, GL_RGBA, GL_UNSIGNED_BYTE, shot.pixels.data());
                const size_t row = static_cast<size_t>(shot.width) * 4;
                for (int y = 0; y < shot.height / 2; ++y)
                    std::swap_ranges(shot.pixels.begin() + y * row, shot.pixels.begin() + (y + 1) * row,
                                     shot.pixels.begin() + (shot.height - 1 - y) * row);
                writePng(run.screenshot, shot);
            }
            SDL_GL_SwapWindow(window);
        };
        // The capture frame runs after measuring, so its readback and PNG writing stay out of the
        // timing and the counts.
        run.measure(frame, facesDrawn);
        if (!run.screenshot.empty()) {
            capture = true;
            frame();
        }
        // The renderer string from the context, for the output line.
        run.print("raw GL", facesDrawn, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        glDeleteTextures(1, &faceTexture);
        glDeleteTextures(1, &bumpTexture);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
