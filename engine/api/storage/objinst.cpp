// The script-side object that stands for an object of the control.
// UNFINISHED: the runtime's system class of such objects (rzobject) and
// the operations that make, name and release one are not among what the
// runtime's shared headers offer the engine: no object is made, and there
// is none to release.
#include "core/api/rzwindow.h"

extern "C" void* rzCreateObjectInstance(RZ_INSTANCE*, RZ_OBJECT*, uint32_t) { return nullptr; }

extern "C" void rzReleaseObjectInstance(obThis*, void*) {}
