/*
 * Builds a shader program, from a cached driver binary when one is accepted and otherwise by
 * compiling and linking the sources, and owns the GL program that results. A new program replaces
 * the held one only once it has linked, so a failed build leaves the earlier one in use. A freshly
 * linked program is offered to the cache, and trouble doing so does not fail the build. Building,
 * using and releasing need a current GL context, and so does destruction while a program is held.
 */
#include "platform/render/gl/gl_program.h"

#include "platform/render/gl/gl_api.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl/gl_program_cache.h"

namespace canopy::gl {
namespace {

// Returns a shader the caller must delete, or 0 with the driver's log in error and nothing left to
// delete.
GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed character, so the log reads as an empty string when the driver
        // reports no length.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool Linked(GLuint program) {
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok != 0;
}

}  // namespace

bool GlProgram::BinariesSupported() {
    if (!ContextOffersProgramBinaries()) {
        return false;
    }
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

GlProgram::~GlProgram() {
    Release();
}

void GlProgram::Release() {
    if (id_) {
        glDeleteProgram(id_);
        id_ = 0;
    }
}

std::string GlProgram::Preamble(bool es, bool fragment) {
    if (!es) {
        return "#version 330 core\n";
    }
    // ES fragment shaders have no default float precision, so one must be given, and GLSL wants
    // the version line ahead of all other code.
    return fragment ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
                    : "#version 300 es\nprecision highp float;\n";
}

bool GlProgram::Build(bool es, std::string_view vertex, std::string_view fragment, std::string& error,
                      GlProgramCache* cache) {
    fromCache_ = false;
    const std::string vertexSource = Preamble(es, false) + std::string(vertex);
    const std::string fragmentSource = Preamble(es, true) + std::string(fragment);
    const bool binaries = cache && BinariesSupported();
    // The key covers the preamble too, so desktop and ES builds of one source get different
    // entries.
    const std::uint64_t key = GlProgramCache::Key(vertexSource, fragmentSource);
    if (binaries) {
        if (const GlProgramCache::Binary* binary = cache->Find(key)) {
            const GLuint program = glCreateProgram();
            glProgramBinary(program, binary->format, binary->bytes.data(),
                            static_cast<GLsizei>(binary->bytes.size()));
            if (glGetError() == GL_NO_ERROR && Linked(program)) {
                if (id_) {
                    glDeleteProgram(id_);
                }
                id_ = program;
                fromCache_ = true;
                return true;
            }
            // The driver changed under the same name, or the bytes are not what it wrote.
            glDeleteProgram(program);
            // Dropping also frees a slot for the binary stored after the compile below.
            cache->Drop(key);
            Log::Info("A cached shader program was refused by the driver; it is compiled again");
        }
    }
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) {
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    if (binaries) {
        // The hint takes effect at the next link, so it must come before glLinkProgram.
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
    glLinkProgram(program);
    // GL keeps attached shaders until the program itself is deleted, so the failure path below
    // need not free them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(program);
        return false;
    }
    if (binaries) {
        GLint length = 0;
        glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
        if (length > 0 && static_cast<std::uintmax_t>(length) < GlProgramCache::kMostFileBytes) {
            GlProgramCache::Binary binary;
            binary.bytes.resize(static_cast<std::size_t>(length));
            GLsizei written = 0;
            GLenum format = 0;
            glGetProgramBinary(program, length, &written, &format, binary.bytes.data());
            if (glGetError() == GL_NO_ERROR && written > 0) {
                binary.bytes.resize(static_cast<std::size_t>(written));
                binary.format = format;
                cache->Put(key, std::move(binary));
            }
        }
    }
    if (id_) {
        glDeleteProgram(id_);
    }
    id_ = program;
    return true;
}

// Gives -1 for a name that is not an active uniform. Locations belong to the linked program, so
// look them up again after a Build.
int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

void GlProgram::Use() const {
    glUseProgram(id_);
}

}  // namespace canopy::gl
