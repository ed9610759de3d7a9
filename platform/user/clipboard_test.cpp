// The clipboard: who may open it, data handles and their freeing, promised
// data rendered by the owner, formats and their order.
#include <string.h>

#include <string>
#include <thread>

#include "errhandlingapi.h"
#include "globalmem.h"
#include "wingdi.h"
#include "winerror.h"
#include "wm_fixture.h"

namespace {

// Returns an unlocked movable block holding the text with its terminating zero, so "x" takes two
// bytes. The caller owns it until SetClipboardData accepts it; after a refusal the caller still
// has to free it.
HGLOBAL text_block(const char* text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  strcpy((char*)GlobalLock(h), text);
  GlobalUnlock(h);
  return h;
}

// Copies the text out before unlocking, so the result outlives the block. A null handle reads as
// "", which turns a failed GetClipboardData into a plain mismatch in the comparison.
std::string text_of(HANDLE h) {
  std::string s = h ? (const char*)GlobalLock(h) : "";
  if (h) GlobalUnlock(h);
  return s;
}

// GlobalFlags answers GMEM_INVALID_HANDLE for a handle that no longer names a block. Being a plain
// function, this also fits the function pointers in the table of kinds below.
bool freed(HANDLE h) { return GlobalFlags(h) == GMEM_INVALID_HANDLE; }

class ClipboardTest : public WmTest {
 protected:
  // The clipboard belongs to the process, so formats and owner would carry over from one test to
  // the next. Emptying it while it is open with a null window also leaves it without an owner.
  void SetUp() override {
    WmTest::SetUp();
    // Every test starts with an empty clipboard that nobody has open.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    forget();
  }
  // A failed ASSERT leaves a test early, perhaps with the clipboard open under some window; the
  // OpenClipboard(nullptr) of the next SetUp would then be refused. When the test has closed it
  // already, this call just fails and the result is ignored.
  void TearDown() override {
    CloseClipboard();
    WmTest::TearDown();
  }
};

TEST_F(ClipboardTest, TheCallsThatNeedItOpenFailUntilItIs) {
  // Clearing the error first keeps a code left by an earlier call from satisfying the check.
  SetLastError(0);
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(ERROR_CLIPBOARD_NOT_OPEN, (LONG)GetLastError());
  SetLastError(0);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(ERROR_CLIPBOARD_NOT_OPEN, (LONG)GetLastError());
  HGLOBAL h = text_block("x");
  EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, h));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "nothing was set";
  GlobalFree(h);
  EXPECT_EQ(nullptr, GetClipboardData(CF_TEXT));
  // A return of 0 is also how an enumeration ends, so only the last error tells a closed clipboard
  // from an empty one.
  SetLastError(0);
  EXPECT_EQ(0u, EnumClipboardFormats(0));
  EXPECT_EQ(ERROR_CLIPBOARD_NOT_OPEN, (LONG)GetLastError());
}

TEST_F(ClipboardTest, OneWindowOrThreadHasItOpenAtATime) {
  HWND a = make(), b = make();
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_TRUE(OpenClipboard(a)) << "the same window again";
  SetLastError(0);
  // The thread is the same, but b differs from the window that has it open, and that alone is
  // enough for a refusal.
  EXPECT_FALSE(OpenClipboard(b));
  EXPECT_EQ(ERROR_ACCESS_DENIED, (LONG)GetLastError());
  BOOL other_thread = TRUE, close_other = TRUE;
  // A null window passes the window check, so the refusal comes from the thread id. The join comes
  // before the results are read, and both start as TRUE so that only the calls can make them
  // FALSE.
  std::thread([&] {
    other_thread = OpenClipboard(nullptr);
    close_other = CloseClipboard();
  }).join();
  EXPECT_FALSE(other_thread);
  EXPECT_FALSE(close_other) << "another thread cannot close it either";
  // Opens are not counted: a was opened twice, yet one close lets b in.
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(b));
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, TextRoundTripsAndTheClipboardFreesWhatItHolds) {
  HWND owner = make();
  ASSERT_TRUE(OpenClipboard(owner));
  // Opening does not change the owner; EmptyClipboard makes the window that has the clipboard open
  // the owner.
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(owner, GetClipboardOwner());
  HGLOBAL first = text_block("first");
  EXPECT_EQ(first, SetClipboardData(CF_TEXT, first));
  EXPECT_EQ("first", text_of(GetClipboardData(CF_TEXT)));
  HGLOBAL second = text_block("漢字");
  EXPECT_EQ(second, SetClipboardData(CF_TEXT, second));
  EXPECT_TRUE(freed(first)) << "a replaced handle is freed";
  EXPECT_EQ("漢字", text_of(GetClipboardData(CF_TEXT)));
  // Only CF_BITMAP and CF_DIB are made of each other; text set as CF_TEXT is not offered as
  // CF_OEMTEXT.
  EXPECT_EQ(nullptr, GetClipboardData(CF_OEMTEXT));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "without opening it";

  HWND next = make();
  ASSERT_TRUE(OpenClipboard(next));
  forget();
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_TRUE(freed(second));
  EXPECT_EQ(next, GetClipboardOwner());
  // The message goes to the previous owner, which EmptyClipboard looks up before it puts the new
  // one in its place.
  EXPECT_EQ((std::vector<Seen>{{owner, WM_DESTROYCLIPBOARD, 0}}), Recorder::get().seen_of({WM_DESTROYCLIPBOARD}));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(0, CountClipboardFormats());
}

