// The control's own attributes, "rowscriber.<path>": the path's forms
// (header[N].attribute, header.N. and trailer.N. with a level), the lookup
// of its id, the optional parenthesis and "=", the first half of the
// dispatch (the control, scrolling and zoom, print and preview, bands)
// and the immediate relayout an attribute asks for. The grid's paths are
// read by the grid itself; the print settings' values are read here by
// the kind and range printing gives for each.
#include <ctype.h>
#include <string.h>

#include <initializer_list>

#include "api/api/rzmodify.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzservices.h"
#include "kvcrt.h"
#include "modify_local.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rzgrid.h"
#include "present/api/rzlayout.h"
#include "present/api/rznested.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpreview.h"
#include "present/api/rzpresent.h"
#include "present/api/rzprint.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

constexpr int kError = 1;
constexpr int16_t kMaxZoom = 32000;
// The rich-text component's print preview switch.
constexpr UINT kRtfPreview = 3013;

// The presentation an attribute acts on: the crosstab's own instance when
// the commands go to its definition.
RZ_INSTANCE* shown(RZ_MODIFY_CONTEXT* c) { return c->crosstab ? c->crosstab : c->target; }

void redraw(RZ_INSTANCE* in, BOOL erase = TRUE) {
  if (in->window) InvalidateRect(in->window, nullptr, erase);
}

// The layout again at once: the rows shown from the first again and the
// evaluation row 0 (rows of fixed height take the detail band's height
// wherever they are measured, so no row height is kept to reset), then the
// extent, the layout, the rows shown and the scroll bars, the edit control
// over its cell. A crosstab being regenerated is laid out when its
// regeneration ends.
void relayout_now(RZ_MODIFY_CONTEXT* c) {
  RZ_INSTANCE* in = shown(c);
  if (in->state2 & RZ_SF2_CROSSTAB_BUILDING) return;
  if (in->row_store) in->row_store->firstVisible = 0;
  in->eval_row = 0;
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    redraw(in);
    if (in->window) UpdateWindow(in->window);
    return;
  }
  // The bands' places on screen; print preview places them by its page.
  if (!(in->state1 & RZ_SF1_PRINT_PREVIEW)) rzSetExtent(in, in->client_width, in->client_height);
  rzLayout(in, nullptr);
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  rzEditPlace(in);
  redraw(in);
}

// The scroll and preview positions back at the start.
void view_to_start(RZ_INSTANCE* in) {
  in->hscroll[0] = in->hscroll[1] = 0;
  in->vscroll[0] = in->vscroll[1] = in->vscroll[2] = 0;
  in->preview_offset_x = in->preview_offset_y = 0;
}

int set_flag(RZ_MODIFY_CONTEXT* c, uint32_t* word, uint32_t bit) {
  const int on = rzModifyReadBoolean(c);
  if (on < 0) return kError;
  *word = on ? *word | bit : *word & ~bit;
  return 0;
}

// A number attribute: 0 with the value; a value that cannot be read or
// lies outside the range is an error, or for the "ignored" forms -1: the
// attribute keeps its value and the command succeeds (a value token not
// taken then fails as the next command).
int read_number(RZ_MODIFY_CONTEXT* c, int32_t low, int32_t high, bool ignored, int32_t* value) {
  if (rzModifyReadInteger(c, value) && *value >= low && *value <= high) return 0;
  return ignored ? -1 : kError;
}

// The zoom of the crosstab when there is one, and of its definition.
int zoom(RZ_MODIFY_CONTEXT* c, int* relayout) {
  int32_t value;
  const int read = read_number(c, 1, kMaxZoom, true, &value);
  if (read) return read > 0 ? read : 0;
  if (c->target->presentation_style == RZ_STYLE_GRAPH || c->target->presentation_style == 6) return 0;
  for (RZ_INSTANCE* in : {shown(c), c->crosstab ? c->target : nullptr}) {
    if (!in) continue;
    in->zoom = static_cast<int16_t>(value);
    // Nested reports: every child takes the zoom.
    if (in->state2 & RZ_SF2_HAS_NESTED)
      rzForEachObject(in, reinterpret_cast<void*>(static_cast<intptr_t>(value)), rzNestedSetZoom, RZ_OBJ_REPORT);
    view_to_start(in);
    rzGdiCacheFree(in, 0);
  }
  *relayout = 1;
  return 0;
}

