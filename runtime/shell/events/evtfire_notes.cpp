// The arguments of the events that controls report: drag events (the
// dragged control and what lies under the pointer), a control's current
// selection or scroll position, the notification records of list views,
// tabs and tree views, and the notification data of the Rowscriber and
// rich-text controls, whose words follow the event's declaration.
#include <string.h>

#include "evtfire_local.h"
#include "shell/api/fnactive.h"
#include "shell/dragdrop/fndrag.h"
#include "shell/api/fnrtctx.h"
#include "shell/views/fnlistview_local.h"
#include "shell/windows/fnmainwnd.h"
#include "core/api/fnsysevt.h"
#include "shell/views/fntab_local.h"
#include "shell/views/fntreeview_local.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnrzbind.h"
#include "winctl.h"

namespace {

constexpr uint16_t kFlags16 = 0x0500, kFlags32 = 0x1D00, kObjectFlags = 0x0D00, kNullObject = 0x0D01;
constexpr uint16_t kKeyCodeType = 16426, kDragObjectType = 16484, kRzObjectType = 16517;
// The rich-text control's answer with the address of its notification data.
constexpr UINT kRichTextNotifyData = 0xC19;

// What an event of kinds 37 to 45 takes, by event.
enum Rule : uint8_t {
  kNoArgs,
  kRzDrop, kListDrop, kListViewDrop, kTabDrop, kTreeDrop,  // kind 37 after the source
  kComboSel, kListSel, kThumb,                              // 38, 40, 43
  kLvHit, kLvItem, kLvDispItem, kLvColumn, kLvEndEdit, kLvChange, kLvKey, kLvSort,
  kTabHit, kTabKey, kTabSel,
  kTvNew, kTvDispItem, kTvEndEdit, kTvHit, kTvOld, kTvKey, kTvSel
};

const struct {
  const char* name;
  Rule rule;
} kRules[] = {
    {"kvm_rzndragdrop", kRzDrop}, {"kvm_rzndragwithin", kRzDrop}, {"kvm_lbndragdrop", kListDrop},
    {"kvm_lbndragwithin", kListDrop}, {"kvm_lvndragdrop", kListViewDrop}, {"kvm_lvndragwithin", kListViewDrop},
    {"kvm_tcndragdrop", kTabDrop}, {"kvm_tcndragwithin", kTabDrop}, {"kvm_tvndragdrop", kTreeDrop},
    {"kvm_tvndragwithin", kTreeDrop}, {"kvm_cbnselchange", kComboSel}, {"kvm_lbndblclk", kListSel},
    {"kvm_lbnselchange", kListSel}, {"kvm_sbnthumbposition", kThumb}, {"kvm_sbnthumbtrack", kThumb},
    {"kvm_lvnclicked", kLvHit}, {"kvm_lvndoubleclicked", kLvHit}, {"kvm_lvnrclicked", kLvHit},
    {"kvm_lvnrdoubleclicked", kLvHit}, {"kvm_lvnitemactivate", kLvHit}, {"kvm_lvnbegindrag", kLvItem},
    {"kvm_lvnbeginrightdrag", kLvItem}, {"kvm_lvndeleteitem", kLvItem}, {"kvm_lvninsertitem", kLvItem},
    {"kvm_lvnbeginlabeledit", kLvDispItem}, {"kvm_lvncolumnclick", kLvColumn},
    {"kvm_lvnendlabeledit", kLvEndEdit}, {"kvm_lvnitemchanged", kLvChange}, {"kvm_lvnitemchanging", kLvChange},
    {"kvm_lvnkeydown", kLvKey}, {"kvm_lvnsort", kLvSort}, {"kvm_tcnclicked", kTabHit},
    {"kvm_tcndoubleclicked", kTabHit}, {"kvm_tcnrclicked", kTabHit}, {"kvm_tcnrdoubleclicked", kTabHit},
    {"kvm_tcnkeydown", kTabKey}, {"kvm_tcnselchanged", kTabSel}, {"kvm_tcnselchanging", kTabSel},
    {"kvm_tvnbegindrag", kTvNew}, {"kvm_tvnbeginrightdrag", kTvNew}, {"kvm_tvnitemcollapsed", kTvNew},
    {"kvm_tvnitemcollapsing", kTvNew}, {"kvm_tvnitemexpanded", kTvNew}, {"kvm_tvnitemexpanding", kTvNew},
    {"kvm_tvnitempopulate", kTvNew}, {"kvm_tvnbeginlabeledit", kTvDispItem}, {"kvm_tvnendlabeledit", kTvEndEdit},
    {"kvm_tvnclicked", kTvHit}, {"kvm_tvndoubleclicked", kTvHit}, {"kvm_tvnrclicked", kTvHit},
    {"kvm_tvnrdoubleclicked", kTvHit}, {"kvm_tvndeleteitem", kTvOld}, {"kvm_tvnkeydown", kTvKey},
    {"kvm_tvnselchanged", kTvSel}, {"kvm_tvnselchanging", kTvSel}, {"kvm_tvnsort", kTvSel},
};

// The rule of every event, filled once from the names.
const Rule* rule_table() {
  static Rule* table = [] {
    static Rule rules[FN_SYSEVT_COUNT] = {};
    for (const auto& r : kRules) {
      const int32_t id = FN_SysEvtSrch(r.name);
      if (id >= 0) rules[id] = r.rule;
    }
    return rules;
  }();
  return table;
}

Rule rule_of(uint32_t event_id) { return event_id < FN_SYSEVT_COUNT ? rule_table()[event_id] : kNoArgs; }

// The notification records, as the common controls write them: the header,
// then 32-bit words. A record that cannot be read is taken as zeros.
struct Record {
  uint32_t w[26] = {};
  Record(LPARAM at, size_t words) {
    if (words > 26) words = 26;
    if (fn_mem_readable((const void*)at, words * 4)) memcpy(w, (const void*)at, words * 4);
  }
};
// Word offsets in the records: after the header (3 words) a list view's
// item and sub-item, new state, old state and changed mask; a display-info
// record's item (its index at word 4 in the list view's, its handle at word
// 4 in the tree view's) and text address; a tree view's old item handle at
// word 5 with its parameter at word 13, and new item handle at word 15.
enum : uint32_t {
  kLvItemWord = 3, kLvSubItemWord = 4, kLvNewState = 5, kLvOldState = 6, kLvChanged = 7,
  kLvDispIndex = 4, kLvDispText = 8, kTvDispHandle = 4, kTvDispText = 7, kTvOldItem = 5, kTvOldParam = 13, kTvNewItem = 15,
  kKeyWord = 3, kTabOld = 3, kTabNew = 4
};

uint32_t one_based(uint32_t index) { return (int32_t)index < 0 ? (uint32_t)-1 : index + 1; }


// A tree view's native item as the script handle of its record.
uint32_t tree_item(obThis* C, OB_OBJECT* object, uint32_t item) {
  const FN_CTLDATA* rec = object ? FN_CtlFromObj(C, object) : nullptr;
  return rec ? FN_TreeViewItemData(C, (FN_CTLDATA*)rec, item) : 0;
}
// A deleted item, which the control no longer knows: the handle of the
// record in the notification's parameter word.
uint32_t deleted_item(uint32_t param) {
  const auto* record = (const FN_TVITEMDATA*)(uintptr_t)param;
  return fn_mem_readable(record, sizeof *record) ? record->handle : 0;
}

void add_int(FnPackedArgs& a, uint32_t v) { a.add(v & 0xFFFF, kFlags16, OT_INTEGER); }
void add_long(FnPackedArgs& a, uint32_t v) { a.add(v, kFlags32, OT_LONG); }
void add_bool(FnPackedArgs& a, bool v) { a.add(v ? 1 : 0, kFlags16, OT_BOOLEAN); }
void add_key(FnPackedArgs& a, uint32_t vkey) {
  a.add(vkey & 0xFFFF, kFlags16, kKeyCodeType);
  a.add(fn_key_flags(), kFlags32, OT_ULONG);
}

// The dragged control as the drag events' source.
void add_source(FnPackedArgs& a, obThis* C) {
  const OT_DATA_NODE source = fn_drag_source(C);
  a.add(source.value, source.flags, source.type);
}

// The selection of a list or combo box (1-based, -1 for none).
uint32_t selection(LPARAM control, UINT message) {
  const LRESULT sel = IsWindow((HWND)control) ? SendMessageA((HWND)control, message, 0, 0) : -1;
  return sel < 0 ? (uint32_t)-1 : (uint32_t)sel + 1;
}

}  // namespace

