// The tree view's item records and the table of script handles: slot 0
// heads the free slots, every other slot holds a native item or the next
// free slot, and a mark per slot tells which (the control's item handles
// may be small numbers). New items take their level's pictures, are
// inserted with a record, and their parent's children flag and order follow.
#include <string.h>

#include "shell/objcontrols/fnctlclass.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/methods/fnscript_local.h"
#include "fntreeview_local.h"
#include "kvstg.h"
#include "controls/api/kvtreeview.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/rtexec.h"

namespace {

constexpr uint32_t kGrowth = 100;
constexpr UINT kStatePictureBits = 0xF000, kOverlayBits = 0x0F00;

// The treeviewitem structure's fields.
enum ItemField : uint32_t {
  kHasFocus, kSelected, kBold, kCutHighlighted, kDropHighlighted, kExpanded, kExpandedOnce, kChildren,
  kItemHandle, kLevel, kLabel, kPictureIndex, kSelectedPictureIndex, kStatePictureIndex, kOverlayPictureIndex,
  kData
};

// The state bit of each boolean field, in field order.
constexpr UINT kStateBits[] = {TVIS_FOCUSED, TVIS_SELECTED, TVIS_BOLD, TVIS_CUT, TVIS_DROPHILITED, TVIS_EXPANDED,
                               TVIS_EXPANDEDONCE};

void* grown(obThis* C, void* old, size_t size) {
  return old ? kvstg_realc(ob_pool(C), old, (DWORD)size, nullptr) : kvstg_alc(ob_pool(C), (DWORD)size, nullptr);
}

// The table grown by 100 slots, the new ones pushed onto the free list from
// the highest down, so that the lowest is taken first.
bool grow(obThis* C, FN_TVEXTRA* x) {
  const uint32_t old = x->handle_count, size = old + kGrowth;
  auto* handles = (uint32_t*)grown(C, x->handles, size * sizeof(uint32_t));
  if (handles == nullptr) return false;
  x->handles = handles;
  auto* marks = (uint8_t*)grown(C, x->in_use, size);
  if (marks == nullptr) return false;
  x->in_use = marks;
  if (old == 0) handles[0] = 0, marks[0] = 0;
  for (uint32_t s = size - 1; s >= 1 && s >= old; --s) {
    handles[s] = handles[0];
    handles[0] = s;
    marks[s] = 0;
  }
  x->handle_count = size;
  return true;
}

// The level's four pictures (all 0 beyond the levels set).
void level_pictures(const FN_TVEXTRA* x, uint32_t level, uint32_t out[4]) {
  for (uint32_t k = 0; k < 4; ++k) out[k] = level <= x->level_count ? x->levels[4 * (level - 1) + k] : 0;
}

// A state field (the state picture or the overlay) takes the level's
// unless the item brings one of its own.
void apply_state(TVITEMA* item, UINT bits, UINT shift, uint32_t value) {
  if ((item->mask & TVIF_STATE) && (item->stateMask & bits) && (item->state & bits)) return;
  if (!(item->mask & TVIF_STATE)) {
    item->mask |= TVIF_STATE;
    item->state = item->stateMask = 0;
  }
  item->stateMask |= bits;
  item->state = (item->state & ~bits) | ((value & 15) << shift);
}

// An item without a picture of its own takes its level's.
void apply_level_pictures(HWND control, const FN_TVEXTRA* x, TVINSERTSTRUCTA* ins, uint32_t parent) {
  if (x == nullptr || x->level_count == 0) return;
  const uint32_t level = parent ? (uint32_t)KVTreeView_GetLevel(control, (HTREEITEM)(uintptr_t)parent) + 2 : 1;
  uint32_t p[4];
  level_pictures(x, level, p);
  TVITEMA* item = &ins->item;
  if (!(item->mask & TVIF_IMAGE) || item->iImage == -1) {
    item->mask |= TVIF_IMAGE;
    item->iImage = (int)p[0] - 1;
  }
  if (!(item->mask & TVIF_SELECTEDIMAGE) || item->iSelectedImage == -1) {
    item->mask |= TVIF_SELECTEDIMAGE;
    item->iSelectedImage = (int)p[1] - 1;
  }
  apply_state(item, kStatePictureBits, 12, p[2]);
  apply_state(item, kOverlayBits, 8, p[3]);
}

// Inserts the prepared item with its record; the record belongs to the
// tree once it has a handle, and is freed here when the insertion fails.
int32_t insert(obThis* C, FN_CTLDATA* rec, uint32_t parent, uint32_t after, TVITEMA* item, FN_TVITEMDATA* record) {
  FN_TVEXTRA* x = fn_tv_extra(rec);
  TVINSERTSTRUCTA ins;
  memset(&ins, 0, sizeof ins);
  ins.hParent = parent ? (HTREEITEM)(uintptr_t)parent : TVI_ROOT;
  ins.hInsertAfter = (HTREEITEM)(uintptr_t)after;
  ins.item = *item;
  apply_level_pictures(rec->window, x, &ins, parent);
  const uint32_t native = x ? (uint32_t)SendMessageA(rec->window, TVM_INSERTITEMA, 0, (LPARAM)&ins) : 0;
  const uint32_t handle = native ? FN_TreeViewNewHandle(C, x, native) : 0;
  if (handle == 0) {
    if (native) SendMessageA(rec->window, TVM_DELETEITEM, 0, (LPARAM)native);
    FN_TreeViewFreeItemData(C, record);
    return -1;
  }
  record->item = native;
  record->parent = parent;
  record->handle = handle;
  FN_TreeViewSetChildrenFlag(rec->window, parent);
  FN_TreeViewSortChildren(C, rec, parent);
  return (int32_t)handle;
}

}  // namespace

