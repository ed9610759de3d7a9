// Graph colours, their shared brushes and pens, styles, and the selections
// painters make around one drawing operation.
#include "graph/api/bgrcolor.h"

#include "graph/api/bgrview.h"

#include <string.h>

#include <initializer_list>

namespace {

// The values are in COLORREF order, 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
const uint32_t kPalette[14] = {0x808080, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF,
                               0x000080, 0x008000, 0x800000, 0x008080, 0x808000, 0x800080, 0xC000C0};

// A node of the cache for (rgb, pattern), its use counted; new ones are made
// by make. Null when no memory or GDI object is left.
BgrGdiNode* cached(BgrScene* scene, BgrListNode** cache, uint32_t rgb, uint32_t pattern,
                   HGDIOBJ (*make)(uint32_t rgb, uint32_t pattern)) {
  for (BgrListNode* n = *cache; n; n = n->next) {
    auto* node = static_cast<BgrGdiNode*>(n);
    if (node->rgb == rgb && node->pattern == pattern) {
      node->useCount++;
      return node;
    }
  }
  // The GDI object is made before the node, so a node without a handle never enters the cache. If
  // the node cannot be made, the handle is deleted here, since nothing else would own it.
  HGDIOBJ handle = make(rgb, pattern);
  if (!handle) return nullptr;
  BgrGdiNode* node = BgrNew<BgrGdiNode>(*scene);
  if (!node) {
    DeleteObject(handle);
    return nullptr;
  }
  node->rgb = rgb;
  node->pattern = pattern;
  node->handle = handle;
  // This first use belongs to the caller, who gives it back through drop.
  node->useCount = 1;
  node->Link(cache);
  return node;
}

// Pattern 0 is solid; higher values are the GDI hatch styles plus one, so 1 gives HS_HORIZONTAL,
// which is 0.
HGDIOBJ make_brush(uint32_t rgb, uint32_t pattern) {
  return pattern == 0 ? (HGDIOBJ)CreateSolidBrush(rgb) : (HGDIOBJ)CreateHatchBrush((int)pattern - 1, rgb);
}

// The low byte is the pen style and the next byte the width: 0x0300 makes a solid pen of width 3.
HGDIOBJ make_pen(uint32_t rgb, uint32_t styleWord) {
  return CreatePen((int)(styleWord & 0xFF), (int8_t)((styleWord >> 8) & 0xFF), rgb);
}

// The node is deleted when its last user lets go. Nulling the caller's pointer makes a second drop
// harmless.
void drop(BgrGdiNode** node) {
  if (*node && --(*node)->useCount == 0) BgrDelete(*node);
  *node = nullptr;
}

void drop_all(BgrPtrVector* list) {
  // Going from the end means that Remove has nothing to shift.
  for (int32_t p = list->count; p >= 1; p--) {
    auto* node = static_cast<BgrGdiNode*>(list->Get(p));
    drop(&node);
    list->Remove(p);
  }
}

}  // namespace

// The first matching flag decides: 0x82000000 gives the desktop background colour, not the window
// text colour. A word with none of the flags is returned unchanged.
uint32_t BgrResolveColor(uint32_t word) {
  int index;
  if (word & 0x80000000u) index = COLOR_BACKGROUND;
  else if (word & 0x02000000u) index = COLOR_WINDOWTEXT;
  else if (word & 0x10000000u) index = COLOR_APPWORKSPACE;
  else if (word & 0x40000000u) index = COLOR_WINDOW;
  else if (word & 0x04000000u) index = COLOR_BTNFACE;
  else if (word & 0x08000000u) index = (int16_t)(word & 0xFFFF);
  else return word;
  return (uint32_t)GetSysColor(index) | (word & BGR_COLOR_FLAGS);
}

uint32_t BgrDefaultColor(int32_t n) {
  // The remainder keeps the sign of n, so negative numbers are wrapped afterwards: -1 becomes 13,
  // while 15 becomes 1.
  const int32_t i = n % 14;
  return kPalette[i < 0 ? i + 14 : i];
}

// ---- BgrScene

BgrScene::BgrScene(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner)
    : BgrObject(p, s), graph(owner), referenceDC(nullptr), targetDC(nullptr), view(nullptr), penCache(nullptr),
      brushCache(nullptr), vertices(nullptr), bitmapCache(nullptr), figures(nullptr), painters(nullptr),
      flatList(nullptr), depthList(nullptr), state(4) {
  view = BgrNew<BgrView3D>(*this, this);
}

// Nodes are deleted whatever their use count, so colours of this scene must have released theirs
// before, or they would be left holding dead nodes.
void BgrScene::ReleaseCaches() {
  for (BgrListNode** cache : {&penCache, &brushCache, &bitmapCache})
    while (*cache) BgrDelete(*cache);  // each node unlinks itself
}

