// The control-level paths (their first name "rowscriber"): the path's
// forms (header[N].attribute, header.N.attribute, trailer.N.attribute and
// an index in parentheses), the names without an answer, the whole-object
// answers (attributes, bands, type, name, column count, storage), the
// bands' heights, colours and pointers, and the answers of the print
// settings, the scroll state and the grid, which those modules give. The
// stored settings are answered in control_settings.cpp.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "api/api/rzrichtext.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzentries.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzinstance.h"
#include "core/api/rzmessage.h"
#include "core/api/rzshapes.h"
#include "core/api/rzwriter.h"
#include "describe_local.h"
#include "kvcrt.h"
#include "kvrzrte.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzgrid.h"
#include "present/api/rzlayout.h"
#include "present/api/rzprint.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

constexpr int kFailed = 1;
constexpr uint16_t kPrinterMessage = 149;
// The rich-text component's messages: the length and the text of the area
// being edited, and the header, footer and body as that area.
constexpr UINT kRtfTextLength = 3049, kRtfText = 3048;
constexpr UINT kRtfEditHeader = 3057, kRtfEditFooter = 3058, kRtfEditBody = 3059;
// The row the rich-text window's page shows.
constexpr UINT kRtfPageRow = 3096;
// The longest text after a group band's dot that is read.
constexpr size_t kGroupPathMax = 40;

const char* yes_no(bool on) { return on ? "yes" : "no"; }

// A stored percentage: 0 stands for 100.
long percent(int16_t stored) { return stored ? stored : 100; }

// "height", "color" or "pointer" in any case; null for another word.
const char* band_attribute(const char* word) {
  for (const char* a : {"height", "color", "pointer"})
    if (_stricmp(word, a) == 0) return a;
  return nullptr;
}

int band_answer(RZ_DESCRIBE_REQUEST* r, const RZ_BAND* band, const char* attribute) {
  if (!band || !attribute) return kFailed;
  if (attribute[0] == 'h') rzDescribeNumber(r, band->height);
  else rzDescribeAttrExpr(r, static_cast<const RZ_STATEMENT*>(attribute[0] == 'c' ? band->color : band->pointer));
  return 0;
}

// header[N].attribute, the "[" already taken: the header band whose
// number is N.
int bracketed_header(RZ_DESCRIBE_REQUEST* r) {
  int32_t n;
  if (rzDescribeTakeInteger(r, &n) || !rzDescribeTakeSymbol(r, "]") || !shtokenCheck(r->tokens, SH_TOKEN_DOT)) return kFailed;
  char word[kDescribeNameMax + 1];
  if (!rzDescribeTakeName(r, SH_TOKEN_NAME, word)) return kFailed;
  return band_answer(r, rzFindGroupBand(r->answered->header_bands, n), band_attribute(word));
}

// header.N.attribute and trailer.N.attribute: group N, counted from 1
// (values below 2 the first).
int group_band(RZ_DESCRIBE_REQUEST* r, const char* path, const char* level) {
  const size_t head = static_cast<size_t>(level - 1 - path);
  const bool header = head == 6 && strncmp(path, "header", 6) == 0;
  if (!header && !(head == 7 && strncmp(path, "trailer", 7) == 0)) return kFailed;
  if (strlen(level) >= kGroupPathMax) return kFailed;
  char text[kGroupPathMax];
  strcpy(text, level);
  char* p = text;
  while (isdigit(static_cast<unsigned char>(*p))) ++p;
  if (*p != '.') return kFailed;
  *p = 0;
  const char* attribute = band_attribute(p + 1);
  int n = atoi(text);
  const RZ_GROUP* g = r->answered->groups;
  for (; g && n > 1; --n) g = g->next;
  if (!g) return kFailed;
  return band_answer(r, header ? g->header : g->trailer, attribute);
}

