#pragma once
// A linked GL program from a vertex and a fragment shader body. The bodies are written in the
// common subset of GLSL 3.30 core and GLSL ES 3.00; the version line is prepended here.
#include <string>

#include "engine/render/GlApi.h"

namespace engine {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with the compiler's or linker's message in `log`.
    bool Build(const char* vertexBody, const char* fragmentBody, std::string& log, bool es = false);
    void Use() const { gl::UseProgram(id_); }
    GLint Uniform(const char* name) const { return gl::GetUniformLocation(id_, name); }
    GLuint Id() const { return id_; }

private:
    GLuint id_ = 0;
};

}  // namespace engine