// ---- BgrColor

BgrColor::BgrColor(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrScene* sc, uint32_t word, uint32_t code)
    : BgrObject(p, s), color(word), fill(code), brush(nullptr), monoBrush(nullptr), scene(sc) {
  pens = BgrNew<BgrPtrVector>(*this, 25);
  monoPens = BgrNew<BgrPtrVector>(*this, 25);
}

BgrColor::~BgrColor() {
  // The uses must be given back while the pen lists still exist, because only the lists know which
  // pen nodes are held.
  Release();
  BgrDelete(pens);
  BgrDelete(monoPens);
}

void BgrColor::Release() {
  drop(&brush);
  drop(&monoBrush);
  if (pens) drop_all(pens);
  if (monoPens) drop_all(monoPens);
}

// The brushes and pens held were made for the old colour, so a changed value releases them; they
// are made again on the next request.
uint32_t BgrColor::Resolve() {
  const uint32_t resolved = BgrResolveColor(color);
  if (resolved != color) {
    color = resolved;
    Release();
  }
  return color;
}

// Returns 1 when the resolved colour is already set, which keeps the brushes and pens, and 0 when
// it changed.
int32_t BgrColor::SetColor(uint32_t word) {
  const uint32_t resolved = BgrResolveColor(word);
  if (resolved == color) return 1;
  color = resolved;
  Release();
  return 0;
}

int32_t BgrColor::SetFill(uint32_t code) {
  if (code == fill) return 1;
  fill = code;
  Release();
  return 0;
}

HBRUSH BgrColor::Brush() {
  Resolve();
  if (!brush) brush = cached(scene, &scene->brushCache, color & 0xFFFFFF, fill & 0xFFFF, make_brush);
  return brush ? (HBRUSH)brush->handle : nullptr;
}

// Stands in for the colour on two-colour devices. Transparent and pure white become solid white;
// the rest become black, hatched with the fill's own pattern if it has one.
HBRUSH BgrColor::MonoBrush() {
  Resolve();
  if (!monoBrush) {
    const uint32_t rgb = color & 0xFFFFFF;
    uint32_t white = 0xFFFFFF, pattern = 0;
    if (!(color & BGR_COLOR_TRANSPARENT) && color != 0xFFFFFF) {
      white = 0;
      if (fill & 0xFFFF) {
        pattern = fill & 0xFFFF;
      } else {
        // Without a pattern, a palette colour gets one from its place in the palette: 0xFF0000 is
        // entry 3 and so gets pattern 4. Other colours get 1 or 2 by their lowest bit, which helps
        // to tell neighbouring areas apart.
        pattern = (rgb & 1) % 6 + 1;
        for (int32_t i = 0; i < 16; i++)
          if (BgrDefaultColor(i) == rgb) {
            pattern = (uint32_t)(i % 6) + 1;
            break;
          }
      }
    }
    monoBrush = cached(scene, &scene->brushCache, white, pattern, make_brush);
  }
  return monoBrush ? (HBRUSH)monoBrush->handle : nullptr;
}

HPEN BgrColor::Pen(uint32_t styleWord, bool mono) {
  Resolve();
  const uint32_t rgb = mono ? 0 : color & 0xFFFFFF;
  BgrPtrVector* list = mono ? monoPens : pens;
  // Comparing the style word is enough: a colour change empties both lists, so the pens in one
  // list share one colour, and monochrome pens are black.
  for (int32_t p = list->count; p >= 1; p--) {
    auto* node = static_cast<BgrGdiNode*>(list->Get(p));
    if (node->pattern == styleWord) return (HPEN)node->handle;
  }
  BgrGdiNode* node = cached(scene, &scene->penCache, rgb, styleWord, make_pen);
  if (!node) return nullptr;
  // The list now holds the use counted by cached, and drop_all gives it back.
  list->Insert(node, 0);
  return (HPEN)node->handle;
}

// ---- BgrStyle

BgrStyle::BgrStyle(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrScene* sc, uint32_t fore, uint32_t back, uint32_t shadeWord,
                   uint32_t code)
    : BgrObject(p, s), fill(code), scene(sc) {
  // The style owns these three colours and deletes them in its destructor.
  foreground = BgrNew<BgrColor>(*this, sc, fore, code);
  background = BgrNew<BgrColor>(*this, sc, back, code);
  shade = BgrNew<BgrColor>(*this, sc, shadeWord, code);
}

BgrStyle::BgrStyle(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle& other)
    : BgrStyle(p, s, other.scene, other.foreground->Resolve(), other.background->Resolve(), other.shade->Resolve(),
               other.fill) {}

