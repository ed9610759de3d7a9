// The procedure of the expression dialog: the column and function lists,
// insertion into the edit control with its placeholder selected, and the
// check of the text on Verify and OK.
#include <stdio.h>
#include <string.h>

#include "core/api/rzexprdialog.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparser.h"
#include "exprdialog.h"
#include "rows/api/rzrowstore.h"
#include "shwinui.h"

namespace {

const char kProperty[] = "CMPDILOG";
// Messages of the dialog.
const uint16_t kTitleMessage = 146;
const uint16_t kValidMessage = 151;
const uint16_t kEmptyMessage = 152;
// The colour behind the dialog's texts.
const COLORREF kLightGrey = 0xC0C0C0;
// What the operator buttons insert, from RZ_EXPR_PLUS on.
const char* const kOperators[] = {" + ", " - ", " ( ", " * ", " / ", " ) "};

void attach(HWND dialog, RZ_EXPR_DIALOG* context) { rzDialogContextSet(dialog, kProperty, context); }

RZ_EXPR_DIALOG* context_of(HWND dialog) { return static_cast<RZ_EXPR_DIALOG*>(rzDialogContextGet(dialog, kProperty)); }

void detach(HWND dialog) { rzDialogContextRemove(dialog, kProperty); }

// The columns an expression may name by their values: neither computed,
// nor left out of the fetched columns, nor blobs. Each item keeps its
// column number.
void fill_columns(HWND list, const RZ_ROW_STORE* store) {
  if (!store) return;
  for (int c = 1; c < store->cellCount; ++c) {
    const RZ_COLUMN* column = &store->column[c];
    if (column->compute.text || (column->flags & RZ_COL_NOT_WRITTEN) || column->type == RZ_TYPE_BLOB ||
        !column->name)
      continue;
    LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(column->name));
    if (item >= 0) SendMessageA(list, LB_SETITEMDATA, item, c);
  }
}

void insert(HWND dialog, const char* text) {
  int from = 0, to = 0;
  if (!rzExprPlaceholder(text, &from, &to)) from = to = 0;
  rzDialogEditInsert(GetDlgItem(dialog, RZ_EXPR_EDIT), text, from, to);
}

// A column goes in by its name when that begins with a letter or a
// double-byte character, else by its number.
void insert_column(HWND dialog) {
  HWND list = GetDlgItem(dialog, RZ_EXPR_COLUMNS);
  char name[256];
  LRESULT item = rzDialogListTake(list, name);
  if (item < 0) return;
  unsigned char first = static_cast<unsigned char>(name[0]);
  char text[sizeof name + 2];
  if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || IsDBCSLeadByte(first))
    snprintf(text, sizeof text, " %s ", name);
  else
    snprintf(text, sizeof text, " #%d ", static_cast<int>(SendMessageA(list, LB_GETITEMDATA, item, 0)));
  insert(dialog, text);
}

void insert_function(HWND dialog) {
  char prototype[256];
  if (rzDialogListTake(GetDlgItem(dialog, RZ_EXPR_FUNCTIONS), prototype) >= 0) insert(dialog, prototype);
}

// Shows a message of the dialog with the instance's message title, else
// message 146.
void show(HWND dialog, const RZ_EXPR_DIALOG* context, uint16_t id) {
  RZ_INSTANCE* instance = context->instance;
  char* text = rzFormatMessage(instance->pool, instance->sub, id);
  char* title = instance->message_title ? nullptr : rzFormatMessage(instance->pool, instance->sub, kTitleMessage);
  MessageBoxA(dialog, text, instance->message_title ? instance->message_title : title, MB_ICONEXCLAMATION);
  kvstg_fee(instance->pool, text);
  kvstg_fee(instance->pool, title);
}

