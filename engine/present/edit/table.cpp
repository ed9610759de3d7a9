// The edit-control table: records shared by columns of equal edit styles or
// owned by one column, the background colour and brush of an edit, and the
// creation of each record's child windows for the column edit styles.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "edit_local.h"
#include "kvedit.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzshare.h"
#include "rows/api/rzupdate.h"

using namespace rzedit;

namespace {

// load_child_definition sends this to the control's parent with the child's name. Any answer but 0
// makes it give the name up, so a chain of nested drop-downs does not load the same definition
// again.
constexpr UINT kMsgNameQuery = 1356;
constexpr UINT kMsgStaticAttach = 0x401;
constexpr uint32_t kColorNoBackground = 0x20000000u;  // bit 29: no colour of its own
constexpr uint32_t kAlignRight = 0x200, kAlignCentre = 0x100;

// Made on first use and kept in the instance's pool. The zeroed block starts with null arrays and
// counts of 0, but 0 is a valid record index, so edit_current has to be set to -1 by hand to mean
// no current edit.
RZ_EDIT_TABLE* table_make(RZ_INSTANCE* in) {
  if (in->edit_table) return static_cast<RZ_EDIT_TABLE*>(in->edit_table);
  auto* t = static_cast<RZ_EDIT_TABLE*>(kvstg_alc(in->pool, sizeof(RZ_EDIT_TABLE), in->sub));
  if (!t) return nullptr;
  memset(t, 0, sizeof *t);
  in->edit_table = t;
  in->edit_current = -1;
  forget_rect(in);
  return t;
}

// A plain search that does not create the table. The pointer it returns goes stale when link_set
// enlarges the array, so use it at once.
RZ_EDIT_LINK* link_of(RZ_INSTANCE* in, RZ_OBJECT* column) {
  RZ_EDIT_TABLE* t = rzEditTable(in);
  if (!t) return nullptr;
  for (uint32_t i = 0; i < t->link_count; ++i)
    if (t->links[i].column == column) return &t->links[i];
  return nullptr;
}

// Keeps one link per column: a known column has its index overwritten, a new one is added at the
// end. Without memory the column is left unlinked and rzEditRecordIndex answers -1 for it.
void link_set(RZ_INSTANCE* in, RZ_OBJECT* column, int16_t index) {
  RZ_EDIT_TABLE* t = table_make(in);
  if (!t) return;
  if (RZ_EDIT_LINK* l = link_of(in, column)) {
    l->index = index;
    return;
  }
  // Room grows by 16 links at a time: the first link allocates 16, the 17th makes it 32. The new
  // pointer is stored after the null check, so a failed growth leaves the old links usable.
  if (t->link_count == t->link_capacity) {
    const uint32_t grown = t->link_capacity + 16;
    void* p = kvstg_realc(in->pool, t->links, grown * sizeof(RZ_EDIT_LINK), in->sub);
    if (!p) return;
    t->links = static_cast<RZ_EDIT_LINK*>(p);
    t->link_capacity = grown;
  }
  t->links[t->link_count++] = RZ_EDIT_LINK{column, index, 0};
}

// A new empty record at the end; its index, or -1 without memory.
int16_t record_append(RZ_INSTANCE* in) {
  RZ_EDIT_TABLE* t = table_make(in);
  if (!t) return -1;
  // The array grows by one record per call and may move, so a record pointer held across this call
  // is stale. Callers keep the index instead and fetch the pointer afterwards.
  void* p = kvstg_realc(in->pool, t->records, (t->count + 1u) * sizeof(RZ_EDITCTL), in->sub);
  if (!p) return -1;
  t->records = static_cast<RZ_EDITCTL*>(p);
  // Clears just the new slot. Null windows and brush and a use count of 0 are what the rest of the
  // code reads as an empty record.
  memset(&t->records[t->count], 0, sizeof(RZ_EDITCTL));
  return static_cast<int16_t>(t->count++);
}

bool nested(const RZ_INSTANCE* in) { return (in->state2 & (RZ_SF2_NESTED | RZ_SF2_HAS_NESTED)) != 0; }
bool is_dropdown_list_child(const RZ_INSTANCE* in) { return (in->style & RZ_WS_DROPDOWN_CHILD) != 0; }

bool current_is(const RZ_INSTANCE* in, RZ_OBJECT* column) {
  const RZ_COLUMN_OBJ* c = current_column(in);
  return c && &c->header == column;
}

// Answers 0 when there is no row store or the column lies beyond its cells, so callers need no
// check of their own.
uint8_t column_type(const RZ_INSTANCE* in, const RZ_COLUMN_OBJ* c) {
  const RZ_ROW_STORE* s = in->row_store;
  return s && c->column < s->cellCount ? s->column[c->column].type : 0;
}

int32_t alignment(RZ_INSTANCE* in, RZ_COLUMN_OBJ* c) {
  return c->alignment ? rzEvalAttrLong(in, c->alignment) : 0;
}

// The main child's class and style for the column (case bits included).
const char* child_class(RZ_INSTANCE* in, RZ_COLUMN_OBJ* c, uint32_t style, uint32_t* window_style,
                        uint32_t* align_flags) {
  *align_flags = 0;
  // Kinds not handled here, check boxes and radio buttons among them, end with a null class and a
  // window style of 0. Such a column still gets a record, but no main child is created for it.
  const uint32_t kind = kind_of(style);
  if (kind == RZ_STYLE_EDIT) {
    uint32_t ws = kChildBase | 0x4;
    if (style & RZ_EDIT_CASE_UPPER) ws |= kCaseUpper;
    if (style & RZ_EDIT_CASE_LOWER) ws |= kCaseLower;
    if (style & RZ_EDIT_AUTOHSCROLL) ws |= 0x80;
    if (style & RZ_EDIT_AUTOVSCROLL) ws |= 0x40;
    if (style & RZ_EDIT_DISPLAYONLY) ws |= 0x800;
    if (style & RZ_EDIT_HSCROLLBAR) ws |= WS_HSCROLL;
    if (style & RZ_EDIT_VSCROLLBAR) ws |= WS_VSCROLL;
    const int32_t a = alignment(in, c);
    if (a == 1) ws |= 0x2;
    else if (a == 2) ws |= 0x1;
    // Comes after the alignment because it takes back the low three bits set above. With alignment
    // 1 they hold 0x4 and 0x2, and both are cleared before 0x20 is added.
    if (style & RZ_EDIT_PASSWORD) ws = (ws & ~0x7u) | 0x20;
    *window_style = ws;
    return "edit";
  }
  if (kind == RZ_STYLE_DDLB || kind == RZ_STYLE_DDRZ) {
    // The two drop-down kinds keep the same options under different style bits, hence the choice
    // of mask in each test below.
    const bool ddlb = kind == RZ_STYLE_DDLB;
    // Without typing the main child is the kvrzst70 class, and the case and scroll options are not
    // looked at.
    if (!allow_edit(style)) {
      *window_style = kChildBase;
      return "kvrzst70";
    }
    uint32_t ws = kChildBase | 0x4;
    if (style & (ddlb ? RZ_DDLB_CASE_UPPER : RZ_DDRZ_CASE_UPPER)) ws |= kCaseUpper;
    if (style & (ddlb ? RZ_DDLB_CASE_LOWER : RZ_DDRZ_CASE_LOWER)) ws |= kCaseLower;
    if (style & (ddlb ? RZ_DDLB_AUTOHSCROLL : RZ_DDRZ_AUTOHSCROLL)) ws |= 0x80;
    *window_style = ws;
    return "edit";
  }
  if (kind == RZ_STYLE_EDITMASK) {
    const int32_t a = alignment(in, c);
    // Right-to-left is tested together with alignment 1, so it wins over a column that asks for
    // alignment 2.
    if (a == 1 || (c->header.flags & RZ_OBJF_RIGHT_TO_LEFT)) {
      *window_style = kChildBase | 0xC6;
      *align_flags = kAlignRight;
    } else if (a == 2) {
      *window_style = kChildBase | 0xC5;
      *align_flags = kAlignCentre;
    } else {
      *window_style = kChildBase | 0xC4;
    }
    return "KVEDIT70";
  }
  *window_style = 0;
  return nullptr;
}

// The masked edit's data type by column type.
KVE_DATATYPE mask_type(uint8_t type) {
  switch (type) {
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG:
      return KVE_NUMBER;
    case RZ_TYPE_DATE:
      return KVE_DATE;
    case RZ_TYPE_TIME:
      return KVE_TIME;
    case RZ_TYPE_DATETIME:
      return KVE_DATETIME;
    case RZ_TYPE_DECIMAL:
      return KVE_DECIMAL;
    default:
      return KVE_STRING;
  }
}

bool date_type(uint8_t type) { return type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE || type == RZ_TYPE_TIME; }

// The text the record's main child holds, kept for the column's new window
// (a pool copy or null).
char* keep_text(RZ_INSTANCE* in, RZ_EDITCTL* r, RZ_COLUMN_OBJ* c) {
  // The caller owns the copy and frees it to the pool. This must run while the record still has
  // its window and its edit style, since both decide what is read.
  if (!r->main || !IsWindow(r->main)) return nullptr;
  if (kind_of(r->edit_style) == RZ_STYLE_EDITMASK) {
    // A masked edit hands on its text just for date, time and datetime columns, and then just when
    // the user has modified it. Otherwise the new window starts without kept text.
    if (!date_type(column_type(in, c)) || !SendMessageA(r->main, EM_GETMODIFY, 0, 0)) return nullptr;
    return rzEditGetText(in);
  }
  char buffer[512];
  window_text(r->main, buffer, sizeof buffer);
  return kvstg_strdup(in->pool, buffer, in->sub);
}

// Takes the handle by reference and nulls it, so a second call does nothing. The IsWindow test
// covers windows that already went with their parent.
void destroy(HWND& w) {
  if (w && IsWindow(w)) DestroyWindow(w);
  w = nullptr;
}

void destroy_query_windows(RZ_INSTANCE* in) {
  destroy(in->query_edit);
  destroy(in->query_static);
  destroy(in->query_list);
}

// The drop-down child's definition by name: none when a control above uses
// the name, else from the instance's libraries.
RZ_INSTANCE* load_child_definition(RZ_INSTANCE* in, const char* name) {
  // An empty name ends here, before the parent is asked or a library is opened.
  if (!name || !*name) return nullptr;
  HWND parent = in->window ? GetParent(in->window) : nullptr;
  if (parent && SendMessageA(parent, kMsgNameQuery, 0, reinterpret_cast<LPARAM>(name))) return nullptr;
  // A definition kept in the report document or full state the control
  // came from comes before the libraries.
  RZ_INSTANCE* outer = rzOuterInstance(in);
  // With a report document the control itself is searched, else its outermost instance. The
  // library list is tried when this finds nothing.
  RZ_INSTANCE* child = rzLoadRZ(in->report_document ? in : outer, name);
  if (!child) {
    if (!in->library_list || !in->library_count) return nullptr;
    WCHAR entry[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, entry, MAX_PATH) <= 0) return nullptr;
    child = rzLoadLibrary(in->library_list, in->library_count, entry, in->runtime_context);
  }
  // A name the definition brought along is kept. The copy is made in the child's own pool, so it
  // does not depend on the parent's.
  if (child && !child->own_name) child->own_name = kvstg_strdup(child->pool, name, child->sub);
  return child;
}

