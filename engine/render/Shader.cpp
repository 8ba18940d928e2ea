/*
 * Turns a vertex and a fragment shader body into a linked GL program. Compiling, linking and
 * swapping in the result happen in that order, and the first failure stops the build with its
 * message in the log.
 */
#include "engine/render/Shader.h"

namespace engine {
namespace {

GLuint Compile(GLenum kind, const char* body, bool es, std::string& log) {
    const char* version = es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    const char* parts[] = {version, body};
    const GLuint shader = gl::CreateShader(kind);
    gl::ShaderSource(shader, 2, parts, nullptr);
    gl::CompileShader(shader);
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        gl::GetShaderInfoLog(shader, sizeof text, nullptr, text);
        log = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + text;
        gl::DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    // The function pointer is null if GL was never loaded.
    if (id_ && gl::DeleteProgram) gl::DeleteProgram(id_);
}

bool ShaderProgram::Build(const char* vertexBody, const char* fragmentBody, std::string& log, bool es) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, es, log);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, es, log);
    if (!fs) {
        gl::DeleteShader(vs);
        return false;
    }
    const GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vs);
    gl::AttachShader(program, fs);
    gl::LinkProgram(program);
    // A shader still attached is only marked for deletion and lives on until its program goes.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        gl::GetProgramInfoLog(program, sizeof text, nullptr, text);
        log = std::string("link: ") + text;
        gl::DeleteProgram(program);
        return false;
    }
    // The old program is replaced only after a successful link, so a failed rebuild leaves it
    // usable.
    if (id_) gl::DeleteProgram(id_);
    id_ = program;
    return true;
}

}  // namespace engine
