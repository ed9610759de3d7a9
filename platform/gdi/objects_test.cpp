// GDI objects: stock objects, creation records, selection, deletion and the
// system colours.
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "gdi_fixture.h"
#include "gdi_window.h"
#include "gdiobj.h"

namespace {

// A brush the clean-up of the forked process below deletes, and where it
// writes whether the deletion worked.
HBRUSH g_exit_brush;
// Stays -1 except in the forked child, which stores the write end of its pipe here before it
// exits.
int g_exit_answer = -1;

// Runs at exit after the process's static objects are gone, as a library's
// clean-up does.
__attribute__((destructor)) void delete_brush_at_exit() {
  // This destructor runs in each process that exits normally with this program in it, the test run
  // itself included. Only the forked child sets g_exit_brush, so elsewhere it returns here and
  // writes nothing.
  if (!g_exit_brush) return;
  // One byte carries the answer to the parent: 'y' when the handle table still worked this late,
  // 'n' when the deletion was refused.
  const char answer = DeleteObject(g_exit_brush) ? 'y' : 'n';
  // _exit leaves at once with a status other than 0, which the parent's WEXITSTATUS check turns
  // into a failure.
  if (write(g_exit_answer, &answer, 1) != 1) _exit(3);
}

}  // namespace

// The same handle must come back before and after DeleteObject, which reports success for a stock
// object but leaves it usable.
TEST(GdiStock, EachIndexGivesItsKindAndRecord) {
  struct Case {
    int index;
    DWORD type;
    UINT style;
    COLORREF colour;
  } cases[] = {
      {WHITE_BRUSH, OBJ_BRUSH, BS_SOLID, RGB(255, 255, 255)}, {LTGRAY_BRUSH, OBJ_BRUSH, BS_SOLID, RGB(192, 192, 192)},
      {GRAY_BRUSH, OBJ_BRUSH, BS_SOLID, RGB(128, 128, 128)},  {DKGRAY_BRUSH, OBJ_BRUSH, BS_SOLID, RGB(64, 64, 64)},
      {BLACK_BRUSH, OBJ_BRUSH, BS_SOLID, RGB(0, 0, 0)},       {NULL_BRUSH, OBJ_BRUSH, BS_NULL, 0},
      {WHITE_PEN, OBJ_PEN, PS_SOLID, RGB(255, 255, 255)},     {BLACK_PEN, OBJ_PEN, PS_SOLID, RGB(0, 0, 0)},
      {NULL_PEN, OBJ_PEN, PS_NULL, 0},
  };
  // Brushes and pens answer GetObject with different records, so the type decides which structure
  // is read back.
  for (const Case& c : cases) {
    HGDIOBJ h = GetStockObject(c.index);
    ASSERT_NE(h, nullptr) << c.index;
    EXPECT_EQ(GetObjectType(h), c.type) << c.index;
    EXPECT_EQ(GetStockObject(c.index), h) << "one object per index";
    if (c.type == OBJ_BRUSH) {
      LOGBRUSH lb{};
      EXPECT_EQ(GetObjectA(h, sizeof lb, &lb), (int)sizeof lb);
      EXPECT_EQ(lb.lbStyle, c.style) << c.index;
      EXPECT_EQ(lb.lbColor, c.colour) << c.index;
    } else {
      LOGPEN lp{};
      EXPECT_EQ(GetObjectA(h, sizeof lp, &lp), (int)sizeof lp);
      EXPECT_EQ(lp.lopnStyle, c.style) << c.index;
      EXPECT_EQ(lp.lopnColor, c.colour) << c.index;
    }
    EXPECT_TRUE(DeleteObject(h));
    EXPECT_EQ(GetObjectType(h), c.type) << "stock objects outlive DeleteObject";
  }
  for (int f : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT,
                DEFAULT_GUI_FONT})
    EXPECT_EQ(GetObjectType(GetStockObject(f)), (DWORD)OBJ_FONT) << f;
  // Index 9 is the gap between NULL_PEN (8) and OEM_FIXED_FONT (10); the two calls after it step
  // off either end of the range.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT + 1), nullptr);
}