void fn_pack_rowscriber(FnPackedArgs& a, obThis*, uint32_t event_id, const uint32_t* d) {
  static const uint32_t kZeros[8] = {};
  if (!d) d = kZeros;
  uint32_t count = 0;
  uint16_t type = 0;
  uint32_t by_ref = 0;
  const char* name = nullptr;
  if (!FN_LookupEventDecl(event_id, &count, &type, &by_ref, &name, FN_SYSEVT_WHOLE)) return;
  for (uint32_t k = 0; k < count && k < 6; ++k) {
    if (!FN_LookupEventDecl(event_id, nullptr, &type, &by_ref, &name, k)) return;
    switch (type) {
      case OT_LONG:
      case OT_ULONG: a.add(d[k], kFlags32, type); break;
      case OT_STRING: a.add_text((const char*)(uintptr_t)d[k]); break;
      case kDragObjectType:
      case kRzObjectType: a.add(d[k], d[k] ? kObjectFlags : kNullObject, type); break;
      default: a.add(d[k] & 0xFFFF, kFlags16, type); break;  // the 16-bit numbers and enumerations
    }
  }
}

void fn_pack_control_kind(FnPackedArgs& a, obThis* C, uint32_t kind, uint32_t event_id, OB_OBJECT* object,
                          WPARAM wparam, LPARAM lparam) {
  if (kind == 37) add_source(a, C);
  if (kind == 39) {
    // The words of the notification the engine is raising (lParam is the
    // control's window).
    auto args = C && IsWindow((HWND)lparam) ? FN_RZ(C, rzGetNotifyArgs) : nullptr;
    return fn_pack_rowscriber(a, C, event_id, args ? args((HWND)lparam) : nullptr);
  }
  if (kind == 42) {
    const LRESULT data = IsWindow((HWND)lparam) ? SendMessageA((HWND)lparam, kRichTextNotifyData, 0, 0) : 0;
    const uint32_t* d = nullptr;
    uint32_t copy[6] = {};
    if (data && fn_mem_readable((const void*)data, sizeof copy)) d = (const uint32_t*)memcpy(copy, (void*)data, sizeof copy);
    return fn_pack_rowscriber(a, C, event_id, d);
  }
  const uint32_t w = (uint32_t)wparam, l = (uint32_t)lparam;
  switch (rule_of(event_id)) {
    case kNoArgs: return;
    case kRzDrop: {
      // The row and the engine's object under the pointer.
      int32_t row = 0;
      void* under = nullptr;
      FN_RzHitTest(C, object, &row, &under);
      add_long(a, (uint32_t)row);
      const FN_CTLDATA* rec = under ? FN_CtlFromObj(C, object) : nullptr;
      if (!rec) return a.add(0, kNullObject, kRzObjectType);
      a.add((uint32_t)(uintptr_t)under, kObjectFlags, kRzObjectType);
      return a.hold_drag_object(under, rec->window);
    }
    case kListDrop: return add_int(a, (uint32_t)FN_ListItemAtPointer(C, object));
    case kListViewDrop: return add_int(a, (uint32_t)FN_ListViewHitIndex(C, object));
    case kTabDrop: return add_int(a, (uint32_t)FN_TabHitIndex(C, object));
    case kTreeDrop: return add_long(a, FN_TreeViewHitItem(C, object));
    case kComboSel: return add_int(a, selection(lparam, CB_GETCURSEL));
    case kListSel: return add_int(a, selection(lparam, LB_GETCURSEL));
    case kThumb: return add_int(a, w >> 16);
    case kLvHit: return add_int(a, (uint32_t)FN_ListViewHitIndex(C, object));
    case kTabHit: return add_int(a, (uint32_t)FN_TabHitIndex(C, object));
    case kTvHit: return add_long(a, FN_TreeViewHitItem(C, object));
    case kLvSort:
      add_int(a, l);
      add_int(a, l >> 16);
      return add_int(a, w);
    default: break;
  }
  const Record r(lparam, 26);
  switch (rule_of(event_id)) {
    case kLvItem: return add_int(a, one_based(r.w[kLvItemWord]));
    case kLvDispItem: return add_int(a, one_based(r.w[kLvDispIndex]));
    case kLvColumn: return add_int(a, r.w[kLvSubItemWord] + 1);
    case kLvEndEdit:
      add_int(a, one_based(r.w[kLvDispIndex]));
      return a.add_text((const char*)(uintptr_t)r.w[kLvDispText]);
    case kLvChange: {
      const uint32_t now = r.w[kLvNewState], was = r.w[kLvOldState], changed = now ^ was;
      add_int(a, one_based(r.w[kLvItemWord]));
      add_bool(a, changed & 1);
      add_bool(a, now & 1);
      add_bool(a, changed & 2);
      add_bool(a, now & 2);
      return add_bool(a, (r.w[kLvChanged] & ~0x8u) || (changed & ~3u));
    }
    case kLvKey:
    case kTabKey:
    case kTvKey: return add_key(a, r.w[kKeyWord]);
    case kTabSel:
      add_int(a, one_based(r.w[kTabOld]));
      return add_int(a, one_based(r.w[kTabNew]));
    case kTvNew: return add_long(a, tree_item(C, object, r.w[kTvNewItem]));
    case kTvDispItem: return add_long(a, tree_item(C, object, r.w[kTvDispHandle]));
    case kTvEndEdit:
      add_long(a, tree_item(C, object, r.w[kTvDispHandle]));
      return a.add_text((const char*)(uintptr_t)r.w[kTvDispText]);
    case kTvOld: return add_long(a, deleted_item(r.w[kTvOldParam]));
    case kTvSel:
      add_long(a, tree_item(C, object, r.w[kTvOldItem]));
      return add_long(a, tree_item(C, object, r.w[kTvNewItem]));
    default: return;
  }
}
