// Static controls: hit testing, the SS_NOTIFY notifications, images by kind,
// owner drawing, text and styles.
#include "control_fixture.h"
#include "libloaderapi.h"
#include "wingdi.h"

namespace {

using StaticTest = ParentedControlTest;

// The messages go straight to the window procedure, past any hit testing, so the quiet control
// receives the same clicks as the loud one. Its silence must therefore come from the SS_NOTIFY
// check in notify, not from HTTRANSPARENT.
TEST_F(StaticTest, TransparentToTheMouseUnlessNotify) {
  HWND quiet = make("static", SS_LEFT);
  HWND loud = make("static", SS_LEFT | SS_NOTIFY);
  EXPECT_EQ(HTTRANSPARENT, SendMessageA(quiet, WM_NCHITTEST, 0, 0));
  EXPECT_EQ(HTCLIENT, SendMessageA(loud, WM_NCHITTEST, 0, 0));
  EXPECT_EQ(DLGC_STATIC, SendMessageA(quiet, WM_GETDLGCODE, 0, 0));
  for (HWND s : {quiet, loud}) {
    SendMessageA(s, WM_LBUTTONDOWN, MK_LBUTTON, at(1, 1));
    SendMessageA(s, WM_LBUTTONUP, 0, at(1, 1));
    SendMessageA(s, WM_LBUTTONDBLCLK, MK_LBUTTON, at(1, 1));
    SendMessageA(s, WM_ENABLE, FALSE, 0);
    SendMessageA(s, WM_ENABLE, TRUE, 0);
  }
  // The list covers the WM_COMMAND messages of both controls, so a single one from the quiet
  // control fails the comparison. The button release adds nothing, and disabling comes before
  // enabling because that is the order sent.
  std::vector<Told> want = {command(loud, STN_CLICKED), command(loud, STN_DBLCLK), command(loud, STN_DISABLE),
                            command(loud, STN_ENABLE)};
  EXPECT_EQ(want, of(WM_COMMAND));
}

TEST_F(StaticTest, ImageIsKeptOnlyForTheKindThatShowsIt) {
  struct Case {
    DWORD kind;
    WPARAM type;
    bool kept;
  } cases[] = {
      {SS_ICON, IMAGE_ICON, true},          {SS_ICON, IMAGE_CURSOR, true},   {SS_ICON, IMAGE_BITMAP, false},
      {SS_BITMAP, IMAGE_BITMAP, true},      {SS_BITMAP, IMAGE_ICON, false},  {SS_ENHMETAFILE, IMAGE_ENHMETAFILE, true},
      {SS_LEFT, IMAGE_BITMAP, false},       {SS_WHITERECT, IMAGE_ICON, false},
  };
  // These numbers name no real objects. The control stores whatever it is given once kind and type
  // match, and an image set by message is not owned, so destroying the window does not try to
  // delete it.
  HANDLE first = (HANDLE)0x1111, second = (HANDLE)0x2222;
  for (const Case& c : cases) {
    HWND s = make("static", c.kind);
    // Zero fits both outcomes: an accepted image had no predecessor, and a refused one returns
    // before the stored handle is touched. The two calls below tell them apart.
    EXPECT_EQ(0, SendMessageA(s, STM_SETIMAGE, c.type, (LPARAM)first));
    EXPECT_EQ(c.kept ? (LRESULT)first : 0, SendMessageA(s, STM_GETIMAGE, c.type, 0)) << c.kind << " " << c.type;
    EXPECT_EQ(c.kept ? (LRESULT)first : 0, SendMessageA(s, STM_SETIMAGE, c.type, (LPARAM)second)) << "the old one";
    DestroyWindow(s);
  }
}

// A 20 x 10 icon of one colour.
HICON make_icon() {
  // The pixels are left unset because only the 20 x 10 size matters to the tests.
  ICONINFO ii = {TRUE, 0, 0, CreateBitmap(20, 10, 1, 1, nullptr), CreateBitmap(20, 10, 1, 32, nullptr)};
  HICON icon = CreateIconIndirect(&ii);
  // CreateIconIndirect copies both bitmaps, so the originals are still ours to delete.
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  return icon;
}

TEST_F(StaticTest, AnImageControlTakesItsImagesSize) {
  HBITMAP bitmap = CreateBitmap(24, 13, 1, 32, nullptr);
  HICON icon = make_icon();
  ASSERT_TRUE(bitmap && icon);
  HINSTANCE self = GetModuleHandleA(nullptr);
  // Every control starts at 80 x 20, so an expected client of that size means no fitting took
  // place. The brush passes the check on kind and type and is kept, but image_size finds that it
  // is no bitmap and leaves the window alone.
  struct Case {
    const char* what;
    DWORD style;
    LPCSTR text;
    HINSTANCE module;
    UINT type;  // of the image set by STM_SETIMAGE after creation
    HANDLE set;
    SIZE client;
    bool loaded;  // the control holds an image of its own choosing
  } cases[] = {
      {"bitmap set by message", SS_BITMAP, "", nullptr, IMAGE_BITMAP, bitmap, {24, 13}, false},
      {"bitmap with a border", SS_BITMAP | WS_BORDER, "", nullptr, IMAGE_BITMAP, bitmap, {24, 13}, false},
      {"bitmap named by its text", SS_BITMAP, "#101", nullptr, 0, nullptr, {6, 3}, true},
      {"a name no resource has", SS_BITMAP, "#999", nullptr, 0, nullptr, {80, 20}, false},
      {"a handle that is no bitmap", SS_BITMAP, "", nullptr, IMAGE_BITMAP, GetStockObject(WHITE_BRUSH), {80, 20},
       false},
      {"icon set by message", SS_ICON, "", nullptr, IMAGE_ICON, icon, {20, 10}, false},
      {"icon named by its text", SS_ICON, "#102", self, 0, nullptr, {32, 32}, true},
      {"a handle that is no icon", SS_ICON, "", nullptr, IMAGE_ICON, bitmap, {80, 20}, false},
      {"a text control", SS_LEFT, "#101", nullptr, IMAGE_BITMAP, bitmap, {80, 20}, false},
  };
  for (const Case& c : cases) {
    HWND s = CreateWindowExA(0, "static", c.text, WS_CHILD | WS_VISIBLE | c.style, 10, 10, 80, 20, parent_,
                             (HMENU)100, c.module, nullptr);
    ASSERT_TRUE(s) << c.what;
    // Rows without a handle rely on WM_CREATE, which has already loaded the named resource and
    // resized the window by the time creation returns.
    if (c.set) SendMessageA(s, STM_SETIMAGE, c.type, (LPARAM)c.set);
    RECT client, window;
    GetClientRect(s, &client);
    GetWindowRect(s, &window);
    EXPECT_EQ((std::vector<LONG>{c.client.cx, c.client.cy}), (std::vector<LONG>{client.right, client.bottom}))
        << c.what;
    // A border takes one pixel on each side. fit_image adds the difference between window and
    // client to the image's size, so a 24 pixel bitmap needs a window 26 wide.
    int border = (c.style & WS_BORDER) ? 2 : 0;
    EXPECT_EQ(client.right + border, window.right - window.left) << c.what;
    // The window rectangle is in screen coordinates and must be converted before it can be
    // compared with the creation point in the parent.
    POINT corner = {window.left, window.top};
    ScreenToClient(parent_, &corner);
    EXPECT_EQ((std::vector<LONG>{10, 10}), (std::vector<LONG>{corner.x, corner.y})) << c.what << ": in its place";
    // The type asked for has to suit the kind, or STM_GETIMAGE answers 0 even when an image is
    // held.
    UINT type = (c.style & SS_TYPEMASK) == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP;
    HANDLE held = (HANDLE)SendMessageA(s, STM_GETIMAGE, type, 0);
    EXPECT_EQ(c.loaded, held != nullptr && held != c.set) << c.what;
    DestroyWindow(s);
  }
  // Several rows share the bitmap, and images set by message stay the caller's, so both are freed
  // only after the last control is gone.
  DestroyIcon(icon);
  DeleteObject(bitmap);
}

TEST_F(StaticTest, IconMessagesAreTheIconImage) {
  HWND s = make("static", SS_ICON);
  HANDLE icon = (HANDLE)0x3333;
  // STM_SETICON carries the handle in wParam; the control moves it to lParam and goes on as
  // STM_SETIMAGE with IMAGE_ICON.
  EXPECT_EQ(0, SendMessageA(s, STM_SETICON, (WPARAM)icon, 0));
  EXPECT_EQ((LRESULT)icon, SendMessageA(s, STM_GETICON, 0, 0));
  EXPECT_EQ((LRESULT)icon, SendMessageA(s, STM_GETIMAGE, IMAGE_ICON, 0));
  // Setting a null image hands back the old one and leaves the control empty, which the next line
  // confirms.
  EXPECT_EQ((LRESULT)icon, SendMessageA(s, STM_SETIMAGE, IMAGE_ICON, 0));
  EXPECT_EQ(0, SendMessageA(s, STM_GETICON, 0, 0));
  HWND text = make("static", SS_CENTER);
  EXPECT_EQ(0, SendMessageA(text, STM_SETICON, (WPARAM)icon, 0));
  EXPECT_EQ(0, SendMessageA(text, STM_GETICON, 0, 0));
}

TEST_F(StaticTest, OwnerDrawnStaticIsDrawnByTheParent) {
  HWND s = make("static", SS_OWNERDRAW | WS_DISABLED, 40, 12, 77);
  SendMessageA(s, WM_PAINT, 0, 0);
  ASSERT_EQ(1u, of(WM_DRAWITEM).size());
  DRAWITEMSTRUCT d = of(WM_DRAWITEM)[0].item;
  EXPECT_EQ((UINT)ODT_STATIC, d.CtlType);
  EXPECT_EQ(77u, d.CtlID);
  EXPECT_EQ((UINT)ODA_DRAWENTIRE, d.itemAction);
  // The static's own handler never looks at WS_DISABLED, so this state has to come from
  // control_draw_item.
  EXPECT_EQ((UINT)ODS_DISABLED, d.itemState);
  EXPECT_EQ((RECT{0, 0, 40, 12}), d.rcItem);
  HWND plain = make("static", SS_LEFT);
  SendMessageA(plain, WM_PAINT, 0, 0);
  // The record was not cleared, so the count stays at the one message from the first control.
  EXPECT_EQ(1u, of(WM_DRAWITEM).size()) << "only the owner-drawn kind";
}

TEST_F(StaticTest, TextFontAndStyleAreKept) {
  struct Case {
    DWORD style;
  } cases[] = {{SS_LEFT},         {SS_CENTER},      {SS_RIGHT},        {SS_SIMPLE},
               {SS_LEFTNOWORDWRAP | SS_NOPREFIX}, {SS_ETCHEDHORZ}, {SS_ETCHEDVERT}, {SS_ETCHEDFRAME},
               {SS_BLACKRECT},    {SS_GRAYFRAME},   {SS_WHITEFRAME},   {SS_BLACKFRAME | SS_SUNKEN}};
  for (const Case& c : cases) {
    HWND s = make("static", c.style, 80, 20, 100, "a&b");
    ASSERT_TRUE(s) << c.style;
    // The kind and the SS_ flags lie in the low 16 bits; the mask drops the WS_ bits of the high
    // word.
    EXPECT_EQ((LONG)c.style, GetWindowLongA(s, GWL_STYLE) & 0xFFFF);
    char text[8] = {};
    // The ampersand counts as an ordinary character here, since a prefix matters only when the
    // text is drawn.
    EXPECT_EQ(3, GetWindowTextA(s, text, sizeof text));
    EXPECT_STREQ("a&b", text);
    DestroyWindow(s);
  }
  HWND s = make("static", SS_LEFT);
  // The font is only stored and returned, so any number will do.
  SendMessageA(s, WM_SETFONT, 0x99, TRUE);
  EXPECT_EQ(0x99, SendMessageA(s, WM_GETFONT, 0, 0));
  EXPECT_TRUE(SetWindowTextA(s, "new"));
  EXPECT_EQ(3, SendMessageA(s, WM_GETTEXTLENGTH, 0, 0));
}

}  // namespace