TEST(GdiObjects, RecordsAndSizesOfCreatedObjects) {
  HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  // With no buffer GetObject answers the size the record needs, so a caller can ask before it
  // allocates.
  EXPECT_EQ(GetObjectA(pen, 0, nullptr), (int)sizeof(LOGPEN));
  EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), (int)sizeof lp);
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_DOT);
  EXPECT_EQ(lp.lopnWidth.x, 1);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  // CreatePenIndirect takes styles up to PS_INSIDEFRAME, which makes this the first value refused.
  EXPECT_EQ(CreatePen(PS_INSIDEFRAME + 1, 1, 0), nullptr);

  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(9, 8, 7));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObjectA(hatch, sizeof lb, &lb), (int)sizeof lb);
  EXPECT_EQ(lb.lbStyle, (UINT)BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, (ULONG_PTR)HS_CROSS);
  // HS_DIAGCROSS is 5, the last row of the hatch table; 6 has to be refused before it is used as
  // an index.
  EXPECT_EQ(CreateHatchBrush(HS_DIAGCROSS + 1, 0), nullptr);

  HBITMAP mono = CreateBitmap(20, 3, 1, 1, nullptr);
  BITMAP bm{};
  EXPECT_EQ(GetObjectA(mono, sizeof bm, &bm), (int)sizeof bm);
  EXPECT_EQ(bm.bmWidth, 20);
  EXPECT_EQ(bm.bmHeight, 3);
  // 20 pixels of 1 bit fill 2.5 bytes; rounded up to whole 16-bit units that makes 4 bytes.
  EXPECT_EQ(bm.bmWidthBytes, 4) << "rows of device bitmaps are padded to 16 bits";
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmBits, nullptr);
  // 8 bits a pixel is refused here, and so is the zero width on the next line; both answer a null
  // handle.
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(0, 4, 1, 32, nullptr), nullptr);

  Canvas32 c(5, 4);
  DIBSECTION ds{};
  // A buffer of DIBSECTION size gets the whole record. The row is 5 pixels of 4 bytes, hence 20,
  // and the negative height marks rows stored from the top down.
  EXPECT_EQ(GetObjectA(c.bm, sizeof ds, &ds), (int)sizeof ds);
  EXPECT_EQ(ds.dsBm.bmBits, (void*)c.bits);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 20);
  EXPECT_EQ(ds.dsBmih.biHeight, -4);
  EXPECT_EQ(GetObjectA(c.bm, sizeof bm, &bm), (int)sizeof bm) << "a smaller buffer takes the BITMAP";

  for (HGDIOBJ h : {(HGDIOBJ)pen, (HGDIOBJ)hatch, (HGDIOBJ)mono}) {
    // Deletion closes the handle at once: its type becomes 0, and a second deletion fails instead
    // of reaching another object.
    EXPECT_TRUE(DeleteObject(h));
    EXPECT_EQ(GetObjectType(h), 0u);
    EXPECT_FALSE(DeleteObject(h)) << "a closed handle is refused";
  }
}

// Fifty new brushes give the freed slot every chance to be used again. No new handle may equal the
// old one, and the old one must find nothing.
TEST(GdiObjects, AHandleKeptAfterDeletionNeverReachesItsSlotsNextObject) {
  HBRUSH a = CreateSolidBrush(RGB(1, 1, 1));
  ASSERT_TRUE(DeleteObject(a));
  std::vector<HBRUSH> later;
  for (int i = 0; i < 50; ++i) later.push_back(CreateSolidBrush(RGB(2, 2, 2)));
  for (HBRUSH b : later) EXPECT_NE(b, a);
  LOGBRUSH lb{};
  // 0 means no record was copied; a handle that reached a newer brush would answer sizeof lb and
  // RGB(2, 2, 2).
  EXPECT_EQ(GetObjectA(a, sizeof lb, &lb), 0);
  for (HBRUSH b : later) DeleteObject(b);
}