// The fixed bands' HEIGHT, COLOR and POINTER names; false for another.
bool fixed_band(RZ_INSTANCE* in, uint16_t id, const RZ_BAND** band, const char** attribute) {
  struct Entry {
    uint16_t id;
    RZ_BAND* RZ_INSTANCE::*band;
    const char* attribute;
  };
  static const Entry kEntries[] = {
      {RZ_KW_HEAD_DETAIL_HEIGHT, &RZ_INSTANCE::detail_band, "height"},
      {RZ_KW_HEAD_DETAIL_COLOR, &RZ_INSTANCE::detail_band, "color"},
      {RZ_KW_HEAD_DETAIL_POINTER, &RZ_INSTANCE::detail_band, "pointer"},
      {RZ_KW_HEAD_FOOTER_HEIGHT, &RZ_INSTANCE::footer_band, "height"},
      {RZ_KW_HEAD_FOOTER_COLOR, &RZ_INSTANCE::footer_band, "color"},
      {RZ_KW_HEAD_FOOTER_POINTER, &RZ_INSTANCE::footer_band, "pointer"},
      {RZ_KW_HEAD_SUMMARY_HEIGHT, &RZ_INSTANCE::summary_band, "height"},
      {RZ_KW_HEAD_SUMMARY_COLOR, &RZ_INSTANCE::summary_band, "color"},
      {RZ_KW_HEAD_SUMMARY_POINTER, &RZ_INSTANCE::summary_band, "pointer"},
      {RZ_KW_HEAD_HEADER_HEIGHT, &RZ_INSTANCE::header_bands, "height"},
      {RZ_KW_HEAD_HEADER_COLOR, &RZ_INSTANCE::header_bands, "color"},
      {RZ_KW_HEAD_HEADER_POINTER, &RZ_INSTANCE::header_bands, "pointer"},
  };
  for (const Entry& e : kEntries)
    if (e.id == id) {
      *band = in->*e.band;
      *attribute = e.attribute;
      return true;
    }
  return false;
}

// The band names, tab-separated, as one answer.
void band_list(RZ_DESCRIBE_REQUEST* r) {
  RZ_INSTANCE* in = r->answered;
  rzDescribeAppend(r, "");
  bool first = true;
  auto name = [&](const char* text) {
    if (!first) rzDescribeAppendRaw(r, "\t");
    rzDescribeAppendRaw(r, text);
    first = false;
  };
  char text[32];
  if (in->background_band) name("background");
  const RZ_BAND* h = in->header_bands;
  if (h && h->next) {
    for (; h; h = h->next) {
      snprintf(text, sizeof text, "header[%d]", h->header_index + 1);
      name(text);
    }
  } else {
    name("header");
  }
  for (const char* fixed : {"detail", "summary", "footer"}) name(fixed);
  int n = 1;
  for (const RZ_GROUP* g = in->groups; g; g = g->next, ++n) {
    snprintf(text, sizeof text, "header.%d", n);
    name(text);
    snprintf(text, sizeof text, "trailer.%d", n);
    name(text);
  }
  if (in->foreground_band) name("foreground");
}

// The table columns the syntax writer keeps.
int32_t column_count(const RZ_ROW_STORE* s) {
  int32_t count = 0;
  for (int16_t k = 1; s && k < s->cellCount; ++k)
    if (!(s->column[k].flags & RZ_COL_NOT_WRITTEN)) ++count;
  return count;
}

// The printer as "device の port" (message 149) with the names the
// printer's context left in the instance (the print file in place of the
// port); null without a printer.
char* printer_text(RZ_INSTANCE* in) {
  HDC printer = rzPrinterInfo(in, 0);
  if (!printer) return nullptr;
  DeleteDC(printer);
  return rzFormatMessage(in->pool, in->sub, kPrinterMessage, in->printer_device ? in->printer_device : "",
                         in->printer_port ? in->printer_port : "");
}

int storage(RZ_DESCRIBE_REQUEST* r, uint16_t id) {
  RZ_INSTANCE* in = r->answered;
  char text[96];
  if (id == RZ_KW_HEAD_STORAGEPAGESIZE) {
    snprintf(text, sizeof text, "Storage Pagesize = %d", static_cast<int>(in->pool->pagesize));
    rzDescribeAppend(r, text);
    return 0;
  }
  KVSTG_STAT stat{};
  kvstg_stat(in->pool, &stat);
  if (id == RZ_KW_HEAD_STORAGE) {
    rzDescribeNumber(r, static_cast<int32_t>(stat.total_size));
    return 0;
  }
  snprintf(text, sizeof text, "Total:%d,Count:%d,Alloc:%d,Free:%d", static_cast<int>(stat.total_size),
           static_cast<int>(stat.blocks_in_use), static_cast<int>(stat.bytes_in_use), static_cast<int>(stat.bytes_free));
  rzDescribeAppend(r, text);
  return 0;
}

