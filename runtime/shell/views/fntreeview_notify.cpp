// What the window layer does for a tree view around its notifications and
// its life: pictures the control asks for answered as none, a deleted
// item's handle given back and its record freed, the Delete key, edited
// labels stored, the populate event of a first expansion, the item under
// the pointer; and the sorts, by label or through the object's sort event,
// which runs inside the control's sort, where the tree refuses changes of
// its items.
#include <string.h>

#include "shell/events/evtfire_local.h"
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/methods/fnscript_local.h"
#include "fntreeview_local.h"
#include "shell/api/fnwindow.h"
#include "kvcrt.h"
#include "kvimagelist.h"
#include "kvstg.h"
#include "controls/api/kvtreeview.h"
#include "core/api/obmgr.h"
#include "kvsysevents.h"

namespace {

// Works on items whose lParam points to an FN_TVITEMDATA record, which in turn names the native
// item, its parent and the script handle. Notifications enter through fn_tv_notified and are
// dispatched by code, while FN_TreeViewExpandNotify corrects an event id for its caller. The sorts
// meet in fn_tv_sort, which hands FN_TreeViewCompare its settings through a stack record. The
// extra record made by fn_tv_created holds the handle tables and image lists until fn_tv_destroyed
// frees them.
constexpr uint32_t kItemCollapsed = KV_SYSEVT_TVNITEMCOLLAPSED, kItemCollapsing = KV_SYSEVT_TVNITEMCOLLAPSING,
                   kItemExpanded = KV_SYSEVT_TVNITEMEXPANDED, kItemExpanding = KV_SYSEVT_TVNITEMEXPANDING,
                   kItemPopulate = KV_SYSEVT_TVNITEMPOPULATE, kSortEvent = KV_SYSEVT_TVNSORT;
// Includes the terminator, so labels are compared by their first 259 bytes at most.
constexpr size_t kLabelSize = 260;

// The object is kept apart from the record: a sort event may destroy the
// control, whose sort goes on with the items it had.
struct FN_TVSORTPARM {
  obThis* C;
  // 1 sorts by label ascending, 2 descending, 3 asks the sort event; any other value makes all
  // items equal.
  uint32_t type;
  OB_OBJECT* object;
  HWND window;
};

// The caller's buffer must hold kLabelSize bytes. It is emptied before the query, so a failed one
// yields an empty label instead of stack garbage.
void label_of(HWND window, const FN_TVITEMDATA* record, char* text) {
  TVITEMA query = {};
  query.mask = TVIF_TEXT;
  query.hItem = (HTREEITEM)(uintptr_t)record->item;
  query.pszText = text;
  query.cchTextMax = (int)kLabelSize;
  text[0] = 0;
  SendMessageA(window, TVM_GETITEMA, 0, (LPARAM)&query);
}

const FN_TREEVIEWDATA* data_of(const FN_CTLDATA* rec) { return (const FN_TREEVIEWDATA*)rec->class_data; }

void delete_selected(FN_CTLDATA* rec, const NMTVKEYDOWN* key) {
  const FN_TREEVIEWDATA* data = data_of(rec);
  if (key->wVKey != VK_DELETE || data == nullptr || !data->delete_items) return;
  const LRESULT current = SendMessageA(rec->window, TVM_GETNEXTITEM, TVGN_CARET, 0);
  // The control answers this with TVN_DELETEITEMA, and delete_item then frees the record, so
  // nothing is freed here.
  if (current) SendMessageA(rec->window, TVM_DELETEITEM, 0, current);
}

void end_label_edit(const NMTVDISPINFOA* info) {
  // The text is null when the edit was cancelled; the old label then stays.
  if (info->item.hItem == nullptr || info->item.pszText == nullptr) return;
  TVITEMA text = info->item;
  // Narrowing the mask on a copy stores the text alone and leaves the notification's own structure
  // as it came.
  text.mask = TVIF_TEXT;
  SendMessageA(info->hdr.hwndFrom, TVM_SETITEMA, 0, (LPARAM)&text);
}

// Frees the deleted item's record and gives its handle back; the parent
// keeps its expand button while it has children left.
LRESULT delete_item(FN_CTLDATA* rec, const NMTREEVIEWA* note) {
  obThis* C = rec->owner_ctx;
  auto* record = (FN_TVITEMDATA*)note->itemOld.lParam;
  // A record without a handle is still its insertion's, which frees it.
  if (C == nullptr || record == nullptr || record->handle == 0) return 0;
  FN_TreeViewFreeHandle(fn_tv_extra(rec), record->handle);
  // Read before the record is freed, since the button update below still needs it.
  const uint32_t parent = record->parent;
  FN_TreeViewFreeItemData(C, record);
  // A top-level item has no parent whose button could change.
  if (parent == 0) return 0;
  TVITEMA flag = {};
  flag.mask = TVIF_CHILDREN;
  flag.hItem = (HTREEITEM)(uintptr_t)parent;
  flag.cChildren = SendMessageA(rec->window, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)parent) ? 1 : 0;
  return SendMessageA(rec->window, TVM_SETITEMA, 0, (LPARAM)&flag);
}

}  // namespace

