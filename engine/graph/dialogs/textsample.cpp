// The text page's sample: where its text stands for an alignment and a
// rotation, and the colour behind it.
#include <stdlib.h>

#include "dialogs_local.h"
#include "graph/api/bgrcolor.h"

namespace {

const uint32_t kTransparent = 0x20000000u, kLightGrey = 0xC0C0C0u;

}  // namespace

BgrSamplePlace BgrTextSamplePlace(int32_t alignment, int32_t escapement, int32_t width, int32_t height,
                                  int32_t fontHeight) {
  if (alignment < 0 || alignment > 2) alignment = 1;
  const int32_t fh = abs(fontHeight), d = (7 * fh) / 20;
  BgrSamplePlace p;
  p.x = alignment == 0 ? 5 : alignment == 2 ? width - 5 : width / 2;
  p.y = (height + fh) / 2;
  p.flagsOf = alignment;
  switch (escapement) {
    case 900:  // a quarter turn left
      p.y = height / 2;
      p.x = (width - fh) / 2;
      break;
    case 2700:  // a quarter turn right
      p.y = height / 2;
      p.x = (width + fh) / 2;
      break;
    case 3150:  // 45 degrees right
      if (alignment == 1) {
        p.x += d;
        p.y = height / 2 - d;
      } else if (alignment == 2) {
        p.y = height - d - 5;
      } else {
        p.y = 5;
        p.flagsOf = 2;
      }
      break;
    case 450:  // 45 degrees left
      if (alignment == 1) {
        p.x -= (7 * fh) / 10;
        p.y = height / 2 - d;
      } else if (alignment == 0) {
        p.y = height - d - 5;
      } else {
        p.y = 5;
        p.flagsOf = 2;
      }
      break;
  }
  return p;
}

uint32_t BgrTextSampleBackground(uint32_t colour) {
  return (colour & kTransparent) ? kLightGrey : BgrResolveColor(colour);
}
