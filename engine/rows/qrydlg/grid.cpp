// The query dialog's grid: a new control with one column per table column
// of the control, in grid style, in query mode.
#include <stdio.h>
#include <string.h>

#include "core/api/rzcompile.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "rows/api/rzimport.h"
#include "rows/api/rzqrydlg.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr size_t kStyleSize = 2000;
constexpr DWORD kGridStyle = 0x56B00003;
// Thousandths of an inch.
constexpr int kGridUnits = 2;

// The font of the dialog's button 1 (of its parent's when the record has
// no property block: the page of a property sheet) as the grid's style
// text wants it, measured in the control window's device context.
RZ_QUERY_FONT dialogFont(HWND dialog, const RZ_QUERY_DIALOG* record) {
  RZ_QUERY_FONT f = {};
  f.weight = 400;
  HWND button = GetDlgItem(record->property ? dialog : GetParent(dialog), IDOK);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
  HWND window = record->instance->window;
  HDC dc = GetDC(window);
  if (!dc)
    return f;
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  GetTextFaceA(dc, sizeof f.face - 1, f.face);
  const int resolution = GetDeviceCaps(dc, LOGPIXELSY);
  if (old)
    SelectObject(dc, old);
  ReleaseDC(window, dc);
  f.height = -MulDiv(tm.tmHeight - tm.tmInternalLeading, 72, resolution ? resolution : 96);
  f.italic = tm.tmItalic;
  f.underline = tm.tmUnderlined;
  f.charset = tm.tmCharSet;
  f.pitch = (tm.tmPitchAndFamily & 1) ? 1 : (tm.tmPitchAndFamily & 2) ? 2 : 0;
  const int family = tm.tmPitchAndFamily >> 4;
  f.family = family >= 1 && family <= 5 ? family : 0;
  return f;
}

// The frame's rectangle in the dialog's client coordinates.
RECT frameRect(HWND dialog) {
  RECT r = {};
  HWND frame = GetDlgItem(dialog, RZ_QUERY_DIALOG_FRAME);
  GetWindowRect(frame, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

extern "C" RZ_COLDESC* rzQryColumnDesc(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  const uint16_t count = static_cast<uint16_t>(store->cellCount - 1);
  const DWORD size = sizeof(RZ_COLDESC) + count * sizeof(RZ_COLDESC_ENTRY);
  auto* desc = static_cast<RZ_COLDESC*>(kvstg_alc(in->pool, size, in->sub));
  if (!desc)
    return nullptr;
  memset(desc, 0, size);
  desc->count = static_cast<int16_t>(count);
  for (uint16_t i = 0; i < count; ++i) {
    const RZ_COLUMN& column = store->column[i + 1];
    RZ_COLDESC_ENTRY& e = desc->entries[i];
    snprintf(e.name, sizeof e.name, "column_%d", i + 1);
    e.type = column.type;
    e.length = column.length;
    e.heading = column.name ? column.name : column.dbName;
    e.decimals = static_cast<int16_t>(column.precision);
  }
  return desc;
}

extern "C" void rzQryStyleText(const RZ_QUERY_FONT* f, char* buffer, size_t size) {
  const long face = static_cast<long>(GetSysColor(COLOR_BTNFACE));
  const long text = static_cast<long>(GetSysColor(COLOR_WINDOWTEXT));
  const long window = static_cast<long>(GetSysColor(COLOR_WINDOW));
  snprintf(buffer, size,
           "rowscriber(color= %ld units=%d) text(font.height=%d font.weight=%d font.italic=%d font.underline=%d "
           "font.charset=%d font.pitch=%d font.family=%d font.face=\"%s\" color=%ld ) column(font.height=%d "
           "font.weight=%d font.italic=%d font.underline=%d font.charset=%d font.pitch=%d font.family=%d "
           "font.face=\"%s\" color=%ld Background.Color=%ld Background.Mode=2)  style(type=grid)",
           face, kGridUnits, f->height, f->weight, f->italic, f->underline, f->charset, f->pitch, f->family, f->face,
           text, f->height, f->weight, f->italic, f->underline, f->charset, f->pitch, f->family, f->face, text,
           window);
}

extern "C" int rzQryDlgInit(HWND dialog, RZ_QUERY_DIALOG* record) {
  RZ_INSTANCE* in = record->instance;
  // UNFINISHED: the help button stays for a control with a help file, and
  // the help shows its criteria topic, once the help properties exist.
  ShowWindow(GetDlgItem(dialog, RZ_QUERY_DIALOG_HELP), SW_HIDE);
  RZ_COLDESC* desc = rzQryColumnDesc(in);
  if (!desc)
    return 0;
  const RZ_QUERY_FONT font = dialogFont(dialog, record);
  char style[kStyleSize];
  rzQryStyleText(&font, style, sizeof style);
  char errors[RZ_COMPILE_ERROR_SIZE] = "";
  char* syntax = rzSyntaxFromDesc(in->pool, in->sub, desc, record->select, nullptr, style, errors);
  kvstg_fee(in->pool, desc);
  if (!syntax)
    return 0;
  RZ_INSTANCE* grid = rzCompile(syntax, errors, in->runtime_context, 0);
  rzSyntaxFree(in->pool, syntax);
  if (!grid)
    return 0;
  const RECT r = frameRect(dialog);
  if (in->library_count)
    rzSetLibrary(grid, in->library_names, in->library_count);
  record->grid = rzCreateWindow("kvrz70", "", kGridStyle, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                reinterpret_cast<HMENU>(RZ_QUERY_DIALOG_GRID), nullptr, grid);
  if (!record->grid) {
    rzFree(grid);
    return 0;
  }
  int16_t firstVisible = 0;
  if (char* modify = rzQryGridModifyText(in, grid, record->argNames != nullptr, &firstVisible)) {
    // UNFINISHED: the text is applied to the grid, and the headers of the
    // columns that offer a list get their arrow, once Modify and Describe
    // exist (issue 74).
    kvstg_fee(in->pool, modify);
  }
  SetWindowPos(record->grid, GetDlgItem(dialog, RZ_QUERY_DIALOG_FRAME), 0, 0, 0, 0, 0x53);
  ShowWindow(GetDlgItem(dialog, RZ_QUERY_DIALOG_FRAME), SW_HIDE);
  grid->row_store->transaction = in->row_store->transaction;
  // What "rowscriber.querymode=yes" does.
  rzQueryModeSet(grid, 1);
  // The criteria last confirmed fill the grid's criteria rows again.
  if (in->criteria_data && *in->criteria_data) {
    RZ_IMPORT_REQUEST request = {};
    request.source = in->criteria_data;
    request.kind = RZ_IMPORT_TEXT;
    rzSendMessage(record->grid, 1328, 0, reinterpret_cast<LPARAM>(&request));
  }
  SetFocus(record->grid);
  if (firstVisible)
    rzSetCurrentRowCol(record->grid, 1, firstVisible);
  if (record->argNames) {
    if (!grid->nested_child) {
      grid->nested_child = static_cast<RZ_NESTED_CHILD*>(kvstg_alc(grid->pool, sizeof(RZ_NESTED_CHILD), grid->sub));
      if (grid->nested_child)
        memset(grid->nested_child, 0, sizeof(RZ_NESTED_CHILD));
    }
    if (grid->nested_child)
      grid->nested_child->arg_names = record->argNames;
  }
  return 1;
}
