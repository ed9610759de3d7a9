// The module the loader tests load: a stdcall and a cdecl export.
#include "windef.h"

KV_EXTERN_C __attribute__((visibility("default"))) int WINAPI KvModAdd(int a, int b) { return a + b; }
KV_EXTERN_C __attribute__((visibility("default"))) int KvModSeven(void) { return 7; }