// The text of the area the rich-text window edits, escaped; nothing when
// the window reports no text. The header and footer areas are made the
// edited one first, and the body again after.
int area_text(RZ_DESCRIBE_REQUEST* r, uint16_t id) {
  HWND window = r->answered->window;
  const UINT area = id == RZ_KW_HEAD_HEADER_TEXT ? kRtfEditHeader : id == RZ_KW_HEAD_FOOTER_TEXT ? kRtfEditFooter : 0;
  if (area) SendMessageA(window, area, 0, 0);
  const LRESULT length = SendMessageA(window, kRtfTextLength, 0, 0);
  if (length >= 1) {
    auto* text = static_cast<char*>(kvstg_alc(r->pool, static_cast<DWORD>(length) + 1, r->sub));
    if (text) {
      text[0] = 0;
      SendMessageA(window, kRtfText, 0, reinterpret_cast<LPARAM>(text));
      text[length] = 0;
      rzDescribeQuoted(r, text);
      kvstg_fee(r->pool, text);
    }
  }
  if (area) SendMessageA(window, kRtfEditBody, 0, 0);
  return 0;
}

// The crosstab definition's columns, rows, values and source names; the
// path fails without a definition object.
int crosstab(RZ_DESCRIBE_REQUEST* r, uint16_t id) {
  const auto* x = reinterpret_cast<const RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(r->answered));
  if (!x) return kFailed;
  switch (id) {
    case RZ_KW_HEAD_CROSSTAB_COLUMNS: rzDescribeAttrExpr(r, x->columns); break;
    case RZ_KW_HEAD_CROSSTAB_ROWS: rzDescribeAttrExpr(r, x->rows); break;
    case RZ_KW_HEAD_CROSSTAB_VALUES: rzDescribeAttrExpr(r, x->values); break;
    default: rzDescribeAppend(r, x->source_names ? x->source_names : ""); break;
  }
  return 0;
}

// The grid's columns in grid order: the table column number of a column
// object, the compute number of another; "?" without a grid column list.
int grid_columns(RZ_DESCRIBE_REQUEST* r) {
  const auto* list = static_cast<const RZ_GRID_COLUMNS*>(r->answered->grid_columns);
  if (!list) return rzDescribeAppend(r, "?"), 0;
  rzDescribeAppend(r, "");
  char text[16];
  for (int16_t k = 0; k < list->column_count; ++k) {
    const RZ_OBJECT* o = list->entries[k].object;
    const long n = !o ? 0
                   : o->kind == RZ_OBJ_COLUMN ? rzObjectColumn(o)
                   : o->kind == RZ_OBJ_COMPUTE ? reinterpret_cast<const RZ_COMPUTE_OBJ*>(o)->compute_number
                                              : 0;
    snprintf(text, sizeof text, k ? "\t%ld" : "%ld", n);
    rzDescribeAppendRaw(r, text);
  }
  return 0;
}

// The whole source syntax of the answered instance as one answer.
int syntax(RZ_DESCRIBE_REQUEST* r) {
  RZ_INSTANCE* in = r->answered;
  RZ_SYNTAX_WRITER w{};
  w.temp_pool = r->pool;
  w.temp_sub = r->sub;
  w.instance = in;
  w.out_pool = r->pool;
  w.out_sub = r->sub;
  rzWriteSyntax(&w);
  rzDescribeAppendAt(r, w.text ? w.text : "");
  if (w.text) kvstg_fee(r->pool, w.text);
  return 0;
}

// The answers that print, scroll and the instance's flags give by path
// text, or null when the path is none of them.
const char* by_path(RZ_INSTANCE* in, const char* path, char* number, size_t size) {
  if (!strcmp(path, "zoom")) {
    snprintf(number, size, "%ld", percent(in->zoom));
    return number;
  }
  if (!strcmp(path, "print.preview.zoom")) {
    snprintf(number, size, "%ld", percent(in->preview_zoom));
    return number;
  }
  if (!strcmp(path, "print.preview")) return yes_no(in->state1 & RZ_SF1_PRINT_PREVIEW);
  if (!strcmp(path, "print.preview.rulers")) return yes_no(in->state1 & RZ_SF1_PREVIEW_RULERS);
  if (!strcmp(path, "firstrowonpage") || !strcmp(path, "lastrowonpage")) {
    // The rich-text window knows the row its page shows.
    if (in->presentation_style == RZ_STYLE_RICHTEXT && in->window) {
      snprintf(number, size, "%ld", static_cast<long>(SendMessageA(in->window, kRtfPageRow, 0, 0)));
      return number;
    }
    const RZ_ROW_STORE* s = in->row_store;
    const int32_t shown = !s ? -1 : path[0] == 'f' ? s->firstVisible : s->lastVisible;
    int32_t row = shown >= 0 ? shown + 1 : 1;
    if (s && row > s->primaryCount) row = s->primaryCount;
    snprintf(number, size, "%ld", static_cast<long>(row));
    return number;
  }
  if (!strcmp(path, "querymode")) return yes_no(in->state1 & RZ_SF1_QUERY_MODE);
  if (!strcmp(path, "syntax.modified")) return yes_no(in->state1 & RZ_SF1_CHANGED);
  if (const char* print = rzPrintDescribeAttribute(in, path, number, size)) return print;
  return rzScrollAttrDescribe(in, path, number, static_cast<uint32_t>(size));
}

