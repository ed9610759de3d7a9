// Entry points kept for callers of debugging and alignment variants; they do
// nothing.
#include "kvstg.h"

// Answers each call with a constant and ignores the arguments: 1 here, null from the functions
// that return pointers, 0 from the last two. No pool or block is read or changed.
int KVAPI kvstg_write_debug(DWORD, DWORD, DWORD) { return 1; }

void KVAPI kvstg_dumpLeaks(KVSTG_POOL*) {}

void KVAPI kvstg_dumpHeap(KVSTG_POOL*) {}

void* KVAPI kvstg_alloc_align(KVSTG_POOL*, DWORD, DWORD, KVSTG_SUBPOOL*) { return nullptr; }

void* KVAPI kvstg_dballoc(KVSTG_POOL*, DWORD, KVSTG_SUBPOOL*, const char*, int) { return nullptr; }

KVSTG_POOL* KVAPI kvstg_dbbegin(WORD, const char*, int) { return nullptr; }

KVSTG_POOL* KVAPI kvstg_dbbegin_allocflags(WORD, DWORD, const char*, int) { return nullptr; }

// The block passed in is neither freed nor moved, so it still belongs to the caller after the null
// result.
void* KVAPI kvstg_dbrealloc(KVSTG_POOL*, void*, DWORD, KVSTG_SUBPOOL*, const char*, int) { return nullptr; }

char* KVAPI kvstg_dbstrdup(KVSTG_POOL*, const char*, KVSTG_SUBPOOL*, const char*, int) { return nullptr; }

KVSTG_SUBPOOL* KVAPI kvstg_get_pointer_subpool(KVSTG_POOL*, const void*) { return nullptr; }

void* KVAPI kvstg_realloc_align(KVSTG_POOL*, void*, DWORD, DWORD, KVSTG_SUBPOOL*) { return nullptr; }

int KVAPI kvstg_set_next_pool(KVSTG_POOL*, KVSTG_SUBPOOL*) { return 0; }

// The result is 0 whatever state the pool is in.
int KVAPI kvstg_validate(KVSTG_POOL*) { return 0; }
