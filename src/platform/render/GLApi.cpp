#include "platform/render/GLApi.h"

#include <string>

#include "platform/engine/Log.h"

namespace meadow::glapi {

#define MEADOW_GL_DEFINE(type, name) type name = nullptr;
MEADOW_GL_FUNCTIONS(MEADOW_GL_DEFINE)
#undef MEADOW_GL_DEFINE

namespace {
uint32_t gGeneration = 0;
uint32_t gNextGeneration = 1;
}  // namespace

bool Load(void* (*getProc)(const char*)) {
    bool ok = true;
#define MEADOW_GL_LOAD(type, name)                                                 \
    name = reinterpret_cast<type>(getProc(#name));                                 \
    if (!name && ok) {                                                             \
        Log::Error(std::string("render: GL entry point missing: ") + #name);      \
        ok = false;                                                                \
    }
    MEADOW_GL_FUNCTIONS(MEADOW_GL_LOAD)
#undef MEADOW_GL_LOAD
    if (!ok) {
        Unload();
        return false;
    }
    gGeneration = gNextGeneration++;
    return true;
}

void Unload() {
#define MEADOW_GL_CLEAR(type, name) name = nullptr;
    MEADOW_GL_FUNCTIONS(MEADOW_GL_CLEAR)
#undef MEADOW_GL_CLEAR
    gGeneration = 0;
}

bool Loaded() { return gGeneration != 0; }
uint32_t Generation() { return gGeneration; }

}  // namespace meadow::glapi
