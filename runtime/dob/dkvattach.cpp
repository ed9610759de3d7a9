// The distributed-objects layer's part of the library entry. Its cached
// objects and memory pools are made on first use by that layer; at attach
// there is nothing to start.
#include "libhooks.h"

int KVAPI dkv_dll_attach(HINSTANCE) { return 0; }

int KVAPI dkv_dll_detach(int) { return 1; }
