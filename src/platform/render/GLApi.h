/*
 * Declares GL functions as pointer variables in a namespace, so calls look like ordinary GL calls
 * but go through whatever Load stored. The prototypes of gl3.h are switched off before it is
 * included, leaving its types and constants to build on. One table names the required functions,
 * and both the declarations here and the code that defines, loads, times and clears them are
 * expanded from it. Load must succeed before the first GL call, and after Unload the pointers are
 * null again. The generation number lets holders of GL ids notice that the context has changed in
 * between.
 */
#pragma once
// GLApi: the OpenGL ES 3.0 entry points the renderer uses, loaded at run time
// through SDL_GL_GetProcAddress so one path serves ES and desktop GL drivers.
// Internal to the render module: include it from .cpp files only.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <cstdint>

namespace meadow::glapi {

// The single table of required entry points: X is applied to each pair of pointer type and
// function name. To use another GL function, add one row here and every expansion picks it up. The
// name is also turned into the string passed to getProc, so it must be the exact GL name, and the
// type must be the one for that function because the looked-up address is cast to it unchecked. A
// function that some drivers lack does not belong here, since one missing row makes Load fail;
// treat it like glReleaseShaderCompiler. Each row except the last needs its trailing backslash.
#define MEADOW_GL_FUNCTIONS(X)                                                                          \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                          \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                            \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                                                \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                      \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                    \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                              \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                      \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                  \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                      \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                        \
    X(PFNGLCLEARPROC, glClear)                                                                          \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                                \
    X(PFNGLCLEARDEPTHFPROC, glClearDepthf)                                                              \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                                  \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                          \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                          \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                            \
    X(PFNGLCULLFACEPROC, glCullFace)                                                                    \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                          \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                          \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                              \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                            \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                        \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                  \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                                  \
    X(PFNGLDISABLEPROC, glDisable)                                                                      \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                                            \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                                          \
    X(PFNGLENABLEPROC, glEnable)                                                                        \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                      \
    X(PFNGLFINISHPROC, glFinish)                                                                        \
    X(PFNGLFLUSHPROC, glFlush)                                                                          \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                      \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                                  \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                      \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                    \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                              \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                      \
    X(PFNGLGETERRORPROC, glGetError)                                                                    \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                              \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                  \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                            \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                    \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                              \
    X(PFNGLGETSTRINGPROC, glGetString)                                                                  \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                              \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                              \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                                \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                                \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)                        \
    X(PFNGLSCISSORPROC, glScissor)                                                                      \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                            \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                          \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                                          \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                  \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                  \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                  \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                                \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                                \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                    \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                                        \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                                              \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                              \
    X(PFNGLVIEWPORTPROC, glViewport)

// Turns a row into a declaration: X(PFNGLCLEARPROC, glClear) becomes "extern PFNGLCLEARPROC
// glClear;". The matching definition comes from the same row in GLApi.cpp, so the two cannot
// differ in type. The helper macro is undefined straight after use to keep it out of the files
// that include this header.
#define MEADOW_GL_DECLARE(type, name) extern type name;
// These are variables shared by all threads, not one set per context. They are null until Load has
// run, and calling through a null one is undefined behaviour, so code that may run without a
// window should ask Loaded() first.
MEADOW_GL_FUNCTIONS(MEADOW_GL_DECLARE)
#undef MEADOW_GL_DECLARE
// Optional: null where the driver lacks it (older desktop GL).
extern PFNGLRELEASESHADERCOMPILERPROC glReleaseShaderCompiler;

// Loads every entry point with `getProc`; false (and a logged error naming the
// first missing one) when any is absent. Bumps the context generation.
bool Load(void* (*getProc)(const char*));
// Forgets the entry points: the context is gone (GL ids of older generations are void).
void Unload();
// True while a context is loaded; its generation (0 = none) tells stale GL ids apart.
bool Loaded();
// Store this number beside any GL id you create and compare it before using or deleting that id.
// For example, a texture made under generation 1 is void once a second Load has made it 2; the
// same id may by then name another object in the new context, so it should be dropped and not
// deleted. While nothing is loaded the value is 0, which no successful Load hands out before the
// counter wraps.
uint32_t Generation();

// Time spent inside the driver: with timing on (before Load), every entry point
// is reached through a thunk that adds the wall time of the call to a counter
// of the calling thread. Off by default: untimed calls go straight to the driver.
void SetTiming(bool on);
// Reports the flag last set, not whether the thunks are in place. Load is what reads the flag, so
// after SetTiming(true) on a loaded context this returns true while calls still go straight to the
// driver, until the next Load.
bool Timing();
// Seconds inside GL calls (and whatever the window adds for its swap) on this thread.
double DriverSeconds();
// Adds to the counter of the calling thread, so call it on the thread whose DriverSeconds() will
// be read. It counts whether timing is on or off. The total only accumulates and is not reset by
// Load or Unload, so the cost of one frame is the difference between two readings: 1.250 before
// and 1.256 after means 6 ms. That is time the thread spent inside calls, not the time the GPU
// took to do the work.
void AddDriverSeconds(double seconds);

}  // namespace meadow::glapi