// The preview's zoom and rulers go to the crosstab when there is one,
// and its definition takes the same value.
int preview_zoom(RZ_MODIFY_CONTEXT* c, int* relayout) {
  int32_t value;
  if (!rzModifyReadInteger(c, &value) || value > kMaxZoom) return 0;
  for (RZ_INSTANCE* in : {shown(c), c->crosstab ? c->target : nullptr}) {
    if (!in) continue;
    if (in->state2 & RZ_SF2_HAS_NESTED) view_to_start(in);
    rzPreviewZoomSet(in, value);
    // Nested reports: every child takes the preview zoom.
    if (in->state2 & RZ_SF2_HAS_NESTED)
      rzForEachObject(in, reinterpret_cast<void*>(static_cast<intptr_t>(value)), rzNestedSetPreviewZoom, RZ_OBJ_REPORT);
  }
  if (shown(c)->state1 & RZ_SF1_PRINT_PREVIEW) *relayout = 1;
  return 0;
}

int preview_rulers(RZ_MODIFY_CONTEXT* c, int* relayout) {
  const int on = rzModifyReadBoolean(c);
  if (on < 0) return kError;
  for (RZ_INSTANCE* in : {shown(c), c->crosstab ? c->target : nullptr}) {
    if (!in) continue;
    rzPreviewRulersSet(in, on);
    if (in->state1 & RZ_SF1_PRINT_PREVIEW) rzGdiCacheFree(in, 0);
  }
  if (shown(c)->state1 & RZ_SF1_PRINT_PREVIEW) *relayout = 1;
  return 0;
}

int print_preview(RZ_MODIFY_CONTEXT* c, int* relayout) {
  RZ_INSTANCE* in = c->target;
  const int on = rzModifyReadBoolean(c);
  if (on < 0) return kError;
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    // The rich-text component previews on its own.
    if (in->window) SendMessageA(in->window, kRtfPreview, static_cast<WPARAM>(on), 0);
    return 0;
  }
  // A label presentation lays its labels out on the preview's sheets
  // only. (A control with nested reports leaves preview too: its
  // children follow it back to the screen.)
  RZ_INSTANCE* x = shown(c);
  if (!on && x->presentation_style == RZ_STYLE_LABEL) return kError;
  rzPreviewSet(x, on);
  if (on) {
    // The edit's next placement moves it; a control with the focus keeps
    // it on its own window.
    x->edit_rect.left = x->edit_rect.top = -1;
    if (x->has_focus && x->window) SetFocus(x->window);
  }
  if (x->grid_columns) c->grid_positions = 1;
  // A crosstab's definition follows its preview.
  if (c->crosstab) {
    in->state1 = on ? in->state1 | RZ_SF1_PRINT_PREVIEW : in->state1 & ~RZ_SF1_PRINT_PREVIEW;
    c->crosstab_handled = 1;
  }
  *relayout = 1;
  return 0;
}

// The background colour of the control.
int color(RZ_MODIFY_CONTEXT* c) {
  int32_t value;
  if (!rzModifyReadInteger(c, &value)) return kError;
  RZ_INSTANCE* in = shown(c);
  in->background_color = value;
  redraw(in);
  return 0;
}

// The control's pointer, a statement of kind 43.
int pointer(RZ_MODIFY_CONTEXT* c) {
  uint16_t error;
  RZ_STATEMENT* statement = rzModifyReadAttrValue(c, RZX_STMT_POINTER, &error);
  if (!statement) return kError;
  RZ_INSTANCE* in = shown(c);
  rzFreeAttrExpr(c, static_cast<RZ_STATEMENT*>(in->pointer));
  in->pointer = statement;
  rzModifyRefreshCursor(c);
  return 0;
}

// A running timer 1 stops; it starts again with the new interval while an
// object asks for the timer.
int timer_interval(RZ_MODIFY_CONTEXT* c) {
  int32_t value;
  if (!rzModifyReadInteger(c, &value)) return kError;
  RZ_INSTANCE* in = c->target;
  in->timer_interval = value ? value : RZ_TIMER_MAX_MS;
  if (!in->window) return 0;
  KillTimer(in->window, 1);
  if (in->timer_wanted) SetTimer(in->window, 1, rzTimerInterval(in->timer_interval), nullptr);
  return 0;
}

