// The OpenGL reference of the graphics benchmark: the realistic frame drawn by Mesa's software
// rasteriser (llvmpipe) through EGL without a window (surfaceless), in a child process per thread
// count (llvmpipe reads LP_NUM_THREADS when it starts), driven one frame at a time through a pipe
// so the parent times each frame. Same triangles, the same per-vertex lighting by two lights, two
// textures (colour x lighting, then x 2 x detail), depth test, back faces culled, and the read-back
// of the frame in the place of the display copy.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Bench/GXFrameScene.h"

namespace gxbench {

// A running reference renderer; Ok() false when llvmpipe could not start (Error() says why).
class GLReference {
public:
    // Runs a software OpenGL renderer in a forked child and steps it over two pipes. The
    // constructor forks and waits for one line: 'k' and the renderer's name when the child is
    // ready, or 'x' and a reason. Frame then sends 'f' and blocks until 'd' comes back, which the
    // child writes after reading its pixels. The destructor sends 'q', closes the pipes and reaps
    // the child. The scene comes from the shared header, so geometry, texels, lights and view
    // match those of the GX benchmark.
    explicit GLReference(int threads);
    ~GLReference();
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    const std::string& Renderer() const { return renderer_; }
    // Draws one frame and waits for its pixels.
    bool Frame();

private:
    // -1 marks a descriptor or process that was never opened; the destructor tests for it, so an
    // object whose constructor gave up early can still be destroyed.
    int toChild_ = -1, fromChild_ = -1, pid_ = -1;
    bool ok_ = false;
    std::string error_, renderer_;
};

namespace gl {

// Lighting is done in eye space: the light positions are used as given, without the view matrix.
// Attribute locations 0 to 2 and the uniform names are tied to the set-up code in ChildMain and
// have to change together with it.
inline const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 nrm;
layout(location = 2) in vec2 uv;
uniform mat4 proj;
uniform mat3 view;
uniform vec3 lightPos[2];
uniform vec3 lightColor[2];
uniform vec3 ambient;
out vec3 colour;
out vec2 uv0;
out vec2 uv1;
void main() {
    vec3 eye = view * pos;
    vec3 n = view * nrm;
    vec3 sum = ambient;
    for (int i = 0; i < 2; ++i) sum += lightColor[i] * max(0.0, dot(n, normalize(lightPos[i] - eye)));
    colour = clamp(sum, 0.0, 1.0);
    uv0 = uv;
    uv1 = uv * 4.0;
    gl_Position = proj * vec4(eye, 1.0);
}
)";

// Both factors of c lie within 0 to 1, so one clamp after the doubling is enough to match the
// pipeline's clamp at each stage.
inline const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 colour;
in vec2 uv0;
in vec2 uv1;
uniform sampler2D tex0;
uniform sampler2D tex1;
out vec4 fragColour;
void main() {
    vec3 c = texture(tex0, uv0).rgb * colour;
    fragColour = vec4(clamp(c * 2.0 * texture(tex1, uv1).r, 0.0, 1.0), 1.0);
}
)";

