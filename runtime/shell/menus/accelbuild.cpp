// The accelerator table of a window's menu bar: one entry per item with a
// shortcut key, which runs the item's command.
#include "fnmenu.h"
#include "globalmem.h"

namespace {

// Virtual key, no menu inversion; the modifiers' bits.
constexpr BYTE kVirtNoInvert = 3;
constexpr BYTE kShift = 4, kCtrl = 8, kAlt = 16;

ACCEL entry_of(const FN_MENUITEM* rec) {
  BYTE flags = kVirtNoInvert;
  if (rec->shortcut & FN_SHORTCUT_SHIFT) flags |= kShift;
  if (rec->shortcut & FN_SHORTCUT_CTRL) flags |= kCtrl;
  if (rec->shortcut & FN_SHORTCUT_ALT) flags |= kAlt;
  return ACCEL{flags, (WORD)(rec->shortcut & 0xFF), rec->item_id};
}

}  // namespace

HACCEL OBAPI FN_MenuAccelBuild(obThis* C, const FN_WNDCREATE* packet, HWND window) {
  (void)C;
  auto** records = (FN_MENUITEM**)packet->items;
  int keyed = 0;
  for (uint32_t k = 0; k < packet->item_count; ++k) {
    records[k]->owner = window;
    if (records[k]->shortcut & 0xFF) ++keyed;
  }
  if (!keyed) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, keyed * sizeof(ACCEL));
  auto* entries = block ? (ACCEL*)GlobalLock(block) : nullptr;
  if (!entries) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  int n = 0;
  for (uint32_t k = 0; k < packet->item_count; ++k)
    if (records[k]->shortcut & 0xFF) entries[n++] = entry_of(records[k]);
  HACCEL table = CreateAcceleratorTableA(entries, n);
  GlobalUnlock(block);
  GlobalFree(block);
  return table;
}
