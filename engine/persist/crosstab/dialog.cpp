// The crosstab definition dialog of a control: the source's columns are
// dragged into the Columns, Rows and Values lists (values wrapped into
// crosstab aggregates), and OK rebuilds the control as a dynamic crosstab
// computed again from its kept source rows.
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <windows.h>

#include <string>
#include <vector>

#include "api/api/rzitems.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprdialog.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparse.h"
#include "core/api/rzparser.h"
#include "core/api/rzservices.h"
#include "kvrzentries.h"
#include "persist/api/rzcrosstabcalc.h"
#include "persist/api/rzcrosstabdialog.h"
#include "persist/api/rzcrosstabmodify.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzrowsmessage.h"
#include "rows/api/rzrowstore.h"
#include "shwinui.h"
#include "xtab_local.h"

using namespace rzxtab;

namespace {

// Runs the modal dialog that redefines a crosstab, from opening to the rebuilt control.
// rzCrosstabDLG parses the three lists against the source columns, opens the dialog and, on OK,
// hands the joined texts to rzCrosstabDialogApply. In between, rzCrosstabDlgProc gets every
// message, finds the shared context through a window property and passes the message to handle,
// which starts drags, drops, edits or the closing. The instance's row_store is shared state: it
// points at the source columns while a message is handled and at the displayed rows otherwise, so
// each path must put the display store back before the rebuild.
constexpr int kTemplate = 19;
constexpr int kDragCursor = 17;
constexpr uint16_t kMessageNoLists = 38;
constexpr char kProperty[] = "CRFDILOG";
// The boxes and the source list, the check box and the instruction texts.
constexpr int kColumnsBox = 111, kRowsBox = 112, kValuesBox = 113, kSourceList = 114;
constexpr int kRebuild = 118, kHelp = 110;
constexpr int kInstructions[] = {115, 116, 117};
// The source list is left out on purpose: it is neither a drop target nor counted when OK is
// enabled.
constexpr int kBoxes[] = {kColumnsBox, kRowsBox, kValuesBox};
// Notifications of the lists.
constexpr uint16_t kClicked = 0x501, kDoubleClicked = 0x500, kProcessEnter = 0x904;
// The list definition's rows and its drop indicator, in thousandths of an
// inch.
constexpr long kRowHeight = 166, kIndicatorRise = 52, kIndicatorWidth = 41;
// The leading blank belongs to the form, because as_value puts this text directly behind the item
// and from_value searches for it as it stands.
constexpr char kForCrosstab[] = " for crosstab)";

HWND box(HWND dialog, int id) { return GetDlgItem(dialog, id); }

int32_t row_count(HWND list) {
  RZ_INSTANCE* in = rzInstanceFromWindow(list);
  return in && in->row_store ? in->row_store->primaryCount : 0;
}

// Copies the text and frees the pool's buffer, so the caller owns nothing. A failed read gives the
// same empty string as an empty item.
std::string item(HWND list, int32_t row) {
  char* text = nullptr;
  int32_t length = 0;
  RZ_INSTANCE* in = rzInstanceFromWindow(list);
  if (!in || rzGetItemText(list, row, 1, &text, 0, 0, 0, &length, in->pool, in->sub) != 0 || !text) return "";
  std::string out = text;
  kvstg_fee(in->pool, text);
  return out;
}

// A new row with the text before the row (1-based; past the end appends).
void insert(HWND list, int32_t before, const std::string& text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(list);
  if (!in) return;
  // Row 0 asks for an append: with 4 rows, before = 5 becomes 0, while before = 4 is passed on as
  // 4.
  const int32_t row = rzInsertRow(in, before > row_count(list) ? 0 : before);
  if (row > 0) rzSetItemString(list, row, 1, text.c_str());
  InvalidateRect(list, nullptr, TRUE);
}

void remove_row(HWND list, int32_t row) {
  if (RZ_INSTANCE* in = rzInstanceFromWindow(list)) rzDeleteRowShow(in, row);
}

void modify(HWND list, const char* text) {
  // A non-null answer is an error text that the caller must free; it is dropped here without being
  // reported.
  if (char* error = rzModify(list, text)) rzStgFree(list, error);
}

void hide_indicator(HWND list) { modify(list, "r1.visible=0 r2.visible=0 r3.visible=0"); }

// A missing answer counts as 0, which insertion_row takes to mean a list without rows.
long describe_number(HWND list, const char* name) {
  char* answer = rzDescribe(list, name);
  const long n = answer ? strtol(answer, nullptr, 10) : 0;
  if (answer) rzStgFree(list, answer);
  return n;
}

// OK needs at least one item in each of the three boxes, so this must run after any change to
// their row counts.
void enable_ok(HWND dialog) {
  bool all = true;
  for (int id : kBoxes) all = all && row_count(box(dialog, id)) > 0;
  EnableWindow(box(dialog, IDOK), all);
}

}  // namespace

