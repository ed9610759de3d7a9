// rzModify: a text of commands run over a live control, the refresh that
// follows it, and the one syntax message (93) at the tokenizer's line and
// column that every failure gives.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzmessage.h"
#include "core/api/rznup.h"
#include "core/api/rzparser.h"
#include "core/api/rzservices.h"
#include "kvcrt.h"
#include "kvrzentries.h"
#include "persist/api/rzcrosstabmodify.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rzlookup.h"
#include "present/api/rznested.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rztrans.h"
#include "core/api/rzobjects.h"
#include "shlist.h"

namespace {

constexpr uint16_t kSyntaxError = 93;
constexpr size_t kNameMax = 127;

// A nested child bound to its parent's row: Modify works on the rows of
// that row and stores them back afterwards.
bool bound_child(const RZ_INSTANCE* in) {
  const RZ_NESTED_CHILD* ctx = in->nested_child;
  return (in->state2 & RZ_SF2_NESTED) && ctx && ctx->parent && ctx->report;
}

// The name of the leading command when its attribute is exactly
// "visible" (name.visible), lower-cased, else false.
bool leading_visible(RZ_INSTANCE* in, const char* text, char (&name)[128]) {
  SH_TOKEN_STATE* tokens = shtokenInit(in->pool, in->sub, text);
  if (!tokens) return false;
  bool found = false;
  if (SH_TOKEN_VALUE* v = shtoken(tokens, SH_TOKEN_NAME)) {
    const char* dot = strchr(v->text, '.');
    if (dot && !_stricmp(dot + 1, "visible") && static_cast<size_t>(dot - v->text) < sizeof name) {
      memcpy(name, v->text, static_cast<size_t>(dot - v->text));
      name[dot - v->text] = 0;
      _strlwr(name);
      found = true;
    }
    if (--v->refs == 0) kvstg_fee(in->pool, v);
  }
  shtokenEnd(tokens);
  return found;
}

// The content width again; the scroll bars follow unless the layout is
// done again anyway.
void content_width_changed(RZ_MODIFY_CONTEXT* c, RZ_INSTANCE* in) {
  rzComputeContentWidth(in);
  if (c->relayout) return;
  rzScrollBarsUpdate(in);
  c->scroll_bars = 0;
}

// The edit controls of the column objects an edit-style change listed,
// made again (a masked edit's typed text kept); a drop-down child's rows
// retrieved again. Only a control
// that has made its edit controls has any to make again.
void rebuild_edit_objects(RZ_MODIFY_CONTEXT* c) {
  auto* list = static_cast<SH_LIST*>(c->edit_objects);
  RZ_INSTANCE* in = c->target;
  if (!list || !in->edit_table) return;
  for (void* o = shlist_get_first(list); o; o = shlist_get_next(list)) {
    auto* column = static_cast<RZ_OBJECT*>(o);
    // A masked edit keeps what was typed into it across the rebuild.
    char* typed = rzModifyMaskedEditData(c, column);
    rzEditCreateControls(in, column, 1);
    if ((reinterpret_cast<RZ_COLUMN_OBJ*>(column)->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ) {
      if (typed) kvstg_fee(c->pool, typed);
      rzDropdownRetrieveChildren(in, column);
    } else {
      rzModifyRestoreMaskedEditData(c, column, typed);
    }
  }
}

// The crosstab computed again from its kept source rows; what the other
// flags would redo over the old rows is done by the computation.
void crosstab_rebuild(RZ_MODIFY_CONTEXT* c) {
  c->grid_positions = c->grid_rebuild = c->aggregates = c->grid_resort = 0;
  rzCrosstabRecompute(c->crosstab ? c->crosstab : c->target);
}

// The crosstab control shown again from its first row.
void crosstab_present(RZ_INSTANCE* in) {
  if (!in->window) return;
  rzSetExtent(in, in->client_width, in->client_height);
  rzLayout(in, nullptr);
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  SendMessageA(in->window, WM_VSCROLL, SB_TOP, 0);
  rzEditPlace(in);
  InvalidateRect(in->window, nullptr, TRUE);
}

void refresh(RZ_MODIFY_CONTEXT* c, HWND window, bool bound, int32_t current_row) {
  RZ_INSTANCE* in = c->target;
  if (c->crosstab_rebuild) crosstab_rebuild(c);
  if (c->crosstab) crosstab_present(c->crosstab);
  rebuild_edit_objects(c);
  // A new aggregate or a new table: the aggregates and the group breaks
  // over the rows again.
  if (c->aggregates) rzAggrRecalcAfterModify(in);
  // Only a label presentation has label copies to build.
  if (c->label_rebuild && in->presentation_style == RZ_STYLE_LABEL) {
    c->relayout = 1;
    rzBandTempObjectFree(in);
    rzBuildLabelLayout(in);
  }
  if (c->grid_resort && in->grid_columns) {
    rzGridColsResort(in);
    InvalidateRect(window, nullptr, TRUE);
    content_width_changed(c, in);
  }
  if ((c->grid_rebuild || c->grid_positions) && in->grid_columns) {
    if (c->grid_rebuild) {
      rzGridColsRebuild(in);
    } else {
      rzGridColsStorePositions(in, 2);
      InvalidateRect(window, nullptr, TRUE);
    }
    content_width_changed(c, in);
  }
  if (bound) {
    rzNestedStoreBack(in);
    return;
  }
  if (c->relayout) {
    rzLayout(in, nullptr);
    rzScrollBarsUpdate(in);
    rzVisibleRowsCompute(in);
    InvalidateRect(window, nullptr, TRUE);
    // The row that was current is current again, scrolled into view.
    if (current_row >= 0 && in->row_store && current_row < in->row_store->primaryCount)
      rzScrollToCell(in, RZ_MOVE_ROW, current_row + 1);
  } else if (c->scroll_bars) {
    rzScrollBarsUpdate(in);
  }
}

// The visibility of a statement: an expression counts as visible, a
// constant by its value.
bool shows(const RZ_STATEMENT* visible) {
  if (!visible || visible->tree) return true;
  return reinterpret_cast<const RZ_STMT_BOOL_T*>(visible)->constant != 0;
}

// Whether the object is over the hidden column of a grid entry.
bool over_hidden_column(const RZ_GRID_COLUMNS* table, const RZ_OBJECT* object) {
  for (int16_t k = 0; k < table->column_count; ++k) {
    const RZ_GRID_COLUMN& entry = table->entries[k];
    if (entry.visible || !entry.objects) continue;
    for (void* o = shlist_get_first(entry.objects); o; o = shlist_get_next(entry.objects))
      if (o == object) return true;
  }
  return false;
}

}  // namespace

extern "C" void rzModifyCheckGridVisible(RZ_MODIFY_CONTEXT* c, const char* name) {
  RZ_INSTANCE* in = c->target;
  auto* table = static_cast<RZ_GRID_COLUMNS*>(in->grid_columns);
  RZ_OBJECT* object = rzObjectByName(in, name, kNameMax);
  if (!table || !object) return;
  for (int16_t k = 0; k < table->column_count; ++k) {
    const RZ_GRID_COLUMN& entry = table->entries[k];
    if (entry.object != object) continue;
    if (shows(object->visible) != (entry.visible != 0)) c->grid_rebuild = 1;
    return;
  }
  c->grid_rebuild = 0;
  // An object over a hidden column stays hidden: its visible attribute
  // becomes the constant 0.
  if (!over_hidden_column(table, object) || (object->visible && !shows(object->visible))) return;
  RZ_PARSE_CONTEXT* pc = c->parse_context;
  if (!pc) return;
  pc->text = "0";
  RZ_STATEMENT* hidden = rzParseStatement(pc, RZX_STMT_BOOL, 1, nullptr);
  pc->text = nullptr;
  if (!hidden) return;
  rzFreeAttrExpr(c, object->visible);
  object->visible = hidden;
}

extern "C" KVEXPORT char* KVAPI rzModify(HWND window, const char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text) return nullptr;
  // A nested child bound to a parent row works on that row's rows.
  const bool bound = bound_child(in);
  if (bound && rzNestedEnter(in) != 0) return nullptr;
  const int32_t current_row = in->row_store ? in->row_store->currentRow : -1;
  in->state1 |= RZ_SF1_CHANGED;
  RZ_MODIFY_CONTEXT c{};
  c.pool = in->pool;
  c.target = c.caller = in;
  // A crosstab's commands go to the design its model keeps, unless it is
  // in static mode or they come from its regeneration.
  if (in->presentation_style == RZ_STYLE_CROSSTAB && in->crosstab_definition &&
      !(in->state2 & (RZ_SF2_CROSSTAB_STATIC_MODE | RZ_SF2_CROSSTAB_BUILDING))) {
    c.crosstab = in;
    c.target = in->crosstab_definition;
    c.target->state1 |= RZ_SF1_CHANGED;
  }
  c.work = kvstg_new_pool(in->pool);
  if (!c.work) {
    if (bound) rzNestedLeave(in, 0);
    return nullptr;
  }
  kvstg_set_pool_name(in->pool, c.work, "rzModify");
  if (!c.target->parse_context) rzInitParseContext(c.target);
  c.parse_context = c.target->parse_context;
  c.tokens = shtokenInit(in->pool, c.work, text);
  if (c.tokens) {
    if (rzModifyRun(&c) > 0)
      c.error = rzFormatMessage(c.caller->pool, c.caller->sub, kSyntaxError, shtokenLine(c.tokens),
                                shtokenColumn(c.tokens));
    shtokenEnd(c.tokens);
  }
  // The commands may have given columns values lists, display objects or
  // edit styles that call for a code table where there was none.
  rzCodeTablesRecheck(c.target);
  if (c.target != in) rzCodeTablesRecheck(in);
  // A leading visible command in a grid or crosstab checks the grid.
  char name[128];
  if (!c.error && (in->presentation_style == RZ_STYLE_GRID || in->presentation_style == RZ_STYLE_CROSSTAB) &&
      leading_visible(in, text, name))
    rzModifyCheckGridVisible(&c, name);
  refresh(&c, window, bound, current_row);
  kvstg_free_pool(in->pool, c.work);
  if (bound) rzNestedLeave(in, 0);
  if (in->state2 & RZ_SF2_NESTED) return c.error;
  // A preview whose pages shrank below the page shown goes back to the
  // first page.
  if (!(in->state2 & RZ_SF2_CROSSTAB_DYNAMIC) && (in->state1 & RZ_SF1_PRINT_PREVIEW) &&
      in->preview_record > in->page_last) {
    in->preview_record = in->preview_sub_page = in->preview_sheet_base = 0;
    rzVisibleRowsCompute(in);
  }
  UpdateWindow(window);
  return c.error;
}
