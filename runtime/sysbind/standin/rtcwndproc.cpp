// The stand-in's editor control: it makes its data inside the engine's
// host window, answers the engine's questions (rows shown, current cell)
// and drives the engine's callbacks as the rich-text library does when
// it shows a row's input fields, stores what was typed into one and
// prints the document.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "kvapi.h"
#include "kvrzrte.h"
#include "rtcstandin.h"
#include "windows.h"

namespace {

// The engine's callbacks, found by name in the module of the host
// window's procedure.
struct Callbacks {
  decltype(&rzrte_column) column;
  decltype(&rzrte_next_column) next_column;
  decltype(&rzrte_column_name) column_name;
  decltype(&rzrte_compute) compute;
  decltype(&rzrte_next_compute) next_compute;
  decltype(&rzrte_expr_compute) expr_compute;
  decltype(&rzrte_format_column) format_column;
  decltype(&rzrte_update_inputfield) update_inputfield;
  decltype(&rzrte_notify) notify;
  decltype(&rzrte_retrieve_pending) retrieve_pending;
  decltype(&rzrte_print_info) print_info;
  decltype(&rzrte_printingmore_off) printingmore_off;
  decltype(&rzrte_print_cleanup) print_cleanup;
  decltype(&rzrte_terminate_check) terminate_check;
  decltype(&rzrte_terminate_save) terminate_save;
};

// The control's data; the window procedure sits at its byte 390, where
// the host window looks for it.
struct Control {
  HWND window;
  Callbacks cb;
  RZ_OBJECT* first_column;
  RZ_OBJECT* first_compute;
  uint16_t units_scale;
  int32_t rows_shown;
  int32_t cell_row, cell_column;
  int32_t computes_told;
};
constexpr size_t kDataSize = RZRTE_WNDPROC_OFFSET + sizeof(WNDPROC);
static_assert(sizeof(Control) <= RZRTE_WNDPROC_OFFSET, "the procedure's place lies beyond the data");

template <class F>
bool resolve(HMODULE engine, const char* name, F* out) {
  *out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(engine, name)));
  return *out != nullptr;
}

bool find_callbacks(HWND window, Callbacks* cb) {
  HMODULE engine = nullptr;
  const auto proc = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(GetClassLongA(window, GCL_WNDPROC)));
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, proc,
                          &engine))
    return false;
  return resolve(engine, "rzrte_column", &cb->column) && resolve(engine, "rzrte_next_column", &cb->next_column) &&
         resolve(engine, "rzrte_column_name", &cb->column_name) &&
         resolve(engine, "rzrte_compute", &cb->compute) && resolve(engine, "rzrte_next_compute", &cb->next_compute) &&
         resolve(engine, "rzrte_expr_compute", &cb->expr_compute) &&
         resolve(engine, "rzrte_format_column", &cb->format_column) &&
         resolve(engine, "rzrte_update_inputfield", &cb->update_inputfield) &&
         resolve(engine, "rzrte_notify", &cb->notify) &&
         resolve(engine, "rzrte_retrieve_pending", &cb->retrieve_pending) &&
         resolve(engine, "rzrte_print_info", &cb->print_info) &&
         resolve(engine, "rzrte_printingmore_off", &cb->printingmore_off) &&
         resolve(engine, "rzrte_print_cleanup", &cb->print_cleanup) &&
         resolve(engine, "rzrte_terminate_check", &cb->terminate_check) &&
         resolve(engine, "rzrte_terminate_save", &cb->terminate_save);
}

Control* control_of(HWND window) {
  HGLOBAL block = static_cast<HGLOBAL>(GetPropA(window, RZRTE_PROPERTY));
  auto* words = block ? static_cast<void**>(GlobalLock(block)) : nullptr;
  if (!words) return nullptr;
  auto* c = static_cast<Control*>(words[0]);
  GlobalUnlock(block);
  return c;
}

LRESULT CALLBACK control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

LRESULT create(HWND window, const CREATESTRUCTA* cs) {
  const auto* record = cs ? static_cast<const RZRTE_CREATE*>(cs->lpCreateParams) : nullptr;
  auto* c = static_cast<Control*>(calloc(1, kDataSize));
  if (!c) return -1;
  if (!find_callbacks(window, &c->cb)) {
    free(c);
    return -1;
  }
  c->window = window;
  c->rows_shown = 1;
  if (record) {
    c->first_column = record->first_column;
    c->first_compute = record->first_compute;
    c->units_scale = record->units_scale;
  }
  const WNDPROC proc = control_proc;
  memcpy(reinterpret_cast<unsigned char*>(c) + RZRTE_WNDPROC_OFFSET, &proc, sizeof proc);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(void*));
  auto* words = block ? static_cast<void**>(GlobalLock(block)) : nullptr;
  if (!words) {
    if (block) GlobalFree(block);
    free(c);
    return -1;
  }
  words[0] = c;
  GlobalUnlock(block);
  SetPropA(window, RZRTE_PROPERTY, block);
  return 0;
}

void destroy(HWND window) {
  HGLOBAL block = static_cast<HGLOBAL>(RemovePropA(window, RZRTE_PROPERTY));
  if (!block) return;
  auto* words = static_cast<void**>(GlobalLock(block));
  if (words) free(words[0]);
  GlobalUnlock(block);
  GlobalFree(block);
}

// The table column a field shows: the first column the engine names with
// the field's name; 0 for none.
int32_t column_of(const Control* c, const char* name) {
  constexpr int32_t kMostColumns = 1000;
  for (int32_t column = 1; name && column <= kMostColumns; ++column) {
    const char* shown = c->cb.column_name(c->first_column, column);
    if (shown && strcmp(shown, name) == 0) return column;
  }
  return 0;
}