// The dialog's context, found through the window property.
typedef struct RZ_CROSSTAB_DLG {
  RZ_INSTANCE* instance;
  RZ_CROSSTAB_OBJ* object;
  RZ_ROW_STORE* display;
  // Belongs to the instance's kept source record, so the dialog code borrows it and does not free
  // it.
  RZ_ROW_STORE* source;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  int32_t clickedRow;
  // Control id of the list where the drag began; together with clickedRow it names the dragged
  // item until drop reads both.
  int16_t dragSource;
  // Pixels per inch taken from the vertical axis, used for widths as well as heights.
  int16_t resolution;
  HCURSOR cursor;
  uint32_t dragging;
  HFONT font;
  // The three texts are set by accept and live in the subpool, so they end with it and are not
  // freed singly.
  char* columns;
  char* rows;
  char* values;
} RZ_CROSSTAB_DLG;

namespace {

RZ_CROSSTAB_DLG* context_of(HWND dialog) {
  auto memory = static_cast<HGLOBAL>(GetPropA(dialog, kProperty));
  if (!memory) return nullptr;
  // The property holds a movable memory handle, not a pointer, so it must be locked before the
  // context's address can be read.
  auto* slot = static_cast<RZ_CROSSTAB_DLG**>(GlobalLock(memory));
  RZ_CROSSTAB_DLG* ctx = slot ? *slot : nullptr;
  GlobalUnlock(memory);
  return ctx;
}

void store_context(HWND dialog, RZ_CROSSTAB_DLG* ctx) {
  // The block has room for the pointer alone; the context itself stays on the stack of
  // rzCrosstabDLG for as long as the modal dialog runs.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof ctx);
  if (!memory) return;
  if (auto* slot = static_cast<RZ_CROSSTAB_DLG**>(GlobalLock(memory))) {
    *slot = ctx;
    GlobalUnlock(memory);
  }
  SetPropA(dialog, kProperty, memory);
}

// Must run before the dialog ends: it releases the block, and later messages then find no context
// and are left alone.
void drop_context(HWND dialog) {
  if (HGLOBAL memory = static_cast<HGLOBAL>(RemovePropA(dialog, kProperty))) GlobalFree(memory);
}

// The source list: one row per source column, a name beginning with a digit
// shown as "#" and the name up to its first "=".
void fill_source(HWND dialog, const RZ_ROW_STORE* source) {
  HWND list = box(dialog, kSourceList);
  // Column 0 is skipped; the columns offered to the user start at 1.
  for (int16_t c = 1; c < source->cellCount; ++c) {
    std::string name = source->column[c].name ? source->column[c].name : "";
    // For example "12=x" is shown as "#12"; without a "=" the whole name follows the "#".
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') name = "#" + name.substr(0, name.find('='));
    insert(list, row_count(list) + 1, name);
  }
}

void fill_box(HWND dialog, int id, const RZ_STATEMENT* list) {
  HWND target = box(dialog, id);
  for (int i = 0; i < list_count(list); ++i) {
    const char* text = list_item(list, i)->source;
    insert(target, row_count(target) + 1, text ? text : "");
  }
}

void init_dialog(HWND dialog, RZ_CROSSTAB_DLG* ctx) {
  // Comes first, since the messages after this one can find the context only through the property.
  store_context(dialog, ctx);
  HDC screen = GetDC(nullptr);
  ctx->resolution = static_cast<int16_t>(GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  // The resolution is a divisor in every conversion to thousandths of an inch, so it must not be
  // zero.
  if (ctx->resolution <= 0) ctx->resolution = 96;
  fill_source(dialog, ctx->source);
  HDC dc = GetDC(dialog);
  // Nine points in pixels; the negative sign asks for character height rather than cell height. At
  // 96 pixels per inch this is -(9 * 96) / 72 = -12.
  const int height = -(9 * GetDeviceCaps(dc, LOGPIXELSY)) / 72;
  ReleaseDC(dialog, dc);
  // Kept in the context because the controls use it until the dialog is gone; rzCrosstabDLG
  // deletes it afterwards.
  ctx->font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, "ＭＳ ゴシック");
  for (int id : kInstructions) SendMessageA(box(dialog, id), WM_SETFONT, reinterpret_cast<WPARAM>(ctx->font), TRUE);
  for (int id : {kSourceList, kColumnsBox, kRowsBox, kValuesBox}) hide_indicator(box(dialog, id));
  RECT client{};
  GetClientRect(box(dialog, kRowsBox), &client);
  // Pixels to thousandths of an inch: a client width of 192 at 96 pixels per inch gives 2000, and
  // r3.x becomes 10 + 2000 - 41 = 1969.
  const long width = client.right * 1000L / ctx->resolution;
  char text[96];
  snprintf(text, sizeof text, "r1.width=%ld r3.x=%ld", width, 1000L / ctx->resolution + width - kIndicatorWidth);
  for (int id : {kRowsBox, kColumnsBox, kValuesBox}) modify(box(dialog, id), text);
  // These are the lists parsed against the source columns, which rzCrosstabDLG has put into the
  // object for the time of the dialog.
  fill_box(dialog, kColumnsBox, ctx->object->columns);
  fill_box(dialog, kRowsBox, ctx->object->rows);
  fill_box(dialog, kValuesBox, ctx->object->values);
  CheckDlgButton(dialog, kRebuild, BST_CHECKED);
  enable_ok(dialog);
  shCenterWindow(dialog);
}

// The box among Columns, Rows and Values under the cursor (0 for none),
// with the cursor's point in it.
int target_under_cursor(HWND dialog, POINT* at) {
  POINT screen{};
  GetCursorPos(&screen);
  for (int id : kBoxes) {
    HWND list = box(dialog, id);
    POINT p = screen;
    ScreenToClient(list, &p);
    RECT client{};
    GetClientRect(list, &client);
    if (PtInRect(&client, p)) {
      *at = p;
      return id;
    }
  }
  return 0;
}

// The row an item dropped at the point goes before (1-based), with its gap.
int32_t insertion_row(RZ_CROSSTAB_DLG* ctx, HWND list, POINT at, long* gap) {
  // Rounds to the nearest gap between rows. At 96 pixels per inch, y = 40 gives 416, and (416 +
  // 83) / 166 = 3; y = 39 gives 406 and gap 2, because it is still above the middle of the third
  // row.
  long g = (at.y * 1000L / ctx->resolution + kRowHeight / 2) / kRowHeight;
  const long first = describe_number(list, "rowscriber.firstrowonpage");
  const long last = describe_number(list, "rowscriber.lastrowonpage");
  if (first == 0) {
    *gap = 0;
    return 1;
  }
  // Below the last row the gap stops just behind it: with rows 1 to 2 on the page and g = 3, g
  // becomes 2 and the result is row 3, which insert turns into an append.
  if (first + g > last + 1) g = last + 1 - first;
  *gap = g;
  return static_cast<int32_t>(first + g);
}

// Runs at the start of a drag and on each mouse move during it. Every box other than the target is
// hidden, so the mark does not stay behind in a box the cursor has left.
void place_indicator(HWND dialog, RZ_CROSSTAB_DLG* ctx) {
  POINT at{};
  const int target = target_under_cursor(dialog, &at);
  for (int id : kBoxes) {
    HWND list = box(dialog, id);
    if (id != target) {
      hide_indicator(list);
      continue;
    }
    long g = 0;
    insertion_row(ctx, list, at, &g);
    char text[160];
    // For gap 3, r1.y is 498 and the other two are 446, which is 52 higher.
    snprintf(text, sizeof text, "r1.visible=1 r2.visible=1 r3.visible=1 r1.y=%ld r2.y=%ld r3.y=%ld", g * kRowHeight,
             g * kRowHeight - kIndicatorRise, g * kRowHeight - kIndicatorRise);
    modify(list, text);
  }
}

bool numeric(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

// A source item as a value: summed when it is a number, else counted.
std::string as_value(RZ_CROSSTAB_DLG* ctx, const std::string& text) {
  RZ_INSTANCE* in = ctx->instance;
  bool number = false;
  if (in->parse_context) {
    char error[256] = {};
    in->parse_context->text = text.c_str();
    RZ_STATEMENT* parsed = rzParseStatement(in->parse_context, RZX_NOT_BUILTIN, 0, error);
    // The context only borrowed the caller's text, so the pointer is cleared before that string
    // can go away.
    in->parse_context->text = nullptr;
    if (parsed) {
      number = numeric(rzCrosstabKindToType(parsed->kind));
      rzExprFree(in, parsed);
    }
  }
  // With a numeric amount and a text region, the results are "sum(amount for crosstab)" and
  // "count(region for crosstab)".
  return (number ? "sum(" : "count(") + text + kForCrosstab;
}

// A value back as an item: what stands between "(" (and its blanks) and
// " for crosstab)"; empty for a value without that form.
std::string from_value(const std::string& text) {
  // In "sum(amount for crosstab)" the bracket is at 3, the item starts at 4 and the ending matches
  // at 10, so the six characters "amount" are returned. The name of the aggregate plays no part.
  const size_t open = text.find('(');
  if (open == std::string::npos) return "";
  size_t start = open + 1;
  while (start < text.size() && text[start] == ' ') ++start;
  const size_t tail = strlen(kForCrosstab);
  for (size_t at = start; at + tail <= text.size(); ++at)
    if (strncasecmp(text.c_str() + at, kForCrosstab, tail) == 0) return text.substr(start, at - start);
  return "";
}

void start_drag(HWND dialog, RZ_CROSSTAB_DLG* ctx, int id, HWND list) {
  const uint32_t* args = rzGetNotifyArgs(list);
  const int32_t row = args ? static_cast<int32_t>(args[2]) : 0;
  // A click that hit no row starts no drag.
  if (row <= 0) return;
  ctx->dragSource = static_cast<int16_t>(id);
  ctx->clickedRow = row;
  rzSelectRow(list, row, 1, 1);
  rzSetRC(list, 1);
  // With the capture, mouse moves and the button's release reach the dialog even while the cursor
  // is over one of the lists; without it handle would miss the drop.
  SetCapture(dialog);
  ctx->dragging = 1;
  place_indicator(dialog, ctx);
}

void drop(HWND dialog, RZ_CROSSTAB_DLG* ctx) {
  ReleaseCapture();
  ctx->dragging = 0;
  HWND from = box(dialog, ctx->dragSource);
  const int32_t row = ctx->clickedRow;
  rzSelectRow(from, row, 0, 1);
  POINT at{};
  const int target = target_under_cursor(dialog, &at);
  // Read before any insert or delete, while the row number still names the dragged item.
  const std::string text = item(from, row);
  // Items of the source list are copied, items of a box are moved. Released outside every box,
  // target is 0 and differs from the drag's box, so the item is removed; the source list counts as
  // outside too.
  bool delete_dragged = ctx->dragSource != kSourceList && target != ctx->dragSource;
  if (target) {
    HWND to = box(dialog, target);
    long gap = 0;
    const int32_t before = insertion_row(ctx, to, at, &gap);
    if (target == ctx->dragSource) {
      // The gaps on both sides of the row are where it already stands: for row 2, before = 2 and
      // before = 3 change nothing.
      if (before != row && before != row + 1) {
        rzRowsMove(to, row, row, RZ_PRIMARY, to, before, RZ_PRIMARY, RZ_ROWS_MOVE);
        InvalidateRect(to, nullptr, TRUE);
      }
    } else if (target == kValuesBox) {
      insert(to, before, as_value(ctx, text));
    } else if (ctx->dragSource == kValuesBox) {
      const std::string plain = from_value(text);
      // A value without the aggregate form, such as "amount * 2", adds nothing to the target box.
      if (!plain.empty()) insert(to, before, plain);
    } else {
      insert(to, before, text);
    }
  }
  // A row is deleted only when the target was another list or none, so the insert above cannot
  // have shifted its number.
  if (delete_dragged) remove_row(from, row);

  for (int id : {kSourceList, kColumnsBox, kRowsBox, kValuesBox}) hide_indicator(box(dialog, id));
  enable_ok(dialog);
}

void edit_item(HWND dialog, RZ_CROSSTAB_DLG* ctx, HWND list) {
  const uint32_t* args = rzGetNotifyArgs(list);
  const int32_t row = args ? static_cast<int32_t>(args[2]) : 0;
  if (row <= 0) return;
  rzSelectRow(list, row, 1, 1);
  // The expression dialog takes the address of a text pointer and may replace it, so it is given a
  // pool copy and the original pointer is remembered.
  char* text = kvstg_strdup(ctx->instance->pool, item(list, row).c_str(), ctx->instance->sub);
  char* edited = text;
  if (rzExprEditDialog(ctx->instance, dialog, nullptr, &edited, 0) > 0 && edited) rzSetItemString(list, row, 1, edited);
  // Frees a replacement only if the dialog put one there; when the pointer is unchanged, the next
  // line frees it, and doing both would free it twice.
  if (edited && edited != text) kvstg_fee(ctx->instance->pool, edited);
  if (text) kvstg_fee(ctx->instance->pool, text);
  rzSelectRow(list, row, 0, 1);
}

// Each box's items joined with ", ".
char* collect(RZ_CROSSTAB_DLG* ctx, HWND list) {
  // The items "y" and "q" become "y, q", the same list form that the rebuild takes. The result
  // lies in the dialog's subpool.
  std::string joined;
  for (int32_t r = 1; r <= row_count(list); ++r) joined += (r > 1 ? ", " : "") + item(list, r);
  return kvstg_strdup(ctx->pool, joined.c_str(), ctx->sub);
}

// OK: the three texts for the rebuild; an empty box keeps the dialog open.
bool accept(HWND dialog, RZ_CROSSTAB_DLG* ctx) {
  // Checked again although the button is disabled for an empty box, because Enter in a list posts
  // IDOK without going through the button.
  for (int id : kBoxes)
    if (row_count(box(dialog, id)) == 0) return false;
  ctx->columns = collect(ctx, box(dialog, kColumnsBox));
  ctx->rows = collect(ctx, box(dialog, kRowsBox));
  ctx->values = collect(ctx, box(dialog, kValuesBox));
  // A failed copy keeps the dialog open with its lists unchanged, so the user can try again or
  // cancel.
  if (!ctx->columns || !ctx->rows || !ctx->values) {
    MessageBeep(MB_OK);
    return false;
  }
  ctx->object->dynamic = IsDlgButtonChecked(dialog, kRebuild) == BST_CHECKED;
  drop_context(dialog);
  EndDialog(dialog, 1);
  return true;
}

// Sets ended only when the dialog was closed, which tells rzCrosstabDlgProc to leave the source
// store installed.
INT_PTR handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, RZ_CROSSTAB_DLG* ctx, bool* ended) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const uint16_t code = HIWORD(wparam);
      HWND list = reinterpret_cast<HWND>(lparam);
      if (id == IDOK && code == 0) {
        *ended = accept(dialog, ctx);
        return TRUE;
      }
      if (id == IDCANCEL) {
        drop_context(dialog);
        EndDialog(dialog, 0);
        *ended = true;
        return TRUE;
      }
      if (id == kHelp) {
        RZ_DIALOG_DATA data{dialog, ctx->instance->help_file, nullptr, 0};
        rzDialogHelp(&data, nullptr);
        return TRUE;
      }
      // Relies on the ids of the three boxes and the source list being consecutive, 111 to 114.
      if (id >= kColumnsBox && id <= kSourceList) {
        if (code == kClicked) start_drag(dialog, ctx, id, list);
        // Items of the source list name existing columns and cannot be edited; only those in the
        // boxes open the expression dialog.
        if (code == kDoubleClicked && id != kSourceList) edit_item(dialog, ctx, list);
        if (code == kProcessEnter) {
          rzSetRC(list, 1);
          // Posted, not sent, so the list's notification has returned before the dialog may close.
          PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
      }
      return FALSE;
    }
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
      // While the mouse is captured Windows sends no WM_SETCURSOR, so the drag cursor has to be
      // set on mouse moves as well.
      SetCursor(ctx->dragging ? ctx->cursor : LoadCursorA(nullptr, IDC_ARROW));
      if (ctx->dragging) place_indicator(dialog, ctx);
      // A dialog procedure gives its result through this slot; for WM_SETCURSOR a nonzero result
      // stops further processing that would set another cursor.
      SetWindowLongA(dialog, DWL_MSGRESULT, 1);
      return TRUE;
    case WM_LBUTTONUP:
      if (ctx->dragging) drop(dialog, ctx);
      return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wparam), RGB(0xC0, 0xC0, 0xC0));
      // Colour messages are the exception where the brush is returned directly. It is a stock
      // object, so nobody has to delete it, and its grey matches the text background set above.
      return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
    default: return FALSE;
  }
}

}  // namespace