TEST_F(ClipboardTest, OnlyGlobalMemoryFormatsAreFreedAsGlobalMemory) {
  struct Case {
    UINT format;
    bool freed;
  } cases[] = {{CF_TEXT, true}, {CF_DIB, true}, {CF_OEMTEXT, true}, {CF_BITMAP, false}, {CF_PALETTE, false}};
  for (const Case& c : cases) {
    HGLOBAL h = text_block("data");  // stands in for the handle of the format's kind
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(c.format, h);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(c.freed, freed(h)) << c.format;
    // For the GDI formats the clipboard calls DeleteObject, which leaves a global block alone, so
    // the test still has it to free.
    if (!c.freed) GlobalFree(h);
  }
}

// An owner that renders its promised text when asked.
int g_renders = 0;
UINT g_render_format = 0;
// Runs inside the GetClipboardData call that asked. SetClipboardData accepts the data because the
// format is the one marked as being rendered, whether or not the owner has the clipboard open.
LRESULT CALLBACK rendering_owner(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_RENDERFORMAT) {
    ++g_renders;
    g_render_format = (UINT)wp;
    SetClipboardData((UINT)wp, text_block("rendered"));
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(ClipboardTest, PromisedDataIsRenderedByTheOwnerOnFirstAsk) {
  ASSERT_TRUE(register_plain_class("KvClipRender", rendering_owner));
  HWND owner = CreateWindowExA(0, "KvClipRender", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  g_renders = 0;
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  // SetClipboardData returns the handle it was given, so a promise yields null even on success.
  // The availability check below is what shows that it was taken.
  EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, nullptr));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "a promise counts as available";
  EXPECT_EQ(0, g_renders) << "nothing is rendered before it is asked for";

  // There is no EmptyClipboard here: it would drop the promise and replace the owner that has to
  // keep it.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(CF_TEXT);
  EXPECT_EQ("rendered", text_of(got));
  EXPECT_EQ(1, g_renders);
  EXPECT_EQ((UINT)CF_TEXT, g_render_format);
  EXPECT_EQ(got, GetClipboardData(CF_TEXT));
  EXPECT_EQ(1, g_renders) << "the rendered data stays";
  EXPECT_TRUE(CloseClipboard());
  DestroyWindow(owner);
}

