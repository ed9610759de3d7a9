// Enhanced metafiles: what the recording DC writes (header, bounds, frame,
// records, object table), playing them back pixel for pixel against the
// same drawing done directly and onto other rectangles, metafiles on disk
// and copied, record-by-record playing, and malformed bits that the player
// refuses.
#include <string.h>

#include <functional>

#include "gdi_fixture.h"
#include "metafile_fixture.h"
#include "test_env.h"

namespace {

// The calls only an enhanced metafile records: clip regions combined with
// the clip, the brush origin and coordinates beyond 16 bits.
void blocks(HDC dc) {
  // RestoreDC below undoes everything set from here on, so the ellipse clip, the shifted origin
  // and the brush origin affect the rectangle alone and the long line after it is drawn without
  // them.
  SaveDC(dc);
  HRGN clip = CreateEllipticRgn(2, 96, 40, 118);
  SelectClipRgn(dc, clip);
  // SelectClipRgn works on a copy of the region, so the handle can go at once while the clip stays
  // in force.
  DeleteObject(clip);
  // The clip was given in device units, so this shift moves the rectangle by 3 and 2 pixels but
  // leaves the ellipse where it is.
  OffsetViewportOrgEx(dc, 3, 2, nullptr);
  // The brush origin counts for a brush selected after the call, so it has to be set before the
  // hatch brush goes into the DC.
  SetBrushOrgEx(dc, 3, 1, nullptr);
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, kGreen);
  HGDIOBJ old = SelectObject(dc, hatch);
  Rectangle(dc, 0, 94, 44, 120);
  // A brush still selected into a DC must not be deleted, hence the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(hatch);
  RestoreDC(dc, -1);
  MoveToEx(dc, 100000, 100, nullptr);  // far outside 16 bits: the line still reaches the picture
  LineTo(dc, 50, 110);
}

void whole(HDC dc) {
  scene_and_transfers(dc);
  blocks(dc);
}

const char kDesc[] = "app\0picture\0";  // the literal's own NUL ends it twice

// Runs draw on a recording DC and returns the finished metafile, or null when the DC cannot be
// made. The caller owns the handle and ends it with DeleteEnhMetaFile. A null ref takes the screen
// as reference device, and a null frame leaves the frame to be worked out from what was drawn.
HENHMETAFILE record(const std::function<void(HDC)>& draw, const RECT* frame = nullptr, HDC ref = nullptr) {
  HDC mdc = CreateEnhMetaFileA(ref, nullptr, frame, kDesc);
  if (!mdc) return nullptr;
  draw(mdc);
  return CloseEnhMetaFile(mdc);
}

std::vector<uint8_t> bits_of(HENHMETAFILE mf) {
  // With no buffer the call returns the size needed, and the second call has to fill exactly that
  // many bytes. A size of 0 gives an empty vector.
  std::vector<uint8_t> b(GetEnhMetaFileBits(mf, 0, nullptr));
  if (!b.empty()) {
    EXPECT_EQ(GetEnhMetaFileBits(mf, (UINT)b.size(), b.data()), b.size());
  }
  return b;
}

// Copies the bytes instead of casting the pointer, so any offset will do, aligned or not. There is
// no range check: at + 4 must not pass the end of b.
uint32_t dword(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  memcpy(&v, b.data() + at, 4);
  return v;
}

// Overwrites four bytes in place and never grows the vector, so the same limit on at holds as for
// dword.
void set_dword(std::vector<uint8_t>& b, size_t at, uint32_t v) { memcpy(b.data() + at, &v, 4); }

ENHMETAHEADER header_of(HENHMETAFILE mf) {
  ENHMETAHEADER h{};
  // The call returns the bytes it copied, so this also demands a header record at least as long as
  // the whole structure.
  EXPECT_EQ(GetEnhMetaFileHeader(mf, sizeof h, &h), sizeof h);
  return h;
}

struct Rec {
  uint32_t type;
  std::vector<uint32_t> params;  // the dwords after type and size
};

// Every record, the header and the end record included.
std::vector<Rec> records(const std::vector<uint8_t>& b) {
  std::vector<Rec> out;
  for (size_t at = 0; at + 8 <= b.size();) {
    uint32_t size = dword(b, at + 4);
    // A size below 8 could leave the loop standing still, and one past the end would read outside
    // the vector. Either ends the list early with the records found so far, which shows up in the
    // tests as a wrong record count.
    if (size < 8 || at + size > b.size()) break;
    Rec r{dword(b, at), {}};
    // The size counts the type and size dwords too: a 16-byte EMR_LINETO yields two parameters,
    // from offsets 8 and 12.
    for (uint32_t i = 8; i < size; i += 4) r.params.push_back(dword(b, at + i));
    out.push_back(r);
    at += size;
  }
  return out;
}

// The device rectangle the header's bounds cover, right and bottom exclusive.
RECT bounds_rect(HENHMETAFILE mf) {
  ENHMETAHEADER h = header_of(mf);
  // The header's bounds include their last pixel, while a RECT for the player excludes it: bounds
  // of 8, 5, 300, 31 become 8, 5, 301, 32. Without the + 1 the picture would be squeezed by a
  // pixel each way.
  return RECT{h.rclBounds.left, h.rclBounds.top, h.rclBounds.right + 1, h.rclBounds.bottom + 1};
}