// A drop-down child kept aside hands its transaction and rows on to the
// new child, and goes.
void hand_over(HWND old_child, HWND new_child) {
  // With a null new_child nothing is handed on and the old window is just destroyed. The paths in
  // rzEditCreateControls that build no new window use it that way.
  if (!old_child || !IsWindow(old_child)) return;
  RZ_INSTANCE* from = rzInstanceFromWindow(old_child);
  RZ_INSTANCE* to = new_child ? rzInstanceFromWindow(new_child) : nullptr;
  RZ_ROW_STORE* a = from ? from->row_store : nullptr;
  RZ_ROW_STORE* b = to ? to->row_store : nullptr;
  if (a && b) {
    rzSetTrans(new_child, a->transaction);
    // Rows are handed on only into an empty child, so rows the new one already has are not mixed
    // with old ones.
    if (a->primaryCount > 0 && b->primaryCount == 0) {
      // Rows borrowed from another window are shared again from that owner, not moved out of it.
      // Rows of the child's own are moved: with 5 rows, 1 to 5 go in at row 1, and their original
      // values are cleared if the move succeeds.
      if (a->shareOwner && a->shareOwner != old_child) {
        rzShareData(a->shareOwner, new_child);
      } else if (rzRowsMove(old_child, 1, a->primaryCount, RZ_PRIMARY, new_child, 1, RZ_PRIMARY, RZ_ROWS_MOVE) == 0) {
        rzClearOriginalValues(new_child);
      }
    }
  }
  DestroyWindow(old_child);
}

}  // namespace