// Covers both ways a promise can lack an owner: none when it is made, so it is refused, and one
// destroyed later, so asking yields null and no message is sent.
TEST_F(ClipboardTest, APromiseNeedsAnOwnerAndIsEmptyWhenTheOwnerIsGone) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(nullptr, GetClipboardOwner());
  EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, nullptr));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "nobody could keep the promise";
  EXPECT_TRUE(CloseClipboard());

  HWND owner = make();
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(CF_TEXT, nullptr);
  EXPECT_TRUE(CloseClipboard());
  DestroyWindow(owner);
  EXPECT_EQ(nullptr, GetClipboardOwner());
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(nullptr, GetClipboardData(CF_TEXT));
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, FormatsEnumerateInTheOrderSetAndRegisteredOnesShareTheAtoms) {
  UINT custom = RegisterClipboardFormatA("Kv Private Format");
  // Registered names get values from 0xC000 to 0xFFFF, clear of the predefined formats and of the
  // private and GDI object ranges. Their data is therefore freed as global memory.
  EXPECT_GE(custom, 0xC000u);
  EXPECT_LE(custom, 0xFFFFu);
  EXPECT_EQ(custom, RegisterClipboardFormatA("kv private FORMAT")) << "names ignore case";
  EXPECT_EQ(custom, RegisterWindowMessageA("Kv Private Format")) << "one table with registered messages";
  EXPECT_EQ(0u, RegisterClipboardFormatA(""));

  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  UINT order[] = {custom, CF_TEXT, CF_OEMTEXT};
  for (UINT f : order) SetClipboardData(f, text_block("d"));
  SetClipboardData(CF_TEXT, text_block("again"));  // replacing keeps the place
  EXPECT_EQ(3, CountClipboardFormats());
  std::vector<UINT> seen;
  // Each format returned is passed back to get the one after it; 0 starts the walk and also ends
  // it.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) seen.push_back(f);
  EXPECT_EQ(std::vector<UINT>(std::begin(order), std::end(order)), seen);
  EXPECT_EQ(ERROR_SUCCESS, (LONG)GetLastError()) << "the end is no error";
  EXPECT_EQ(0u, EnumClipboardFormats(CF_DIB)) << "a format not there has no next";
  EXPECT_TRUE(CloseClipboard());
}

// The kinds of data the clipboard frees itself: GDI objects are deleted, a
// metafile picture goes with its metafile; private formats are the owner's.
TEST_F(ClipboardTest, GdiObjectsAndMetafilePicturesGoAsTheirKindsAsk) {
  HDC recorder = CreateMetaFileA(nullptr);
  HMETAFILE metafile = CloseMetaFile(recorder);
  // The block only holds the handle of the metafile, so freeing the block alone would leave the
  // metafile behind. Both are checked after the clipboard is emptied.
  HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  *(METAFILEPICT*)GlobalLock(pict) = METAFILEPICT{MM_TEXT, 10, 20, metafile};
  GlobalUnlock(pict);
  LOGPALETTE palette = {0x300, 1, {{1, 2, 3, 0}}};
  HGLOBAL mine = text_block("the owner's");
  HENHMETAFILE enhanced = CloseEnhMetaFile(CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
  struct Case {
    UINT format;
    HANDLE data;
    // Tells whether the data ended as its kind asks. For the private format this is the reverse of
    // the others: the block must still be there.
    bool (*gone)(HANDLE);
  } cases[] = {
      {CF_BITMAP, CreateBitmap(2, 2, 1, 32, nullptr), [](HANDLE h) { return GetObjectType(h) == 0; }},
      {CF_PALETTE, CreatePalette(&palette), [](HANDLE h) { return GetObjectType(h) == 0; }},
      {CF_GDIOBJFIRST + 5, CreateSolidBrush(RGB(1, 2, 3)), [](HANDLE h) { return GetObjectType(h) == 0; }},
      {CF_METAFILEPICT, pict, freed},
      {CF_ENHMETAFILE, enhanced, [](HANDLE h) { return GetEnhMetaFileBits((HENHMETAFILE)h, 0, nullptr) == 0; }},
      {CF_PRIVATEFIRST + 1, mine, [](HANDLE h) { return !freed(h); }},
  };
  ASSERT_TRUE(OpenClipboard(nullptr));
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, c.data) << c.format;
    SetClipboardData(c.format, c.data);
  }
  EmptyClipboard();
  CloseClipboard();
  for (const Case& c : cases) EXPECT_TRUE(c.gone(c.data)) << c.format;
  EXPECT_FALSE(DeleteMetaFile(metafile)) << "deleted with its picture";
  EXPECT_FALSE(freed(mine)) << "kept for its owner";
  GlobalFree(mine);
}

