// The window layer's picture table as the controls see it: the layer's own
// once it installs one, else entries that answer none.
#include "shell/api/fnpictable.h"

namespace {

// Keeps one shared pointer to a picture table, which callers fetch through FN_PictureTable and
// call through. Until FN_PictureTableSet installs another table it points at kEmpty, whose entries
// do nothing and answer null, zero or -1, so a caller needs no test for a missing table.
const char* KVAPI no_name(int32_t) { return nullptr; }
HBITMAP KVAPI no_bitmap(void*, HWND, const char*) { return nullptr; }
void KVAPI no_release(void*, HBITMAP) {}
uint32_t KVAPI no_size(FN_TOOLBAR*) { return 0; }
void KVAPI no_button(FN_TOOLBAR*, HDC, int32_t, int32_t, HBITMAP, int32_t) {}
void KVAPI no_holder(FN_TOOLBAR*, HWND) {}
HWND KVAPI no_window(FN_TOOLBAR*) { return nullptr; }
HBRUSH KVAPI no_brush(FN_TOOLBAR*) { return nullptr; }
HMENU KVAPI no_menu(FN_TOOLBAR*) { return nullptr; }
// Clears the second result too, so the caller never reads an unset sub-pool pointer.
KVSTG_POOL* KVAPI no_pool(FN_TOOLBAR*, KVSTG_SUBPOOL** sub) {
  if (sub != nullptr) *sub = nullptr;
  return nullptr;
}
int32_t KVAPI no_value(FN_TOOLBAR*, HWND, uint16_t) { return -1; }
void KVAPI no_colour(FN_TOOLBAR*, HWND, uint16_t, uint32_t) {}
void KVAPI no_choice(FN_TOOLBAR*, HWND, uint16_t, uint16_t, const char*) {}
void KVAPI no_state(FN_TOOLBAR*, HWND, uint16_t, uint16_t) {}
void KVAPI no_load(FN_TOOLBAR*, FN_TOOLITEM*, uint16_t) {}
void KVAPI no_paint(FN_TOOLBAR*, FN_TOOLITEM*, HDC, HDC, HDC) {}

// Filled by position, so the order must follow the struct's fields; no_window and no_value each
// stand in two places.
const FN_PICTURE_TABLE kEmpty = {no_name,  no_bitmap, no_release, no_size,  no_button, no_holder, no_window,
                                 no_brush, no_menu,   no_window,  no_pool,  no_value,  no_value,  no_colour,
                                 no_choice, no_state, no_load,    no_paint};
const FN_PICTURE_TABLE* g_table = &kEmpty;

}  // namespace

const FN_PICTURE_TABLE* KVAPI FN_PictureTable(void) { return g_table; }

// Null brings kEmpty back. Only the pointer is kept, so the table must outlive its use here.
void KVAPI FN_PictureTableSet(const FN_PICTURE_TABLE* table) { g_table = table ? table : &kEmpty; }