// Returns the shader even when compilation fails and reports the failure through error alone. A
// successful compile leaves error untouched, so one string can collect the outcome of several
// calls.
inline GLuint Compile(GLenum kind, const char* text, std::string& error) {
    const GLuint sh = glCreateShader(kind);
    glShaderSource(sh, 1, &text, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(sh, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
    }
    return sh;
}

// The child: sets up EGL and the scene, then draws a frame for each byte read. Writes 'k' and the
// renderer's name once ready, or 'x' and the error.
[[noreturn]] inline void ChildMain(int in, int out, int threads) {
    // The variables must be set before the first EGL call, because the driver reads them as it
    // starts. Being set after the fork, they do not affect the parent.
    const std::string n = std::to_string(threads);
    setenv("LP_NUM_THREADS", n.c_str(), 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("EGL_PLATFORM", "surfaceless", 1);
    // The parent reads up to the first newline, so only the first line of a longer reason arrives.
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be written twice.
    auto fail = [&](const std::string& why) {
        const std::string msg = "x" + why + "\n";
        if (write(out, msg.data(), msg.size()) < 0) {}
        _exit(1);
    };
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) fail("no eglGetPlatformDisplayEXT");
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) fail("eglInitialize failed on the surfaceless platform");
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint cfgAttr[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig cfg;
    EGLint count = 0;
    if (!eglChooseConfig(dpy, cfgAttr, &cfg, 1, &count) || count < 1) fail("no EGL configuration for OpenGL ES 3");
    const EGLint ctxAttr[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, ctxAttr);
    // The context is current without any surface, so there is no default frame buffer to draw
    // into; the frame buffer object below takes its place.
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) fail("no OpenGL ES 3 context");
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));

    GLuint fbo, rb[2];
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) fail("incomplete frame buffer");

    std::string error;
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, Compile(GL_VERTEX_SHADER, kVertexShader, error));
    glAttachShader(prog, Compile(GL_FRAGMENT_SHADER, kFragmentShader, error));
    glLinkProgram(prog);
    // One check covers both shaders, since both Compile calls wrote to the same string.
    if (!error.empty()) fail(error);
    glUseProgram(prog);

    // The same triangles: one strip per row, drawn as separate triangles.
    std::vector<SceneVertex> tris;
    for (int r = 0; r < kGridZ; ++r) {
        const std::vector<SceneVertex> strip = StripOfRow(r);
        // Each vertex from the third on closes a triangle, and odd ones swap the first two to keep
        // the winding. Vertices 0 to 3 give (0, 1, 2) and (2, 1, 3); without the swap every second
        // triangle would be culled.
        for (size_t i = 2; i < strip.size(); ++i) {
            const bool odd = i & 1;
            tris.push_back(strip[odd ? i - 1 : i - 2]);
            tris.push_back(strip[odd ? i - 2 : i - 1]);
            tris.push_back(strip[i]);
        }
    }
    GLuint vbo;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tris.size() * sizeof(SceneVertex)), tris.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    // With a vertex buffer bound, the pointer argument is a byte offset into that buffer.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SceneVertex), reinterpret_cast<void*>(offsetof(SceneVertex, pos)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SceneVertex), reinterpret_cast<void*>(offsetof(SceneVertex, nrm)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SceneVertex), reinterpret_cast<void*>(offsetof(SceneVertex, uv)));

    // Textures: the same texels.
    std::vector<u16> t0(64 * 64);
    std::vector<u8> t1(32 * 32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) t0[size_t(y) * 64 + x] = Texel0(x, y);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) t1[size_t(y) * 32 + x] = Texel1(x, y);
    GLuint tex[2];
    glGenTextures(2, tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, 64, 64, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, t0.data());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, tex[1]);
    // Rows are packed without padding. At 32 bytes the default alignment of 4 would also fit, but
    // a width that is not a multiple of 4 depends on this line.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 32, 32, 0, GL_RED, GL_UNSIGNED_BYTE, t1.data());
    for (int i = 0; i < 2; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        // The default minifying filter expects mipmaps. Only level 0 is supplied, so without this
        // line the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glUniform1i(glGetUniformLocation(prog, "tex0"), 0);
    glUniform1i(glGetUniformLocation(prog, "tex1"), 1);

    // Projection (column-major) and view, as the pipeline's.
    const f32 cot = 1.0f / std::tan(kFovY * 0.5f * 3.14159265358979f / 180.0f), aspect = 640.0f / 480.0f;
    // The -1 puts -z into w. OpenGL depth then runs from -1 at z = -kNear to 1 at z = -kFar.
    const f32 proj[16] = {cot / aspect, 0, 0, 0, 0, cot, 0, 0, 0, 0, -(kFar + kNear) / (kFar - kNear), -1,
                          0, 0, -2 * kFar * kNear / (kFar - kNear), 0};
    glUniformMatrix4fv(glGetUniformLocation(prog, "proj"), 1, GL_FALSE, proj);
    f32 rows[3][4];
    ViewRows(rows);
    // Transposed into the column order OpenGL expects. The fourth column is not sent, so eye
    // positions match the pipeline's only while ViewRows has no translation.
    const f32 view[9] = {rows[0][0], rows[1][0], rows[2][0], rows[0][1], rows[1][1], rows[2][1], rows[0][2], rows[1][2], rows[2][2]};
    glUniformMatrix3fv(glGetUniformLocation(prog, "view"), 1, GL_FALSE, view);
    const f32 lp[6] = {kLight0[0], kLight0[1], kLight0[2], kLight1[0], kLight1[1], kLight1[2]};
    const f32 lc[6] = {kLightColor0[0] / 255.0f, kLightColor0[1] / 255.0f, kLightColor0[2] / 255.0f,
                       kLightColor1[0] / 255.0f, kLightColor1[1] / 255.0f, kLightColor1[2] / 255.0f};
    glUniform3fv(glGetUniformLocation(prog, "lightPos"), 2, lp);
    glUniform3fv(glGetUniformLocation(prog, "lightColor"), 2, lc);
    glUniform3f(glGetUniformLocation(prog, "ambient"), kAmbient[0] / 255.0f, kAmbient[1] / 255.0f, kAmbient[2] / 255.0f);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the pipeline's front faces: clockwise on the screen
    glClearColor(30 / 255.0f, 40 / 255.0f, 60 / 255.0f, 1);
    // OpenGL keeps an error flag until it is read, so this single call catches errors from all the
    // set-up above.
    if (glGetError() != GL_NO_ERROR) fail("OpenGL error during set-up");

    const std::string ready = "k" + renderer + "\n";
    if (write(out, ready.data(), ready.size()) < 0) _exit(1);
    std::vector<u8> pixels(size_t(kWidth) * kHeight * 4);
    char c;
    // Any other byte, such as the destructor's 'q', ends the loop, and so does end of file when
    // the parent's end of the pipe closes.
    while (read(in, &c, 1) == 1 && c == 'f') {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(tris.size()));
        // Reading into client memory waits until drawing is complete, so 'd' is sent only for a
        // finished frame.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (write(out, "d", 1) != 1) break;
    }
    _exit(0);
}

}  // namespace gl

