/* The image browser, window class "SHIMAGEBROWSER70": the stock pictures as
 * a scrolling grid of toolbar buttons. A click on one selects it and posts
 * the parent WM_COMMAND with notification 1 and the window's id. */
#ifndef KV_SHIMAGEBROWSER_H
#define KV_SHIMAGEBROWSER_H

#include <stdint.h>

#include "kvapi.h"
#include "kvstg.h"
#include "windows.h"

KV_BEGIN_C

typedef struct FN_TOOLBAR FN_TOOLBAR;

#define SH_IMAGEBROWSER_CLASS "SHIMAGEBROWSER70"

/* Lays the grid of a created browser window out, the picture named (in
 * any letter case; null: none) selected and scrolled into view; 0 when the
 * record cannot be allocated from the pool. */
KVEXPORT int32_t KVAPI shImageBrowserInit(KVSTG_POOL* pool, FN_TOOLBAR* toolbar, void* cache, HWND window,
                                          const char* selected);
KVEXPORT LRESULT KVAPI shImageBrowserWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* The selected picture's name, at most size - 1 characters, the rest of
 * the buffer zeroed; empty without a selection. The characters written. */
KVEXPORT int32_t KVAPI shImageBrowserGetSelectedText(HWND window, char* buffer, int32_t size);

/* The class under the module, and its removal. */
int shImageBrowserRegister(HINSTANCE module);
int shImageBrowserUnregister(HINSTANCE module);

KV_END_C

#endif