extern "C" RZ_EDIT_TABLE* rzEditTable(RZ_INSTANCE* in) { return static_cast<RZ_EDIT_TABLE*>(in->edit_table); }

// The answer -1 covers both a column that was never linked and one whose link was set to -1 when
// it gave up its record.
extern "C" int16_t rzEditRecordIndex(RZ_INSTANCE* in, RZ_OBJECT* column) {
  RZ_EDIT_LINK* l = link_of(in, column);
  return l ? l->index : -1;
}

// Accepts any index, -1 included, and answers null outside the table. The pointer holds until
// record_append next moves the array.
extern "C" RZ_EDITCTL* rzEditRecord(RZ_INSTANCE* in, int16_t index) {
  RZ_EDIT_TABLE* t = rzEditTable(in);
  return t && index >= 0 && index < t->count ? &t->records[index] : nullptr;
}

// The column's own colour counts unless its mode evaluates to 1 or bit 29 is set. An own value of
// 0x20FFFFFF, for instance, has the bit and leaves the instance's background in place. Expressions
// are evaluated for the row in eval_row, which the caller sets.
extern "C" COLORREF rzEditBackColor(RZ_INSTANCE* in, RZ_OBJECT* column) {
  RZ_COLUMN_OBJ* c = column_obj(column);
  uint32_t color = static_cast<uint32_t>(in->background_color);
  if (c && c->background.color) {
    const int32_t mode = c->background.mode ? rzEvalAttrLong(in, c->background.mode) : 0;
    const auto own = static_cast<uint32_t>(rzEvalAttrLong(in, c->background.color));
    if (mode != 1 && !(own & kColorNoBackground)) color = own;
  }
  return rzResolveColor(color);
}