bool blank(const char* text) {
  for (; *text; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  return true;
}

// Checks the edit's text: 1 when it may be accepted, *accepted then the
// text (a pool text, or null for blanks where an empty text is allowed).
// A parse error has been shown by the parser. With confirm, a text that
// passes is reported as such and discarded.
bool check(HWND dialog, RZ_EXPR_DIALOG* context, bool confirm, char** accepted) {
  RZ_INSTANCE* instance = context->instance;
  HWND edit = GetDlgItem(dialog, RZ_EXPR_EDIT);
  int length = GetWindowTextLengthA(edit);
  auto* text = static_cast<char*>(kvstg_alc(instance->pool, length + 1, instance->sub));
  if (!text) return false;
  GetWindowTextA(edit, text, length + 1);
  if (blank(text)) {
    kvstg_fee(instance->pool, text);
    text = nullptr;
    if (!context->allow_empty) {
      show(dialog, context, kEmptyMessage);
      return false;
    }
  } else {
    RZ_STATEMENT* statement =
        rzParseExpr(instance, text, context->mode == RZ_EXPR_VALIDATION ? RZX_STMT_BOOL : RZX_NOT_BUILTIN);
    if (!statement) {
      kvstg_fee(instance->pool, text);
      return false;
    }
    rzExprFree(instance, statement);
  }
  if (confirm) {
    show(dialog, context, kValidMessage);
    kvstg_fee(instance->pool, text);
  } else {
    *accepted = text;
  }
  return true;
}

void initialise(HWND dialog, RZ_EXPR_DIALOG* context) {
  attach(dialog, context);
  SetDlgItemTextA(dialog, RZ_EXPR_EDIT, context->text ? context->text : "");
  if (context->title) SetWindowTextA(dialog, context->title);
  fill_columns(GetDlgItem(dialog, RZ_EXPR_COLUMNS), context->store);
  int32_t count = 0;
  rzInfoFunctions(context->instance->pool, GetDlgItem(dialog, RZ_EXPR_FUNCTIONS), 0, &count, nullptr);
  shCenterWindow(dialog);
}

bool command(HWND dialog, int id, int code) {
  RZ_EXPR_DIALOG* context = context_of(dialog);
  if (!context) return false;
  switch (id) {
    case IDOK: {
      char* text = nullptr;
      if (!check(dialog, context, false, &text)) {
        MessageBeep(0);
        return true;
      }
      context->text = text;
      detach(dialog);
      EndDialog(dialog, 1);
      return true;
    }
    case IDCANCEL:
      detach(dialog);
      EndDialog(dialog, 0);
      return true;
    case RZ_EXPR_VERIFY:
      check(dialog, context, true, nullptr);
      return true;
    case RZ_EXPR_COLUMNS:
      if (code == LBN_SELCHANGE) insert_column(dialog);
      return true;
    case RZ_EXPR_FUNCTIONS:
      if (code == LBN_SELCHANGE) insert_function(dialog);
      return true;
    case RZ_EXPR_PLUS:
    case RZ_EXPR_MINUS:
    case RZ_EXPR_OPEN:
    case RZ_EXPR_TIMES:
    case RZ_EXPR_DIVIDE:
    case RZ_EXPR_CLOSE:
      insert(dialog, kOperators[id - RZ_EXPR_PLUS]);
      return true;
  }
  return false;
}

}  // namespace

extern "C" int rzExprPlaceholder(const char* text, int* from, int* to) {
  const char* start;
  const char* end;
  if (const char* hash = strchr(text, '#')) {
    start = hash;
    end = strpbrk(hash, " ,");
    if (!end) end = strchr(text, ')');
  } else {
    start = strchr(text, '(');
    if (!start) return 0;
    ++start;
    end = strchr(text, ')');
  }
  if (!end || end <= start) return 0;
  *from = static_cast<int>(start - text);
  *to = static_cast<int>(end - text);
  return 1;
}

KVEXPORT INT_PTR KVAPI rzModifyExprDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      initialise(dialog, reinterpret_cast<RZ_EXPR_DIALOG*>(lparam));
      return TRUE;
    case WM_COMMAND:
      return command(dialog, LOWORD(wparam), HIWORD(wparam));
    case WM_DESTROY:
      // A dialog ended otherwise than by OK or Cancel frees its block too.
      detach(dialog);
      return FALSE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wparam), kLightGrey);
      return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
  }
  return FALSE;
}
