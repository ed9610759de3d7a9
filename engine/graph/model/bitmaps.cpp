// The scene's named bitmaps and the pictures that use them.
#include "graph/api/bgrbitmaps.h"

#include <string.h>

#include "graph/api/bgrcolor.h"
#include "graph/api/bgrlibrary.h"
#include "kvcrt.h"
#include "model_local.h"

namespace {

const UINT kSymbolNames = 2500;

}  // namespace

BgrSymbolBitmapRef::BgrSymbolBitmapRef(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrBitmapNode* node)
    : BgrObject(p, s), bitmap(node) {
  if (bitmap) bitmap->useCount++;
}

BgrSymbolBitmapRef::~BgrSymbolBitmapRef() {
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
  BgrBitmapNode* node = BgrNew<BgrBitmapNode>(*scene);
  if (!node) {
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
  name[0] = 0;
  LoadStringA(bgrModule(), kSymbolNames + (UINT)symbol, name, sizeof name);
  return BgrNewPicture(owner, scene, name);
}