// The child makes a brush and exits, delete_brush_at_exit deletes it during that exit, and the
// pipe brings the result back. The GDI module's lock and handle table must therefore still work
// after static objects are destroyed.
TEST(GdiObjects, ObjectsAreDeletedByCleanUpThatRunsAfterTheStaticObjects) {
  int answer[2];
  ASSERT_EQ(0, pipe(answer));
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    g_exit_answer = answer[1];
    g_exit_brush = CreateSolidBrush(RGB(1, 2, 3));
    // exit, unlike _exit, runs the static destructors and then the destructor function, which is
    // the sequence under test.
    exit(0);
  }
  // The parent has to give up its own copy of the write end. Otherwise read would wait forever if
  // the child died without writing; with it closed, read answers 0 and the expectation fails.
  close(answer[1]);
  char got = 0;
  EXPECT_EQ(1, read(answer[0], &got, 1));
  close(answer[0]);
  int status = 0;
  // Waiting collects the child and shows whether it also ended cleanly: a crash after the byte was
  // written still fails the status check.
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_EQ('y', got);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(GdiObjects, SelectionAnswersThePreviousObjectAndKeepsDeletedOnesAlive) {
  Canvas32 c(8, 8);
  // A fresh DC already has stock objects selected, so SelectObject has a previous object to answer
  // from the first call on.
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  EXPECT_EQ(SelectObject(c.dc, red), GetStockObject(WHITE_BRUSH));
  // Deleted while selected: the DC still paints with it until it lets it go.
  EXPECT_TRUE(DeleteObject(red));
  // The handle is dead from here on, though the DC still holds the brush object; the PatBlt below
  // has to paint red with it.
  EXPECT_EQ(GetObjectType(red), 0u);
  EXPECT_TRUE(PatBlt(c.dc, 0, 0, 2, 2, PATCOPY));
  // Canvas pixels are 0xRRGGBB, while a COLORREF keeps red in the low byte: RGB(255, 0, 0) is
  // 0x0000FF but reads back as 0xFF0000.
  EXPECT_EQ(c.at(1, 1), 0xFF0000u);
  // This makes the DC let go of the deleted brush. The answer is not checked, as the handle of the
  // previous brush is already closed.
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  // A number that was never handed out as a handle is refused, and so is a null DC on the next
  // line.
  EXPECT_EQ(SelectObject(c.dc, (HGDIOBJ)(uintptr_t)0x40001234), nullptr);
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
}

// Bitmap::owner names the memory DC that holds the bitmap. While it is set, another DC cannot
// select the bitmap and DeleteObject refuses it, unlike a selected brush, which can be deleted.
TEST(GdiObjects, ABitmapBelongsToOneDcAtATime) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ first = SelectObject(a, bm);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetObjectType(first), (DWORD)OBJ_BITMAP) << "the default bitmap";
  EXPECT_EQ(SelectObject(b, bm), nullptr) << "held by the other DC";
  EXPECT_FALSE(DeleteObject(bm)) << "a selected bitmap stays";
  // Putting the default bitmap back is what releases bm from the first DC, so the second DC can
  // take it on the next line.
  EXPECT_EQ(SelectObject(a, first), (HGDIOBJ)bm);
  EXPECT_NE(SelectObject(b, bm), nullptr) << "free again";
  DeleteDC(b);
  EXPECT_TRUE(DeleteObject(bm)) << "deleting its DC lets it go";
  HBITMAP other = CreateBitmap(4, 4, 1, 32, nullptr);
  RECT all{0, 0, 10, 10};
  // The window handle is just a number here; the window DC is made straight from it with a clip of
  // one rectangle.
  HDC w = gdi_window_dc((HWND)0x1234, (HWND)0x1234, POINT{0, 0}, &all, 1);
  EXPECT_EQ(SelectObject(w, other), nullptr) << "window DCs draw on their window";
  EXPECT_TRUE(gdi_window_dc_free(w));
  gdi_surface_drop((HWND)0x1234);
  DeleteObject(other);
  DeleteDC(a);
}

