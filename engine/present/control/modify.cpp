// Modify in its least form: commands "rowscriber.<path>=<value>" for the
// zoom, print preview (on, rulers, zoom), query mode, its sort row and
// criteria, the definition-modified flag and the update table, the grid's
// paths (grid.columnmove, grid.lines, selected.mouse, selected), which the
// grid reads itself, and the print settings, which printing reads. Every
// other command, and every value a path refuses, ends the text with the
// syntax message (93) at the tokenizer's line and column.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "core/api/rzattrs.h"
#include "core/api/rzmessage.h"
#include "kvcrt.h"
#include "kvrzentries.h"
#include "present/api/rzinput.h"
#include "present/api/rznested.h"
#include "present/api/rzpaint.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzgrid.h"
#include "present/api/rzpresent.h"
#include "present/api/rzpreview.h"
#include "present/api/rzprint.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowstore.h"
#include "shtoken.h"

namespace {

constexpr uint16_t kSyntaxError = 93;
constexpr int16_t kMaxZoom = 32000;

struct Run {
  RZ_INSTANCE* in;
  SH_TOKEN_STATE* tokens;
  bool relayout = false;
};

void release(Run& r, SH_TOKEN_VALUE* v) {
  if (v && --v->refs == 0) kvstg_fee(r.in->pool, v);
}

// The text of a name or string token, case kept; false for another token.
bool read_word(Run& r, char* out, size_t size) {
  for (SH_TOKEN_TYPE type : {SH_TOKEN_NAME, SH_TOKEN_STRING}) {
    SH_TOKEN_VALUE* v = shtoken(r.tokens, type);
    if (!v) continue;
    snprintf(out, size, "%s", v->text);
    release(r, v);
    return true;
  }
  return false;
}

// An optional "-" and an integer, or a quoted optional sign and digits.
bool read_integer(Run& r, int32_t* value) {
  bool negative = false;
  if (SH_TOKEN_VALUE* v = shtoken(r.tokens, SH_TOKEN_OTHER)) {
    negative = strcmp(v->text, "-") == 0;
    release(r, v);
  }
  char text[64];
  if (SH_TOKEN_VALUE* v = shtoken(r.tokens, SH_TOKEN_INTEGER)) {
    snprintf(text, sizeof text, "%s", v->text);
    release(r, v);
  } else if (SH_TOKEN_VALUE* q = shtoken(r.tokens, SH_TOKEN_STRING)) {
    snprintf(text, sizeof text, "%s", q->text);
    release(r, q);
    const char* p = text + (text[0] == '+' || text[0] == '-');
    if (!*p || strspn(p, "0123456789") != strlen(p)) return false;
  } else {
    return false;
  }
  char* end = nullptr;
  long n = strtol(text, &end, 10);
  *value = static_cast<int32_t>(negative ? -n : n);
  return true;
}

// "yes"/"true" 1, "no"/"false" 0, any case; -1 for anything else.
int read_boolean(Run& r) {
  char word[16];
  if (!read_word(r, word, sizeof word)) return -1;
  if (!_stricmp(word, "yes") || !_stricmp(word, "true")) return 1;
  if (!_stricmp(word, "no") || !_stricmp(word, "false")) return 0;
  return -1;
}

bool query_refused(const RZ_INSTANCE* in, bool sortToo) {
  const uint16_t s = in->presentation_style;
  if (s == 3 || s == 4 || s == RZ_STYLE_RICHTEXT || (sortToo && s == RZ_STYLE_LABEL)) return true;
  if (in->rows_per_detail > 1) return true;
  return !in->row_store || in->row_store->sourceKind != RZ_SOURCE_SELECT;
}

bool in_query_mode(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_QUERY_MODE) != 0; }