inline GLReference::GLReference(int threads) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) {
        error_ = "no pipe";
        return;
    }
    // If fork fails, pid_ is -1 and the code below still works: with no writer left on the pipe,
    // the read ends at once and error_ is set.
    pid_ = fork();
    if (pid_ == 0) {
        close(down[1]), close(up[0]);
        gl::ChildMain(down[0], up[1], threads);
    }
    // The parent must drop the child's ends. While it held up[1], a dead child would not produce
    // end of file and the read below would block for good.
    close(down[0]), close(up[1]);
    toChild_ = down[1], fromChild_ = up[0];
    std::string line;
    char c;
    while (read(fromChild_, &c, 1) == 1 && c != '\n') line += c;
    if (!line.empty() && line[0] == 'k') {
        ok_ = true;
        renderer_ = line.substr(1);
    } else {
        error_ = line.empty() ? "the reference process ended" : line.substr(1);
    }
}

inline GLReference::~GLReference() {
    if (toChild_ >= 0) {
        if (write(toChild_, "q", 1) < 0) {}
        close(toChild_);
    }
    if (fromChild_ >= 0) close(fromChild_);
    // Waits only after 'q' is sent and the pipes are closed, so the child has been told to finish;
    // the wait also keeps it from staying behind as a zombie.
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

// c carries the request out and then the reply in. The result is false if set-up failed or the
// pipe ends without a 'd'.
inline bool GLReference::Frame() {
    char c = 'f';
    if (!ok_ || write(toChild_, &c, 1) != 1) return false;
    return read(fromChild_, &c, 1) == 1 && c == 'd';
}

}  // namespace gxbench
