// The library's start and stop: the property atom, the four window classes,
// the locale's decimal separator, the business graphs' start and the
// crosstab's hooks of the compile.
#include <stdint.h>

#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "graph/api/bgrlibrary.h"
#include "persist/api/rzcrosstabcalc.h"

namespace {

RZ_LIBRARY g_library;

struct ClassSpec {
  const char* name;
  UINT style;
  WNDPROC procedure;
  int window_extra;
  bool grey_background;  // the stock light-grey brush, else the window colour
};

constexpr UINT kControlStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_GLOBALCLASS;

const ClassSpec kClasses[] = {
    {RZ_CLASS_CONTROL, kControlStyle, rzWinProc, 4, false},
    {RZ_CLASS_LISTBOX, kControlStyle | CS_SAVEBITS, rzWinProcListbox, 4, false},
    {RZ_CLASS_STATIC, kControlStyle, rzWinProcStatic, 4, false},
    {RZ_CLASS_RICHTEXT_HOST, CS_DBLCLKS | CS_GLOBALCLASS, rzrte_WndProc, 8, true},
};

// The profile's decimal separator, "." when it names none.
char profile_decimal_separator() {
  char text[10] = "";
  GetProfileStringA("intl", "sDecimal", ".", text, sizeof text);
  return text[0] ? text[0] : '.';
}

}  // namespace

extern "C" RZ_LIBRARY* rzLibrary(void) { return &g_library; }

extern "C" void rzLibraryStart(HINSTANCE module) {
  g_library.prop_atom = GlobalAddAtomA("rzprop");
  for (const ClassSpec& c : kClasses) {
    WNDCLASSA wc = {};
    wc.style = c.style;
    wc.lpfnWndProc = c.procedure;
    wc.cbWndExtra = c.window_extra;
    wc.hInstance = module;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = c.grey_background ? static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))
                                         : reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = c.name;
    RegisterClassA(&wc);
  }
  g_library.module = module;
  g_library.decimal_separator = profile_decimal_separator();
  BGR_Init(module);
  rzCrosstabStart();
}

extern "C" void rzLibraryStop(void) {
  for (const ClassSpec& c : kClasses) UnregisterClassA(c.name, g_library.module);
  if (g_library.child_brush) {
    DeleteObject(g_library.child_brush);
    g_library.child_brush = nullptr;
  }
}