int font_bias(RZ_MODIFY_CONTEXT* c) {
  int32_t value;
  if (!rzModifyReadInteger(c, &value)) return kError;
  RZ_INSTANCE* in = c->target;
  in->font_bias = static_cast<uint16_t>(value & 0xFFFF);
  rzGdiCacheFree(in, 0);
  rzBandsFreeGdi(in);
  redraw(in, FALSE);
  return 0;
}

// The sparse columns: the old ones lose their mark, the list is built
// again from the new text.
int sparse(RZ_MODIFY_CONTEXT* c) {
  char* text = rzModifyReadText(c);
  if (!text) return 0;
  RZ_INSTANCE* in = c->target;
  auto** objects = static_cast<RZ_OBJECT**>(in->sparse_columns);
  for (int16_t k = 0; objects && k < in->sparse_count; ++k)
    objects[k]->flags &= static_cast<uint16_t>(~RZ_OBJF_REPEAT_HIDDEN);
  kvstg_fee(in->pool, in->sparse_names);
  in->sparse_names = text;
  rzResolveColumnList(in);
  redraw(in);
  return 0;
}

// The page size of the control's pool by its name.
int storage_page_size(RZ_MODIFY_CONTEXT* c) {
  char word[16];
  if (!rzModifyReadWord(c, word, sizeof word)) return kError;
  const DWORD size = !_stricmp(word, "large") ? 65535 : !_stricmp(word, "medium") ? 32767 : !_stricmp(word, "default") ? 8192 : 0;
  if (!size) return kError;
  kvstg_set_poolpagesize(c->target->pool, size);
  return 0;
}

bool margin(uint16_t id) { return id >= RZ_KW_HEAD_PRINT_MARGIN_LEFT && id <= RZ_KW_HEAD_PRINT_MARGIN_BOTTOM; }

