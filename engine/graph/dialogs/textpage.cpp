// The text page's rules that do not depend on its dialog: the element it
// starts on, the elements a graph offers, font styles and sizes.
#include <stdlib.h>

#include "dialogs_local.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrtypes.h"

namespace {

// The element of each start value 4 to 12.
const int32_t kElementOfStart[9] = {1, 9, 8, 2, 3, 4, 5, 6, 7};

}  // namespace

bool BgrTextElementOffered(int32_t element, uint32_t graphType) {
  if (element == 1 || element == 8) return true;
  if (BgrGraphTypeFamily(graphType) == BGR_FAMILY_PIE) return element == 9;
  return element >= 2 && element <= 7;
}

int32_t BgrTextPageElement(uint32_t startValue, uint32_t graphType) {
  const int32_t element = startValue >= 4 && startValue <= 12 ? kElementOfStart[startValue - 4] : 1;
  return BgrTextElementOffered(element, graphType) ? element : 1;
}

int32_t BgrFontStyleOf(int32_t weight, bool italic) { return (weight == 400 ? 0 : 2) + (italic ? 1 : 0); }

void BgrFontOfStyle(int32_t style, int32_t* weight, bool* italic) {
  *weight = style == 2 || style == 3 ? 700 : 400;
  *italic = style == 1 || style == 3;
}

int32_t BgrPointsOfHeight(int32_t height, int32_t pixelsPerInch) {
  return pixelsPerInch ? abs(MulDiv(height, 72, pixelsPerInch)) : height;
}

int32_t BgrHeightOfPoints(int32_t points, int32_t pixelsPerInch) { return -MulDiv(points, pixelsPerInch, 72); }
