/*
 * Compiles a vertex and a fragment shader and links them into one program. build passes each
 * source through compile, and on failure puts the program's name, the stage and the driver's log
 * into error.
 */
#include "platform/render/GlProgram.h"

#include <algorithm>
#include <vector>

namespace zf {

namespace {

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte is kept, so an empty log still ends up as a valid empty string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text.data();
}

// Returns 0 on failure, which GL does not use as a shader name, with the log in error.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, const std::string& name,
                      std::string& error) {
    std::string detail;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, detail);
    if (!vs) {
        error = name + " vertex shader: " + detail;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, detail);
    if (!fs) {
        // The vertex shader has already compiled by now and would leak on this path.
        glDeleteShader(vs);
        error = name + " fragment shader: " + detail;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program_, length, nullptr, text.data());
        error = name + " program: " + text.data();
        glDeleteProgram(program_);
        // Without this reset the destructor would delete the same name again.
        program_ = 0;
        return false;
    }
    return true;
}

} // namespace zf
