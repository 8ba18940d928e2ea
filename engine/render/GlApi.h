/*
 * Names the GL entry points as function pointers in engine::gl, so that a call such as
 * gl::Viewport(...) reads like the plain API but goes through a pointer filled at run time. One
 * macro list is the source of the declarations, and Load takes the addresses from the caller's
 * loader. Load must have returned true before a pointer is called: Renderer::Init runs it ahead of
 * its other GL work and gives up on false, reporting the symbol it got back. On some platforms the
 * addresses belong to the context that was current when they were fetched, so make the context
 * current before loading.
 */
#pragma once
// The OpenGL 3.3 core functions the renderer uses, loaded at run time from the context's
// provider (SDL_GL_GetProcAddress or the like), so nothing links against a GL loader library.
#include <GL/glcorearb.h>

#include <string>

namespace engine::gl {

// A row holds the pointer's type, its name in this namespace and the driver's symbol. To declare
// one more function, add one row here. Rows other than the last must end in a backslash, and a //
// comment inside the list would swallow the rows after it, because lines are joined before
// comments are removed.
#define STOREFLOOR_GL_FUNCTIONS(X)                                      \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                       \
    X(PFNGLGETERRORPROC, GetError, glGetError)                          \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)                          \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                    \
    X(PFNGLCLEARPROC, Clear, glClear)                                   \
    X(PFNGLENABLEPROC, Enable, glEnable)                                \
    X(PFNGLDISABLEPROC, Disable, glDisable)                             \
    X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                       \
    X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                       \
    X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                       \
    X(PFNGLCULLFACEPROC, CullFace, glCullFace)                          \
    X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                       \
    X(PFNGLFINISHPROC, Finish, glFinish)                                \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                 \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                    \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)              \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)              \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)           \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                 \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)  \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)              \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)           \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)              \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                 \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)              \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog) \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)           \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                    \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation) \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)  \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv, glUniformMatrix3fv)  \
    X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                       \
    X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                       \
    X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                       \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)     \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)     \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays) \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                    \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                    \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                    \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)           \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer) \
    X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)              \
    X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                    \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, glDrawElementsInstanced) \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor) \
    X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                 \
    X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                 \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)        \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                    \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)           \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)

// Uses the first two columns only: the row for glClear becomes extern PFNGLCLEARPROC Clear. With
// extern this is a declaration, so several source files can include the header without defining
// the pointers twice; exactly one of them has to hold the definitions.
#define STOREFLOOR_GL_DECLARE(type, name, symbol) extern type name;
// The helper macro is dropped right after this use, while the list itself stays defined, so a
// source file can expand it again with a macro of its own, for instance one that also needs the
// symbol column.
STOREFLOOR_GL_FUNCTIONS(STOREFLOOR_GL_DECLARE)
#undef STOREFLOOR_GL_DECLARE

using ProcLoader = void* (*)(const char* name);

// Fills every pointer above. False with the first missing symbol in `missing`.
bool Load(ProcLoader loader, std::string& missing);

}  // namespace engine::gl
