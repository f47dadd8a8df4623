#pragma once

// GL's calls, each found by name in the GL library that SDL loads for a context, so that the program links no GL
// library of its own: a machine without one still starts and draws on the CPU.

#include <string>

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>
// The extensions' names, after the types that they use.
#include <GLES2/gl2ext.h>

/// Every GL call that the program makes.
#define ZODOZ_GL_CALLS(X)                                          \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                     \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                       \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                           \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                 \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                         \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)                 \
    X(glBlendFunc, PFNGLBLENDFUNCPROC)                             \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                 \
    X(glBufferData, PFNGLBUFFERDATAPROC)                           \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC)                     \
    X(glClear, PFNGLCLEARPROC)                                     \
    X(glClearColor, PFNGLCLEARCOLORPROC)                           \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                     \
    X(glCopyTexSubImage2D, PFNGLCOPYTEXSUBIMAGE2DPROC)             \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                     \
    X(glCreateShader, PFNGLCREATESHADERPROC)                       \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                     \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)           \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                     \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                       \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                   \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)           \
    X(glDisable, PFNGLDISABLEPROC)                                 \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC)                           \
    X(glEnable, PFNGLENABLEPROC)                                   \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
    X(glFinish, PFNGLFINISHPROC)                                   \
    X(glFlush, PFNGLFLUSHPROC)                                     \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)       \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                           \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                 \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                         \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                 \
    X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC)               \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC)                         \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)             \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                       \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)               \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                         \
    X(glGetString, PFNGLGETSTRINGPROC)                             \
    X(glGetStringi, PFNGLGETSTRINGIPROC)                           \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)           \
    X(glIsEnabled, PFNGLISENABLEDPROC)                             \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                         \
    X(glReadPixels, PFNGLREADPIXELSPROC)                           \
    X(glScissor, PFNGLSCISSORPROC)                                 \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                       \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                           \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                     \
    X(glTexStorage2D, PFNGLTEXSTORAGE2DPROC)                       \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                     \
    X(glUniform1fv, PFNGLUNIFORM1FVPROC)                           \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                             \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC)                           \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC)                           \
    X(glUniform4f, PFNGLUNIFORM4FPROC)                             \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC)                           \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                           \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)         \
    X(glViewport, PFNGLVIEWPORTPROC)

namespace engine::gl {

#define ZODOZ_GL_CALL(name, type) extern type name;
ZODOZ_GL_CALLS(ZODOZ_GL_CALL)
#undef ZODOZ_GL_CALL

/// Finds every call in the GL of the context that is current, before the context's first call; the name of the first
/// that it lacks, or nothing once all are found.
std::string FindGlCalls();

}  // namespace engine::gl