FN_TVEXTRA* fn_tv_extra(const FN_CTLDATA* rec) {
  const auto* data = rec && rec->class_id == KV_SYSCLASS_TREEVIEW ? (const FN_TREEVIEWDATA*)rec->class_data : nullptr;
  return data ? data->extra : nullptr;
}

FN_TVITEMDATA* FN_TreeViewNewItemData(obThis* C) {
  auto* record = (FN_TVITEMDATA*)kvstg_alc(ob_pool(C), sizeof(FN_TVITEMDATA), nullptr);
  if (record == nullptr) return nullptr;
  memset(record, 0, sizeof *record);
  record->data = OT_DATA_NODE{0, 0x0001, OT_ANY};
  return record;
}

void FN_TreeViewFreeItemData(obThis* C, FN_TVITEMDATA* record) {
  if (record == nullptr) return;
  rtDataFree(C, &record->data);
  kvstg_fee(ob_pool(C), record);
}

uint32_t FN_TreeViewNewHandle(obThis* C, FN_TVEXTRA* x, uint32_t item) {
  if ((x->handle_count == 0 || x->handles[0] == 0) && !grow(C, x)) return 0;
  const uint32_t s = x->handles[0];
  x->handles[0] = x->handles[s];
  x->handles[s] = item;
  x->in_use[s] = 1;
  return s;
}

void FN_TreeViewFreeHandle(FN_TVEXTRA* x, uint32_t h) {
  if (x == nullptr || h == 0 || h >= x->handle_count || !x->in_use[h]) return;
  x->handles[h] = x->handles[0];
  x->handles[0] = h;
  x->in_use[h] = 0;
}

uint32_t FN_TreeViewHandleItem(const FN_TVEXTRA* x, uint32_t h) {
  if (x == nullptr || h == 0 || h >= x->handle_count || !x->in_use[h]) return 0;
  return x->handles[h];
}

uint32_t OBAPI FN_TreeViewItemData(obThis*, FN_CTLDATA* rec, uint32_t item) {
  const FN_TVITEMDATA* record = rec ? fn_tv_record(rec->window, item) : nullptr;
  return record ? record->handle : 0;
}

FN_TVITEMDATA* fn_tv_record(HWND control, uint32_t item) {
  TVITEMA query = {};
  query.mask = TVIF_PARAM;
  query.hItem = (HTREEITEM)(uintptr_t)item;
  if (!item || !SendMessageA(control, TVM_GETITEMA, 0, (LPARAM)&query)) return nullptr;
  return (FN_TVITEMDATA*)query.lParam;
}

