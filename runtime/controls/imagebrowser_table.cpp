// The window layer's picture table as the controls see it: the layer's own
// once it installs one, else entries that answer none.
#include "fnpictable.h"

namespace {

const char* KVAPI no_name(int32_t) { return nullptr; }
HBITMAP KVAPI no_bitmap(void*, HWND, const char*) { return nullptr; }
void KVAPI no_release(void*, HBITMAP) {}
uint32_t KVAPI no_size(FN_TOOLBAR*) { return 0; }
HBITMAP KVAPI no_face(FN_TOOLBAR*, int32_t) { return nullptr; }

const FN_PICTURE_TABLE kEmpty = {no_name, no_bitmap, no_release, no_size, no_face, no_size};
const FN_PICTURE_TABLE* g_table = &kEmpty;

}  // namespace

const FN_PICTURE_TABLE* KVAPI FN_PictureTable(void) { return g_table; }

void KVAPI FN_PictureTableSet(const FN_PICTURE_TABLE* table) { g_table = table ? table : &kEmpty; }
