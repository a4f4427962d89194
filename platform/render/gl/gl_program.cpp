#include "platform/render/gl/gl_program.h"

#include "platform/render/gl/gl_api.h"

#include <vector>

namespace canopy::gl {
namespace {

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
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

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
    return fragment ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
                    : "#version 300 es\nprecision highp float;\n";
}

bool GlProgram::Build(bool es, std::string_view vertex, std::string_view fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, Preamble(es, false) + std::string(vertex), error);
    if (!vs) {
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, Preamble(es, true) + std::string(fragment), error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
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
    if (id_) {
        glDeleteProgram(id_);
    }
    id_ = program;
    return true;
}

int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

void GlProgram::Use() const {
    glUseProgram(id_);
}

}  // namespace canopy::gl
