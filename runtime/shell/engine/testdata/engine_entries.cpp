// The engine library's table entries, for the tests of the window layer's
// binding: built with the late-binding fixture's exports into
// "kvrze70j.dll", in a folder of its own that the tests put on KVPATH, once
// whole and once without rzStyleChange (KV_ENGINE_WITHOUT_STYLECHANGE).
// The entries the window layer calls record how they were called and give
// the answers the test chose; its windows are of the class "kvrz70", with
// their engine object in window long 0, which the window frees at its end.
// The other entries are bound, never called: they only need to exist.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include "kvapi.h"
#include "shdt.h"
#include "core/api/obthis.h"
#include "windows.h"

namespace {

std::string g_calls;  // "name(arguments);" per recorded call
int32_t g_drag_answer = 0;
int32_t g_drag_row = 0;
void* g_drag_object = nullptr;

void record(const std::string& call) { g_calls += call + ";"; }

// The window class goes with the library: loaded again, perhaps at another
// address, the library registers it with its procedure there.
struct ClassOwner {
  ~ClassOwner() { UnregisterClassA("kvrz70", nullptr); }
} g_class_owner;

// The control's private messages from 1300 on are recorded with their word
// parameter, their text long parameter for the saving and child requests,
// and answered as the test chose (0 unless told).
constexpr UINT kFirstPrivate = 1300, kLastPrivate = 1399, kSaveAs = 1305, kChild = 1355;
LRESULT g_answers[kLastPrivate - kFirstPrivate + 1] = {};
int32_t g_column_type = 1;
int32_t g_item_answer = 0;

// An engine window owns its engine object: it goes with the window.
LRESULT CALLBACK engine_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCDESTROY) free((void*)(uintptr_t)SetWindowLongA(window, 0, 0));
  if (message < kFirstPrivate || message > kLastPrivate) return DefWindowProcA(window, message, wparam, lparam);
  std::string call = "msg(" + std::to_string(message) + "," + std::to_string((int32_t)wparam);
  if ((message == kSaveAs || message == kChild) && lparam) call += std::string(",") + (const char*)lparam;
  else call += "," + std::to_string((int32_t)lparam);
  record(call + ")");
  return g_answers[message - kFirstPrivate];
}

std::string args(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
  return out;
}

}  // namespace

// The calls recorded since the last take.
KVEXPORT const char* engine_take_calls() {
  static std::string taken;
  taken.swap(g_calls);
  g_calls.clear();
  return taken.c_str();
}

// rzDragObjectCreate's answer and what it writes out.
KVEXPORT void engine_drag_answer(int32_t answer, int32_t row, void* object) {
  g_drag_answer = answer;
  g_drag_row = row;
  g_drag_object = object;
}

// The answer of the control's private message, of rzGetColumnType, and of
// the item getters and rzSetCurrentRowCol.
KVEXPORT void engine_message_answer(UINT message, LRESULT answer) { g_answers[message - kFirstPrivate] = answer; }
KVEXPORT void engine_column_type(int32_t type) { g_column_type = type; }
KVEXPORT void engine_item_answer(int32_t answer) { g_item_answer = answer; }

// A syntax that holds "error" does not compile; any other is the object.
KVEXPORT void* KVAPI rzCompile(const char* syntax, char* errors, obThis*, int32_t) {
  record(std::string("rzCompile(") + syntax + (errors ? ",buffer" : ",null") + ")");
  return strstr(syntax, "error") ? nullptr : strdup(syntax);
}

KVEXPORT void KVAPI rzFree(void* object) {
  record(std::string("rzFree(") + static_cast<const char*>(object) + ")");
  free(object);
}

KVEXPORT void KVAPI rzSetLibrary(void* object, char** libraries, int32_t count) {
  std::string call = std::string("rzSetLibrary(") + static_cast<const char*>(object);
  for (int32_t i = 0; i < count; ++i) call += std::string(",") + libraries[i];
  record(call + ")");
}

KVEXPORT HWND KVAPI rzCreateWindowEx(DWORD ex_style, const char* window_class, const char* text, DWORD style, int32_t x, int32_t y,
                                     int32_t width, int32_t height, HWND parent, HMENU id, HINSTANCE instance,
                                     void* object) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, "kvrz70", &wc)) {
    wc.lpfnWndProc = engine_proc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "kvrz70";
    RegisterClassA(&wc);
  }
  record(std::string("rzCreateWindowEx(") + static_cast<const char*>(object) + ")");
  // An object whose syntax holds "nowindow" gets no window.
  if (strstr(static_cast<const char*>(object), "nowindow")) return nullptr;
  // The window is of the class the caller names, which only "kvrz70" is.
  HWND window = CreateWindowExA(ex_style, window_class, text, style, x, y, width, height, parent, id, instance, nullptr);
  if (window) SetWindowLongA(window, 0, (LONG)(uintptr_t)object);
  return window;
}

