// The simple tab control's store, shared by its message and paint files.
#ifndef KV_CONTROLS_SIMPLETAB_LOCAL_H
#define KV_CONTROLS_SIMPLETAB_LOCAL_H

#include <windows.h>

#include "controls/shr/kvsimpletab.h"
#include "kvstg.h"
#include "shlist.h"

// The block in "KVStore": the pool, the five words of the creation
// parameter (the third the height of the tab band), the tabs.
struct SimpleTabStore {
  KVSTG_POOL* pool;
  DWORD words[5];
  SH_LIST* tabs;  // SimpleTabEntry in the pool
  int count;
  int padding;
};
static_assert(sizeof(SimpleTabStore) == 36, "simple tab store");

// The label font at a weight, for the device context's resolution.
HFONT simpletab_font(HDC dc, int weight);
void simpletab_paint(HWND window, SimpleTabStore* s);

#endif