// A print setting, its value read by its kind: a number outside its range
// (or one that cannot be read) is an error, or for the settings that
// ignore it leaves the setting and succeeds. A crosstab's definition takes
// the settings it shares. The page geometry's settings lay the view out at
// once; a new margin also starts the view at the top and every nested
// report follows the preview state.
int print_setting(RZ_MODIFY_CONTEXT* c, uint16_t id, const char* path, const RZ_PRINT_ATTRIBUTE& rule,
                  int* relayout) {
  RZ_INSTANCE* in = c->target;
  int32_t value = 0;
  char* text = nullptr;
  if (rule.kind == RZ_PRINT_ATTR_TEXT) {
    if (!(text = rzModifyReadText(c))) return kError;
  } else if (rule.kind == RZ_PRINT_ATTR_FLAG) {
    if ((value = rzModifyReadBoolean(c)) < 0) return kError;
  } else if (!rzModifyReadInteger(c, &value) || value < rule.low || value > rule.high) {
    return rule.ignored ? 0 : kError;
  }
  if (rule.copied && c->crosstab) rzPrintAttributeSet(c->crosstab, path, value, rzModifyCopy(c->crosstab, text));
  rzPrintAttributeSet(in, path, value, text);
  if (rule.geometry || id == RZ_KW_HEAD_PRINT_PREVIEW_BUTTONS) *relayout = 1;
  if (!margin(id)) return 0;
  view_to_start(in);
  if (in->state2 & RZ_SF2_HAS_NESTED) {
    const intptr_t previewing = (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0;
    rzForEachObject(in, reinterpret_cast<void*>(previewing), rzNestedSetPreview, RZ_OBJ_REPORT);
  }
  // A new left or right margin places the grid's columns again.
  if ((id == RZ_KW_HEAD_PRINT_MARGIN_LEFT || id == RZ_KW_HEAD_PRINT_MARGIN_RIGHT) && in->grid_columns)
    c->grid_rebuild = 1;
  return 0;
}

// The grid's cell selection as text; no text leaves it.
int selected(RZ_MODIFY_CONTEXT* c) {
  RZ_INSTANCE* in = c->target;
  char* text = rzModifyReadText(c);
  if (!text) return 0;
  const int taken = rzGridSelectionSet(in, text);
  kvstg_fee(in->pool, text);
  return taken ? 0 : kError;
}

// The print settings, the grid's paths and the scroll positions, by their
// path text.
int delegated(RZ_MODIFY_CONTEXT* c, uint16_t id, const char* path, int* relayout) {
  RZ_INSTANCE* in = c->target;
  RZ_PRINT_ATTRIBUTE rule;
  if (rzPrintAttributeFind(path, &rule)) return print_setting(c, id, path, rule, relayout);
  if (id == RZ_KW_HEAD_SELECTED) return selected(c);
  const int grid = rzGridModifyAttribute(in, path, c->tokens);
  if (grid >= 0) {
    // The pointer over a column's border depends on the grid lines; a
    // crosstab's definition selects by mouse as the crosstab does.
    if (grid && id == RZ_KW_HEAD_GRID_LINES) rzModifyRefreshCursor(c);
    if (grid && id == RZ_KW_HEAD_SELECTED_MOUSE && c->crosstab)
      c->crosstab->state1 = (c->crosstab->state1 & ~RZ_SF1_SELECTED_MOUSE) | (in->state1 & RZ_SF1_SELECTED_MOUSE);
    return grid ? 0 : kError;
  }
  // A position that cannot be read is ignored; the main pane's positions
  // are the crosstab's.
  int32_t value;
  if (!rzModifyReadInteger(c, &value)) return 0;
  const bool main_pane = id == RZ_KW_HEAD_HORIZONTALSCROLLPOSITION || id == RZ_KW_HEAD_VERTICALSCROLLPOSITION;
  rzScrollAttrModify(main_pane ? shown(c) : in, path, value);
  return 0;
}

int dispatch(RZ_MODIFY_CONTEXT* c, uint16_t id, const char* path, int* relayout) {
  RZ_INSTANCE* in = c->target;
  switch (id) {
    case RZ_KW_HEAD_COLOR: return color(c);
    case RZ_KW_HEAD_POINTER: return pointer(c);
    case RZ_KW_HEAD_MESSAGE_TITLE: {
      char* text = rzModifyReadText(c);
      if (text) rzModifyReplaceText(in, &in->message_title, text);
      if (text && c->crosstab) rzModifyReplaceText(c->crosstab, &c->crosstab->message_title, rzModifyCopy(c->crosstab, text));
      return 0;
    }
    case RZ_KW_HEAD_PROCESSING: {
      if (c->crosstab || in->presentation_style == RZ_STYLE_CROSSTAB) return kError;
      int32_t value;
      const int read = read_number(c, 0, 7, true, &value);
      if (read) return read > 0 ? read : 0;
      in->presentation_style = static_cast<uint16_t>(value);
      redraw(in);
      return 0;
    }
    case RZ_KW_HEAD_TIMER_INTERVAL: return timer_interval(c);
    case RZ_KW_HEAD_FONT_BIAS: return font_bias(c);
    case RZ_KW_HEAD_ROW_RESIZE: {
      int32_t value;
      const int read = read_number(c, 0, INT16_MAX, true, &value);
      if (read) return read > 0 ? read : 0;
      in->row_resize = static_cast<int16_t>(value);
      redraw(in);
      return 0;
    }
    case RZ_KW_HEAD_READONLY:
      if (c->crosstab || in->presentation_style == RZ_STYLE_CROSSTAB) return kError;
      if (set_flag(c, &in->state3, RZ_SF3_READ_ONLY)) return kError;
      redraw(in);
      return 0;
    case RZ_KW_HEAD_SPARSE: return sparse(c);
    case RZ_KW_HEAD_HIDEGRAYLINE: {
      const int on = rzModifyReadBoolean(c);
      if (on < 0) return kError;
      in->hide_gray_line = static_cast<uint16_t>(on);
      return 0;
    }
    case RZ_KW_HEAD_STORAGEPAGESIZE: return storage_page_size(c);
    case RZ_KW_HEAD_SYNTAX_MODIFIED:
      c->crosstab_handled = 1;
      return set_flag(c, &in->state1, RZ_SF1_CHANGED);
    case RZ_KW_HEAD_ZOOM: return zoom(c, relayout);
    case RZ_KW_HEAD_PRINT_PREVIEW: return print_preview(c, relayout);
    case RZ_KW_HEAD_PRINT_PREVIEW_RULERS: return preview_rulers(c, relayout);
    case RZ_KW_HEAD_PRINT_PREVIEW_ZOOM: return preview_zoom(c, relayout);
    case RZ_KW_HEAD_GRID_COLUMNMOVE:
    case RZ_KW_HEAD_GRID_LINES:
    case RZ_KW_HEAD_SELECTED_MOUSE:
    case RZ_KW_HEAD_SELECTED:
    case RZ_KW_HEAD_HORIZONTALSCROLLPOSITION:
    case RZ_KW_HEAD_HORIZONTALSCROLLPOSITION2:
    case RZ_KW_HEAD_HORIZONTALSCROLLSPLIT:
    case RZ_KW_HEAD_VERTICALSCROLLPOSITION:
    case RZ_KW_HEAD_NOUSERPROMPT:
      return delegated(c, id, path, relayout);
    default:
      break;
  }
  if (id >= RZ_KW_HEAD_PRINT_BUTTONS && id <= RZ_KW_HEAD_PRINT_PAGE_RANGEINCLUDE) return delegated(c, id, path, relayout);
  if (id == RZ_KW_HEAD_PRINT_COLUMNS_WIDTH || id == RZ_KW_HEAD_PRINT_COLUMNS || id == RZ_KW_HEAD_PRINT_PREVIEW_BUTTONS)
    return delegated(c, id, path, relayout);
  if (const char* attribute = rzModifyFixedBandAttribute(id)) {
    RZ_BAND* band = rzModifyFixedBand(in, id);
    if (!band) return kError;
    return rzModifyBandAttribute(c, band, attribute, id == RZ_KW_HEAD_SUMMARY_HEIGHT, relayout);
  }
  return rzModifyRowscriberMore(c, id, relayout);
}

// header[N].height | color | pointer: the header band of the group whose
// level (counted from 0) plus one is N.
int bracketed_header(RZ_MODIFY_CONTEXT* c, int* relayout) {
  int32_t level;
  if (!rzModifyReadInteger(c, &level) || !rzModifyExpectSymbol(c, "]") || !shtokenCheck(c->tokens, SH_TOKEN_DOT))
    return kError;
  SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_NAME);
  if (!v) return kError;
  char attribute[16] = "";
  if (strlen(v->text) < sizeof attribute) strcpy(attribute, v->text);
  rzModifyRelease(c, v);
  _strlwr(attribute);
  if (strcmp(attribute, "height") && strcmp(attribute, "color") && strcmp(attribute, "pointer")) return kError;
  RZ_BAND* band = nullptr;
  for (RZ_GROUP* g = c->target->groups; g && !band; g = g->next)
    if (g->level + 1 == level) band = g->header;
  if (!band || !rzModifyExpectEquals(c)) return kError;
  return rzModifyBandAttribute(c, band, attribute, false, relayout);
}

}  // namespace