extern "C" KVEXPORT INT_PTR KVAPI rzCrosstabDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  RZ_CROSSTAB_DLG* ctx =
      message == WM_INITDIALOG ? reinterpret_cast<RZ_CROSSTAB_DLG*>(lparam) : context_of(dialog);
  // Messages that arrive before WM_INITDIALOG or after drop_context have no context and get the
  // default handling.
  if (!ctx) return FALSE;
  // The control works on its source columns while the dialog handles a
  // message; the message that ends the dialog leaves them installed.
  ctx->instance->row_store = ctx->source;
  if (message == WM_INITDIALOG) {
    init_dialog(dialog, ctx);
    ctx->instance->row_store = ctx->display;
    return TRUE;
  }
  bool ended = false;
  const INT_PTR handled = handle(dialog, message, wparam, lparam, ctx, &ended);
  // After the closing message the source store stays in place until rzCrosstabDialogApply or the
  // cancel path of rzCrosstabDLG puts the display store back.
  if (!ended) ctx->instance->row_store = ctx->display;
  return handled;
}

// The order here is columns, values, rows, while rzCrosstabRedefine takes columns, rows, values;
// all are plain strings, so the compiler would not notice a swap. Gives 1 when the redefinition is
// refused, otherwise the result of the recomputation.
extern "C" int rzCrosstabDialogApply(RZ_CROSSTAB_DLG* ctx, const char* columns, const char* values,
                                     const char* rows) {
  RZ_INSTANCE* in = ctx->instance;
  // The redefinition must start from the displayed rows, not from the source store that the
  // closing message left installed.
  in->row_store = ctx->display;
  if (!rzCrosstabRedefine(in, columns, rows, values)) return 1;
  return rzCrosstabRecompute(in);
}

