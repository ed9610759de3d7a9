/* Cursors of files and library entries as the runtime library hands them
 * to code outside its picture layer. */
#ifndef KV_OSCURSOR_H
#define KV_OSCURSOR_H

#include <stdint.h>

#include "kvapi.h"
#include "kvstg.h"
#include "windows.h"

/* The cursor of a name: an ".ani" file through the animated-cursor loader,
 * any other name an entry of one of the libraries of the null-terminated
 * list (or none) and then a cursor file; 0 when it cannot be loaded, with a
 * message unless show_errors is 0. */
KVEXPORT HCURSOR KVAPI osLoadCursor(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HWND window, const char* name,
                                    int32_t show_errors, char** library_list);

#endif