namespace {
std::string narrow(const WCHAR* wide) {
  std::string out;
  for (; wide && *wide; ++wide) out += (char)*wide;
  return out;
}
}  // namespace

// Objects loaded by name are their names; the libraries searched are
// recorded by count.
KVEXPORT void* KVAPI rzLoadLibrary(char**, int32_t count, const WCHAR* name, obThis*) {
  record("rzLoadLibrary(" + std::to_string(count) + "," + narrow(name) + ")");
  return strdup(narrow(name).c_str());
}

KVEXPORT void* KVAPI rzLoadFile(const WCHAR* name, obThis*) {
  record("rzLoadFile(" + narrow(name) + ")");
  return strdup(narrow(name).c_str());
}

KVEXPORT int32_t KVAPI rzLoadData(const WCHAR* name, HWND window) {
  record("rzLoadData(" + narrow(name) + (window ? ",window" : ",none") + ")");
  return 1;
}

// The storage handle is the window's engine object.
KVEXPORT void* KVAPI rzCreateObjectStorage(HWND window, void*, obThis*) {
  void* object = (void*)(uintptr_t)GetWindowLongA(window, 0);
  record(std::string("rzCreateObjectStorage(") + (object ? static_cast<const char*>(object) : "none") + ")");
  return object;
}

KVEXPORT LRESULT KVAPI rzSendMessage(HWND, UINT message, WPARAM wparam, LPARAM) {
  record("rzSendMessage(" + std::to_string(message) + "," + std::to_string(wparam) + ")");
  return 0;
}

#ifndef KV_ENGINE_WITHOUT_STYLECHANGE
KVEXPORT void KVAPI rzStyleChange(HWND, DWORD style) { record("rzStyleChange(" + std::to_string(style) + ")"); }
#endif

// Its answer is 16 bits wide: the test's answer fills the whole register,
// of which the caller takes the low half.
KVEXPORT int32_t KVAPI rzDragObjectCreate(HWND, int32_t x, int32_t y, void** object, int32_t* row) {
  record("rzDragObjectCreate(" + std::to_string(x) + "," + std::to_string(y) + ")");
  *row = g_drag_row;
  *object = g_drag_object;
  return g_drag_answer;
}