// Each call makes a new GDI brush that the caller owns. The record holds it until its last user
// leaves or rzEditControlsFree runs.
extern "C" HBRUSH rzEditBackBrush(RZ_INSTANCE*, COLORREF color) { return CreateSolidBrush(color); }

// Gives the column a record: the old one is released if asked, then an equal record is shared, an
// empty slot reused or a new one appended, and at last the windows are created. From the release
// on, each way out must free the kept text and pass kept_child to hand_over, or they leak.
extern "C" void rzEditCreateControls(RZ_INSTANCE* in, RZ_OBJECT* object, int release) {
  RZ_COLUMN_OBJ* c = column_obj(object);
  if (!c || !table_make(in)) return;
  char* kept = nullptr;
  HWND kept_child = nullptr;
  const int16_t old_index = rzEditRecordIndex(in, object);
  // 1. Giving up the column's record.
  if (release && old_index >= 0) {
    RZ_EDITCTL* r = rzEditRecord(in, old_index);
    if (r->use_count) --r->use_count;
    const bool current = current_is(in, object);
    if (r->use_count < 1) {
      // Taken before the fields below are cleared and the window destroyed, as keep_text needs
      // both.
      kept = keep_text(in, r, c);
      r->window_style = 0;
      r->back_color = 0;
      if (r->brush) DeleteObject(r->brush);
      r->brush = nullptr;
      // This child may hold retrieved rows and a transaction, so it is set aside for hand_over.
      // Nulling the field leaves kept_child as its one holder. Other drop-downs can be filled
      // again and are destroyed.
      if (kind_of(r->edit_style) == RZ_STYLE_DDRZ) {
        kept_child = r->dropdown;
        r->dropdown = nullptr;
      } else {
        destroy(r->dropdown);
      }
      r->edit_style = 0;
      destroy(r->main);
      r->original = nullptr;
      destroy_query_windows(in);
      if (current) clear_current(in);
    } else if (current) {
      // Other columns still use the record, so its windows stay and just the text goes along with
      // the leaving column.
      kept = keep_text(in, r, c);
    }
    link_set(in, object, -1);
  }
  // 2. The class and style of the main child.
  const uint32_t style = style_of(in, c);
  const uint32_t kind = kind_of(style);
  uint32_t window_style = 0, align_flags = 0;
  const char* cls = child_class(in, c, style, &window_style, &align_flags);
  const COLORREF back = rzEditBackColor(in, object);
  // 3. The record: shared for equal edit, check-box and radio styles.
  int16_t index = -1;
  RZ_EDIT_TABLE* t = rzEditTable(in);
  // Drop-downs and masked edits depend on the column's own list, child or mask, so they get a
  // record to themselves.
  const bool shares = kind == RZ_STYLE_EDIT || kind == RZ_STYLE_CHECKBOX || kind == RZ_STYLE_RADIOBUTTONS;
  if (shares)
    for (int16_t i = 0; i < t->count && index < 0; ++i) {
      const RZ_EDITCTL& r = t->records[i];
      // All four conditions must hold. Three edit columns of the same style and colour thus end
      // with one record and a use count of 3, while a different background alone is enough to need
      // another.
      if (r.use_count && r.window_style == window_style && r.edit_style == style && r.back_color == back) index = i;
    }
  if (index >= 0) {
    ++t->records[index].use_count;
    link_set(in, object, index);
    // The shared window shows the current cell, so the kept text goes into it only if this column
    // is the current one.
    if (kept && current_is(in, object)) set_window_text(in, t->records[index].main, kept);
    if (kept) kvstg_fee(in->pool, kept);
    hand_over(kept_child, nullptr);
    return;
  }
  // A slot is free when nobody uses it and it has no main window. Reusing it keeps the indexes of
  // the other records as they are.
  if (shares || release)
    for (int16_t i = 0; i < t->count && index < 0; ++i)
      if (!t->records[i].use_count && !t->records[i].main) index = i;
  if (index < 0) index = record_append(in);
  if (index < 0) {
    if (kept) kvstg_fee(in->pool, kept);
    hand_over(kept_child, nullptr);
    return;
  }
  t = rzEditTable(in);
  // 4. The new record.
  RZ_EDITCTL* r = &t->records[index];
  r->window_style = window_style;
  r->edit_style = style;
  r->width_percent = 0;
  r->use_count = 1;
  r->back_color = back;
  if (!is_dropdown_list_child(in) && !nested(in)) r->brush = rzEditBackBrush(in, back);
  link_set(in, object, index);
  // 5. The main child.
  const bool no_windows = is_dropdown_list_child(in) || nested(in) || in->presentation_style == RZ_STYLE_LABEL;
  // Nested controls and labels go without plain edit windows but still get those of masked edits
  // and drop-downs. A control that is itself a drop-down child gets none of any kind.
  if (cls && in->window && !(in->style & RZ_WS_NO_DISPLAY) && !(kind == RZ_STYLE_EDIT && no_windows) &&
      !is_dropdown_list_child(in)) {
    KVE_CREATE mask = {};
    char* mask_text = nullptr;
    void* param = nullptr;
    if (kind == RZ_STYLE_EDITMASK) {
      auto* m = static_cast<RZ_EDITMASK*>(c->style_record);
      mask.pool = in->pool;
      mask.subpool = in->sub;
      mask.unused = align_flags;
      mask_text = m && m->mask ? rzEvalAttrString(in, m->mask) : nullptr;
      mask.mask = mask_text;
      mask.type = mask_type(column_type(in, c));
      mask.value = kept;
      mask.spin_range = m ? m->spin_range : nullptr;
      mask.spin_increment = m ? m->spin_increment : 0;
      mask.code_table = in->row_store && c->column < in->row_store->cellCount
                            ? in->row_store->column[c->column].values
                            : nullptr;
      mask.flags = ((style & RZ_EDITMASK_AUTOSKIP) ? KVE_CREATE_AUTOSKIP : 0) |
                   ((style & RZ_EDITMASK_SPIN) ? KVE_CREATE_SPIN : 0) |
                   ((style & RZ_EDITMASK_READONLY) ? KVE_CREATE_LIST_ONLY : 0) |
                   ((style & RZ_EDITMASK_CODETABLE) ? KVE_CREATE_CODE_TABLE : 0);
      param = &mask;
    } else if (strcmp(cls, "kvrzst70") == 0) {
      param = in;
    }
    // Created with no size; placing it is left to later. The case bits stay in the record's
    // window_style, where they count when records are compared, but are masked out of the real
    // window's style. Record 2 gets the id RZ_EDIT_FIRST_ID + 2.
    r->main = CreateWindowExA(0, cls, kept ? kept : "", window_style & ~(kCaseUpper | kCaseLower), 0, 0, 0, 0,
                              in->window, reinterpret_cast<HMENU>(static_cast<uintptr_t>(index + RZ_EDIT_FIRST_ID)),
                              nullptr, param);
    // The mask text belongs to its statement (its evaluated text), which
    // frees it at the next evaluation.
    if (r->main) {
      SetPropA(r->main, "rzprop", reinterpret_cast<HANDLE>(static_cast<intptr_t>(index)));
      // Must be read before the next line replaces it. Afterwards the call would return
      // rzWinProcEdit, and the class's own procedure would be lost.
      r->original = reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(GetWindowLongA(r->main, GWL_WNDPROC)));
      SetWindowLongA(r->main, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(&rzWinProcEdit)));
    }
  }
  // 6. and 7. The drop-down window.
  if (r->main && kind == RZ_STYLE_DDLB) {
    uint32_t ls = 0x80800000u;
    if (style & RZ_DDLB_SORTED) ls |= 0x1;
    if (style & RZ_DDLB_SHOWLIST) ls |= 0x2;
    if (style & RZ_DDLB_VSCROLLBAR) ls |= WS_VSCROLL;
    r->dropdown = CreateWindowExA(0, "kvrzlb70", "", ls, 0, 0, 0, 0, in->window, nullptr, nullptr, in);
    if (r->dropdown) {
      SetPropA(r->dropdown, "rzprop", reinterpret_cast<HANDLE>(static_cast<intptr_t>(index)));
      rzDdlbFill(in, rzColumnCodeTable(in, static_cast<int16_t>(c->column)), r->dropdown, 0);
      // Without typing the main child is of class kvrzst70 and is told its drop-down here. The
      // second argument tells the two kinds apart: 0 for this list, 1 for a child control.
      if (!allow_edit(style)) SendMessageA(r->main, kMsgStaticAttach, 0, reinterpret_cast<LPARAM>(r->dropdown));
    }
  } else if (r->main && kind == RZ_STYLE_DDRZ) {
    auto* d = static_cast<RZ_DDRZ*>(c->style_record);
    uint32_t cs = 0x80800000u | RZ_WS_DROPDOWN_CHILD | 0x2;
    if (style & RZ_DDRZ_SHOWLIST) cs |= RZ_WS_DROPDOWN_STAYS;
    if (style & RZ_DDRZ_VSCROLLBAR) cs |= WS_VSCROLL;
    if (style & RZ_DDRZ_HSCROLLBAR) cs |= WS_HSCROLL;
    if (style & RZ_DDRZ_HSPLITSCROLL) cs |= 0x100001u;
    RZ_INSTANCE* child = load_child_definition(in, d ? d->name : nullptr);
    r->dropdown = rzCreateWindow(nullptr, "", cs, 0, 0, 0, 0, in->window, nullptr, nullptr, child);
    r->width_percent = d ? d->percent_width : 0;
    if (r->dropdown) {
      // Unlike the list above, whose property holds the record index, this one holds the owning
      // control's window. Code reading rzprop must know which kind it has.
      SetPropA(r->dropdown, "rzprop", reinterpret_cast<HANDLE>(in->window));
      if (!allow_edit(style)) SendMessageA(r->main, kMsgStaticAttach, 1, reinterpret_cast<LPARAM>(r->dropdown));
    }
  }
  // 8. A first record: no current edit yet.
  if (t->count == 1) clear_current(in);
  // 9. The child kept aside.
  hand_over(kept_child, r->dropdown);
  if (kept) kvstg_fee(in->pool, kept);
}