// Names a crosstab answers from its own instance, not its data's.
bool read_from_crosstab(uint16_t id) {
  switch (id) {
    case RZ_KW_HEAD_DATA:
    case RZ_KW_HEAD_SYNTAX_DATA:
    case RZ_KW_HEAD_FONT_BIAS:
    case RZ_KW_HEAD_FIRSTROWONPAGE:
    case RZ_KW_HEAD_LASTROWONPAGE:
    case RZ_KW_HEAD_SELECTED:
    case RZ_KW_HEAD_SELECTED_DATA:
    case RZ_KW_HEAD_STORAGE:
    case RZ_KW_HEAD_STORAGEFULL:
    case RZ_KW_HEAD_HORIZONTALSCROLLPOSITION:
    case RZ_KW_HEAD_HORIZONTALSCROLLPOSITION2:
    case RZ_KW_HEAD_HORIZONTALSCROLLMAXIMUM:
    case RZ_KW_HEAD_HORIZONTALSCROLLMAXIMUM2:
    case RZ_KW_HEAD_HORIZONTALSCROLLSPLIT:
    case RZ_KW_HEAD_VERTICALSCROLLPOSITION:
    case RZ_KW_HEAD_VERTICALSCROLLMAXIMUM: return true;
    default: return id >= RZ_KW_HEAD_HELP_TYPEID && id <= RZ_KW_HEAD_HELP_TYPEID_SETSORTEXPR;
  }
}

// Whether a crosstab is in static mode: the control's flag while its design
// is answered, else the flag of a crosstab that has a design of its own.
int static_mode(RZ_DESCRIBE_REQUEST* r) {
  const RZ_INSTANCE* in = r->crosstab ? r->crosstab : r->answered;
  if (!r->crosstab && !in->crosstab_definition) return kFailed;
  rzDescribeYesNo(r, (in->state2 & RZ_SF2_CROSSTAB_STATIC_MODE) != 0);
  return 0;
}

