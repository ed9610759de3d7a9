// The control's own attributes, "rowscriber.<path>": the zoom, print
// preview (on, rulers, zoom), query mode, its sort row and criteria, the
// definition-modified flag and the update table, the grid's paths
// (grid.columnmove, grid.lines, selected.mouse, selected), which the grid
// reads itself, the print settings, which printing reads, and the scroll
// positions.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzattrs.h"
#include "kvcrt.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzgrid.h"
#include "present/api/rzinput.h"
#include "present/api/rznested.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpreview.h"
#include "present/api/rzpresent.h"
#include "present/api/rzprint.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr int16_t kMaxZoom = 32000;

bool query_refused(const RZ_INSTANCE* in, bool sortToo) {
  const uint16_t s = in->presentation_style;
  if (s == 3 || s == 4 || s == RZ_STYLE_RICHTEXT || (sortToo && s == RZ_STYLE_LABEL)) return true;
  if (in->rows_per_detail > 1) return true;
  return !in->row_store || in->row_store->sourceKind != RZ_SOURCE_SELECT;
}

bool in_query_mode(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_QUERY_MODE) != 0; }

// One control attribute: its value read after "="; false on a refusal.
bool set_attribute(RZ_MODIFY_CONTEXT* r, const char* path) {
  RZ_INSTANCE* in = r->target;
  const int grid = rzGridModifyAttribute(in, path, r->tokens);
  if (grid >= 0) return grid != 0;
  // The print settings; a change of the preview's page geometry lays out
  // again.
  const int print = rzPrintModifyAttribute(in, path, r->tokens);
  if (print >= 0) {
    if (print == 2) r->relayout = true;
    return print != 0;
  }
  if (!strcmp(path, "zoom")) {
    int32_t zoom;
    if (!rzModifyReadInteger(r, &zoom)) return false;
    if (zoom < 1 || zoom > kMaxZoom || in->presentation_style == 3 || in->presentation_style == 6) return true;
    in->zoom = static_cast<int16_t>(zoom);
    // Nested reports: every child takes the zoom.
    if (in->state2 & RZ_SF2_HAS_NESTED)
      rzForEachObject(in, reinterpret_cast<void*>(static_cast<intptr_t>(zoom)), rzNestedSetZoom, RZ_OBJ_REPORT);
    in->hscroll[0] = in->hscroll[1] = 0;
    in->vscroll[0] = in->vscroll[1] = in->vscroll[2] = 0;
    in->preview_offset_x = in->preview_offset_y = 0;
    rzGdiCacheFree(in, 0);
    r->relayout = true;
    return true;
  }
  if (!strncmp(path, "print.preview", 13)) {
    const char* rest = path + 13;
    if (!*rest || !strcmp(rest, ".rulers")) {
      const int on = rzModifyReadBoolean(r);
      if (on < 0) return false;
      if (*rest) rzPreviewRulersSet(in, on);
      else rzPreviewSet(in, on);
      r->relayout = true;
      return true;
    }
    if (!strcmp(rest, ".zoom")) {
      int32_t zoom;
      if (!rzModifyReadInteger(r, &zoom)) return false;
      if (zoom > kMaxZoom) return true;
      rzPreviewZoomSet(in, zoom);
      // Nested reports: every child takes the preview zoom.
      if (in->state2 & RZ_SF2_HAS_NESTED)
        rzForEachObject(in, reinterpret_cast<void*>(static_cast<intptr_t>(zoom)), rzNestedSetPreviewZoom, RZ_OBJ_REPORT);
      r->relayout = r->relayout || (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0;
      return true;
    }
  }
  if (!strcmp(path, "querymode")) {
    if (query_refused(in, true)) return false;
    const int on = rzModifyReadBoolean(r);
    if (on < 0) return false;
    if (on == in_query_mode(in)) return true;
    if (!rzQueryModeSet(in, 1)) return false;
    r->relayout = !(in->state2 & RZ_SF2_NESTED);
    return true;
  }
  if (!strcmp(path, "queryclear")) {
    if (query_refused(in, false) || rzModifyReadBoolean(r) != 1) return false;
    if (in->row_store->criteria) rzQueryClear(in, in->row_store->criteria, in->row_store->cellCount);
    r->relayout = !(in->state2 & RZ_SF2_NESTED);
    return true;
  }
  if (!strcmp(path, "querysort")) {
    if (query_refused(in, true)) return false;
    char word[16];
    if (!rzModifyReadWord(r, word, sizeof word)) return false;
    const bool byName = !_stricmp(word, "name");
    int on = byName || !_stricmp(word, "yes") ? 1 : !_stricmp(word, "no") ? 0 : -1;
    if (on < 0) return false;
    const bool sorting = (in->state2 & RZ_SF2_QUERY_SORT) != 0;
    if (on != sorting) {
      // Turning the sort row on outside query mode enters query mode.
      rzQuerySortSet(in);
      r->relayout = true;
    }
    if (byName) in->state2 |= 0x20000000u;
    else in->state2 &= ~0x20000000u;
    return true;
  }
  if (!strcmp(path, "syntax.modified")) {
    const int on = rzModifyReadBoolean(r);
    if (on < 0) return false;
    if (on) in->state1 |= RZ_SF1_CHANGED;
    else in->state1 &= ~RZ_SF1_CHANGED;
    return true;
  }
  if (!strcmp(path, "table.updatetable")) {
    char name[256];
    if (!rzModifyReadWord(r, name, sizeof name)) return true;
    if (!in->row_store) return false;
    const size_t n = strlen(name) + 1;
    char* copy = static_cast<char*>(kvstg_alc(in->pool, n, in->sub));
    if (!copy) return false;
    memcpy(copy, name, n);
    in->row_store->updateTable = copy;
    return true;
  }
  int32_t value;
  return rzModifyReadInteger(r, &value) && rzScrollAttrModify(in, path, value);
}

}  // namespace

// UNFINISHED: the other control attributes (the rowscriber keyword table's
// paths beyond these) wait for the control-level setter of Modify.
extern "C" int rzModifyRowscriber(RZ_MODIFY_CONTEXT* context, const char* path) {
  if (!rzModifyExpectEquals(context)) return 1;
  return set_attribute(context, path) ? 0 : 1;
}