// Releases windows, brushes and cursors but leaves the table, its records and links in the pool.
// Handles are nulled on the way, so a second call finds nothing to release.
extern "C" void rzEditControlsFree(RZ_INSTANCE* in) {
  if (RZ_EDIT_TABLE* t = rzEditTable(in))
    for (uint16_t i = 0; i < t->count; ++i) {
      RZ_EDITCTL& r = t->records[i];
      destroy(r.dropdown);
      // A masked edit keeps its field in the control's pool. While the
      // control itself is being destroyed its children go only after the
      // pool has ended: the field is released now, through the class's own
      // handling of WM_DESTROY, and the later one finds none.
      HWND main = r.main;
      // The handle was copied first because destroy nulls the field, and the test below still
      // needs it.
      destroy(r.main);
      if (main && IsWindow(main) && kind_of(r.edit_style) == RZ_STYLE_EDITMASK && r.original)
        CallWindowProcA(r.original, main, WM_DESTROY, 0, 0);
      if (r.brush) DeleteObject(r.brush);
      r.brush = nullptr;
    }
  destroy_query_windows(in);
  for (HCURSOR& c : in->margin_cursors) {
    if (c) DestroyCursor(c);
    c = nullptr;
  }
  // The current edit is normally a record's main child or a query window, destroyed above.
  // IsWindow keeps it from being destroyed twice.
  if (in->edit_window && IsWindow(in->edit_window)) DestroyWindow(in->edit_window);
  in->edit_window = nullptr;
}

extern "C" HBRUSH rzEditCtlColor(RZ_INSTANCE* in, HDC dc, int kind) {
  RZ_EDITCTL* r = current_record(in);
  RZ_COLUMN_OBJ* c = current_column(in);
  if (!kind || !r || !c) return nullptr;
  // Kind 2 gets the brush alone and leaves the device context's colours untouched; kind 0 was
  // turned away above.
  if (kind == 2) return r->brush;
  const int32_t saved = in->eval_row;
  // Colour expressions can differ from row to row, so they are evaluated for the current cell's
  // row, and eval_row is put back afterwards for whoever was using it.
  in->eval_row = absolute_row(c, current_row(in));
  const COLORREF text = c->color ? rzResolveColor(static_cast<uint32_t>(rzEvalAttrLong(in, c->color))) : 0;
  const COLORREF back = rzEditBackColor(in, &c->header);
  in->eval_row = saved;
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  if (kind_of(r->edit_style) == RZ_STYLE_EDITMASK && (r->edit_style & RZ_EDITMASK_SPIN) && r->main)
    KVE_SetSpinBkColor(r->main, back);
  // The record keeps the brush, so the receiver must not delete it.
  return r->brush;
}
