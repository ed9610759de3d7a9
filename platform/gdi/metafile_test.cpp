// Windows metafiles: what the recording DC writes (header, records, object
// table, the 16-bit limit), playing them back pixel for pixel against the
// same drawing done directly, metafiles on disk, record-by-record playing,
// and malformed bits that the player refuses.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <functional>

#include "gdi_fixture.h"
#include "metafile_fixture.h"
#include "test_env.h"

namespace {

// Records drawing into Windows metafiles and checks the result from two sides: the words written,
// and the pixels that come out on playback. Most tests take one path: a drawing function goes
// through the recorder, the handle is turned into bytes or played onto a canvas, and the outcome
// is compared with the same function run directly on a second canvas. Small readers split the
// bytes into records of 16-bit words, so a test can name the function and parameters it expects.
// The tests of malformed input go the other way, changing a few words of a good metafile before
// handing it to the player. Handles are released by the test that made them.
HMETAFILE record(const std::function<void(HDC)>& draw) {
  HDC mdc = CreateMetaFileA(nullptr);
  if (!mdc) return nullptr;
  draw(mdc);
  return CloseMetaFile(mdc);
}

// Asks for the size first with a null buffer, then fetches that many bytes. A size of zero gives
// an empty vector and no second call.
std::vector<uint8_t> bits_of(HMETAFILE mf) {
  std::vector<uint8_t> b(GetMetaFileBitsEx(mf, 0, nullptr));
  if (!b.empty()) {
    EXPECT_EQ(GetMetaFileBitsEx(mf, (UINT)b.size(), b.data()), b.size());
  }
  return b;
}

// Words are stored low byte first, so the bytes 00 03 read as 0x300. The caller must keep at + 1
// inside the vector.
uint16_t word(const std::vector<uint8_t>& b, size_t at) { return (uint16_t)(b[at] | b[at + 1] << 8); }
// The low word comes first, then the high word.
uint32_t dword(const std::vector<uint8_t>& b, size_t at) { return word(b, at) | (uint32_t)word(b, at + 2) << 16; }

// One record without its head: the size is left out and the function stands apart from the
// parameter words.
struct Rec {
  uint16_t func;
  std::vector<uint16_t> params;
};

// The records after the header, the last one included.
std::vector<Rec> records(const std::vector<uint8_t>& b) {
  std::vector<Rec> out;
  // The header takes 18 bytes (nine words). A record's head takes six more, a 32-bit size and a
  // 16-bit function, so the walk ends when fewer than six bytes remain.
  for (size_t at = 18; at + 6 <= b.size();) {
    uint32_t size = dword(b, at);
    // Sizes count words and include the three words of the head. A smaller value cannot be a
    // record, and zero would leave the walk in place for good.
    if (size < 3) break;
    Rec r{word(b, at + 4), {}};
    // Parameters start at word 3, so the end record, whose size is 3, gets an empty list.
    for (uint32_t i = 3; i < size; ++i) r.params.push_back(word(b, at + i * 2));
    out.push_back(r);
    at += size * 2;
  }
  return out;
}

TEST(Metafile, PlayedSceneEqualsTheSceneDrawnDirectly) {
  Canvas32 direct(80, 80), played(80, 80);
  scene(direct.dc);
  // Two blank canvases would also compare equal, so the scene must first be shown to leave more
  // than 400 pixels that are not white.
  EXPECT_GT(direct.count(RECT{0, 0, 80, 80}, RGB(255, 255, 255), false), 400);
  HMETAFILE mf = record(scene);
  ASSERT_TRUE(mf);
  EXPECT_TRUE(PlayMetaFile(played.dc, mf));
  EXPECT_TRUE(same_pixels(direct, played));
  EXPECT_TRUE(DeleteMetaFile(mf));
  // The first call ended the handle, so a second delete has to report failure.
  EXPECT_FALSE(DeleteMetaFile(mf));
}

TEST(Metafile, PlayedTransfersEqualTheDrawingDoneDirectly) {
  Canvas32 direct(80, 160), played(80, 160);
  scene_and_transfers(direct.dc);
  // The transfers are looked for from row 80 down, so these counts show that this part drew
  // something before the two canvases are compared.
  EXPECT_GT(direct.count(RECT{0, 80, 80, 120}, RGB(255, 255, 255), false), 600);
  EXPECT_GT(direct.count(RECT{2, 120, 32, 138}, kBlue), 200);  // the monochrome pattern's text colour
  HMETAFILE mf = record(scene_and_transfers);
  ASSERT_TRUE(mf);
  std::vector<uint16_t> funcs;
  for (const Rec& r : records(bits_of(mf))) funcs.push_back(r.func);
  // Equal pixels would not tell which records produced them. Finding each function in the
  // recording shows that the playback below really goes through these record kinds.
  for (uint16_t f : {META_DIBBITBLT, META_DIBSTRETCHBLT, META_STRETCHDIB, META_SETDIBTODEV, META_POLYPOLYGON,
                     META_CREATEPALETTE, META_SELECTPALETTE, META_REALIZEPALETTE, META_DIBCREATEPATTERNBRUSH,
                     META_CREATEREGION, META_FILLREGION, META_FRAMEREGION, META_PAINTREGION, META_INVERTREGION,
                     META_SELECTCLIPREGION})
    EXPECT_NE(std::find(funcs.begin(), funcs.end(), f), funcs.end()) << f;
  EXPECT_TRUE(PlayMetaFile(played.dc, mf));
  EXPECT_TRUE(same_pixels(direct, played));
  DeleteMetaFile(mf);
}

TEST(Metafile, PlayerDrawsThroughTheTargetsTransformAndClip) {
  // Applied to both canvases before drawing and never recorded, so the metafile holds no origin or
  // clip of its own and must pick up the target's.
  auto setup = [](HDC dc) {
    SetViewportOrgEx(dc, 7, 3, nullptr);
    HRGN clip = CreateRectRgn(10, 10, 50, 40);
    SelectClipRgn(dc, clip);
    // SelectClipRgn works on a copy of the region, so the handle can go at once.
    DeleteObject(clip);
  };
  auto draw = [](HDC dc) {
    HBRUSH b = CreateSolidBrush(kRed);
    SelectObject(dc, b);
    Rectangle(dc, 0, 0, 60, 60);
    // A brush must not be deleted while it is selected, so a stock brush takes its place first.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
  };
  Canvas32 direct(80, 80), played(80, 80);
  setup(direct.dc);
  draw(direct.dc);
  setup(played.dc);
  HMETAFILE mf = record(draw);
  ASSERT_TRUE(PlayMetaFile(played.dc, mf));
  EXPECT_TRUE(same_pixels(direct, played));
  // The clip is in device units and does not move with the viewport origin. The rectangle lands on
  // 7 to 67 by 3 to 63, which covers the clip from 10 to 50 by 10 to 40, so exactly 40 * 30 pixels
  // change.
  EXPECT_EQ(played.count(RECT{0, 0, 80, 80}, RGB(255, 255, 255), false), 40 * 30);
  // Playing leaves the target's own state as it found it.
  POINT org{};
  GetViewportOrgEx(played.dc, &org);
  EXPECT_EQ(org.x, 7);
  EXPECT_EQ(GetCurrentObject(played.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  DeleteMetaFile(mf);
}

// A pen far wider than the target draws only the rows that show, so a
// metafile from outside with such a pen plays as quickly as any other.
TEST(Metafile, PenFarWiderThanTheTargetCoversItWhole) {
  auto draw = [](HDC dc) {
    // The stroke reaches about 15000 units to either side of the outline, so the outline of a
    // 16-unit rectangle already covers the whole 32 by 32 canvas.
    HPEN wide = CreatePen(PS_SOLID, 30000, kBlue);
    SelectObject(dc, wide);
    Rectangle(dc, 4, 4, 20, 20);
    Ellipse(dc, -300, -300, 300, 300);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
  };
  Canvas32 direct(32, 32), played(32, 32);
  draw(direct.dc);
  EXPECT_EQ(direct.count(kBlue), 32 * 32);
  HMETAFILE mf = record(draw);
  EXPECT_TRUE(PlayMetaFile(played.dc, mf));
  EXPECT_TRUE(same_pixels(direct, played));
  DeleteMetaFile(mf);
}

// Follows three pens through the object table. Pen a gets slot 0 and b slot 1; once a is deleted,
// c takes slot 0 again. The return values are checked along the way, because the recording DC must
// track its current pen, through save and restore too, while it writes.
TEST(Metafile, HeaderAndRecordsWithTheLowestFreeSlot) {
  HPEN a = CreatePen(PS_SOLID, 2, kRed), b = CreatePen(PS_DASH, 1, kBlue), c = CreatePen(PS_SOLID, 0, 0);
  HDC mdc = CreateMetaFileA(nullptr);
  EXPECT_EQ(GetObjectType(mdc), (DWORD)OBJ_METADC);
  EXPECT_EQ(GetDeviceCaps(mdc, TECHNOLOGY), DT_METAFILE);
  EXPECT_FALSE(DeleteObject(mdc));  // only CloseMetaFile ends a recording
  // SelectObject returns the object it replaces, here the default pen of a fresh DC.
  EXPECT_EQ(SelectObject(mdc, a), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(mdc, b), (HGDIOBJ)a);
  EXPECT_EQ(SaveDC(mdc), 1);
  SelectObject(mdc, a);  // already in the table: selected again, not created
  EXPECT_FALSE(RestoreDC(mdc, 2));  // never saved: nothing written
  EXPECT_TRUE(RestoreDC(mdc, -1));
  EXPECT_EQ(SelectObject(mdc, a), (HGDIOBJ)b);  // what was selected when saved
  DeleteObject(a);       // frees slot 0 ...
  SelectObject(mdc, c);  // ... which the next object takes
  LineTo(mdc, -5, 300);
  SetMapMode(mdc, MM_ANISOTROPIC);
  HMETAFILE mf = CloseMetaFile(mdc);
  ASSERT_TRUE(mf);
  EXPECT_EQ(GetObjectType(mf), (DWORD)OBJ_METAFILE);
  // Closing the recording ends the DC handle, so it no longer has a type.
  EXPECT_EQ(GetObjectType(mdc), 0u);
  std::vector<uint8_t> bits = bits_of(mf);
  ASSERT_GE(bits.size(), 18u);
  EXPECT_EQ(word(bits, 0), 1);  // in memory
  // The header's own size in words, the same 18 bytes that records() skips.
  EXPECT_EQ(word(bits, 2), 9);
  EXPECT_EQ(word(bits, 4), 0x300);
  // The header gives the length of the whole metafile in words, hence the doubling.
  EXPECT_EQ(dword(bits, 6) * 2, bits.size());
  EXPECT_EQ(word(bits, 10), 2);  // two slots were ever in use
  // The header also holds the size of the largest record. A pen takes a style word, a width point
  // of two words and a colour of two.
  EXPECT_EQ(dword(bits, 12), 8u);  // CreatePenIndirect: 3 + 5 words
  // Parameters as they lie in the record. A colour is split low word first, so red 0x0000FF gives
  // 0x00FF, 0 and blue 0xFF0000 gives 0, 0x00FF. LineTo stores y before x, and -5 becomes 0xFFFB.
  // RestoreDC(-1) keeps its relative level as 0xFFFF, and the refused RestoreDC(2) has no entry.
  const std::vector<Rec> want = {
      {META_CREATEPENINDIRECT, {PS_SOLID, 2, 0, 0x00FF, 0}},
      {META_SELECTOBJECT, {0}},
      {META_CREATEPENINDIRECT, {PS_DASH, 1, 0, 0, 0x00FF}},
      {META_SELECTOBJECT, {1}},
      {META_SAVEDC, {}},
      {META_SELECTOBJECT, {0}},
      {META_RESTOREDC, {0xFFFF}},
      {META_SELECTOBJECT, {0}},
      {META_DELETEOBJECT, {0}},
      {META_CREATEPENINDIRECT, {PS_SOLID, 0, 0, 0, 0}},
      {META_SELECTOBJECT, {0}},
      {META_LINETO, {300, (uint16_t)-5}},
      {META_SETMAPMODE, {MM_ANISOTROPIC}},
      {META_EOF, {}},
  };
  std::vector<Rec> got = records(bits);
  // Stops the test here on a mismatch, since the loop indexes both lists by the same i.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].func, want[i].func);
    EXPECT_EQ(got[i].params, want[i].params);
  }
  DeleteObject(b);
  DeleteObject(c);
  DeleteMetaFile(mf);
}

// Parameters are 16-bit words, so a larger coordinate would be cut to a different number. Each
// call must fail instead and leave the recording without a record for it.
TEST(Metafile, CoordinatesBeyondSixteenBitsFailAndWriteNothing) {
  struct Case {
    const char* what;
    std::function<BOOL(HDC, int)> call;
  };
  const Case cases[] = {
      {"LineTo x", [](HDC d, int v) { return LineTo(d, v, 0); }},
      {"MoveToEx y", [](HDC d, int v) { return MoveToEx(d, 0, v, nullptr); }},
      {"Rectangle", [](HDC d, int v) { return Rectangle(d, 0, 0, v, 1); }},
      {"Ellipse", [](HDC d, int v) { return Ellipse(d, v, 0, 1, 1); }},
      {"PatBlt", [](HDC d, int v) { return PatBlt(d, 0, 0, v, 1, BLACKNESS); }},
      {"SetWindowOrgEx", [](HDC d, int v) { return SetWindowOrgEx(d, v, 0, nullptr); }},
      {"SetViewportExtEx", [](HDC d, int v) { return SetViewportExtEx(d, 1, v, nullptr); }},
      {"Polygon", [](HDC d, int v) {
         POINT p[] = {{0, 0}, {v, 0}, {0, 1}};
         return Polygon(d, p, 3);
       }},
      {"TextOutA", [](HDC d, int v) { return TextOutA(d, v, 0, "x", 1); }},
      {"ExtTextOutA rectangle", [](HDC d, int v) {
         RECT r{0, 0, v, 1};
         return ExtTextOutA(d, 0, 0, ETO_OPAQUE, &r, "x", 1, nullptr);
       }},
      {"ExtTextOutA advance", [](HDC d, int v) {
         INT dx[] = {v};
         return ExtTextOutA(d, 0, 0, 0, nullptr, "x", 1, dx);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The largest accepted values on both sides. Two records are expected: the one for the call
    // and the end record.
    for (int v : {32767, -32767}) {
      HDC mdc = CreateMetaFileA(nullptr);
      EXPECT_TRUE(c.call(mdc, v)) << v;
      HMETAFILE mf = CloseMetaFile(mdc);
      EXPECT_EQ(records(bits_of(mf)).size(), 2u) << v;
      DeleteMetaFile(mf);
    }
    // -32768 would fit a signed 16-bit word, yet it is expected to be refused like 32768, so the
    // accepted range is the same on both sides of zero.
    for (int v : {32768, -32768, 100000}) {
      HDC mdc = CreateMetaFileA(nullptr);
      EXPECT_FALSE(c.call(mdc, v)) << v;
      HMETAFILE mf = CloseMetaFile(mdc);
      EXPECT_EQ(records(bits_of(mf)).size(), 1u) << v;  // the end record alone
      DeleteMetaFile(mf);
    }
  }
}

TEST(Metafile, DiskMetafileIsTypeTwoAndReadsBack) {
  HDC mdc = CreateMetaFileA("C:\\scene.wmf");
  ASSERT_TRUE(mdc);
  scene(mdc);
  HMETAFILE written = CloseMetaFile(mdc);
  ASSERT_TRUE(written);
  HMETAFILE read = GetMetaFileA("C:\\scene.wmf");
  ASSERT_TRUE(read);
  std::vector<uint8_t> a = bits_of(written), b = bits_of(read);
  // Type 2 marks a metafile on disk; the recordings made without a file name have type 1.
  EXPECT_EQ(word(a, 0), 2);
  EXPECT_EQ(a, b);
  Canvas32 direct(80, 80), played(80, 80);
  scene(direct.dc);
  EXPECT_TRUE(PlayMetaFile(played.dc, read));
  EXPECT_TRUE(same_pixels(direct, played));
  EXPECT_FALSE(GetMetaFileA("C:\\none.wmf"));
  DeleteMetaFile(written);
  DeleteMetaFile(read);
}

TEST(Metafile, IndependentReaderAcceptsTheRecordedScene) {
  TempDir tmp;
  std::string path = tmp.path() + "/scene.wmf";
  HMETAFILE mf = record(scene_and_transfers);
  std::vector<uint8_t> bits = bits_of(mf);
  std::string out;
  EXPECT_EQ(check_with_reader("wmfcheck/wmfcheck.py", path, bits, out), 0) << out;
  // The reader replays the object table: the slots it needed are the ones the header declares.
  std::string want = "type 1 records " + std::to_string(records(bits).size()) + " objects " +
                     std::to_string(word(bits, 10)) + " used " + std::to_string(word(bits, 10));
  EXPECT_NE(out.find(want), std::string::npos) << out;
  std::string kind;
  EXPECT_EQ(run("file -b '" + path + "'", kind), 0);
  // Leaves out the first letter so that either case of it matches.
  EXPECT_NE(kind.find("etafile"), std::string::npos) << kind;
  DeleteMetaFile(mf);
}

TEST(Metafile, BitsRoundTripAndShortBufferGetsNothing) {
  HMETAFILE mf = record(scene);
  std::vector<uint8_t> bits = bits_of(mf);
  // One byte short, and filled with a marker so that even a partial write would show.
  std::vector<uint8_t> small(bits.size() - 1, 0xCC);
  EXPECT_EQ(GetMetaFileBitsEx(mf, (UINT)small.size(), small.data()), 0u);
  EXPECT_EQ(small, std::vector<uint8_t>(bits.size() - 1, 0xCC));
  HMETAFILE copy = SetMetaFileBitsEx((UINT)bits.size(), bits.data());
  ASSERT_TRUE(copy);
  EXPECT_EQ(bits_of(copy), bits);
  DeleteMetaFile(mf);
  DeleteMetaFile(copy);
}

// Block transfers, DIBs, palettes, pattern brushes and regions another
// writer made (the fuzz corpus, built word by word from the record layout)
// play whole, the transfer without a source and a DIB of 24 bits included.
TEST(Metafile, RecordsOfAnotherWriterPlay) {
  for (const char* name : {"blocks", "palette", "brushes", "regions"}) {
    SCOPED_TRACE(name);
    // The temporary string lives until the end of the full expression, so the pointer from c_str()
    // stays valid during the call.
    HMETAFILE mf = GetMetaFileA((std::string(KV_TOOLS_DIR "/fuzz/corpus/metafile/") + name + ".wmf").c_str());
    ASSERT_TRUE(mf);
    Canvas32 c(20, 20);
    EXPECT_TRUE(PlayMetaFile(c.dc, mf));
    EXPECT_GT(c.count(RECT{0, 0, 20, 20}, RGB(255, 255, 255), false), 0);
    DeleteMetaFile(mf);
  }
}

// What the enumeration callback gathers, and when it should stop. It travels through the LPARAM,
// so it must outlive the EnumMetaFile call.
struct Seen {
  std::vector<uint16_t> funcs;
  size_t stop_after = 1000;
};

// Notes the record before testing the limit, so the record that stops the run is counted but not
// played: with stop_after 3, three functions are seen and two records played. Otherwise the result
// of playing is passed on, and a failed record, giving zero, ends the enumeration too.
int CALLBACK each_record(HDC hdc, HANDLETABLE* ht, METARECORD* mr, int n, LPARAM lp) {
  Seen* s = reinterpret_cast<Seen*>(lp);
  s->funcs.push_back(mr->rdFunction);
  if (s->funcs.size() >= s->stop_after) return 0;
  return PlayMetaFileRecord(hdc, ht, mr, n);
}

TEST(Metafile, EnumeratesEveryRecordAndStopsWhenTheCallbackSaysSo) {
  HMETAFILE mf = record(scene);
  std::vector<Rec> recs = records(bits_of(mf));
  Canvas32 direct(80, 80), played(80, 80);
  scene(direct.dc);
  Seen all;
  EXPECT_TRUE(EnumMetaFile(played.dc, mf, each_record, (LPARAM)&all));
  ASSERT_EQ(all.funcs.size() + 1, recs.size());  // the end record is not handed out
  for (size_t i = 0; i < all.funcs.size(); ++i) EXPECT_EQ(all.funcs[i], recs[i].func) << i;
  EXPECT_TRUE(same_pixels(direct, played));
  Seen some;
  some.stop_after = 3;
  EXPECT_FALSE(EnumMetaFile(played.dc, mf, each_record, (LPARAM)&some));
  EXPECT_EQ(some.funcs.size(), 3u);
  DeleteMetaFile(mf);
}

// A small metafile whose records the cases below break one at a time.
std::vector<uint8_t> fixture() {
  HMETAFILE mf = record([](HDC dc) {
    HBRUSH b = CreateSolidBrush(kRed);
    SelectObject(dc, b);
    POINT p[] = {{1, 1}, {9, 1}, {5, 9}};
    Polygon(dc, p, 3);
    TextOutA(dc, 0, 0, "abc", 3);
    RECT r{0, 0, 8, 8};
    ExtTextOutA(dc, 0, 0, ETO_CLIPPED, &r, "de", 2, nullptr);
    INT counts[] = {3};
    PolyPolygon(dc, p, counts, 1);
    BITMAPINFO bi{};
    // Two by two pixels at 32 bits need 16 bytes with no row padding, which is exactly px.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t px[4] = {0xFF, 0xFF00, 0xFF0000, 0};
    StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, px, &bi, DIB_RGB_COLORS, SRCCOPY);
    SetDIBitsToDevice(dc, 4, 4, 2, 2, 0, 0, 0, 2, px, &bi, DIB_RGB_COLORS);
    HRGN rgn = CreateRectRgn(1, 1, 6, 6);
    FillRgn(dc, rgn, b);
    DeleteObject(rgn);
    HBRUSH pattern = checked_brush();
    SelectObject(dc, pattern);
    PatBlt(dc, 0, 0, 8, 8, PATCOPY);
    SelectObject(dc, b);
    DeleteObject(pattern);
    DeleteObject(b);
  });
  std::vector<uint8_t> bits = bits_of(mf);
  DeleteMetaFile(mf);
  return bits;
}

// The byte offset of the first record of the function.
size_t offset_of(const std::vector<uint8_t>& b, uint16_t func) {
  for (size_t at = 18; at + 6 <= b.size(); at += dword(b, at) * 2)
    if (word(b, at + 4) == func) return at;
  ADD_FAILURE() << "no record " << func;
  // The failure is already noted; the first record's offset just gives the caller a place to go on
  // from.
  return 18;
}

// The reverse of word(): low byte first, overwriting in place without changing the length.
void set_word(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = (uint8_t)v;
  b[at + 1] = (uint8_t)(v >> 8);
}

TEST(Metafile, MalformedBitsStopThePlayerWithFalse) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  // Offsets count bytes from the start of a record: +0 and +2 are the low and high words of the
  // size, +4 the function, +6 the first parameter. Setting the high size word to 1 adds 65536
  // words. A polygon count of 200 would need 400 words of points where the record holds six. In
  // the stretched DIB, 6 + 22 reaches the bitmap header, where +8 is the height and +14 the bit
  // count.
  const Case cases[] = {
      {"no end record", [](auto& b) { b.resize(b.size() - 6); }},
      {"cut inside a record", [](auto& b) { b.resize(offset_of(b, META_TEXTOUT) + 8); }},
      {"record size zero", [](auto& b) { set_word(b, offset_of(b, META_POLYGON), 0); }},
      {"record size past the end", [](auto& b) { set_word(b, offset_of(b, META_POLYGON) + 2, 1); }},
      {"polygon count past its record", [](auto& b) { set_word(b, offset_of(b, META_POLYGON) + 6, 200); }},
      {"text length past its record", [](auto& b) { set_word(b, offset_of(b, META_TEXTOUT) + 6, 9000); }},
      {"extended text length past its record", [](auto& b) { set_word(b, offset_of(b, META_EXTTEXTOUT) + 6 + 4, 60); }},
      {"select outside the table", [](auto& b) { set_word(b, offset_of(b, META_SELECTOBJECT) + 6, 5); }},
      // The select becomes a delete, so the delete at the end finds the slot empty.
      {"delete of an empty slot", [](auto& b) { set_word(b, offset_of(b, META_SELECTOBJECT) + 4, META_DELETEOBJECT); }},
      {"table too small for the objects", [](auto& b) { set_word(b, 10, 0); }},
      {"unknown function", [](auto& b) { set_word(b, offset_of(b, META_TEXTOUT) + 4, 0x0999); }},
      {"polygon set counts past its record", [](auto& b) { set_word(b, offset_of(b, META_POLYPOLYGON) + 8, 90); }},
      {"no polygons in a set", [](auto& b) { set_word(b, offset_of(b, META_POLYPOLYGON) + 6, 0); }},
      // The DIB header sits after the raster operation and nine words.
      {"DIB of a bad format", [](auto& b) { set_word(b, offset_of(b, META_STRETCHDIB) + 6 + 22 + 14, 7); }},
      {"DIB taller than its record", [](auto& b) { set_word(b, offset_of(b, META_STRETCHDIB) + 6 + 22 + 8, 60); }},
      {"DIB record without its DIB", [](auto& b) { set_word(b, offset_of(b, META_STRETCHDIB), 3 + 11); }},
      // The brush's DIB header sits after the style and the colour use.
      {"pattern DIB taller than its record", [](auto& b) { set_word(b, offset_of(b, META_DIBCREATEPATTERNBRUSH) + 10 + 8, 90); }},
      // The region's first scan: its count after the eleven words of header.
      {"region scan past its record", [](auto& b) { set_word(b, offset_of(b, META_CREATEREGION) + 6 + 22, 900); }},
      {"region scan counts that differ", [](auto& b) { set_word(b, offset_of(b, META_CREATEREGION) + 6 + 22 + 10, 4); }},
      {"region filled with a freed brush", [](auto& b) { set_word(b, offset_of(b, META_FILLREGION) + 8, 7); }},
      {"more rows than the record holds", [](auto& b) { set_word(b, offset_of(b, META_SETDIBTODEV) + 8, 9); }},
  };
  std::vector<uint8_t> good = fixture();
  {
    // The unspoiled bits must play first; otherwise a false result below could come from the
    // fixture and not from the change made to it.
    Canvas32 c(16, 16);
    HMETAFILE mf = SetMetaFileBitsEx((UINT)good.size(), good.data());
    EXPECT_TRUE(PlayMetaFile(c.dc, mf));
    DeleteMetaFile(mf);
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case starts from a fresh copy, so one change never carries over into the next.
    std::vector<uint8_t> bad = good;
    k.spoil(bad);
    Canvas32 c(16, 16);
    HMETAFILE mf = SetMetaFileBitsEx((UINT)bad.size(), bad.data());
    // Damage past the first header checks is still accepted here, even a cut-off end, and has to
    // come out when the records are played.
    ASSERT_TRUE(mf);
    EXPECT_FALSE(PlayMetaFile(c.dc, mf));
    DeleteMetaFile(mf);
  }
}

TEST(Metafile, BitsThatAreNoMetafileAreRefused) {
  std::vector<uint8_t> good = fixture();
  // Byte offset and bad value for the first three header words: the type, the header size that
  // should be 9, and the version that is 0x300 in a good recording.
  const std::vector<std::pair<size_t, uint16_t>> spoils = {{0, 3}, {2, 8}, {4, 0x200}};
  for (auto [at, v] : spoils) {
    std::vector<uint8_t> bad = good;
    set_word(bad, at, v);
    EXPECT_FALSE(SetMetaFileBitsEx((UINT)bad.size(), bad.data())) << at;
  }
  // One byte less than the 18-byte header.
  EXPECT_FALSE(SetMetaFileBitsEx(17, good.data()));
}

}  // namespace
