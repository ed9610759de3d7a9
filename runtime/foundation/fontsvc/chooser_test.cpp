// Face substitution from the font initialization file, the chooser's faces
// and sizes, and its owner-drawn items.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "dib_canvas.h"
#include "libloaderapi.h"
#include "shfont.h"
#include "winctl.h"
#include "winprofile.h"
#include "winspool.h"

namespace {

const char kGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
const char kMincho[] = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";                  // ＭＳ 明朝

struct Pool {
  KVSTG_POOL* pool = kvstg_begin(0);
  ~Pool() { kvstg_end(pool); }
};

TEST(FontChooser, TheScreensFacesAreListedOnceEachWithTheGothicFaceCurrent) {
  ASSERT_TRUE(WriteProfileStringA("windows", "device", "Nowhere,nodriver,LPT9:"));
  Pool p;
  SH_FONT_CHOOSER* c = shFontNew(p.pool, nullptr, 7, 16, SH_FONT_PRINTER | 0x100);
  ASSERT_NE(nullptr, c);
  // Without a printer the chooser lists the screen's faces; other bits stay.
  EXPECT_EQ(SH_FONT_SCREEN | 0x100, c->flags);
  ASSERT_GT(c->count, 3);
  int n = 0;
  for (SH_FONT_FACE* f = c->first; f; f = f->next, ++n) {
    for (SH_FONT_FACE* g = f->next; g; g = g->next) EXPECT_STRCASENE(f->name, g->name);
    if (f->kind == SH_FACE_TRUETYPE) {
      EXPECT_EQ(1, f->scalable) << f->name;
    }
  }
  EXPECT_EQ(c->count, n);
  ASSERT_NE(nullptr, c->current);
  EXPECT_STREQ(kGothic, c->current->name);
  EXPECT_EQ(SH_FACE_TRUETYPE, c->current->kind);
  EXPECT_EQ(c->first, shFontSetCurrent(c, c->first->name));
  EXPECT_EQ(c->first, shFontSetCurrent(c, "no such face"));
  EXPECT_EQ(nullptr, shFontSetCurrent(nullptr, "x"));
  shFontDelete(c);
  shFontDelete(nullptr);
}

TEST(FontChooser, ATrueTypeFaceHasTheSixteenSizesAndADropDownShowsTwelveLines) {
  Pool p;
  SH_FONT_CHOOSER* c = shFontNew(p.pool, nullptr, 7, 16, SH_FONT_SCREEN);
  HWND combo = CreateWindowExA(0, "combobox", "", WS_POPUP | CBS_DROPDOWN, 0, 0, 80, 40, nullptr, nullptr, nullptr,
                               nullptr);
  SetWindowTextA(combo, "11");
  EXPECT_EQ(16, shFontLoadPoints(c, "Arial", combo));
  ASSERT_EQ(16, SendMessageA(combo, CB_GETCOUNT, 0, 0));
  char text[8];
  SendMessageA(combo, CB_GETLBTEXT, 0, (LPARAM)text);
  EXPECT_STREQ("8", text);
  SendMessageA(combo, CB_GETLBTEXT, 15, (LPARAM)text);
  EXPECT_STREQ("72", text);
  EXPECT_EQ(3, SendMessageA(combo, CB_GETCURSEL, 0, 0));  // "11" again
  RECT r;
  GetWindowRect(combo, &r);
  EXPECT_EQ(16 * 12, r.bottom - r.top);
  EXPECT_STREQ("Arial", c->current->name);
  HWND list = CreateWindowExA(0, "listbox", "", WS_POPUP, 0, 0, 80, 40, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(c->count, shFontLoadFaces(c, list));
  EXPECT_EQ(c->count, SendMessageA(list, LB_GETCOUNT, 0, 0));
  char face[LF_FACESIZE];
  SendMessageA(list, LB_GETTEXT, (WPARAM)SendMessageA(list, LB_GETCURSEL, 0, 0), (LPARAM)face);
  EXPECT_STREQ("Arial", face);
  DestroyWindow(list);
  DestroyWindow(combo);
  shFontDelete(c);
}

TEST(FontChooser, ATrueTypeItemCarriesItsMarkOnTheItemsBackground) {
  Pool p;
  SH_FONT_CHOOSER* c = shFontNew(p.pool, nullptr, 7, 16, SH_FONT_SCREEN);
  HWND list = CreateWindowExA(0, "listbox", "", WS_POPUP | LBS_HASSTRINGS, 0, 0, 80, 40, nullptr, nullptr, nullptr,
                              nullptr);
  shFontLoadFaces(c, list);
  LRESULT i = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Arial");
  ASSERT_GE(i, 0);
  DibCanvas canvas(120, 16, RGB(1, 2, 3));
  for (bool selected : {false, true}) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_LISTBOX;
    d.itemID = (UINT)i;
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = selected ? ODS_SELECTED : 0;
    d.hwndItem = list;
    d.hDC = canvas.dc;
    d.rcItem = RECT{0, 0, 120, 16};
    ASSERT_EQ(1, shFontDrawItem(c, &d));
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    EXPECT_EQ(back, canvas.colour_at(1, 0)) << selected;   // the mark's background
    EXPECT_EQ(back, canvas.colour_at(0, 15)) << selected;  // the item's
    EXPECT_EQ(RGB(0, 0, 0), canvas.colour_at(1 + 5, 4)) << selected;
    EXPECT_EQ(RGB(128, 128, 128), canvas.colour_at(1, 1)) << selected;
    // The name starts 15 pixels in.
    RECT before = {13, 0, 15, 16}, name = {15, 0, 120, 16};
    EXPECT_EQ(0, canvas.count(before, back, false)) << selected;
    EXPECT_GT(canvas.count(name, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)), 0) << selected;
  }
  DestroyWindow(list);
  shFontDelete(c);
}

TEST(PrinterDC, WithoutAPrinterThereIsNoDeviceContextAndTheEntryIsCopied) {
  ASSERT_TRUE(WriteProfileStringA("windows", "device", "Nowhere,nodriver,LPT9:"));
  char entry[80] = "x";
  EXPECT_EQ(nullptr, shGetPrinterDC(entry));
  EXPECT_STREQ("Nowhere,nodriver,LPT9:", entry);
  EXPECT_EQ(0, shIsThereAPrinter());
}

TEST(PrinterDC, TheDefaultPrinterIsInstalledWhenTheProfileNamesNone) {
  ASSERT_TRUE(WriteProfileStringA("windows", "device", nullptr));
  EXPECT_EQ(1, shIsThereAPrinter());
  char entry[80] = "x";
  HDC dc = shGetPrinterDC(entry);
  ASSERT_NE(nullptr, dc);
  EXPECT_STREQ("KV PDF,kvpdf,FILE:", entry);
  EXPECT_EQ(DT_RASPRINTER, GetDeviceCaps(dc, TECHNOLOGY));
  DeleteDC(dc);
  // The chooser lists the printer's faces, the TrueType faces of the screen.
  Pool p;
  SH_FONT_CHOOSER* c = shFontNew(p.pool, nullptr, 7, 16, SH_FONT_PRINTER);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(SH_FONT_PRINTER, c->flags);
  EXPECT_GT(c->count, 3);
  ASSERT_NE(nullptr, c->current);
  EXPECT_STREQ(kGothic, c->current->name);
  shFontDelete(c);
}

}  // namespace