namespace {

void show_no_lists(RZ_INSTANCE* in) {
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return;
  char* text = rzFormatMessage(in->pool, in->sub, kMessageNoLists);
  rzRowsMessageBox(in, text ? text : "");
  if (text) kvstg_fee(in->pool, text);
}

// The control laid out and shown again from its first row.
void show_again(RZ_INSTANCE* in, HWND window) {
  // The visible rows are computed again after the scroll bars are updated and once more after the
  // scroll to the top, and only then is the edit placed.
  rzSetExtent(in, in->client_width, in->client_height);
  rzLayout(in, nullptr);
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  rzVisibleRowsCompute(in);
  SendMessageA(window, WM_VSCROLL, SB_TOP, 0);
  rzVisibleRowsCompute(in);
  rzEditPlace(in);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

}  // namespace

extern "C" KVEXPORT int32_t KVAPI rzCrosstabDLG(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || in->presentation_style != RZ_STYLE_CROSSTAB || (in->state2 & RZ_SF2_NO_USER_INTERFACE)) return 0;
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in));
  if (!object) return 0;
  KVSTG_SUBPOOL* sub = kvstg_new_pool(in->pool);
  if (!sub) return 0;
  kvstg_set_pool_name(in->pool, sub, "rzCrosstabDLG");
  RZ_CROSSTAB_DLG ctx{};
  ctx.instance = in;
  ctx.object = object;
  ctx.display = in->row_store;
  ctx.pool = in->pool;
  ctx.sub = sub;
  RZ_CROSSTAB_SOURCE* kept = rzCrosstabSourceRecord(in);
  // Before the first retrieval there is no source store, so the columns are described from the
  // statement. The result stays in the kept record, and a later opening finds it there.
  if (kept && !kept->sourceStore) kept->sourceStore = rzCrosstabDescribeSource(in);
  if (!kept || !kept->sourceStore) {
    kvstg_free_pool(in->pool, sub);
    return 0;
  }
  ctx.source = kept->sourceStore;
  // The lists read against the source columns.
  in->row_store = ctx.source;
  rzRefreshCrosstabSourceList(in);
  // The context set up here on the source columns also serves as_value while the dialog is open.
  rzInitParseContext(in);
  RZ_STATEMENT* const before[3] = {object->columns, object->rows, object->values};
  const uint8_t dynamic = object->dynamic;
  RZ_STATEMENT* parsed[3];
  bool all = true;
  for (int k = 0; k < 3; ++k) {
    // The loop does not stop at a failed list, so every entry of parsed is either a list or null
    // and the clean-up at the end can walk all three.
    parsed[k] = parse_list(in, before[k] ? before[k]->source : nullptr);
    all = all && parsed[k];
  }
  // -2 stands for a dialog that was never opened because a list did not parse; it must differ from
  // 0 for cancel and -1, which DialogBoxParamA gives on failure.
  INT_PTR result = -2;
  HCURSOR cursor = nullptr;
  if (all) {
    object->columns = parsed[0];
    object->rows = parsed[1];
    object->values = parsed[2];
    ctx.cursor = LoadCursorA(rzLibrary()->module, MAKEINTRESOURCEA(kDragCursor));
    cursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // The outer window takes no input while the dialog is open and must be enabled again whatever
    // the result is.
    HWND outer = rzOuterWindow(window, 1);
    EnableWindow(outer, FALSE);
    in->row_store = ctx.display;
    result = DialogBoxParamA(rzLibrary()->module, MAKEINTRESOURCEA(kTemplate), rzOuterWindow(window, 0),
                             rzCrosstabDlgProc, reinterpret_cast<LPARAM>(&ctx));
    EnableWindow(outer, TRUE);
  }
  // The object's own lists again: the rebuild reads them again or keeps
  // them.
  object->columns = before[0];
  // Back in place before the parsed lists are freed below; otherwise the object would point at
  // freed statements.
  object->rows = before[1];
  object->values = before[2];
  object->dynamic = dynamic;
  int32_t answer = 0;
  if (result > 0) {
    // The texts lie in the subpool, so this must come before the pool is freed.
    rzCrosstabDialogApply(&ctx, ctx.columns, ctx.values, ctx.rows);
    show_again(in, window);
    answer = 1;
  } else {
    // Needed after a cancel and after a failed parse alike, since both arrive here with the source
    // store installed.
    in->row_store = ctx.display;
    if (result == -2)
      show_no_lists(in);
    else
      InvalidateRect(window, nullptr, TRUE);
  }
  for (RZ_STATEMENT* list : parsed)
    if (list) rzExprFree(in, list);
  // The parse context was still set up on the source columns; it is built again now that the
  // display store is back.
  rzInitParseContext(in);
  if (cursor) SetCursor(cursor);
  if (ctx.font) DeleteObject(ctx.font);
  kvstg_free_pool(in->pool, sub);
  if (ctx.cursor) DestroyCursor(ctx.cursor);
  return answer;
}