TEST(GdiSysColors, DefaultsOfTheStandardScheme) {
  struct Case {
    int index;
    COLORREF value;
  } cases[] = {
      {COLOR_SCROLLBAR, RGB(192, 192, 192)}, {COLOR_BACKGROUND, RGB(0, 128, 128)},
      {COLOR_ACTIVECAPTION, RGB(0, 0, 128)}, {COLOR_WINDOW, RGB(255, 255, 255)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},      {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
      {COLOR_BTNFACE, RGB(192, 192, 192)},   {COLOR_BTNSHADOW, RGB(128, 128, 128)},
      {COLOR_GRAYTEXT, RGB(128, 128, 128)},  {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
      {COLOR_3DDKSHADOW, RGB(0, 0, 0)},      {COLOR_3DLIGHT, RGB(192, 192, 192)},
      {COLOR_INFOBK, RGB(255, 255, 225)},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.value) << c.index;
  // A bad index answers 0, which is also black, so the colour alone cannot tell an error;
  // GetSysColorBrush answers null instead.
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(COLOR_INFOBK + 1), 0u);
  EXPECT_EQ(GetSysColorBrush(COLOR_INFOBK + 1), nullptr);
}

// The brush handle stays the same while its colour follows SetSysColors, so a program may keep it
// across a change of scheme.
TEST(GdiSysColors, OneBrushPerColourFollowsItsChanges) {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  EXPECT_NE(GetSysColorBrush(COLOR_WINDOW), face);
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_EQ(GetObjectType(face), (DWORD)OBJ_BRUSH) << "DeleteObject leaves it";

  // The valid index comes first on purpose: code that applied changes while still checking would
  // leave COLOR_BTNFACE altered by the time it met 99.
  INT bad[] = {COLOR_BTNFACE, 99};
  COLORREF values[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
  EXPECT_FALSE(SetSysColors(2, bad, values));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192)) << "nothing changes when one index is bad";

  INT which[] = {COLOR_BTNFACE};
  // The count of 1 means only values[0] is read.
  ASSERT_TRUE(SetSysColors(1, which, values));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
  LOGBRUSH lb{};
  // The handle was fetched before the change, yet its record must show the new colour.
  GetObjectA(face, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
  Canvas32 c(4, 4);
  RECT r{0, 0, 4, 4};
  // FillRect also takes a small number in place of a handle. The + 1 keeps colour index 0 apart
  // from a null brush. All 16 pixels of the 4 x 4 canvas must have the new colour.
  FillRect(c.dc, &r, (HBRUSH)(COLOR_BTNFACE + 1));
  EXPECT_EQ(c.count(RGB(1, 2, 3)), 16) << "a colour index + 1 is its brush";
  // System colours outlive this test, so the default goes back; otherwise the test of the standard
  // scheme would fail when run afterwards.
  COLORREF back[] = {RGB(192, 192, 192)};
  SetSysColors(1, which, back);
}

TEST(GdiObjects, ThreadsMakeDrawAndDeleteSideBySide) {
  // Each thread fills its own canvas with brushes it makes and deletes; the
  // shared handle table must give every thread its own objects.
  auto work = [](COLORREF colour, bool* ok) {
    Canvas32 c(8, 8);
    RECT r{0, 0, 8, 8};
    *ok = true;
    for (int i = 0; i < 300; ++i) {
      HBRUSH b = CreateSolidBrush(colour);
      // The region plays no part in the drawing. Its type is checked so that a handle crossed with
      // another thread's object shows up.
      HRGN rgn = CreateRectRgn(0, 0, 4, 4);
      FillRect(c.dc, &r, b);
      *ok = *ok && c.count(colour) == 64 && GetObjectType(rgn) == (DWORD)OBJ_REGION;
      DeleteObject(rgn);
      *ok = *ok && DeleteObject(b);
    }
  };
  // Each thread writes only its own element, so the array needs no lock; it is read after the
  // joins.
  bool ok[4] = {};
  std::vector<std::thread> threads;
  // The colours differ by thread, RGB(0, 255, 0) for the first and RGB(40, 215, 1) for the second,
  // so a fill with another thread's brush brings the count below 64.
  for (int t = 0; t < 4; ++t) threads.emplace_back(work, RGB(t * 40, 255 - t * 40, t), &ok[t]);
  for (auto& t : threads) t.join();
  for (bool b : ok) EXPECT_TRUE(b);
}

TEST(GdiObjects, TheModulesLockHasOneHolderAtATimeWhoMayTakeItAgain) {
  // Threads take the lock twice over and count, unguarded but for it, how
  // many are inside at once and how many times they were.
  int inside = 0, most_inside = 0, entries = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      kvgdi::Lock outer(kvgdi::gdi_mutex());
      // The second hold on the same thread must not block. The module depends on this:
      // CreateBrushIndirect holds the lock while it calls CreateSolidBrush, which takes it again.
      kvgdi::Lock inner(kvgdi::gdi_mutex());
      // Two threads inside together could push inside to 2, which most_inside keeps. Lost
      // increments would also leave entries short of 80000.
      most_inside = std::max(most_inside, ++inside);
      ++entries;
      --inside;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  EXPECT_EQ(most_inside, 1);
  EXPECT_EQ(entries, 4 * 20000);
  EXPECT_EQ(kvgdi::gdi_mutex().depth(), 0) << "every hold was given back";
}

// The process's GDI object count: each kind a program makes counts once from
// its creation to its deletion; the system's objects never do.
TEST(GdiObjects, TheProcessCountsTheObjectsItMadeAndHasNotDeleted) {
  const HANDLE self = GetCurrentProcess();
  // Objects from earlier tests may still be alive, so every later count is measured from this one.
  const DWORD before = GetGuiResources(self, GR_GDIOBJECTS);
  LOGPALETTE pal{0x300, 1, {{1, 2, 3, 0}}};
  struct Made {
    const char* what;
    HGDIOBJ h;
    bool dc;
  } made[] = {
      {"pen", CreatePen(PS_SOLID, 1, 0), false},
      {"brush", CreateSolidBrush(RGB(1, 2, 3)), false},
      {"font", CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"), false},
      {"bitmap", CreateBitmap(4, 4, 1, 1, nullptr), false},
      {"region", CreateRectRgn(0, 0, 5, 5), false},
      {"palette", CreatePalette(&pal), false},
      {"memory DC", CreateCompatibleDC(nullptr), true},
  };
  for (const Made& m : made) ASSERT_NE(m.h, nullptr) << m.what;
  // Seven rows, so seven more than before; a row added to the table moves the expectation with it.
  DWORD expected = before + (DWORD)(sizeof made / sizeof made[0]);
  EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), expected);
  // Stock objects and system colour brushes are the system's.
  GetStockObject(BLACK_PEN);
  GetStockObject(DEFAULT_GUI_FONT);
  GetSysColorBrush(COLOR_WINDOW);
  EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), expected);
  // An object selected into a DC and deleted is gone from the count though
  // the DC keeps it alive until it is deselected.
  HBRUSH selected = CreateSolidBrush(RGB(4, 5, 6));
  // made[6] is the memory DC, so this index depends on the order of the table.
  HGDIOBJ old = SelectObject((HDC)made[6].h, selected);
  EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), expected + 1);
  DeleteObject(selected);
  EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), expected);
  // The old brush goes back in, which ends the DC's hold on the deleted one; the count had already
  // dropped when it was deleted.
  SelectObject((HDC)made[6].h, old);
  for (const Made& m : made) {
    // DCs need DeleteDC and the other kinds DeleteObject. The expectation goes down by one on each
    // pass, so a kind that is not counted out is named.
    EXPECT_TRUE(m.dc ? DeleteDC((HDC)m.h) : DeleteObject(m.h)) << m.what;
    EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), --expected) << m.what;
  }
  EXPECT_EQ(expected, before);
  // A failed creation and a refused deletion leave it alone.
  EXPECT_EQ(CreateBitmap(0, 4, 1, 32, nullptr), nullptr);
  // The pen was deleted in the loop above; deleting it again must not lower the count a second
  // time.
  EXPECT_FALSE(DeleteObject(made[0].h));
  EXPECT_EQ(GetGuiResources(self, GR_GDIOBJECTS), before);

  SetLastError(0);
  // 1 asks for the count of USER objects. The error is cleared beforehand so that the code read
  // next comes from this call.
  EXPECT_EQ(GetGuiResources(self, 1), 0u) << "only the GDI count is kept";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  SetLastError(0);
  // -2 is the pseudo handle of the current thread.
  EXPECT_EQ(GetGuiResources((HANDLE)(intptr_t)-2, GR_GDIOBJECTS), 0u) << "a thread is no process";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}