TEST(EnhMetafile, PlayedSceneEqualsTheSceneDrawnDirectly) {
  Canvas32 direct(80, 160), played(80, 160);
  whole(direct.dc);
  HENHMETAFILE mf = record(whole);
  ASSERT_TRUE(mf);
  // The frame came from the drawing: played on the rectangle of its bounds
  // the picture lies where it was drawn.
  RECT at = bounds_rect(mf);
  EXPECT_TRUE(PlayEnhMetaFile(played.dc, mf, &at));
  EXPECT_TRUE(same_pixels(direct, played));
  // Two blank canvases would compare equal as well, so two separate bands must also show that
  // something was painted there.
  EXPECT_GT(played.count(RECT{0, 80, 80, 120}, RGB(255, 255, 255), false), 600);
  EXPECT_GT(played.count(RECT{0, 140, 80, 160}, RGB(255, 255, 255), false), 600);
  EXPECT_TRUE(DeleteEnhMetaFile(mf));
  // The first call ended the handle, so a second delete has to fail.
  EXPECT_FALSE(DeleteEnhMetaFile(mf));
}

TEST(EnhMetafile, HeaderFrameBoundsAndDescription) {
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, kDesc);
  ASSERT_TRUE(mdc);
  EXPECT_EQ(GetObjectType(mdc), (DWORD)OBJ_ENHMETADC);
  EXPECT_EQ(GetDeviceCaps(mdc, TECHNOLOGY), DT_METAFILE);
  EXPECT_EQ(GetDeviceCaps(mdc, HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(mdc, LOGPIXELSY), 96);
  EXPECT_FALSE(DeleteObject(mdc));  // only CloseEnhMetaFile ends a recording
  HPEN wide = CreatePen(PS_SOLID, 5, kBlue);
  // The pen stays selected until the recording is closed, so it is deleted only at the end of the
  // test.
  SelectObject(mdc, wide);
  Rectangle(mdc, 10, 20, 50, 30);  // the pen reaches 2 pixels out
  SetPixel(mdc, 300, 5, kRed);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  ASSERT_TRUE(mf);
  EXPECT_EQ(GetObjectType(mf), (DWORD)OBJ_ENHMETAFILE);
  // Closing the recording ends the DC, and its handle no longer names any object.
  EXPECT_EQ(GetObjectType(mdc), 0u);
  std::vector<uint8_t> bits = bits_of(mf);
  ENHMETAHEADER h = header_of(mf);
  EXPECT_EQ(h.iType, (DWORD)EMR_HEADER);
  EXPECT_EQ(h.dSignature, (DWORD)ENHMETA_SIGNATURE);
  EXPECT_EQ(h.nVersion, 0x10000u);
  EXPECT_EQ(h.nBytes, bits.size());
  EXPECT_EQ(h.nRecords, records(bits).size());
  EXPECT_EQ(h.nHandles, 2);  // the metafile's own and the pen
  // With no reference DC the header describes the screen. The expected sizes are asked of the
  // screen DC, so the test does not depend on one resolution.
  EXPECT_EQ(h.szlDevice.cx, GetDeviceCaps(GetDC(nullptr), HORZRES));
  EXPECT_EQ(h.szlDevice.cy, GetDeviceCaps(GetDC(nullptr), VERTRES));
  EXPECT_EQ(h.szlMillimeters.cx, GetDeviceCaps(GetDC(nullptr), HORZSIZE));
  EXPECT_EQ(h.szlMillimeters.cy, GetDeviceCaps(GetDC(nullptr), VERTSIZE));
  // The bounds unite both drawings. The rectangle's pen gives left 10 - 2 = 8 and bottom 29 + 2 =
  // 31, as its last row is 29, and the single pixel gives top 5 and right 300.
  EXPECT_EQ(h.rclBounds.left, 8);
  EXPECT_EQ(h.rclBounds.top, 5);
  EXPECT_EQ(h.rclBounds.right, 300);
  EXPECT_EQ(h.rclBounds.bottom, 31);
  // The frame: the bounds in .01 mm, from the left edge to past the last pixel.
  auto mm100 = [](long long px, int mm, int dev) { return (LONG)((px * mm * 100 * 2 + dev) / (2 * dev)); };
  // mm100 computes px * mm * 100 / dev, rounded to the nearest by adding half the divisor. On a
  // device 1024 pixels and 320 mm wide, pixel 8 would lie at 250. Right and bottom pass 301 and
  // 32, one beyond the inclusive bounds.
  EXPECT_EQ(h.rclFrame.left, mm100(8, h.szlMillimeters.cx, h.szlDevice.cx));
  EXPECT_EQ(h.rclFrame.right, mm100(301, h.szlMillimeters.cx, h.szlDevice.cx));
  EXPECT_EQ(h.rclFrame.bottom, mm100(32, h.szlMillimeters.cy, h.szlDevice.cy));
  // The description: both texts and a NUL after them.
  char desc[32];
  memset(desc, 'x', sizeof desc);
  // The count includes every NUL: 4 for the first text, 8 for the second and 1 that closes the
  // pair make 13.
  ASSERT_EQ(GetEnhMetaFileDescriptionA(mf, 0, nullptr), 13u);
  EXPECT_EQ(GetEnhMetaFileDescriptionA(mf, sizeof desc, desc), 13u);
  // The length is spelled out because a string built from the literal alone would stop at the
  // first NUL.
  EXPECT_EQ(std::string(desc, 13), std::string("app\0picture\0\0", 13));
  // A buffer that is too short gets as much of the description as fits, unlike GetEnhMetaFileBits,
  // which then copies nothing.
  EXPECT_EQ(GetEnhMetaFileDescriptionA(mf, 5, desc), 5u);
  DeleteEnhMetaFile(mf);
  // A frame given stays as it is; without a description there is none.
  RECT frame{0, 0, 5000, 2500};
  mdc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  mf = CloseEnhMetaFile(mdc);
  h = header_of(mf);
  EXPECT_EQ(h.rclFrame.right, 5000);
  EXPECT_EQ(h.rclFrame.bottom, 2500);
  // An inclusive right edge of -1 stands for no pixels at all; bounds_rect would turn it into an
  // exclusive 0.
  EXPECT_EQ(h.rclBounds.right, -1);  // nothing drawn
  EXPECT_EQ(GetEnhMetaFileDescriptionA(mf, 0, nullptr), 0u);
  DeleteEnhMetaFile(mf);
  DeleteObject(wide);
}

