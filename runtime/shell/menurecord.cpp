// A menu item record filled from its menu object: the look the menu shows
// and the item objects of its submenu.
#include <string.h>

#include "fnmenu.h"
#include "kvstg.h"
#include "obfield.h"
#include "obmgr.h"

namespace {

// The node starts zeroed, so a read that stores nothing gives value 0 without the null flag.
OT_DATA_NODE field(obThis* C, OB_OBJECT* object, uint32_t index) {
  OT_DATA_NODE item{};
  ob_get_field(C, object, index, &item);
  return item;
}

// Null counts as false, and only the low 16 bits decide: 0x10000 is false, 0x10001 true.
bool is_true(obThis* C, OB_OBJECT* object, uint32_t index) {
  const OT_DATA_NODE item = field(C, object, index);
  return !(item.flags & OT_FLAG_NULL) && (item.value & 0xFFFF) != 0;
}

// Hands on the pointer in the node without copying the text; a null field gives a null pointer.
char* text_of(obThis* C, OB_OBJECT* object, uint32_t index) {
  const OT_DATA_NODE item = field(C, object, index);
  return item.flags & OT_FLAG_NULL ? nullptr : (char*)(uintptr_t)item.value;
}

// The item objects of the menu's item array, null-terminated, in the
// session pool; null when it has none.
OB_OBJECT** items_of(obThis* C, OB_OBJECT* object) {
  uint32_t count = 0;
  OB_NARRAY* array = ob_get_array_field(C, object, FN_MENU_ITEM, &count);
  if (!array || !count) return nullptr;
  // One slot more than the count holds the terminator.
  auto** items = (OB_OBJECT**)kvstg_alc(ob_pool(C), (DWORD)((count + 1) * sizeof(OB_OBJECT*)), nullptr);
  if (!items) return nullptr;
  uint32_t n = 0;
  // Array positions start at 1. Null entries are skipped and the rest close up: of three with the
  // second null, n ends at 2 and items[2] is the terminator.
  for (uint32_t k = 1; k <= count; ++k) {
    const OT_DATA_NODE* item = ob_array_item(C, array, k);
    if (item && !(item->flags & OT_FLAG_NULL) && item->value) items[n++] = (OB_OBJECT*)(uintptr_t)item->value;
  }
  items[n] = nullptr;
  if (n) return items;
  // With every entry null the array is given back, so the caller sees null and sets no MF_POPUP.
  kvstg_fee(ob_pool(C), items);
  return nullptr;
}

}  // namespace

int32_t OBAPI FN_FieldGetMN(obThis* C, OB_OBJECT* object, FN_MENUITEM* rec) {
  // Cleared before the object is checked, so a null object still leaves a zeroed record; the flags
  // below are added onto this zero.
  memset(rec, 0, sizeof *rec);
  if (!object) return 0;
  rec->text = text_of(C, object, FN_MENU_TEXT);
  rec->visible = is_true(C, object, FN_MENU_VISIBLE) ? 1 : 0;
  rec->shortcut = field(C, object, FN_MENU_SHORTCUT).value & 0xFFFF;
  rec->tag = text_of(C, object, FN_MENU_TAG);
  rec->enabled = is_true(C, object, FN_MENU_ENABLED) ? 1 : 0;
  if (!rec->enabled) rec->flags |= MF_GRAYED;
  if (is_true(C, object, FN_MENU_CHECKED)) rec->flags |= MF_CHECKED;
  if (is_true(C, object, FN_MENU_DEFAULT)) rec->flags |= MF_DEFAULT;
  rec->items = items_of(C, object);
  if (rec->items) rec->flags |= MF_POPUP;
  return 1;
}

// Frees the record itself, so it must come from the session pool; text, tag and the item objects
// are left alone.
void OBAPI FN_MenuRecordFree(obThis* C, FN_MENUITEM* rec) {
  if (!rec) return;
  kvstg_fee(ob_pool(C), rec->items);
  kvstg_fee(ob_pool(C), rec);
}
