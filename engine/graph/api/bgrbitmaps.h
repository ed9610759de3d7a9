// The named bitmaps of a graph's scene (the series' symbols and pictures),
// loaded from the engine library's resources on first use and shared by
// every layout until the scene releases its caches.
#pragma once

#include "graph/api/bgrbase.h"

struct BgrScene;

// A bitmap of the scene's cache, with the uses the pictures hold.
struct BgrBitmapNode : BgrListNode {
  char name[32];
  HBITMAP handle;

  using BgrListNode::BgrListNode;
  ~BgrBitmapNode() override {
    if (handle) DeleteObject(handle);
  }
};

// One use of a named bitmap; the node stays in the cache when unused.
struct BgrSymbolBitmapRef : BgrObject {
  BgrBitmapNode* bitmap;

  BgrSymbolBitmapRef(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrBitmapNode* node);
  ~BgrSymbolBitmapRef() override;
  BgrSymbolBitmapRef(const BgrSymbolBitmapRef&) = delete;
  BgrSymbolBitmapRef& operator=(const BgrSymbolBitmapRef&) = delete;
};

// The cached bitmap of that name (case-insensitive), loaded when missing;
// null when the engine has no bitmap of that name.
BgrBitmapNode* BgrSceneBitmap(BgrScene* scene, const char* name);
// A use of the named bitmap for owner, or null.
BgrSymbolBitmapRef* BgrNewPicture(const BgrObject& owner, BgrScene* scene, const char* name);
// A use of the bitmap of built-in symbol 1 to 13, or null (0 has none).
BgrSymbolBitmapRef* BgrNewSymbolPicture(const BgrObject& owner, BgrScene* scene, int32_t symbol);

// Draws the entry's bitmap stretched to width x height centred on (x, y):
// a monochrome one as its shape in the colour (0xFFFFFFFF: the reference's
// text colour; on a monochrome reference in black), a colour one copied. 0.
int32_t BgrDrawSymbolBitmap(const BgrBitmapNode* entry, HDC referenceDC, HDC targetDC, int32_t x, int32_t y,
                            int32_t width, int32_t height, uint32_t colour);