TEST(EnhMetafile, RecordsWithTheObjectTableFromOne) {
  // Both pens exist before the recording begins. The list below expects each create record
  // directly ahead of the pen's first select record, so an object enters the table when it is
  // selected, not when it is created.
  HPEN a = CreatePen(PS_SOLID, 2, kRed), b = CreatePen(PS_DASH, 1, kBlue);
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SelectObject(mdc, a), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(mdc, b), (HGDIOBJ)a);
  EXPECT_EQ(SaveDC(mdc), 1);
  // Stock objects take no place in the table: the record holds the stock number with the
  // ENHMETA_STOCK_OBJECT flag, and no create record precedes it.
  SelectObject(mdc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(RestoreDC(mdc, -1));
  // Pen b is the selected one by now, so a can be deleted, and the open recording has to note the
  // deletion.
  DeleteObject(a);  // frees index 1 ...
  // The variable takes over the new handle inside the call, so the DeleteObject(a) at the end of
  // the test frees the green pen.
  SelectObject(mdc, a = CreatePen(PS_SOLID, 0, kGreen));  // ... which the next pen takes
  SetMapMode(mdc, MM_ANISOTROPIC);
  // 100000 here and 70000 in the line below do not fit 16 bits, so a recorder that narrowed its
  // parameters would fail the comparison.
  SetWindowExtEx(mdc, 100000, 3, nullptr);
  LineTo(mdc, -5, 70000);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  ASSERT_TRUE(mf);
  std::vector<Rec> got = records(bits_of(mf));
  // The pen records hold the table index, the style, the width as a point whose y is 0, and the
  // colour.
  const std::vector<Rec> want = {
      {EMR_CREATEPEN, {1, PS_SOLID, 2, 0, kRed}},
      {EMR_SELECTOBJECT, {1}},
      {EMR_CREATEPEN, {2, PS_DASH, 1, 0, kBlue}},
      {EMR_SELECTOBJECT, {2}},
      {EMR_SAVEDC, {}},
      {EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | NULL_BRUSH}},
      {EMR_RESTOREDC, {(uint32_t)-1}},
      {EMR_DELETEOBJECT, {1}},
      {EMR_CREATEPEN, {1, PS_SOLID, 0, 0, kGreen}},
      {EMR_SELECTOBJECT, {1}},
      {EMR_SETMAPMODE, {MM_ANISOTROPIC}},
      {EMR_SETWINDOWEXTEX, {100000, 3}},
  };
  // The twelve wanted records sit at positions 1 to 12 after the header, the line at 13 and the
  // end record at 14.
  ASSERT_EQ(got.size(), want.size() + 3);  // the header, the line and the end record
  EXPECT_EQ(got.front().type, (DWORD)EMR_HEADER);
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i + 1].type, want[i].type);
    EXPECT_EQ(got[i + 1].params, want[i].params);
  }
  EXPECT_EQ(got[13].type, (DWORD)EMR_LINETO);
  EXPECT_EQ(got[13].params, (std::vector<uint32_t>{(uint32_t)-5, 70000}));
  EXPECT_EQ(got.back().type, (DWORD)EMR_EOF);
  // Three pens were recorded but index 1 served two of them, so the table needs only indexes 1 and
  // 2 besides the metafile's own 0.
  EXPECT_EQ(header_of(mf).nHandles, 3);
  DeleteObject(a);
  DeleteObject(b);
  DeleteEnhMetaFile(mf);
}