// The graph's setters: "name(value)", the axis or kind of a record.
#define ENGINE_GRAPH_SETTER(name) \
  KVEXPORT void KVAPI name(void*, uint32_t value) { record(#name "(" + std::to_string(value) + ")"); }
ENGINE_GRAPH_SETTER(BGR_SetBkColor)
ENGINE_GRAPH_SETTER(BGR_SetCategorySort)
ENGINE_GRAPH_SETTER(BGR_SetColor)
ENGINE_GRAPH_SETTER(BGR_SetDepth)
ENGINE_GRAPH_SETTER(BGR_SetElevation)
ENGINE_GRAPH_SETTER(BGR_SetGap)
ENGINE_GRAPH_SETTER(BGR_SetGraphType)
ENGINE_GRAPH_SETTER(BGR_SetLegend)
ENGINE_GRAPH_SETTER(BGR_SetOverlap)
ENGINE_GRAPH_SETTER(BGR_SetPerspective)
ENGINE_GRAPH_SETTER(BGR_SetRotation)
ENGINE_GRAPH_SETTER(BGR_SetSeriesSort)
ENGINE_GRAPH_SETTER(BGR_SetShadeColor)
KVEXPORT void KVAPI BGR_SetTitle(void*, const char* text) { record(std::string("BGR_SetTitle(") + text + ")"); }
KVEXPORT void KVAPI BGR_SetAxisValues(void*, int32_t axis, const void*) {
  record("BGR_SetAxisValues(" + std::to_string(axis) + ")");
}
KVEXPORT void KVAPI BGR_SetDisplayAttributes(void*, int32_t kind, const void*) {
  record("BGR_SetDisplayAttributes(" + std::to_string(kind) + ")");
}

KVEXPORT int32_t KVAPI rzSetCurrentRowCol(HWND, int32_t row, int32_t column) {
  record("rzSetCurrentRowCol(" + args({row, column}) + ")");
  return g_item_answer;
}

KVEXPORT int32_t KVAPI rzSetEventFlags(HWND, uint32_t first, uint32_t second) {
  char text[40];
  snprintf(text, sizeof text, "rzSetEventFlags(%08X,%08X)", first, second);
  record(text);
  return 0;
}

KVEXPORT int16_t KVAPI rzSetRC(HWND, uint32_t code) {
  record("rzSetRC(" + std::to_string(static_cast<int32_t>(code)) + ")");
  return 0;
}

// The argument words of the notification being raised, as the test set
// them.
uint32_t g_notify_words[8];
KVEXPORT void engine_notify_words(uint32_t d0, uint32_t d1) {
  g_notify_words[0] = d0;
  g_notify_words[1] = d1;
}
KVEXPORT uint32_t* KVAPI rzGetNotifyArgs(HWND) { return g_notify_words; }

KVEXPORT int16_t KVAPI rzDragObjectDestroy(HWND, void* object) {
  if (object) record("rzDragObjectDestroy");
  return 0;
}

KVEXPORT int32_t KVAPI rzGetColumnType(HWND, int32_t column) {
  record("rzGetColumnType(" + args({column}) + ")");
  return g_column_type;
}

// The getters write "item" (the string one within its size), 1.5, or the
// date-time 2001-03-04 12:30:15 and 7 microseconds.
KVEXPORT int32_t KVAPI rzGetItemString(HWND, int32_t row, int32_t column, char* buffer, int32_t size, int32_t selector,
                                       int32_t original) {
  record("rzGetItemString(" + args({row, column, size, selector, original}) + ")");
  snprintf(buffer, (size_t)size, "item");
  return g_item_answer;
}

KVEXPORT int32_t KVAPI rzGetItemDateTime(HWND, int32_t row, int32_t column, void* out, int32_t selector,
                                         int32_t original) {
  record("rzGetItemDateTime(" + args({row, column, selector, original}) + ")");
  const SH_TIME when = {7, 101, 2, 4, 12, 30, 15, 0};
  memcpy(out, &when, sizeof when);
  return g_item_answer;
}

KVEXPORT int32_t KVAPI rzGetItemDouble(HWND, int32_t row, int32_t column, double* out, int32_t selector,
                                       int32_t original) {
  record("rzGetItemDouble(" + args({row, column, selector, original}) + ")");
  *out = 1.5;
  return g_item_answer;
}

// The describe answer repeats the request after "=", allocated; an empty
// request gets none.
KVEXPORT char* KVAPI rzDescribe(HWND, const char* describe) {
  record(std::string("rzDescribe(") + describe + ")");
  if (!*describe) return nullptr;
  return strdup((std::string("=") + describe).c_str());
}

KVEXPORT void KVAPI rzStgFree(HWND, char* text) {
  record(std::string("rzStgFree(") + text + ")");
  free(text);
}

KVEXPORT void KVAPI rzGetBandUnderMouse(HWND, char* text) { strcpy(text, "detail\t12"); }
KVEXPORT void KVAPI rzGetObjectUnderMouse(HWND, char* text) { strcpy(text, "emp_name\t3"); }

// The entries bound but not called by these tests.
// A graph of the stand-in keeps the type, size, title and background its
// creation record gave, and fills the rectangle it is shown in with the
// background.
struct StandInGraph {
  uint32_t type;
  int32_t width, height;
  std::string title;
  uint32_t back;
};

KVEXPORT void* KVAPI BGR_ReCreateGraph(obThis*, void*, const uint8_t* settings) {
  uint32_t words[9];
  memcpy(words, settings, sizeof words);
  const char* title = reinterpret_cast<const char*>(static_cast<uintptr_t>(words[5]));
  auto* graph = new StandInGraph{words[2], (int32_t)words[3], (int32_t)words[4], title ? title : "", words[8]};
  record("BGR_ReCreateGraph(" + std::to_string(graph->type) + "," + std::to_string(graph->width) + "," +
         std::to_string(graph->height) + "," + graph->title + ")");
  return graph;
}

KVEXPORT int32_t KVAPI BGR_ShowGraph(void* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  auto* g = static_cast<StandInGraph*>(graph);
  record("BGR_ShowGraph(" + g->title + ")");
  HBRUSH brush = CreateSolidBrush(g->back);
  const RECT r{x, y, x + width, y + height};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  return 1;
}

KVEXPORT int32_t KVAPI BGR_DestroyGraph(void* graph) {
  if (!graph) return -1;
  record("BGR_DestroyGraph(" + static_cast<StandInGraph*>(graph)->title + ")");
  delete static_cast<StandInGraph*>(graph);
  return 0;
}

#define ENGINE_UNCALLED(name) \
  KVEXPORT int32_t name() { return 0; }
ENGINE_UNCALLED(rzCreateWindow)
ENGINE_UNCALLED(rzDefaultArgs)
ENGINE_UNCALLED(rzDefaultArgsFree)
ENGINE_UNCALLED(rzGetItemLength)
ENGINE_UNCALLED(rzGetNextModifiedRow)
ENGINE_UNCALLED(rzInfoResourceNames)
ENGINE_UNCALLED(rzModify)
ENGINE_UNCALLED(rzOleIPactivate)
ENGINE_UNCALLED(rzOleDeactivate)
ENGINE_UNCALLED(rzOleGetControlInfo)
ENGINE_UNCALLED(rzOleIPResize)
ENGINE_UNCALLED(rzRowsDiscard)
ENGINE_UNCALLED(rzSaveLibrary)
ENGINE_UNCALLED(rzSetItemDouble)
ENGINE_UNCALLED(rzSetItemStatus)
ENGINE_UNCALLED(rzSetItemString)
ENGINE_UNCALLED(rzSyntaxFree)
ENGINE_UNCALLED(rzSyntaxFromDesc)
