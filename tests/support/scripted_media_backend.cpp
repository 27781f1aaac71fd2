/*
 * Exports two unmangled C functions: one creates a backend around the listener, the other returns
 * the newest.
 */
#include "scripted_media_backend.h"

#if defined(_WIN32)
#define SCRIPTED_MEDIA_EXPORT extern "C" __declspec(dllexport)
#else
#define SCRIPTED_MEDIA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
// Non-owning and not cleared on deletion: use it only while that backend lives.
ScriptedMediaBackend *last = nullptr;
}

SCRIPTED_MEDIA_EXPORT MediaBackend *lumora_create_media_backend(MediaBackend::Listener listener)
{
    last = new ScriptedMediaBackend(std::move(listener));
    return last;
}

SCRIPTED_MEDIA_EXPORT ScriptedMediaBackend *lumora_scripted_media_backend()
{
    return last;
}