extern "C" int rzModifyRowscriber(RZ_MODIFY_CONTEXT* c, const char* given) {
  int relayout = 0;
  int code;
  if (!strcmp(given, "header") && rzModifyExpectSymbol(c, "[")) {
    code = bracketed_header(c, &relayout);
  } else {
    // A dot followed by a digit starts a level: header.2.height.
    char path[128];
    if (strlen(given) >= sizeof path) return kError;
    strcpy(path, given);
    const char* level = nullptr;
    for (char* p = path; (p = strchr(p, '.')) != nullptr; ++p)
      if (isdigit(static_cast<unsigned char>(p[1]))) {
        *p = 0;
        level = p + 1;
        break;
      }
    const uint16_t id = rzKeywordLookup(path, rzRowscriberKeywords, rzRowscriberKeywordsCount);
    const bool banded = id == RZ_KW_HEAD_HEADER || id == RZ_KW_HEAD_TRAILER;
    if (id == RZ_KEYWORD_NONE || banded != (level != nullptr)) return kError;
    // An opening parenthesis is taken; the crosstab data's opens its index.
    int32_t index = 0;
    if (shtokenCheck(c->tokens, SH_TOKEN_LPAREN) && id == RZ_KW_HEAD_TABLE_CROSSTABDATA &&
        (!rzModifyReadInteger(c, &index) || !shtokenCheck(c->tokens, SH_TOKEN_RPAREN)))
      return kError;
    if (!rzModifyExpectEquals(c)) return kError;
    if (banded) code = rzModifyGroupBand(c, id == RZ_KW_HEAD_TRAILER, level, id, &relayout);
    else if (id == RZ_KW_HEAD_TABLE_CROSSTABDATA) code = rzModifyCrosstabData(c, index, &relayout);
    else code = dispatch(c, id, path, &relayout);
  }
  if (code == 0 && relayout) relayout_now(c);
  return code;
}
