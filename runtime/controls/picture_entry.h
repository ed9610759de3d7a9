// Pictures kept as entries of application libraries.
#ifndef KV_PICTURE_ENTRY_H
#define KV_PICTURE_ENTRY_H

#include <windows.h>

#include <vector>

#include "kvstg.h"

// The data of the entry name in the first library of the null-terminated
// list that holds it; false when none does.
bool kv_read_library_entry(KVSTG_POOL* pool, char** library_list, const char* name, std::vector<BYTE>* data);

#endif