BgrStyle::~BgrStyle() {
  BgrDelete(foreground);
  BgrDelete(background);
  BgrDelete(shade);
}

int32_t BgrStyle::SetFill(uint32_t code) {
  if (fill == code) return 1;
  fill = code;
  // Passed on to the parts so that each drops the brushes made for the old fill.
  foreground->SetFill(code);
  background->SetFill(code);
  shade->SetFill(code);
  return 0;
}

// A part outside 0 to 2 gives null, which the select functions answer with -1.
BgrColor* BgrStyle::Part(int32_t part) const {
  switch (part) {
    case 0: return foreground;
    case 1: return background;
    case 2: return shade;
    default: return nullptr;
  }
}

// ---- selections

bool BgrIsMonochrome(HDC dc) {
  // Both tests are needed: GDI reports NUMCOLORS as -1 for devices deeper than 8 bits per pixel,
  // which would pass the second test alone.
  return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) <= 2 && GetDeviceCaps(dc, NUMCOLORS) <= 2;
}

namespace {

// The state zeroed, then the target's background colour and mode saved and
// the mode set.
void save_background(HDC target, BgrDcState* state, int mode) {
  state->previousBrush = state->previousPen = nullptr;
  state->savedBkColor = GetBkColor(target);
  state->savedBkMode = (uint16_t)SetBkMode(target, mode);
}

void restore_background(HDC target, const BgrDcState* state) {
  SetBkColor(target, state->savedBkColor & 0xFFFFFF);
  SetBkMode(target, state->savedBkMode);
}

}  // namespace

// The reference device decides between colour and monochrome, while the objects are selected into
// the target. A successful call must be paired with BgrRestoreFill on the same state.
int32_t BgrSelectFill(HDC referenceDC, HDC targetDC, BgrDcState* state, int32_t part, BgrStyle* style) {
  save_background(targetDC, state, OPAQUE);
  BgrColor* colour = style->Part(part);
  if (!colour) return -1;
  HBRUSH brush;
  if (BgrIsMonochrome(referenceDC)) {
    // In a hatched style the background colour draws the hatch lines, and the requested part shows
    // only between them; on a monochrome device those gaps are white.
    brush = (style->fill ? style->background : colour)->MonoBrush();
    SetBkColor(targetDC, 0xFFFFFF);
  } else if (style->fill) {
    brush = style->background->Brush();
    SetBkColor(targetDC, colour->Resolve() & 0xFFFFFF);  // between the hatch lines
  } else {
    brush = colour->Brush();
  }
  state->previousBrush = SelectObject(targetDC, brush);
  // Style word 0 is a solid pen of width 0, which GDI draws one pixel wide under any mapping.
  state->previousPen = SelectObject(targetDC, style->background->Pen(0, false));
  return 0;
}

void BgrRestoreFill(HDC targetDC, const BgrDcState* state) {
  // The previous objects must be back in the DC before the cached ones are released, as GDI
  // objects should not be deleted while selected.
  SelectObject(targetDC, state->previousPen);
  SelectObject(targetDC, state->previousBrush);
  restore_background(targetDC, state);
}

int32_t BgrSelectLine(HDC referenceDC, HDC targetDC, BgrDcState* state, int32_t part, uint32_t styleWord,
                      BgrStyle* style) {
  // In transparent mode the gaps of a dashed pen leave what lies beneath visible.
  save_background(targetDC, state, TRANSPARENT);
  BgrColor* colour = style->Part(part);
  if (!colour) return -1;
  // Only a pen is selected here, so previousBrush stays null and the state belongs to
  // BgrRestoreLine, not BgrRestoreFill.
  state->previousPen = SelectObject(targetDC, colour->Pen(styleWord, BgrIsMonochrome(referenceDC)));
  return 0;
}

void BgrRestoreLine(HDC targetDC, const BgrDcState* state) {
  SelectObject(targetDC, state->previousPen);
  restore_background(targetDC, state);
}

void BgrFillRect(BgrStyle* style, HDC targetDC, int32_t left, int32_t top, int32_t width, int32_t height,
                 bool frame) {
  // The right and bottom edges are exclusive: left 5 and width 10 fill columns 5 to 14. The frame
  // is drawn inside the same rectangle, so it has to come after the fill.
  const RECT r = {left, top, left + width, top + height};
  FillRect(targetDC, &r, style->background->Brush());
  if (frame) FrameRect(targetDC, &r, style->foreground->Brush());
}

void BgrFillGraphBackground(BgrStyle* style, HDC targetDC, int32_t width, int32_t height, bool border) {
  BgrFillRect(style, targetDC, 0, 0, width, height, border);
}