void FN_TreeViewObjectToItem(obThis* C, OB_OBJECT* object, TVITEMA* item, FN_TVITEMDATA* record) {
  item->state = 0;
  for (uint32_t k = kHasFocus; k <= kExpandedOnce; ++k)
    if (fn_int_field(C, object, k)) item->state |= kStateBits[k];
  item->state |= ((UINT)fn_int_field(C, object, kStatePictureIndex) & 15) << 12;
  item->state |= ((UINT)fn_int_field(C, object, kOverlayPictureIndex) & 15) << 8;
  item->cChildren = fn_int_field(C, object, kChildren) ? 1 : 0;
  OT_DATA_NODE label{};
  ob_get_field(C, object, kLabel, &label);
  const char* text = (label.flags & OT_FLAG_NULL) ? nullptr : (const char*)(uintptr_t)label.value;
  item->pszText = (LPSTR)(text ? text : "");
  item->iImage = fn_int_field(C, object, kPictureIndex) - 1;
  item->iSelectedImage = fn_int_field(C, object, kSelectedPictureIndex) - 1;
  OT_DATA_NODE data{};
  ob_get_field(C, object, kData, &data);
  rtDataFree(C, &record->data);
  if (!rtDataCopy(C, &record->data, &data, 0)) record->data = OT_DATA_NODE{0, 0x0001, OT_ANY};
}

void FN_TreeViewSetChildrenFlag(HWND control, uint32_t parent) {
  if (control == nullptr || parent == 0) return;
  TVITEMA item = {};
  item.mask = TVIF_CHILDREN;
  item.hItem = (HTREEITEM)(uintptr_t)parent;
  item.cChildren = SendMessageA(control, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)parent) ? 1 : 0;
  SendMessageA(control, TVM_SETITEMA, 0, (LPARAM)&item);
}

int32_t FN_TreeViewInsertLabel(obThis* C, FN_CTLDATA* rec, uint32_t parent, uint32_t after, const char* label,
                               int32_t picture) {
  FN_TVITEMDATA* record = FN_TreeViewNewItemData(C);
  if (record == nullptr) return -1;
  TVITEMA item = {};
  item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE;
  item.pszText = (LPSTR)label;
  item.iImage = item.iSelectedImage = picture - 1;
  item.lParam = (LPARAM)record;
  return insert(C, rec, parent, after, &item, record);
}

int32_t FN_TreeViewInsertObject(obThis* C, FN_CTLDATA* rec, uint32_t parent, uint32_t after, OB_OBJECT* object) {
  FN_TVITEMDATA* record = FN_TreeViewNewItemData(C);
  if (record == nullptr) return -1;
  TVITEMA item = {};
  item.stateMask = 0xFFFF;
  item.lParam = (LPARAM)record;
  FN_TreeViewObjectToItem(C, object, &item, record);
  item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  return insert(C, rec, parent, after, &item, record);
}

int32_t FN_TreeViewSetLevelPictures(obThis* C, FN_CTLDATA* rec, int32_t level, const int32_t pictures[4]) {
  FN_TVEXTRA* x = fn_tv_extra(rec);
  if (x == nullptr || level < 1) return 0;
  for (int k = 0; k < 4; ++k)
    if (pictures[k] < 0) return 0;
  if ((uint32_t)level > x->level_count) {
    auto* levels = (uint32_t*)grown(C, x->levels, (size_t)level * 4 * sizeof(uint32_t));
    if (levels == nullptr) return 0;
    memset(levels + 4 * x->level_count, 0, ((size_t)level - x->level_count) * 4 * sizeof(uint32_t));
    x->levels = levels;
    x->level_count = (uint32_t)level;
  }
  for (int k = 0; k < 4; ++k) x->levels[4 * (level - 1) + k] = (uint32_t)pictures[k];
  // Every item of that depth, whatever pictures it had; the walk goes down
  // only above that depth.
  HWND w = rec->window;
  auto next = [w](LPARAM item, WPARAM code) { return (LPARAM)SendMessageA(w, TVM_GETNEXTITEM, code, item); };
  LPARAM item = next(0, TVGN_ROOT);
  int32_t depth = 1;
  while (item) {
    if (depth == level) {
      TVITEMA change = {};
      change.mask = TVIF_IMAGE | TVIF_STATE | TVIF_SELECTEDIMAGE;
      change.hItem = (HTREEITEM)item;
      change.iImage = pictures[0] - 1;
      change.iSelectedImage = pictures[1] - 1;
      change.state = (UINT)(((pictures[2] & 15) << 12) | ((pictures[3] & 15) << 8));
      change.stateMask = 0xFF00;
      SendMessageA(w, TVM_SETITEMA, 0, (LPARAM)&change);
    }
    LPARAM child = depth < level ? next(item, TVGN_CHILD) : 0;
    if (child) {
      item = child;
      ++depth;
      continue;
    }
    LPARAM sibling = next(item, TVGN_NEXT);
    while (!sibling && depth > 1) {
      item = next(item, TVGN_PARENT);
      --depth;
      sibling = next(item, TVGN_NEXT);
    }
    item = sibling;
  }
  return 1;
}
