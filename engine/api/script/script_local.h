// The frame every script method of a control runs in: its refusal in a
// protected session, its object's window, the column argument, the result
// kinds, and the one forwarder of the methods that send one private message.
#ifndef KV_ENGINE_SCRIPT_LOCAL_H
#define KV_ENGINE_SCRIPT_LOCAL_H

#include <stdint.h>
#include <string.h>

#include "api/api/rzscriptargs.h"
#include "kvscriptargs.h"
#include "windows.h"

// The ways a method reaches its control: the message it sends, the number
// of a named column and the release of a text the control handed out. Methods use rzScriptLive; a test hands in its
// own to see what a method sends and to choose the control's answer.
struct RzScriptWays {
  LRESULT(KVAPI* send)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  int16_t(KVAPI* column_number)(HWND window, const char* name);
  int32_t(KVAPI* free_text)(HWND window, char* text);
};
extern const RzScriptWays rzScriptLive;

// Sets the call's date (OT_DATE), time or datetime result to a record in
// the session's pool, which the result takes over (null: a NULL result).
struct SH_TIME;
void rzScriptTimeResult(obThis* ctx, uint16_t type, SH_TIME* record, bool null);

// A text the control hands out by length and copy: length + 1 bytes of the
// session's pool, zeroed, then filled by copy (buffer, size); a negative
// copy answer leaves it empty. Null for a negative length.
template <class Copy>
char* rzScriptSizedText(obThis* ctx, int32_t length, Copy copy) {
  if (length < 0) return nullptr;
  auto* text = static_cast<char*>(ob_realloc_in_pool(ctx, nullptr, static_cast<uint32_t>(length) + 1, nullptr));
  if (!text) return nullptr;
  memset(text, 0, static_cast<size_t>(length) + 1);
  if (copy(text, length + 1) < 0) text[0] = 0;
  return text;
}

// A copy size for the engine's getters that count in 16 bits.
inline int16_t rzScriptSize16(int32_t size) { return static_cast<int16_t>(size < 0x7FFF ? size : 0x7FFF); }

// Sets the call's string result to a session copy of the control's answer
// text (null: "") and gives the answer back to the control.
void rzScriptAnswerResult(obThis* ctx, HWND window, char* answer);

// The object the method was called on: its window (0 for none) and the
// object's NULL flag, which *null is set to.
HWND rzScriptWindow(obThis* ctx, bool* null);

// The next argument as a column: a number, or a name looked up in the window.
// *null is set with no window, a NULL argument or a name that names no column
// (which also raises error 20506). The argument's text stays the call's, or
// without keep_text goes back to the session's pool after the lookup.
int16_t rzScriptColumnArg(obThis* ctx, HWND window, bool* null, const RzScriptWays& ways, bool keep_text = true);

// What a forwarding method fetches, in order.
enum class RzForwardArgs : uint8_t {
  None,
  Row,          // row: long, in lParam
  RowSelect,    // row: long in lParam; select: raw 16 bits in wParam
  Column,       // column in wParam
  ColumnStyle,  // column in wParam; style: raw 16 bits in lParam
  ColumnOrder,  // column in wParam; order: integer in lParam
  Text,         // a text in lParam
  TextOrNone,   // a text in lParam, 0 for a NULL text, which keeps the result
};

// How the control's answer becomes the result value.
enum class RzForwardMap : uint8_t {
  AsIs,
  NegToMinus1,
  OkIfNonNegative,
  OkIfPositive,
  Constant1,     // 1 whatever the answer, with a window or without
  TrueIfPositive,
  NullIfNegative,  // the answer; a negative one also sets the NULL flag
  ColumnName,      // the answer is the control's text, or 0 for none
  SelectText,      // lParam addresses a text pointer the control may fill
};

// One forwarding method: its script name, its message and fixed wParam, its
// arguments, its result kind and default (no window, NULL), its mapping.
struct RzForwardRow {
  const char* name;
  uint16_t message;
  int32_t wparam;
  RzForwardArgs args;
  RzResultKind kind;
  int32_t fallback;
  RzForwardMap map;
};

// The forwarding methods, by script name; null for another name.
const RzForwardRow* rzForwardRow(const char* name);

// Runs the forwarding method of the row in the frame; answers 1.
int32_t rzScriptForward(obThis* ctx, uint32_t argc, const RzForwardRow& row, const RzScriptWays& ways);

// The methods on the in-place edit of the cell being edited.
enum class RzEditMethod : uint8_t {
  Clear,
  Copy,
  Cut,
  Paste,
  ReplaceText,
  Scroll,
  SelectText,
  Undo,
  CanUndo,
  LineCount,
  Position,
  SelectedStart,
  SelectedLength,
  SelectedLine,
  SelectedText,
  TextLine,
};

// Runs the edit method in the frame: the control's edit control (asked of
// the control through the ways) gets the method's messages; answers 1.
int32_t rzScriptEdit(obThis* ctx, RzEditMethod method, const RzScriptWays& ways);

// The methods that ask a control about itself or change its design.
// The text under the mouse pointer: the band (which 1) or the object
// (which 0) and its row; answers 1.
int32_t rzScriptPointerText(obThis* ctx, uint32_t argc, int32_t which);
// The methods that start the control's long work, each on the given ways:
// retrieval with its arguments, update, printing and its cancel, saving in
// an export format, and the three imports (what they import from).
int32_t rzScriptRetrieve(obThis* ctx, uint32_t argc, const RzScriptWays& ways);
int32_t rzScriptUpdate(obThis* ctx, uint32_t argc, const RzScriptWays& ways);
int32_t rzScriptPrintMethod(obThis* ctx, uint32_t argc, const RzScriptWays& ways);
int32_t rzScriptPrintCancelMethod(obThis* ctx, uint32_t argc, const RzScriptWays& ways);
int32_t rzScriptSaveAs(obThis* ctx, uint32_t argc, const RzScriptWays& ways);
enum class RzImportFrom : uint8_t { Clipboard = 1, String = 2, File = 3 };
int32_t rzScriptImport(obThis* ctx, uint32_t argc, RzImportFrom from, const RzScriptWays& ways);

// A method whose one text argument comes before the object and its window:
// the success result of set (window, text); -1 without a text or a window,
// with the NULL flag for a NULL object or text.
template <class Set>
int32_t rzScriptTextSetter(obThis* ctx, Set set) {
  bool null = false, object_null = false;
  const char* text = rzScriptTextArg(ctx, &null);
  const HWND window = rzScriptWindow(ctx, &object_null);
  null = null || object_null;
  const bool work = !null && text && window;
  rzScriptResult(ctx, RzResultKind::Integer, work ? rzScriptOk(set(window, text)) : -1, null);
  return 1;
}

#endif