TEST(EnhMetafile, PalettesTakeIndexesOfTheTable) {
  HPALETTE pal = palette_of(PALETTEENTRY{1, 2, 3, 0}, PALETTEENTRY{4, 5, 6, 4});
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SelectPalette(mdc, pal, FALSE), GetStockObject(DEFAULT_PALETTE));
  EXPECT_NE(RealizePalette(mdc), GDI_ERROR);
  // Putting the stock palette back releases pal, so that the next line can delete it during the
  // recording.
  EXPECT_EQ(SelectPalette(mdc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE), pal);
  DeleteObject(pal);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  std::vector<Rec> got = records(bits_of(mf));
  // The second dword of the create record packs version 0x300 in its low half and the entry count
  // 2 in its high half. Entries are read as little-endian dwords, so the bytes 4, 5, 6, 4 become
  // 0x04060504.
  const std::vector<Rec> want = {
      {EMR_CREATEPALETTE, {1, 0x300 | 2 << 16, 0x030201, 0x04060504}},
      {EMR_SELECTPALETTE, {1}},
      {EMR_REALIZEPALETTE, {}},
      {EMR_SELECTPALETTE, {ENHMETA_STOCK_OBJECT | DEFAULT_PALETTE}},
      {EMR_DELETEOBJECT, {1}},
  };
  ASSERT_EQ(got.size(), want.size() + 2);
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i + 1].type, want[i].type);
    EXPECT_EQ(got[i + 1].params, want[i].params);
  }
  Canvas32 c(8, 8);
  RECT to{0, 0, 8, 8};
  // With no callback given, the enumeration still has to get through the palette records and
  // report success.
  EXPECT_TRUE(EnumEnhMetaFile(c.dc, mf, nullptr, nullptr, &to));
  DeleteEnhMetaFile(mf);
}

TEST(EnhMetafile, PlayerMapsTheFrameOntoTheRectangle) {
  auto draw = [](HDC dc) {
    HBRUSH b = CreateSolidBrush(kRed);
    SelectObject(dc, b);
    // No frame is given to record, so the frame is taken from this square, and playing stretches
    // exactly the square over the target rectangle.
    PatBlt(dc, 0, 0, 10, 10, PATCOPY);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
  };
  // The same square at half scale through the metafile's own mapping.
  auto halved = [&](HDC dc) {
    // The extents are ignored in the default text mode, so the mapping mode must come first.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 2, 2, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    // Logical 6 now maps to device 0 and two units make one pixel, so the 20 by 20 block at 6, 6
    // covers the same pixels 0 to 9 as the plain square.
    SetWindowOrgEx(dc, 6, 6, nullptr);
    HBRUSH b = CreateSolidBrush(kRed);
    SelectObject(dc, b);
    PatBlt(dc, 6, 6, 20, 20, PATCOPY);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
  };
  HENHMETAFILE mf = record(draw), half = record(halved);
  ASSERT_TRUE(mf && half);
  struct Case {
    HENHMETAFILE mf;
    RECT to;
    int red;  // pixels
    RECT box;  // where they lie
  };
  // The red count is the area of the target rectangle: 20 by 20 gives 400, 20 by 5 gives 100 and
  // 30 by 30 gives 900. The halved metafile must meet the same figures, its own mapping being
  // combined with the player's.
  const Case cases[] = {
      {mf, {0, 0, 10, 10}, 100, {0, 0, 10, 10}},
      {mf, {5, 7, 15, 17}, 100, {5, 7, 15, 17}},
      {mf, {0, 0, 20, 20}, 400, {0, 0, 20, 20}},
      {mf, {10, 10, 30, 15}, 100, {10, 10, 30, 15}},
      {half, {0, 0, 10, 10}, 100, {0, 0, 10, 10}},
      {half, {5, 7, 15, 17}, 100, {5, 7, 15, 17}},
      {half, {4, 0, 34, 30}, 900, {4, 0, 34, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mf == mf ? "square " : "halved ") << c.to.left << "," << c.to.right);
    Canvas32 canvas(40, 40);
    EXPECT_TRUE(PlayEnhMetaFile(canvas.dc, c.mf, &c.to));
    EXPECT_EQ(canvas.count(kRed), c.red);
    // The same number inside the box as on the whole canvas means that no red fell outside it.
    EXPECT_EQ(canvas.count(c.box, kRed), c.red);
  }
  DeleteEnhMetaFile(half);
  // Through the target's own transform and clip, which stay as they were.
  Canvas32 canvas(40, 40);
  SetViewportOrgEx(canvas.dc, 7, 3, nullptr);
  HRGN clip = CreateRectRgn(10, 0, 40, 40);
  SelectClipRgn(canvas.dc, clip);
  RECT to{0, 0, 20, 20};
  EXPECT_TRUE(PlayEnhMetaFile(canvas.dc, mf, &to));
  // The viewport origin moves the 20 by 20 target to x 7 to 27 and y 3 to 23. The clip takes away
  // the columns below 10, which leaves 17 columns of 20 rows.
  EXPECT_EQ(canvas.count(RECT{10, 3, 27, 23}, kRed), 17 * 20);
  EXPECT_EQ(canvas.count(kRed), 17 * 20);
  POINT org{};
  GetViewportOrgEx(canvas.dc, &org);
  // The player sets mapping, clip and objects of its own while it draws, so the caller's origin,
  // mapping mode and brush are checked afterwards.
  EXPECT_EQ(org.x, 7);
  EXPECT_EQ(GetMapMode(canvas.dc), MM_TEXT);
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  DeleteObject(clip);
  // The player has no default place for the picture: without a rectangle it must refuse.
  EXPECT_FALSE(PlayEnhMetaFile(canvas.dc, mf, nullptr));
  DeleteEnhMetaFile(mf);
}

