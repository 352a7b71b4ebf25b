#pragma once
#include <string>

#include <epoxy/gl.h>

namespace zf {

/// A linked GL shader program; owns it. Needs a current GL context to make and to drop.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with the compiler's log in error.
    bool build(const char* vertexSource, const char* fragmentSource, const std::string& name, std::string& error);
    GLuint id() const { return program_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

} // namespace zf