// Writes just the fields the mask asks for; -2 is the control's value for no image.
void OBAPI FN_TreeViewGetDispInfo(NMTVDISPINFOA* info) {
  if (info->item.mask & TVIF_IMAGE) info->item.iImage = -2;
  if (info->item.mask & TVIF_SELECTEDIMAGE) info->item.iSelectedImage = -2;
}

// The control reports both directions with the same two notifications, so event_id is read and
// rewritten: expanding becomes collapsing and expanded becomes collapsed when the item closes. The
// populate event fires from here, before the caller goes on with the expanding event.
void FN_TreeViewExpandNotify(const NMTREEVIEWA* note, uint32_t* event_id) {
  // Drops modifier bits such as TVE_COLLAPSERESET: 0x8001 becomes 1, a plain collapse.
  const UINT action = note->action & 3;
  // A toggle counts as a collapse only if the item is expanded at this moment.
  const bool expanding = !(action == TVE_COLLAPSE || (action == TVE_TOGGLE && (note->itemNew.state & TVIS_EXPANDED)));
  if (*event_id == kItemExpanding) {
    // Once the control has set TVIS_EXPANDEDONCE, further expansions skip the populate event until
    // that bit is cleared.
    if (expanding && !(note->itemNew.state & TVIS_EXPANDEDONCE)) {
      obThis* C = FN_WndRt(note->hdr.hwndFrom);
      const FN_CTLDATA* rec = FN_CtlFromWnd(note->hdr.hwndFrom);
      if (C && rec && rec->object && !fn_events_off(C)) {
        fn_msg_set(C, FN_MSG_RETURNVALUE, 0);
        FN_EvtFireToken(C, rec->object, 0, (LPARAM)note, kItemPopulate);
      }
    }
    if (!expanding) *event_id = kItemCollapsing;
  } else if (*event_id == kItemExpanded && !expanding) {
    *event_id = kItemCollapsed;
  }
}

void fn_tv_notified(FN_CTLDATA* rec, const NMHDR* header, bool ran, LRESULT result) {
  switch (header->code) {
    case TVN_GETDISPINFOA:
      FN_TreeViewGetDispInfo((NMTVDISPINFOA*)header);
      break;
    case TVN_DELETEITEMA:
      delete_item(rec, (const NMTREEVIEWA*)header);
      break;
    case TVN_KEYDOWN:
      delete_selected(rec, (const NMTVKEYDOWN*)header);
      break;
    case TVN_ENDLABELEDITA:
      // A script refuses the new label by answering nonzero; with no event run, or an answer of 0,
      // it is stored.
      if (!ran || result == 0) end_label_edit((const NMTVDISPINFOA*)header);
      break;
    default:
      break;
  }
}

// Answers the item's script handle, or 0 when the object is no tree view with a window or the
// point of the current message hits no item.
uint32_t FN_TreeViewHitItem(obThis* C, OB_OBJECT* object) {
  FN_CTLDATA* rec = object ? FN_CtlFromObj(C, object) : nullptr;
  if (rec == nullptr || rec->class_id != KV_SYSCLASS_TREEVIEW || !rec->window) return 0;
  TVHITTESTINFO hit = {};
  hit.pt = fn_message_point(rec->window);
  const LRESULT item = SendMessageA(rec->window, TVM_HITTEST, 0, (LPARAM)&hit);
  return item ? FN_TreeViewItemData(C, rec, (uint32_t)item) : 0;
}