int answer(RZ_DESCRIBE_REQUEST* r, const char* path, uint16_t id, int32_t index) {
  RZ_INSTANCE* in = r->answered;
  switch (id) {
    // Accepted names that have no answer.
    case RZ_KW_HEAD_GRID_COLOR:
    case RZ_KW_HEAD_CROSSTAB_DYNAMIC:
    case RZ_KW_HEAD_CROSSTAB_IGNORENEW:
    case RZ_KW_HEAD_RICHTEXT_INITIALFILE:
    case RZ_KW_HEAD_QUERYCLEAR:
    case RZ_KW_HEAD_HIDEGRAYLINE:
    // The group band names answer only in their numbered form.
    case RZ_KW_HEAD_HEADER:
    case RZ_KW_HEAD_TRAILER: return kFailed;
    case RZ_KW_HEAD_ATTRIBUTES:
      rzDescribeAttributeList(r, rzRowscriberKeywords, rzRowscriberKeywordsCount, 1);
      return 0;
    case RZ_KW_HEAD_BANDS: band_list(r); return 0;
    case RZ_KW_HEAD_TYPE:
    case RZ_KW_HEAD_NAME: rzDescribeAppend(r, "rowscriber"); return 0;
    case RZ_KW_HEAD_COLUMN_COUNT: rzDescribeNumber(r, column_count(in->row_store)); return 0;
    case RZ_KW_HEAD_FONT_BIAS: rzDescribeNumber(r, in->font_bias); return 0;
    case RZ_KW_HEAD_DETAIL_HEIGHT_AUTOSIZE:
      if (!in->detail_band) return kFailed;
      rzDescribeYesNo(r, in->detail_band->height_autosize);
      return 0;
    case RZ_KW_HEAD_STORAGE:
    case RZ_KW_HEAD_STORAGEFULL:
    case RZ_KW_HEAD_STORAGEPAGESIZE: return storage(r, id);
    case RZ_KW_HEAD_SYNTAX: return syntax(r);
    case RZ_KW_HEAD_CROSSTAB_COLUMNS:
    case RZ_KW_HEAD_CROSSTAB_ROWS:
    case RZ_KW_HEAD_CROSSTAB_VALUES:
    case RZ_KW_HEAD_CROSSTAB_SOURCENAMES: return crosstab(r, id);
    case RZ_KW_HEAD_CROSSTAB_STATICMODE: return static_mode(r);
    case RZ_KW_HEAD_TABLE_GRIDCOLUMNS: return grid_columns(r);
    case RZ_KW_HEAD_DATA: return rzDescribeData(r);
    case RZ_KW_HEAD_DATA_HTML:
    case RZ_KW_HEAD_DATA_HTMLTABLE:
    case RZ_KW_HEAD_HTMLTABLE_STYLESHEET: return rzDescribeHtml(r, id);
    case RZ_KW_HEAD_OBJECTS: return rzDescribeObjectList(r);
    case RZ_KW_HEAD_SYNTAX_DATA: return rzDescribeSyntaxData(r);
    case RZ_KW_HEAD_DETAIL_TEXT:
    case RZ_KW_HEAD_HEADER_TEXT:
    case RZ_KW_HEAD_FOOTER_TEXT: return area_text(r, id);
    case RZ_KW_HEAD_PRINT_DOCUMENTNAME:
      if (!in->print.document_name) return rzDescribeAppend(r, "?"), 0;
      rzDescribeQuoted(r, in->print.document_name);
      return 0;
    case RZ_KW_HEAD_PRINT_FILENAME: rzDescribeQuoted(r, in->print.file_name); return 0;
    case RZ_KW_HEAD_PRINT_PAGE_RANGE: rzDescribeQuoted(r, in->print.page_range); return 0;
    case RZ_KW_HEAD_PRINTER: {
      char* printer = printer_text(in);
      rzDescribeAppend(r, printer ? printer : "?");
      if (printer) kvstg_fee(in->pool, printer);
      return 0;
    }
    default: break;
  }
  // Rich-text settings answer only in the rich-text presentation, read
  // from its document.
  if (const RZ_RICHTEXT_SETTING* setting = rzRichTextSetting(id)) {
    if (in->presentation_style != RZ_STYLE_RICHTEXT || !in->window) return kFailed;
    const LRESULT value = SendMessageA(in->window, RZRTE_MSG_GET_OPTION, setting->code, 0);
    if (setting->number)
      rzDescribeNumber(r, static_cast<int32_t>(value));
    else
      rzDescribeYesNo(r, value != 0);
    return 0;
  }
  const RZ_BAND* band;
  const char* attribute;
  if (fixed_band(in, id, &band, &attribute)) return band_answer(r, band, attribute);
  if (char* grid = rzGridDescribeAttribute(in, path)) {
    rzDescribeAppend(r, grid);
    kvstg_fee(in->pool, grid);
    return 0;
  }
  const int setting = rzDescribeControlSetting(r, in, id, index);
  if (setting >= 0) return setting;
  char number[16];
  const char* text = by_path(in, path, number, sizeof number);
  if (!text) return kFailed;
  rzDescribeAppend(r, text);
  return 0;
}

}  // namespace

int rzDescribeControl(RZ_DESCRIBE_REQUEST* r, const char* given) {
  if (strcmp(given, "header") == 0 && rzDescribeTakeSymbol(r, "[")) return bracketed_header(r);
  char path[kDescribeNameMax + 1];
  if (strlen(given) > kDescribeNameMax) return kFailed;
  strcpy(path, given);
  // A dot followed by a digit starts a group band's number.
  for (const char* p = path; (p = strchr(p, '.')) != nullptr; ++p)
    if (isdigit(static_cast<unsigned char>(p[1]))) return group_band(r, path, p + 1);
  const uint16_t id = rzKeywordLookup(path, rzRowscriberKeywords, rzRowscriberKeywordsCount);
  if (id == RZ_KEYWORD_NONE) return kFailed;
  // The crosstab data's index in parentheses; after any other name an
  // opening parenthesis is taken and ignored.
  int32_t index = 0;
  if (shtokenCheck(r->tokens, SH_TOKEN_LPAREN) && id == RZ_KW_HEAD_TABLE_CROSSTABDATA &&
      (rzDescribeTakeInteger(r, &index) || !shtokenCheck(r->tokens, SH_TOKEN_RPAREN)))
    return kFailed;
  RZ_INSTANCE* data = r->answered;
  if (r->crosstab && read_from_crosstab(id)) r->answered = r->crosstab;
  const int result = answer(r, path, id, index);
  r->answered = data;
  return result;
}
