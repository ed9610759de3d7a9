// The scene's named bitmaps and the pictures that use them.
#include "graph/api/bgrbitmaps.h"

#include <string.h>

#include "graph/api/bgrcolor.h"
#include "graph/api/bgrlibrary.h"
#include "kvcrt.h"
#include "model_local.h"

namespace {

// Loads bitmaps by resource name once per scene, counts the pictures that use them and draws them
// centred on a point. A lookup searches the scene's list first, and a newly loaded bitmap is
// reduced to monochrome if it can be before it is linked in. The list's node holds the GDI handle,
// while pictures only point to the node and raise or lower its count. Symbols 1 to 13 get their
// bitmap names from string resources 2501 to 2513.
const UINT kSymbolNames = 2500;

// A bitmap of black and white pixels alone as a monochrome one (black 0,
// white 1), so that it draws as a shape in a colour; another unchanged.
HBITMAP as_monochrome(HBITMAP loaded) {
  BITMAP b{};
  if (!GetObjectA(loaded, sizeof b, &b) || b.bmPlanes * b.bmBitsPixel == 1 || b.bmWidth <= 0 || b.bmHeight <= 0)
    return loaded;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = b.bmWidth;
  // A negative height asks for rows from the top down; at 32 bits a pixel rows have no padding, so
  // width times height words hold them all.
  bi.bmiHeader.biHeight = -b.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  const size_t n = (size_t)b.bmWidth * (size_t)b.bmHeight;
  uint32_t* pixels = new uint32_t[n];
  HDC screen = GetDC(nullptr);
  const bool read = GetDIBits(screen, loaded, 0, (UINT)b.bmHeight, pixels, &bi, DIB_RGB_COLORS) != 0;
  ReleaseDC(nullptr, screen);
  bool two = read;
  // The top byte of a 32-bit pixel is no part of its colour and is masked off. A failed read
  // leaves the bitmap as it was.
  for (size_t i = 0; two && i < n; i++) two = (pixels[i] & 0xFFFFFF) == 0 || (pixels[i] & 0xFFFFFF) == 0xFFFFFF;
  delete[] pixels;
  if (!two) return loaded;
  HBITMAP mono = CreateBitmap(b.bmWidth, b.bmHeight, 1, 1, nullptr);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = SelectObject(from, loaded), oldTo = SelectObject(to, mono);
  SetBkColor(from, RGB(255, 255, 255));  // white becomes 1
  BitBlt(to, 0, 0, b.bmWidth, b.bmHeight, from, 0, 0, SRCCOPY);
  // Both bitmaps must leave their contexts first, as GDI does not delete a bitmap that is still
  // selected.
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  // The loaded handle is used up here, so the caller must go on with the returned one.
  DeleteObject(loaded);
  return mono;
}

}  // namespace

BgrSymbolBitmapRef::BgrSymbolBitmapRef(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrBitmapNode* node)
    : BgrObject(p, s), bitmap(node) {
  if (bitmap) bitmap->useCount++;
}

BgrSymbolBitmapRef::~BgrSymbolBitmapRef() {
  // Only the count falls; the node stays in the scene's list for the next picture of that name.
  if (bitmap && bitmap->useCount) bitmap->useCount--;
}

BgrBitmapNode* BgrSceneBitmap(BgrScene* scene, const char* name) {
  if (!scene || !name || !*name) return nullptr;
  for (BgrListNode* n = scene->bitmapCache; n; n = n->next) {
    BgrBitmapNode* b = static_cast<BgrBitmapNode*>(n);
    if (_stricmp(b->name, name) == 0) return b;
  }
  HBITMAP handle = LoadBitmapA(bgrModule(), name);
  if (!handle) return nullptr;
  handle = as_monochrome(handle);
  BgrBitmapNode* node = BgrNew<BgrBitmapNode>(*scene);
  if (!node) {
    // No node owns the handle yet, so it is freed here.
    DeleteObject(handle);
    return nullptr;
  }
  bgr_copy_whole(node->name, sizeof node->name, name);
  node->handle = handle;
  node->Link(&scene->bitmapCache);
  return node;
}

BgrSymbolBitmapRef* BgrNewPicture(const BgrObject& owner, BgrScene* scene, const char* name) {
  BgrBitmapNode* node = BgrSceneBitmap(scene, name);
  return node ? BgrNew<BgrSymbolBitmapRef>(owner, node) : nullptr;
}

BgrSymbolBitmapRef* BgrNewSymbolPicture(const BgrObject& owner, BgrScene* scene, int32_t symbol) {
  if (symbol < 1 || symbol > 13) return nullptr;
  char name[32];
  // If the string is not found the name stays empty, and the lookup then answers null.
  name[0] = 0;
  LoadStringA(bgrModule(), kSymbolNames + (UINT)symbol, name, sizeof name);
  return BgrNewPicture(owner, scene, name);
}

int32_t BgrDrawSymbolBitmap(const BgrBitmapNode* entry, HDC referenceDC, HDC targetDC, int32_t x, int32_t y,
                            int32_t width, int32_t height, uint32_t colour) {
  if (!entry || !entry->handle) return 0;
  BITMAP b{};
  GetObjectA(entry->handle, sizeof b, &b);
  HDC memory = CreateCompatibleDC(referenceDC);
  HGDIOBJ old = SelectObject(memory, entry->handle);
  const int32_t left = (int16_t)(x - width / 2), top = (int16_t)(y - height / 2);
  auto stretch = [&](DWORD rop) {
    StretchBlt(targetDC, left, top, width, height, memory, 0, 0, b.bmWidth, b.bmHeight, rop);
  };
  if (b.bmPlanes * b.bmBitsPixel != 1) {
    stretch(SRCCOPY);
  } else if (BgrIsMonochrome(referenceDC)) {
    stretch(SRCAND);
  } else {
    // The shape in the colour, the rest of the target as it was.
    const COLORREF paint = colour == 0xFFFFFFFFu ? GetTextColor(referenceDC) : colour & 0xFFFFFF;
    const COLORREF text = GetTextColor(targetDC), back = GetBkColor(targetDC);
    // In a monochrome source 0 bits take the text colour and 1 bits the background colour. The AND
    // blackens the shape and keeps the rest; the OR then adds the paint to the shape and black to
    // the rest. Over 0x123456 with paint 0x0000FF, a shape pixel goes to 0 and then 0x0000FF, the
    // others stay 0x123456.
    SetTextColor(targetDC, RGB(0, 0, 0));
    SetBkColor(targetDC, RGB(255, 255, 255));
    stretch(SRCAND);
    SetTextColor(targetDC, paint);
    SetBkColor(targetDC, RGB(0, 0, 0));
    stretch(SRCPAINT);
    SetTextColor(targetDC, text);
    SetBkColor(targetDC, back);
  }
  // The cached bitmap must be released from this context, since it can be selected into only one
  // at a time.
  SelectObject(memory, old);
  DeleteDC(memory);
  return 0;
}