// Called by the control with the lParams of two items; a negative answer puts the first one ahead,
// and 0 leaves them equal.
int CALLBACK FN_TreeViewCompare(LPARAM first, LPARAM second, LPARAM parm) {
  const auto* sort = (const FN_TVSORTPARM*)parm;
  const auto* r1 = (const FN_TVITEMDATA*)first;
  const auto* r2 = (const FN_TVITEMDATA*)second;
  if (sort == nullptr || r1 == nullptr || r2 == nullptr || sort->type < 1 || sort->type > 3) return 0;
  if (sort->type < 3) {
    char a[kLabelSize], b[kLabelSize];
    label_of(sort->window, r1, a);
    label_of(sort->window, r2, b);
    // Ignores case, so "Apple" comes before "fig"; type 2 turns the sign round.
    const int order = _mbsicmp((const unsigned char*)a, (const unsigned char*)b);
    return sort->type == 1 ? order : -order;
  }
  if (sort->object == nullptr) return 0;
  NMTREEVIEWA note;
  memset(&note, 0, sizeof note);
  // The two items travel in the old and new slots of an otherwise zeroed notification, first item
  // in itemOld.
  note.itemOld.hItem = (HTREEITEM)(uintptr_t)r1->item;
  note.itemNew.hItem = (HTREEITEM)(uintptr_t)r2->item;
  // The script's answer is used as the order directly. If the event did not run, the items count
  // as equal.
  return FN_EvtFireToken(sort->C, sort->object, 0, (LPARAM)&note, kSortEvent) == FN_EVT_RAN
             ? fn_script_value(sort->C)
             : 0;
}

// The item is a native one, 0 meaning the root. Both records may live on the stack because the
// sort ends before the call returns. Nothing reads rec after the sort, as a sort event may have
// destroyed the control.
LRESULT fn_tv_sort(obThis* C, FN_CTLDATA* rec, uint32_t item, uint32_t kind, bool all) {
  FN_TVSORTPARM parm{C, kind, rec->object, rec->window};
  TVSORTCB sort{item ? (HTREEITEM)(uintptr_t)item : TVI_ROOT, FN_TreeViewCompare, (LPARAM)&parm};
  if (all) return KVTreeView_SortAllCB(rec->window, &sort);
  return SendMessageA(rec->window, TVM_SORTCHILDRENCB, 0, (LPARAM)&sort);
}

// Sorts one parent's direct children by the control's own sort type; type 0 means unsorted and
// sends nothing.
void FN_TreeViewSortChildren(obThis* C, FN_CTLDATA* rec, uint32_t parent) {
  const FN_TREEVIEWDATA* data = data_of(rec);
  if (data && data->sort_type != 0) fn_tv_sort(C, rec, parent, (uint32_t)data->sort_type, false);
}

void FN_TreeViewSortAll(obThis* C, FN_CTLDATA* rec) {
  const FN_TREEVIEWDATA* data = data_of(rec);
  if (data && data->sort_type != 0) fn_tv_sort(C, rec, 0, (uint32_t)data->sort_type, true);
}

void fn_tv_created(obThis* C, FN_CTLDATA* rec) {
  auto* data = (FN_TREEVIEWDATA*)rec->class_data;
  if (data == nullptr) return;
  data->extra = (FN_TVEXTRA*)kvstg_alc(ob_pool(C), sizeof(FN_TVEXTRA), nullptr);
  if (data->extra == nullptr) return;
  // Zeroed because fn_tv_destroyed decides by null pointers what there is to free.
  memset(data->extra, 0, sizeof *data->extra);
  if (void* list = fn_named_pictures(C, rec->window, &data->pictures, false)) {
    SendMessageA(rec->window, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)list);
    // Kept as well as set on the control, so that fn_tv_destroyed can destroy the list later.
    data->extra->normal = list;
  }
  if (void* list = fn_named_pictures(C, rec->window, &data->state, true)) {
    SendMessageA(rec->window, TVM_SETIMAGELIST, TVSIL_STATE, (LPARAM)list);
    data->extra->state = list;
  }
}

// Frees what the extra record points to before the record itself, then clears the pointer, so a
// second call returns at once.
void fn_tv_destroyed(obThis* C, FN_TREEVIEWDATA* data) {
  FN_TVEXTRA* x = data->extra;
  if (x == nullptr) return;
  KVSTG_POOL* pool = ob_pool(C);
  if (x->levels) kvstg_fee(pool, x->levels);
  if (x->handles) kvstg_fee(pool, x->handles);
  if (x->in_use) kvstg_fee(pool, x->in_use);
  // The control leaves its lists to their owner.
  if (x->normal) KVImageList_Destroy((KVIMAGELIST*)x->normal);
  if (x->state) KVImageList_Destroy((KVIMAGELIST*)x->state);
  kvstg_fee(pool, x);
  data->extra = nullptr;
}
