// The library's start and stop: the window classes with their settings,
// the property atom, the decimal separator of the profile, the graphs'
// module, and what the stop takes away again.
#include <gtest/gtest.h>

#include <string.h>

#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "graph/api/bgrlibrary.h"
#include "windows.h"

namespace {

// The tests run the library's start against the test program's own module and read the effects
// back through Win32 queries and the shared record that rzLibrary() returns. The fixture stops the
// library after each test, also when an assertion ends the body early, so a stop may follow one
// the test has already made.
HINSTANCE module() { return GetModuleHandleA(nullptr); }

struct ExpectedClass {
  const char* name;
  UINT style;
  WNDPROC procedure;
  int window_extra;
  HBRUSH brush;
};

class LibraryStart : public ::testing::Test {
 protected:
  void TearDown() override { rzLibraryStop(); }
};

TEST_F(LibraryStart, RegistersTheFourClassesWithTheirSettings) {
  rzLibraryStart(module());
  const HBRUSH window_colour = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  // The styles are written as numbers, independent of the table they check: 0x400B is
  // CS_GLOBALCLASS (0x4000) with CS_DBLCLKS (8), CS_HREDRAW (2) and CS_VREDRAW (1); 0x480B adds
  // CS_SAVEBITS (0x800).
  const ExpectedClass classes[] = {
      {"kvrz70", 0x400B, rzWinProc, 4, window_colour},
      {"kvrzlb70", 0x480B, rzWinProcListbox, 4, window_colour},
      {"kvrzst70", 0x400B, rzWinProcStatic, 4, window_colour},
      {"KVRTC70RZ", 0x4008, rzrte_WndProc, 8, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))},
  };
  for (const ExpectedClass& c : classes) {
    SCOPED_TRACE(c.name);
    WNDCLASSA wc;
    // Filled with a nonzero pattern so that a field the query left unwritten cannot pass for the
    // zero or null expected below.
    memset(&wc, 0xCC, sizeof wc);
    ASSERT_TRUE(GetClassInfoA(module(), c.name, &wc));
    EXPECT_EQ(c.style, wc.style);
    EXPECT_EQ(c.procedure, wc.lpfnWndProc);
    EXPECT_EQ(c.window_extra, wc.cbWndExtra);
    EXPECT_EQ(0, wc.cbClsExtra);
    EXPECT_EQ(c.brush, wc.hbrBackground);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), wc.hCursor);
    EXPECT_EQ(nullptr, wc.hIcon);
    EXPECT_EQ(nullptr, wc.lpszMenuName);
    EXPECT_EQ(module(), wc.hInstance);
  }
}

TEST_F(LibraryStart, KeepsTheAtomTheModuleAndGivesTheGraphsTheModule) {
  rzLibraryStart(module());
  // Checked first because GlobalFindAtomA answers 0 for an unknown name, which would equal an atom
  // that was never added.
  EXPECT_NE(0, rzLibrary()->prop_atom);
  EXPECT_EQ(GlobalFindAtomA("rzprop"), rzLibrary()->prop_atom);
  EXPECT_EQ(module(), rzLibrary()->module);
  EXPECT_EQ(module(), bgrModule());
}

TEST_F(LibraryStart, TakesTheDecimalSeparatorFromTheProfile) {
  struct Case {
    const char* profile;  // null: no such key
    char separator;
  };
  const Case cases[] = {{nullptr, '.'}, {",", ','}, {";,", ';'}, {"", '.'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile ? c.profile : "(none)");
    // The profile is written before the start, which is when the separator is read; a null value
    // deletes the key.
    ASSERT_TRUE(WriteProfileStringA("intl", "sDecimal", c.profile));
    rzLibraryStart(module());
    EXPECT_EQ(c.separator, rzLibrary()->decimal_separator);
    rzLibraryStop();
  }
  WriteProfileStringA("intl", "sDecimal", nullptr);
}

TEST_F(LibraryStart, StopUnregistersTheClassesAndDeletesTheCachedBrush) {
  rzLibraryStart(module());
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  rzLibrary()->child_brush = brush;
  rzLibraryStop();
  for (const char* name : {"kvrz70", "kvrzlb70", "kvrzst70", "KVRTC70RZ"}) {
    SCOPED_TRACE(name);
    WNDCLASSA wc;
    EXPECT_FALSE(GetClassInfoA(module(), name, &wc));
  }
  EXPECT_EQ(nullptr, rzLibrary()->child_brush);
  // GetObjectType answers 0 for a handle that is no longer a GDI object, so this shows the brush
  // deleted and not merely forgotten.
  EXPECT_EQ(0u, static_cast<unsigned>(GetObjectType(brush)));
  // A second start registers them again.
  rzLibraryStart(module());
  WNDCLASSA wc;
  EXPECT_TRUE(GetClassInfoA(module(), "kvrz70", &wc));
}

}  // namespace
