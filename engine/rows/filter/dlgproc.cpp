// The procedure of the filter dialog: the column and function lists,
// insertion into the edit with the argument placeholder selected, the
// operator buttons and the check of the text on Verify and OK.
#include <stdio.h>
#include <string.h>

#include "core/api/rzexprdialog.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparser.h"
#include "kvcrt.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzrowstore.h"
#include "shwinui.h"

namespace {

const char kProperty[] = "FLTDILOG";
const uint16_t kTitleMessage = 146;
const uint16_t kValidMessage = 145;

struct Operator {
  int id;
  const char* text;
};
const Operator kOperators[] = {{RZ_FILTER_LESS, " < "},        {RZ_FILTER_GREATER, " > "},
                               {RZ_FILTER_LESS_EQUAL, " <= "}, {RZ_FILTER_GREATER_EQUAL, " >= "},
                               {RZ_FILTER_OPEN, " ( "},        {RZ_FILTER_CLOSE, " ) "}};

void attach(HWND dialog, RZ_FILTER_DIALOG* context) { rzDialogContextSet(dialog, kProperty, context); }

RZ_FILTER_DIALOG* context_of(HWND dialog) { return static_cast<RZ_FILTER_DIALOG*>(rzDialogContextGet(dialog, kProperty)); }

void detach(HWND dialog) { rzDialogContextRemove(dialog, kProperty); }

// The tail of a database name: after its last ".", else after its last
// ")", else the whole name.
const char* name_tail(const char* name) {
  const char* dot = strrchr(name, '.');
  if (!dot) dot = strrchr(name, ')');
  return dot ? dot + 1 : name;
}

// The columns a filter may test: neither computed, nor left out of the
// fetched columns, nor blobs; a column without a name as "#n=" and the tail
// of its database name. Each item keeps its column number.
void fill_columns(HWND list, const RZ_ROW_STORE* store) {
  if (!store) return;
  for (int c = 1; c < store->cellCount; ++c) {
    const RZ_COLUMN* column = &store->column[c];
    if (column->compute.text || (column->flags & RZ_COL_NOT_WRITTEN) || column->type == RZ_TYPE_BLOB) continue;
    char text[300];
    if (column->name)
      snprintf(text, sizeof text, "%s", column->name);
    else
      snprintf(text, sizeof text, "#%d=%s", c, name_tail(column->dbName ? column->dbName : ""));
    LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (item >= 0) SendMessageA(list, LB_SETITEMDATA, item, c);
  }
}

// The argument placeholder of an inserted text: what lies between a "("
// and a later ")", at least one character.
bool placeholder(const char* text, int* from, int* to) {
  const char* open = strchr(text, '(');
  const char* close = open ? strchr(open + 1, ')') : nullptr;
  if (!close || close - open < 2) return false;
  *from = static_cast<int>(open + 1 - text);
  *to = static_cast<int>(close - text);
  return true;
}

void insert(HWND dialog, const char* text) {
  int from = 0, to = 0;
  if (!placeholder(text, &from, &to)) from = to = 0;
  rzDialogEditInsert(GetDlgItem(dialog, RZ_FILTER_EDIT), text, from, to);
}

// A column goes in by its name when that begins with a letter or a byte of
// 128 or more, else by its column number.
void insert_column(HWND dialog) {
  HWND list = GetDlgItem(dialog, RZ_FILTER_COLUMNS);
  char name[256];
  LRESULT item = rzDialogListTake(list, name);
  if (item < 0) return;
  unsigned first = static_cast<unsigned char>(name[0]);
  char text[sizeof name + 2];
  if (first >= 128 || _ismbcalpha(first))
    snprintf(text, sizeof text, " %s ", name);
  else
    snprintf(text, sizeof text, " #%d ", static_cast<int>(SendMessageA(list, LB_GETITEMDATA, item, 0)));
  insert(dialog, text);
}

void insert_function(HWND dialog) {
  char prototype[256];
  if (rzDialogListTake(GetDlgItem(dialog, RZ_FILTER_FUNCTIONS), prototype) >= 0) insert(dialog, prototype);
}

// A box over the dialog captioned with the control's title, else message 146.
void show(HWND dialog, RZ_INSTANCE* in, const char* text) {
  char* title = in->message_title ? nullptr : rzFormatMessage(in->pool, in->sub, kTitleMessage);
  MessageBoxA(dialog, text, in->message_title ? in->message_title : title, MB_ICONEXCLAMATION);
  kvstg_fee(in->pool, title);
}

bool blank(const char* text) {
  for (; *text; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  return true;
}

// Checks the edit's text without the parser's own box: true when it is a
// boolean expression of the control or blank, *accepted then the text (a
// pool text, empty for blanks). A failure shows the parser's error.
// UNFINISHED: the text is checked against the fetched columns' types
// (rzInfoVerifyFilter) once its request numbers the columns as the table
// does: it numbers them by place without the computed and blob columns, so
// a "#n" in the text would name another column than the filter reads.
bool check(HWND dialog, RZ_FILTER_DIALOG* context, char** accepted) {
  RZ_INSTANCE* in = context->instance;
  HWND edit = GetDlgItem(dialog, RZ_FILTER_EDIT);
  int length = GetWindowTextLengthA(edit);
  auto* text = static_cast<char*>(kvstg_alc(in->pool, length + 1, in->sub));
  if (!text) return false;
  GetWindowTextA(edit, text, length + 1);
  bool valid = true;
  if (blank(text)) {
    text[0] = 0;
  } else {
    if (!in->parse_context) rzInitParseContext(in);
    RZ_PARSE_CONTEXT* pc = in->parse_context;
    char error[256] = "";
    RZ_STATEMENT* statement = nullptr;
    if (pc) {
      pc->object_hash = in->name_hash;
      pc->text = text;
      statement = rzParseStatement(pc, RZX_STMT_BOOL, 0, error);
      pc->text = nullptr;
    }
    if (statement)
      rzExprFree(in, statement);
    else {
      show(dialog, in, error);
      valid = false;
    }
  }
  if (valid && accepted)
    *accepted = text;
  else
    kvstg_fee(in->pool, text);
  return valid;
}

void initialise(HWND dialog, RZ_FILTER_DIALOG* context) {
  attach(dialog, context);
  RZ_INSTANCE* in = context->instance;
  const RZ_STATEMENT* filter = context->store ? context->store->filter : nullptr;
  SetDlgItemTextA(dialog, RZ_FILTER_EDIT, filter && filter->source ? filter->source : "");
  fill_columns(GetDlgItem(dialog, RZ_FILTER_COLUMNS), context->store);
  int32_t count = 0;
  rzInfoFunctions(in->pool, GetDlgItem(dialog, RZ_FILTER_FUNCTIONS), 0, &count, nullptr);
  // UNFINISHED: Help shows the control's help topic (rzDialogHelp) once the instance keeps its help file; hidden until then.
  ShowWindow(GetDlgItem(dialog, RZ_FILTER_HELP), SW_HIDE);
  shCenterWindow(dialog);
}

bool command(HWND dialog, int id, int code) {
  RZ_FILTER_DIALOG* context = context_of(dialog);
  if (!context) return false;
  switch (id) {
    case IDOK: {
      char* text = nullptr;
      if (!check(dialog, context, &text)) {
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
    case RZ_FILTER_VERIFY:
      if (check(dialog, context, nullptr)) {
        RZ_INSTANCE* in = context->instance;
        char* text = rzFormatMessage(in->pool, in->sub, kValidMessage);
        show(dialog, in, text);
        kvstg_fee(in->pool, text);
      }
      return true;
    case RZ_FILTER_COLUMNS:
      if (code == LBN_SELCHANGE) insert_column(dialog);
      return true;
    case RZ_FILTER_FUNCTIONS:
      if (code == LBN_SELCHANGE) insert_function(dialog);
      return true;
  }
  for (const Operator& o : kOperators)
    if (o.id == id) {
      insert(dialog, o.text);
      return true;
    }
  return false;
}

}  // namespace

KVEXPORT INT_PTR KVAPI rzFilterDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      initialise(dialog, reinterpret_cast<RZ_FILTER_DIALOG*>(lparam));
      return TRUE;
    case WM_COMMAND:
      return command(dialog, LOWORD(wparam), HIWORD(wparam));
    case WM_DESTROY:
      detach(dialog);
      return FALSE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
      RZ_FILTER_DIALOG* context = context_of(dialog);
      if (!context) return FALSE;
      SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(context->brush);
    }
  }
  return FALSE;
}