// One control attribute: its value read after "="; false on a refusal.
bool set_attribute(Run& r, const char* path) {
  RZ_INSTANCE* in = r.in;
  const int grid = rzGridModifyAttribute(in, path, r.tokens);
  if (grid >= 0) return grid != 0;
  // The print settings; a change of the preview's page geometry lays out
  // again.
  const int print = rzPrintModifyAttribute(in, path, r.tokens);
  if (print >= 0) {
    if (print == 2) r.relayout = true;
    return print != 0;
  }
  if (!strcmp(path, "zoom")) {
    int32_t zoom;
    if (!read_integer(r, &zoom)) return false;
    if (zoom < 1 || zoom > kMaxZoom || in->presentation_style == 3 || in->presentation_style == 6) return true;
    in->zoom = static_cast<int16_t>(zoom);
    // Nested reports: every child takes the zoom.
    if (in->state2 & RZ_SF2_HAS_NESTED)
      rzForEachObject(in, reinterpret_cast<void*>(static_cast<intptr_t>(zoom)), rzNestedSetZoom, RZ_OBJ_REPORT);
    in->hscroll[0] = in->hscroll[1] = 0;
    in->vscroll[0] = in->vscroll[1] = in->vscroll[2] = 0;
    in->preview_offset_x = in->preview_offset_y = 0;
    rzGdiCacheFree(in, 0);
    r.relayout = true;
    return true;
  }
  if (!strncmp(path, "print.preview", 13)) {
    const char* rest = path + 13;
    if (!*rest || !strcmp(rest, ".rulers")) {
      const int on = read_boolean(r);
      if (on < 0) return false;
      if (*rest) rzPreviewRulersSet(in, on);
      else rzPreviewSet(in, on);
      r.relayout = true;
      return true;
    }
    if (!strcmp(rest, ".zoom")) {
      int32_t zoom;
      if (!read_integer(r, &zoom)) return false;
      if (zoom > kMaxZoom) return true;
      rzPreviewZoomSet(in, zoom);
      // Nested reports: every child takes the preview zoom.
      if (in->state2 & RZ_SF2_HAS_NESTED)
        rzForEachObject(in, reinterpret_cast<void*>(static_cast<intptr_t>(zoom)), rzNestedSetPreviewZoom, RZ_OBJ_REPORT);
      r.relayout = r.relayout || (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0;
      return true;
    }
  }
  if (!strcmp(path, "querymode")) {
    if (query_refused(in, true)) return false;
    const int on = read_boolean(r);
    if (on < 0) return false;
    if (on == in_query_mode(in)) return true;
    if (!rzQueryModeSet(in, 1)) return false;
    r.relayout = !(in->state2 & RZ_SF2_NESTED);
    return true;
  }
  if (!strcmp(path, "queryclear")) {
    if (query_refused(in, false) || read_boolean(r) != 1) return false;
    if (in->row_store->criteria) rzQueryClear(in, in->row_store->criteria, in->row_store->cellCount);
    r.relayout = !(in->state2 & RZ_SF2_NESTED);
    return true;
  }
  if (!strcmp(path, "querysort")) {
    if (query_refused(in, true)) return false;
    char word[16];
    if (!read_word(r, word, sizeof word)) return false;
    const bool byName = !_stricmp(word, "name");
    int on = byName || !_stricmp(word, "yes") ? 1 : !_stricmp(word, "no") ? 0 : -1;
    if (on < 0) return false;
    const bool sorting = (in->state2 & RZ_SF2_QUERY_SORT) != 0;
    if (on != sorting) {
      // Turning the sort row on outside query mode enters query mode.
      rzQuerySortSet(in);
      r.relayout = true;
    }
    if (byName) in->state2 |= 0x20000000u;
    else in->state2 &= ~0x20000000u;
    return true;
  }
  if (!strcmp(path, "syntax.modified")) {
    const int on = read_boolean(r);
    if (on < 0) return false;
    if (on) in->state1 |= RZ_SF1_CHANGED;
    else in->state1 &= ~RZ_SF1_CHANGED;
    return true;
  }
  if (!strcmp(path, "table.updatetable")) {
    char name[256];
    if (!read_word(r, name, sizeof name)) return true;
    if (!in->row_store) return false;
    const size_t n = strlen(name) + 1;
    char* copy = static_cast<char*>(kvstg_alc(in->pool, n, in->sub));
    if (!copy) return false;
    memcpy(copy, name, n);
    in->row_store->updateTable = copy;
    return true;
  }
  int32_t value;
  return read_integer(r, &value) && rzScrollAttrModify(in, path, value);
}

// One command; false ends the text with the syntax message.
bool command(Run& r) {
  SH_TOKEN_VALUE* v = shtoken(r.tokens, SH_TOKEN_NAME);
  if (!v) return false;
  char name[128];
  snprintf(name, sizeof name, "%s", v->text);
  release(r, v);
  _strlwr(name);
  char* dot = strchr(name, '.');
  // UNFINISHED: objects, table columns, "#n.", "*." and CREATE, DESTROY
  // and TABLE come with the Modify command interpreter.
  if (!dot || strncmp(name, "rowscriber.", 11) != 0) return false;
  SH_TOKEN_VALUE* eq = shtoken(r.tokens, SH_TOKEN_OTHER);
  const bool equals = eq && strcmp(eq->text, "=") == 0;
  release(r, eq);
  return equals && set_attribute(r, dot + 1);
}

}  // namespace

extern "C" KVEXPORT char* KVAPI rzModify(HWND window, const char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text) return nullptr;
  in->state1 |= RZ_SF1_CHANGED;
  Run r{in, shtokenInit(in->pool, in->sub, text)};
  if (!r.tokens) return nullptr;
  char* error = nullptr;
  while (!shtokenCheck(r.tokens, SH_TOKEN_END)) {
    if (!command(r)) {
      error = rzFormatMessage(in->pool, in->sub, kSyntaxError, shtokenLine(r.tokens), shtokenColumn(r.tokens));
      break;
    }
  }
  shtokenEnd(r.tokens);
  if (r.relayout) {
    rzLayout(in, 0);
    rzScrollBarsUpdate(in);
    rzVisibleRowsCompute(in);
    InvalidateRect(window, nullptr, TRUE);
  }
  UpdateWindow(window);
  return error;
}

extern "C" KVEXPORT int32_t KVAPI rzStgFree(HWND window, char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (in && text) kvstg_fee(in->pool, text);
  return 0;
}
