// The library exit procedure of kvrze70j.dll.
#include <stdint.h>

#include "kvapi.h"

// The Windows library's exit procedure, kept for callers that still name
// it: it has nothing to do.
KVEXPORT void KVAPI WEP(int32_t) {}