// The row's fields as "name=text" lines; false for a row that is not
// there.
bool row_text(const Control* c, int32_t row, std::string* out) {
  const Callbacks& cb = c->cb;
  for (RZ_OBJECT* o = c->first_column; o; o = cb.next_column(o)) {
    RZRTE_FIELD field{};
    cb.column(c->window, o, &field);
    int32_t result = 0;
    const int32_t column = column_of(c, field.name);
    char* text = cb.format_column(c->window, field.format, column, row, &result);
    if (!text) return false;
    *out += std::string(field.name ? field.name : "") + "=" + text + "\n";
  }
  for (RZ_OBJECT* o = c->first_compute; o; o = cb.next_compute(o)) {
    RZRTE_COMPUTE compute{};
    cb.compute(c->window, o, &compute);
    char* text = cb.expr_compute(c->window, o, row);
    *out += std::string(compute.name ? compute.name : "") + "=" + (text ? text : "") + "\n";
  }
  return true;
}

LRESULT show_row(const Control* c, int32_t row, char* out) {
  std::string text;
  if (!row_text(c, row, &text)) return -1;
  snprintf(out, RTCSA_TEXT_SIZE, "%s", text.c_str());
  return static_cast<LRESULT>(strlen(out));
}

// Lets the messages waiting for the thread through, as the library does
// between the pages of a long print.
void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Device pixels of a length in the control's units.
int to_device(int32_t units, uint16_t scale, int dpi) { return static_cast<int>(int64_t{units} * dpi / (scale ? scale : 1000)); }

LRESULT print(Control* c, HDC dc) {
  const HWND window = c->window;
  const Callbacks cb = c->cb;
  const uint16_t scale = c->units_scale;
  unsigned char area[RZRTE_EXIT_AREA_SIZE] = {};
  if (cb.terminate_check(window, area)) return -1;
  RZRTE_PRINT settings{};
  cb.print_info(window, &settings);
  DOCINFOA doc{sizeof doc, settings.document_name ? settings.document_name : "", nullptr, nullptr, 0};
  if (StartDocA(dc, &doc) <= 0) {
    cb.terminate_save(window, area);
    return -1;
  }
  const int dpi_x = GetDeviceCaps(dc, LOGPIXELSX), dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
  // The margins are from the paper's edges; the device's origin lies at
  // its unprintable border.
  const int left = to_device(settings.margin_left, scale, dpi_x) - GetDeviceCaps(dc, PHYSICALOFFSETX);
  const int top = to_device(settings.margin_top, scale, dpi_y) - GetDeviceCaps(dc, PHYSICALOFFSETY);
  int32_t pages = 0;
  for (int32_t row = 1;; ++row) {
    std::string text;
    if (!row_text(c, row, &text)) break;
    StartPage(dc);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int y = top;
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      TextOutA(dc, left, y, text.c_str() + at, static_cast<int>(end - at));
      y += tm.tmHeight;
      at = end + 1;
    }
    EndPage(dc);
    ++pages;
    pump();
    // The control may have gone with a message let through.
    if (cb.terminate_check(window, area)) {
      AbortDoc(dc);
      return -1;
    }
  }
  EndDoc(dc);
  cb.printingmore_off(window);
  cb.print_cleanup(window);
  cb.terminate_save(window, area);
  return pages;
}

LRESULT step(const Control* c, int32_t code) {
  const HWND window = c->window;
  const Callbacks cb = c->cb;
  unsigned char area[RZRTE_EXIT_AREA_SIZE] = {};
  if (cb.terminate_check(window, area)) return -1;
  // From here the control's data may go with the window: only the copies
  // above are used.
  cb.notify(window, code);
  cb.retrieve_pending(window);
  pump();
  if (cb.terminate_check(window, area)) return 1;
  cb.terminate_save(window, area);
  return 0;
}

LRESULT CALLBACK control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return create(window, reinterpret_cast<const CREATESTRUCTA*>(lparam));
  Control* c = control_of(window);
  if (message == WM_DESTROY) {
    destroy(window);
    return 0;
  }
  if (!c) return DefWindowProcA(window, message, wparam, lparam);
  switch (message) {
    case RZRTE_MSG_ROWS_SHOWN: return c->rows_shown;
    case RZRTE_MSG_CURRENT_CELL: {
      const auto column = static_cast<int32_t>(wparam);
      if (lparam < 1) return -1;
      c->cell_row = static_cast<int32_t>(lparam);
      c->cell_column = column < 0 ? 0 : column;
      return 0;
    }
    case RZRTE_MSG_COMPUTE_DEFINED: ++c->computes_told; return 0;
    case RZRTE_MSG_FIELDS_READY:
    case RZRTE_MSG_DOCUMENT_READY:
    case RZRTE_MSG_ROWS_LOADED: return 0;
    case RTCSA_SET_ROWS_SHOWN: c->rows_shown = static_cast<int32_t>(wparam); return 0;
    case RTCSA_SHOW_ROW: return show_row(c, static_cast<int32_t>(wparam), reinterpret_cast<char*>(lparam));
    case RTCSA_TYPE: {
      const auto* in = reinterpret_cast<const RTCSA_INPUT*>(lparam);
      return c->cb.update_inputfield(window, in->row, in->column, in->text, c->first_column, in->notify, in->clear);
    }
    case RTCSA_PRINT: return print(c, reinterpret_cast<HDC>(wparam));
    case RTCSA_STEP: return step(c, static_cast<int32_t>(wparam));
    case RTCSA_CURRENT_CELL: return MAKELONG(c->cell_row, c->cell_column);
    default: return DefWindowProcA(window, message, wparam, lparam);
  }
}

}  // namespace

extern "C" KVEXPORT LRESULT CALLBACK RTC_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return control_proc(window, message, wparam, lparam);
}