TEST(EnhMetafile, MetafileClipRegionStaysInsideTheTargetsClip) {
  auto draw = [](HDC dc) {
    HRGN r = CreateRectRgn(0, 0, 30, 30);
    SelectClipRgn(dc, r);
    DeleteObject(r);
    PatBlt(dc, 0, 0, 40, 40, BLACKNESS);
  };
  RECT frame{0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  // The frame is fixed at 40 screen pixels, in hundredths of a millimetre, so that playing on 40
  // by 40 keeps the scale at one to one whatever bounds the clipped drawing gets. With 1024 pixels
  // over 320 mm the result is 1250.
  frame.right = 40 * GetDeviceCaps(screen, HORZSIZE) * 100 / GetDeviceCaps(screen, HORZRES);
  frame.bottom = 40 * GetDeviceCaps(screen, VERTSIZE) * 100 / GetDeviceCaps(screen, VERTRES);
  HENHMETAFILE mf = record(draw, &frame);
  Canvas32 canvas(40, 40);
  HRGN target = CreateRectRgn(10, 10, 40, 40);
  SelectClipRgn(canvas.dc, target);
  DeleteObject(target);
  RECT to{0, 0, 40, 40};
  EXPECT_TRUE(PlayEnhMetaFile(canvas.dc, mf, &to));
  // The metafile clips to 0 to 30 and the target to 10 to 40, and only the shared 10 to 30 may
  // turn black. Were the target's clip replaced, 900 pixels would be black.
  EXPECT_EQ(canvas.count(RGB(0, 0, 0)), 20 * 20);
  EXPECT_EQ(canvas.count(RECT{10, 10, 30, 30}, RGB(0, 0, 0)), 20 * 20);
  DeleteEnhMetaFile(mf);
}

TEST(EnhMetafile, DiskFileReadsBackAndCopies) {
  HDC mdc = CreateEnhMetaFileA(nullptr, "C:\\scene.emf", nullptr, kDesc);
  ASSERT_TRUE(mdc);
  whole(mdc);
  HENHMETAFILE written = CloseEnhMetaFile(mdc);
  ASSERT_TRUE(written);
  HENHMETAFILE read = GetEnhMetaFileA("C:\\scene.emf");
  ASSERT_TRUE(read);
  // The handle that closing returned and the one opened from the file have to give the same bytes.
  EXPECT_EQ(bits_of(written), bits_of(read));
  HENHMETAFILE copy = CopyEnhMetaFileA(read, nullptr), on_disk = CopyEnhMetaFileA(read, "C:\\copy.emf");
  ASSERT_TRUE(copy && on_disk);
  HENHMETAFILE again = GetEnhMetaFileA("C:\\copy.emf");
  EXPECT_EQ(bits_of(copy), bits_of(read));
  EXPECT_EQ(bits_of(again), bits_of(read));
  EXPECT_FALSE(GetEnhMetaFileA("C:\\none.emf"));
  // Each call above returned a handle of its own, so all five are deleted separately.
  for (HENHMETAFILE m : {written, read, copy, on_disk, again}) EXPECT_TRUE(DeleteEnhMetaFile(m));
}

TEST(EnhMetafile, BitsRoundTripAndShortBuffersGetNothing) {
  HENHMETAFILE mf = record(whole);
  std::vector<uint8_t> bits = bits_of(mf);
  // One byte too few, filled with a pattern, so that even a partial copy would be noticed.
  std::vector<uint8_t> small(bits.size() - 1, 0xCC);
  EXPECT_EQ(GetEnhMetaFileBits(mf, (UINT)small.size(), small.data()), 0u);
  EXPECT_EQ(small, std::vector<uint8_t>(bits.size() - 1, 0xCC));
  HENHMETAFILE copy = SetEnhMetaFileBits((UINT)bits.size(), bits.data());
  ASSERT_TRUE(copy);
  EXPECT_EQ(bits_of(copy), bits);
  EXPECT_EQ(GetEnhMetaFileHeader(mf, 0, nullptr), sizeof(ENHMETAHEADER));
  ENHMETAHEADER part;
  memset(&part, 0xCC, sizeof part);
  // Eight bytes take in only the type and the size. The bounds start at offset 8 and must keep the
  // fill pattern.
  EXPECT_EQ(GetEnhMetaFileHeader(mf, 8, &part), 8u);
  EXPECT_EQ(part.nSize, dword(bits, 4));
  EXPECT_EQ(part.rclBounds.left, (LONG)0xCCCCCCCC);
  DeleteEnhMetaFile(mf);
  DeleteEnhMetaFile(copy);
}

TEST(EnhMetafile, IndependentReaderAcceptsTheRecordedScene) {
  TempDir tmp;
  std::string path = tmp.path() + "/scene.emf";
  HENHMETAFILE mf = record(whole);
  std::vector<uint8_t> bits = bits_of(mf);
  std::string out;
  EXPECT_EQ(check_with_reader("emfcheck/emfcheck.py", path, bits, out), 0) << out;
  // The reader replays the object table: every index the header declares was once in use at the same time.
  ENHMETAHEADER h = header_of(mf);
  // The object count the reader reports is one below the declared handles, because index 0 belongs
  // to the metafile itself.
  std::string want = "records " + std::to_string(records(bits).size()) + " handles " + std::to_string(h.nHandles) +
                     " used " + std::to_string(h.nHandles - 1) + " bounds " + std::to_string(h.rclBounds.left) + "," +
                     std::to_string(h.rclBounds.top) + "," + std::to_string(h.rclBounds.right) + "," +
                     std::to_string(h.rclBounds.bottom);
  EXPECT_NE(out.find(want), std::string::npos) << out;
  std::string kind;
  EXPECT_EQ(run("file -b '" + path + "'", kind), 0);
  EXPECT_NE(kind.find("Enhanced Metafile"), std::string::npos) << kind;
  DeleteEnhMetaFile(mf);
}

TEST(EnhMetafile, WindowsMetafileBitsPlayAsTheEnhancedPicture) {
  TempDir tmp;
  // Only scene is recorded here: blocks draws from x 100000, which the 16-bit coordinates of a
  // Windows metafile cannot hold.
  HENHMETAFILE mf = record(scene);
  ASSERT_TRUE(mf);
  const UINT size = GetWinMetaFileBits(mf, 0, nullptr, MM_ANISOTROPIC, nullptr);
  ASSERT_GT(size, 18u);
  std::vector<uint8_t> bits(size, 0);
  std::vector<uint8_t> small(size - 1, 0xCC);
  EXPECT_EQ(GetWinMetaFileBits(mf, (UINT)small.size(), small.data(), MM_ANISOTROPIC, nullptr), 0u);
  EXPECT_EQ(small, std::vector<uint8_t>(size - 1, 0xCC));
  EXPECT_EQ(GetWinMetaFileBits(mf, size, bits.data(), MM_ANISOTROPIC, nullptr), size);
  // 99 is no mapping mode, so the call must fail. The bits from the successful call before it are
  // used next, so the failure must also leave the buffer as it was.
  EXPECT_EQ(GetWinMetaFileBits(mf, size, bits.data(), 99, nullptr), 0u);
  HMETAFILE wmf = SetMetaFileBitsEx(size, bits.data());
  ASSERT_TRUE(wmf);
  // Played at the size of the bounds, where the enhanced picture plays.
  RECT at = bounds_rect(mf);
  Canvas32 direct(80, 160), played(80, 160);
  PlayEnhMetaFile(direct.dc, mf, &at);
  SetMapMode(played.dc, MM_ANISOTROPIC);
  // PlayMetaFile takes no rectangle and draws through the target's mapping, so the viewport's
  // origin and extent play the part that at plays for the enhanced metafile.
  SetViewportOrgEx(played.dc, at.left, at.top, nullptr);
  SetViewportExtEx(played.dc, at.right - at.left, at.bottom - at.top, nullptr);
  EXPECT_TRUE(PlayMetaFile(played.dc, wmf));
  SetMapMode(played.dc, MM_TEXT);
  SetViewportOrgEx(played.dc, 0, 0, nullptr);
  EXPECT_TRUE(same_pixels(direct, played));
  std::string out;
  EXPECT_EQ(check_with_reader("wmfcheck/wmfcheck.py", tmp.path() + "/scene.wmf", bits, out), 0) << out;
  DeleteMetaFile(wmf);
  DeleteEnhMetaFile(mf);
}

// Metafiles another writer made (the fuzz corpus, built field by field
// from the record layout) play whole, the wide-character text and the
// records this recorder does not write included.
TEST(EnhMetafile, MetafilesOfAnotherWriterPlay) {
  for (const char* name : {"shapes", "text", "blocks", "mapping", "palette", "brushes", "regions"}) {
    SCOPED_TRACE(name);
    HENHMETAFILE mf = GetEnhMetaFileA((std::string(KV_TOOLS_DIR "/fuzz/corpus/emf/") + name + ".emf").c_str());
    ASSERT_TRUE(mf);
    Canvas32 c(20, 20);
    RECT to{0, 0, 20, 20};
    EXPECT_TRUE(PlayEnhMetaFile(c.dc, mf, &to));
    EXPECT_GT(c.count(RECT{0, 0, 20, 20}, RGB(255, 255, 255), false), 0);
    DeleteEnhMetaFile(mf);
  }
}

// What each_record gathers, handed over through the callback's LPARAM. The default limit has to
// stay above the record count of the whole scene, or a full enumeration would end early.
struct Seen {
  std::vector<uint32_t> types;
  size_t stop_after = 1000;
};

int CALLBACK each_record(HDC hdc, HANDLETABLE* ht, const ENHMETARECORD* r, int n, LPARAM lp) {
  Seen* s = reinterpret_cast<Seen*>(lp);
  s->types.push_back(r->iType);
  // The type is stored before this test and the record is played after it, so the record that
  // reaches the limit is counted but not drawn. With a limit of 3, three types are seen and two
  // records played.
  if (s->types.size() >= s->stop_after) return 0;
  // The result goes straight back to the enumeration, so a record that fails to play ends it just
  // as a stop does.
  return PlayEnhMetaFileRecord(hdc, ht, r, (UINT)n);
}

TEST(EnhMetafile, EnumeratesEveryRecordAndStopsWhenTheCallbackSaysSo) {
  HENHMETAFILE mf = record(whole);
  std::vector<Rec> recs = records(bits_of(mf));
  Canvas32 direct(80, 160), played(80, 160);
  whole(direct.dc);
  Seen all;
  RECT at = bounds_rect(mf);
  EXPECT_TRUE(EnumEnhMetaFile(played.dc, mf, each_record, &all, &at));
  ASSERT_EQ(all.types.size(), recs.size());  // the header and the end record too
  for (size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(all.types[i], recs[i].type) << i;
  // Every record went through the callback's own PlayEnhMetaFileRecord, so this proves
  // record-by-record playing draws the same picture.
  EXPECT_TRUE(same_pixels(direct, played));
  Seen some;
  some.stop_after = 3;
  EXPECT_FALSE(EnumEnhMetaFile(played.dc, mf, each_record, &some, &at));
  EXPECT_EQ(some.types.size(), 3u);
  DeleteEnhMetaFile(mf);
}

// A small metafile whose records the cases below break one at a time.
std::vector<uint8_t> fixture() {
  // The cases patch the first record of a type at fixed offsets. Changing these calls, their order
  // or their counts can shift what a patch hits.
  HENHMETAFILE mf = record([](HDC dc) {
    HBRUSH b = CreateSolidBrush(kRed);
    SelectObject(dc, b);
    POINT p[] = {{1, 1}, {9, 1}, {5, 9}};
    Polygon(dc, p, 3);
    INT counts[] = {3};
    PolyPolygon(dc, p, counts, 1);
    RECT r{0, 0, 8, 8};
    HFONT font = CreateFontA(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old_font = SelectObject(dc, font);
    // No advances are passed, yet the cases below patch them in the record: the two characters are
    // padded to four bytes after the 76-byte fixed part, which puts the advances at 80 and 84.
    ExtTextOutA(dc, 0, 0, ETO_CLIPPED, &r, "de", 2, nullptr);
    SelectObject(dc, old_font);
    DeleteObject(font);
    HBRUSH pattern = checked_brush();
    SelectObject(dc, pattern);
    PatBlt(dc, 0, 0, 8, 8, PATCOPY);
    // The solid brush goes back in so that the pattern brush is free to be deleted; b itself has
    // to live until the last lines.
    SelectObject(dc, b);
    DeleteObject(pattern);
    HRGN rgn = CreateRectRgn(0, 0, 6, 6);
    FillRgn(dc, rgn, (HBRUSH)GetStockObject(GRAY_BRUSH));
    SelectClipRgn(dc, rgn);
    DeleteObject(rgn);
    BITMAPINFO bi{};
    // Two rows of two 32-bit pixels take 16 bytes. The case that cuts the bits to 8 and the one
    // that claims 9 rows, 72 bytes, both break that sum.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t px[4] = {0xFF, 0xFF00, 0xFF0000, 0};
    StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, px, &bi, DIB_RGB_COLORS, SRCCOPY);
    SetDIBitsToDevice(dc, 4, 4, 2, 2, 0, 0, 0, 2, px, &bi, DIB_RGB_COLORS);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
  });
  std::vector<uint8_t> bits = bits_of(mf);
  DeleteEnhMetaFile(mf);
  return bits;
}

// The byte offset of the first record of the type.
size_t offset_of(const std::vector<uint8_t>& b, uint32_t type) {
  // Steps by each record's own size, so the sizes must still be intact: a size of 0 would keep the
  // loop in place forever. Each case therefore looks up its offset before it writes its damage.
  for (size_t at = 0; at + 8 <= b.size(); at += dword(b, at + 4))
    if (dword(b, at) == type) return at;
  ADD_FAILURE() << "no record " << type;
  return 0;
}

TEST(EnhMetafile, MalformedBitsStopThePlayerWithFalse) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  // Overwrites one dword, off bytes into the first record of the type, so off counts from the
  // record's type field.
  auto at = [](auto& b, uint32_t type, size_t off, uint32_t v) { set_dword(b, offset_of(b, type) + off, v); };
  // The values lie just or far outside what emf_record_ok allows. A polygon's count is at 24 and
  // its points start at 28, so size 24 is below the fixed part, 42 is no multiple of four, 200
  // points need 1600 bytes, and 1 << 27 is one more than the farthest coordinate. Dropping the
  // 20-byte end record also lowers the total at offset 48, so that the header still passes and the
  // walk runs out of records.
  const Case cases[] = {
      {"no end record", [](auto& b) { b.resize(b.size() - 20), set_dword(b, 48, (uint32_t)b.size()); }},
      {"record size zero", [&](auto& b) { at(b, EMR_POLYGON, 4, 0); }},
      {"record size not whole words", [&](auto& b) { at(b, EMR_POLYGON, 4, 42); }},
      {"record size past the end", [&](auto& b) { at(b, EMR_POLYGON, 4, 100000); }},
      {"record smaller than its type", [&](auto& b) { at(b, EMR_POLYGON, 4, 24); }},
      {"polygon count past its record", [&](auto& b) { at(b, EMR_POLYGON, 24, 200); }},
      {"polygon counts not adding up", [&](auto& b) { at(b, EMR_POLYPOLYGON, 32, 4); }},
      {"text past its record", [&](auto& b) { at(b, EMR_EXTTEXTOUTA, 44, 9000); }},
      {"advances past the record", [&](auto& b) { at(b, EMR_EXTTEXTOUTA, 72, 0x7FFFFFF0); }},
      {"region data past its record", [&](auto& b) { at(b, EMR_EXTSELECTCLIPRGN, 8, 4000); }},
      {"region rectangles past its data", [&](auto& b) { at(b, EMR_EXTSELECTCLIPRGN, 24, 50); }},
      {"painted region past its record", [&](auto& b) { at(b, EMR_FILLRGN, 24, 4000); }},
      {"painted region beyond 27 bits", [&](auto& b) { at(b, EMR_FILLRGN, 32 + 32 + 8, 1 << 28); }},
      {"painted region with a brush outside the table", [&](auto& b) { at(b, EMR_FILLRGN, 28, 7); }},
      {"DIB header past its record", [&](auto& b) { at(b, EMR_STRETCHDIBITS, 48, 0xFFFFFFF0); }},
      {"DIB bits shorter than the picture", [&](auto& b) { at(b, EMR_STRETCHDIBITS, 60, 8); }},
      {"DIB of a bad format", [&](auto& b) { at(b, EMR_STRETCHDIBITS, 80 + 12, 7 << 16 | 1); }},
      {"DIB rows more than the bits", [&](auto& b) { at(b, EMR_SETDIBITSTODEVICE, 72, 9); }},
      {"pattern DIB past its record", [&](auto& b) { at(b, EMR_CREATEMONOBRUSH, 28, 4000); }},
      {"pattern DIB of a bad format", [&](auto& b) { at(b, EMR_CREATEMONOBRUSH, 32 + 12, 7 << 16 | 1); }},
      {"select outside the table", [&](auto& b) { at(b, EMR_SELECTOBJECT, 8, 9); }},
      {"select of a stock object past the last", [&](auto& b) { at(b, EMR_SELECTOBJECT, 8, ENHMETA_STOCK_OBJECT | 40); }},
      {"object into index 0", [&](auto& b) { at(b, EMR_CREATEBRUSHINDIRECT, 8, 0); }},
      {"delete of an empty slot", [&](auto& b) { at(b, EMR_SELECTOBJECT, 0, EMR_DELETEOBJECT); }},
      {"table too small for the objects", [](auto& b) { set_dword(b, 56, 1); }},
      {"unknown type", [&](auto& b) { at(b, EMR_POLYGON, 0, 0x999); }},
      {"coordinate beyond 27 bits", [&](auto& b) { at(b, EMR_POLYGON, 28, 1 << 27); }},
      {"advances adding up beyond 27 bits", [&](auto& b) { at(b, EMR_EXTTEXTOUTA, 84, (1 << 27) - 1); }},
      {"font far taller than any page", [&](auto& b) { at(b, EMR_EXTCREATEFONTINDIRECTW, 12, (uint32_t)-20000); }},
      {"a second header", [&](auto& b) { at(b, EMR_EXTTEXTOUTA, 0, EMR_HEADER); }},
  };
  std::vector<uint8_t> good = fixture();
  {
    Canvas32 c(16, 16);
    HENHMETAFILE mf = SetEnhMetaFileBits((UINT)good.size(), good.data());
    RECT to{0, 0, 16, 16};
    // The undamaged bits have to play first; otherwise a FALSE in the cases would say nothing
    // about the damage.
    EXPECT_TRUE(PlayEnhMetaFile(c.dc, mf, &to));
    DeleteEnhMetaFile(mf);
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<uint8_t> bad = good;
    k.spoil(bad);
    Canvas32 c(16, 16);
    HENHMETAFILE mf = SetEnhMetaFileBits((UINT)bad.size(), bad.data());
    // Making the handle must succeed in every case, as the header still passes its check; the
    // refusal has to come from playing the records.
    ASSERT_TRUE(mf);
    RECT to{0, 0, 16, 16};
    EXPECT_FALSE(PlayEnhMetaFile(c.dc, mf, &to));
    DeleteEnhMetaFile(mf);
  }
}

TEST(EnhMetafile, BitsThatAreNoEnhancedMetafileAreRefused) {
  std::vector<uint8_t> good = fixture();
  // Offsets in the header: type, size, signature, bytes, description's
  // length and offset, device and millimetres.
  const std::vector<std::pair<size_t, uint32_t>> spoils = {
      {0, 2},           {4, 40},   {4, 0x10000}, {40, 0x464D4521}, {48, 0x7FFFFFFF}, {48, 20},
      {60, 0x7FFFFFFF}, {64, 130}, {64, 4},      {72, 0},          {80, (uint32_t)-3}, {84, 0},
  };
  for (auto [off, v] : spoils) {
    std::vector<uint8_t> bad = good;
    // One header field is changed per fresh copy. Size 40 is under the 88 bytes that emf_header_ok
    // asks for, a total of 20 is less than the header itself, a description offset of 4 points
    // into the fixed part, and a device or millimetre extent of 0 or -3 could not serve as a
    // divisor.
    set_dword(bad, off, v);
    EXPECT_FALSE(SetEnhMetaFileBits((UINT)bad.size(), bad.data())) << off;
  }
  // One byte short of the 88-byte minimum, so the length alone has to settle it before any field
  // is trusted.
  EXPECT_FALSE(SetEnhMetaFileBits(87, good.data()));
  EXPECT_FALSE(SetEnhMetaFileBits((UINT)good.size(), nullptr));
}

}  // namespace
