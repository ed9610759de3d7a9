// The stock objects and the default bitmap of memory DCs.
#pragma once
#include "gdiobj.h"

namespace kvgdi {

struct Bitmap;

// The stock object i, or nullptr for an index that has none.
Object* stock_object(int i);
// The 1 x 1 monochrome bitmap a memory DC starts with.
Bitmap* default_bitmap();

}  // namespace kvgdi