// A packed DIB of width x 1, 24 bits, of the colours.
HGLOBAL dib_block(std::initializer_list<COLORREF> colours) {
  const LONG width = (LONG)colours.size();
  // Rows are padded to four bytes: two colours take 6 bytes, and (6 + 3) / 4 * 4 gives 8.
  // GMEM_ZEROINIT leaves the two padding bytes zero.
  const DWORD stride = ((DWORD)width * 3 + 3) / 4 * 4;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + stride);
  BYTE* p = (BYTE*)GlobalLock(h);
  *(BITMAPINFOHEADER*)p = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, 1, 1, 24, BI_RGB, stride, 0, 0, 0, 0};
  BYTE* px = p + sizeof(BITMAPINFOHEADER);
  // A 24-bit DIB stores blue, green, red, while a COLORREF has red in its low byte. The comma
  // operator fixes the order of the three writes.
  for (COLORREF c : colours) *px++ = GetBValue(c), *px++ = GetGValue(c), *px++ = GetRValue(c);
  GlobalUnlock(h);
  return h;
}

// CF_BITMAP and CF_DIB are offered as soon as one of them is set and made
// of it when asked; what is made is the clipboard's and goes with the rest.
TEST_F(ClipboardTest, BitmapsAndDibsAreMadeOfEachOtherOnRequest) {
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL packed = dib_block({red, blue});
  SetClipboardData(CF_DIB, packed);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  // One format is set and one can be made of it; the count includes both before any conversion has
  // run.
  EXPECT_EQ(2, CountClipboardFormats());
  EXPECT_EQ((UINT)CF_BITMAP, EnumClipboardFormats(CF_DIB)) << "after the set ones";
  HBITMAP bitmap = (HBITMAP)GetClipboardData(CF_BITMAP);
  ASSERT_NE(nullptr, bitmap);
  // The first request stored the bitmap among the set formats, so the second finds it there and
  // returns the same handle.
  EXPECT_EQ(bitmap, GetClipboardData(CF_BITMAP)) << "made once";
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bitmap);
  EXPECT_EQ(red, GetPixel(mem, 0, 0));
  EXPECT_EQ(blue, GetPixel(mem, 1, 0));
  // The bitmap has to leave the DC before EmptyClipboard, as GDI does not delete a bitmap that is
  // still selected.
  SelectObject(mem, old);
  DeleteDC(mem);
  EmptyClipboard();
  EXPECT_TRUE(freed(packed));
  EXPECT_EQ(0u, GetObjectType(bitmap)) << "the made bitmap goes too";

  // Of a bitmap: a DIB of its depth, bottom-up, blue-green-red.
  struct Case {
    HBITMAP source;
    WORD bits;
    std::vector<BYTE> first;  // the first bytes of the pixels
  } cases[] = {
      {CreateBitmap(2, 1, 1, 32, "\x00\x00\xFF\x00\xFF\x00\x00\x00"), 32, {0, 0, 255, 0, 255, 0, 0, 0}},
      {CreateBitmap(8, 1, 1, 1, "\xA5\x00"), 1, {0xA5}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, c.source);
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, c.source);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    HGLOBAL dib = GetClipboardData(CF_DIB);
    ASSERT_NE(nullptr, dib) << c.bits;
    const BYTE* p = (const BYTE*)GlobalLock(dib);
    const BITMAPINFOHEADER* head = (const BITMAPINFOHEADER*)p;
    EXPECT_EQ(c.bits, head->biBitCount);
    EXPECT_EQ(1, head->biHeight);
    // A 1-bit DIB has two RGBQUAD colours between header and pixels, so its pixels start at 40 + 8
    // = 48; those of a 32-bit one start at 40.
    const BYTE* pixels = p + head->biSize + (c.bits == 1 ? 8 : 0);
    // Only the leading bytes are compared: the 8-pixel mono row holds one byte of pixels, padded
    // to four in the DIB.
    EXPECT_EQ(c.first, std::vector<BYTE>(pixels, pixels + c.first.size())) << c.bits;
    // The pointer p is not used past this point, since emptying the clipboard frees the block it
    // points into.
    GlobalUnlock(dib);
    EmptyClipboard();
    EXPECT_TRUE(freed(dib));
    EXPECT_EQ(0u, GetObjectType(c.source));
  }
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(nullptr, GetClipboardData(CF_DIB)) << "nothing to make it of";
  CloseClipboard();
  EXPECT_EQ(nullptr, GetClipboardData(CF_DIB)) << "closed";
}

}  // namespace
