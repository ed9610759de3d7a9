// Graph text through its display attributes: the font realised from the
// record, measured, placed in a box, fitted and drawn line by line.
#include <math.h>
#include <string.h>

#include "graph/api/bgrtext.h"
#include "graph/api/bgrtextdraw.h"

namespace {

// Text starts as a value's formatted string or a raw string, has its tildes expanded into a pool
// buffer, and is then measured or drawn under a font created for that one call. Sizes are taken
// unturned and rotated afterwards by the font's escapement, which is in tenths of a degree. The
// fitting functions write the new height into the record's own font, so later measuring and
// drawing pick it up. Drawing and line placement share one line offset rule, so clipping and
// output agree on where each line starts.
const double kRadians = 0.01745328888888889;
const int32_t kFormatBuffer = 2048;

// A DC with the record's font selected for the scope.
struct FontOn {
  // Scopes on one DC may nest: BgrDrawValueText holds one while BgrTextLineHeight opens another on
  // the same target. Each puts back the font it found, so they must end in reverse order.
  HDC dc;
  HFONT font;
  HGDIOBJ previous;
  FontOn(const BgrDisplayAttributes* a, HDC d) : dc(d), font(BgrCreateTextFont(a)), previous(nullptr) {
    if (font) previous = SelectObject(dc, font);
  }
  ~FontOn() {
    if (!font) return;
    // The font must leave the DC before it is deleted, since GDI does not delete an object that is
    // still selected.
    SelectObject(dc, previous);
    DeleteObject(font);
  }
  bool ok() const { return font && previous; }
};

int32_t escapement_of(const BgrDisplayAttributes* a) { return BgrNormalEscapement(a->font->lfEscapement); }

// The expanded text into a buffer of the record's pool (null for none).
char* expanded(const BgrDisplayAttributes* a, const char* text, int32_t* length) {
  *length = 0;
  // Null, empty text and a failed allocation all give null with length 0; a non-null result
  // belongs to the caller, who returns it with a->Free.
  if (!text || !*text) return nullptr;
  const int32_t size = (int32_t)strlen(text) + 1;
  auto* out = (char*)a->Allocate((size_t)size);
  if (!out) return nullptr;
  *length = BgrExpandTildes(text, out, size);
  return out;
}

}  // namespace

HFONT BgrCreateTextFont(const BgrDisplayAttributes* a) {
  // A copy is changed, so the record keeps its escapement as given. Orientation follows
  // escapement, which turns the glyphs together with their baseline.
  LOGFONTA f = *a->font;
  f.lfEscapement = BgrNormalEscapement(f.lfEscapement);
  f.lfOrientation = f.lfEscapement;
  f.lfOutPrecision = f.lfEscapement ? 7 : 0;
  return CreateFontIndirectA(&f);
}

// Gives 0 when the font cannot be realised; BgrTextLineOffset then leaves every line at the first
// line's place.
int32_t BgrTextLineHeight(const BgrDisplayAttributes* a, HDC dc) {
  FontOn on(a, dc);
  TEXTMETRICA tm{};
  if (!on.ok() || !GetTextMetricsA(dc, &tm)) return 0;
  return tm.tmHeight + tm.tmExternalLeading;
}

// Answers 1 for no text and -1 when the font fails, with both sizes 0, otherwise what
// BgrMeasureLines returns. The size is that of the unturned text.
int32_t BgrTextMeasure(const BgrDisplayAttributes* a, HDC dc, const char* text, int32_t* width, int32_t* height) {
  *width = *height = 0;
  int32_t n = 0;
  char* t = expanded(a, text, &n);
  if (!t || n == 0) {
    a->Free(t);
    return 1;
  }
  FontOn on(a, dc);
  int32_t answer = -1;
  if (on.ok()) answer = BgrMeasureLines(dc, t, width, height);
  a->Free(t);
  return answer;
}

int32_t BgrTextRotatedExtent(const BgrDisplayAttributes* a, HDC dc, const char* text, int32_t* width,
                             int32_t* height) {
  int32_t w = 0, h = 0;
  const int32_t answer = BgrTextMeasure(a, dc, text, &w, &h);
  if (answer != 0) {
    *width = *height = 0;
    return answer == 1 ? 1 : answer;
  }
  BgrRotatedExtent(escapement_of(a), w, h, width, height);
  return 0;
}

// x and y come in as the box's corner and go out as the text's anchor; they stay untouched when 1
// (no text) or -2 (not measurable) is returned.
int32_t BgrTextAnchor(const BgrDisplayAttributes* a, HDC dc, const char* text, int32_t boxWidth, int32_t boxHeight,
                      int32_t* x, int32_t* y) {
  int32_t w = 0, h = 0;
  const int32_t measured = BgrTextMeasure(a, dc, text, &w, &h);
  if (measured == 1) return 1;
  if (measured != 0) return -2;
  int32_t ax, dx;
  switch (a->horizontalAlignment) {
    case 0:
      ax = *x + 1;
      dx = -(w / 2);
      break;
    case 2:
      ax = *x + boxWidth - 1;
      dx = w / 2;
      break;
    default:  // centre, and the alignments meaning "the record's"
      ax = *x + boxWidth / 2;
      dx = 0;
  }
  // For level text only dy counts: in a box at y 0 of height 40, text 10 high gives ay 21, so y
  // becomes 26 for alignment 1 and 16 for the others. Turned text rotates (dx, dy) about the box's
  // anchor point.
  const int32_t dy = a->verticalAlignment == 1 ? -(h / 2) : h / 2;
  const int32_t ay = *y + boxHeight / 2 + 1;
  const int32_t esc = escapement_of(a);
  if (esc == 0) {
    *x = ax;
    *y = ay - dy;
    return 0;
  }
  const double angle = esc * 0.1 * kRadians;
  *x = (int16_t)(ax + (int32_t)trunc(cos(angle) * dx - sin(angle) * dy));
  *y = (int16_t)(ay - (int32_t)trunc(sin(angle) * dx + cos(angle) * dy));
  return 0;
}

int32_t BgrTextLineOffset(const BgrDisplayAttributes* a, HDC dc, int32_t line, int32_t* x, int32_t* y) {
  if (line < 1) return -1;
  const int32_t d = (line - 1) * BgrTextLineHeight(a, dc);
  const int32_t esc = escapement_of(a);
  if (esc == 0) {
    *y += d;
    return 0;
  }
  // The next line lies a quarter turn clockwise from the text's direction, hence the 270 degrees.
  // Text at escapement 900 reads upwards, so its lines advance to the right.
  const double angle = (esc * 0.1 + 270) * kRadians;
  *x += (int32_t)trunc(cos(angle) * d);
  *y -= (int32_t)trunc(sin(angle) * d);
  return 0;
}

int32_t BgrTextFitToBox(BgrDisplayAttributes* a, HDC dc, const char* text, int32_t boxWidth, int32_t boxHeight) {
  if (!a->autoSize) return -1;
  if (boxWidth < 1 || boxHeight < 1) return -2;
  int32_t w = 0, h = 0;
  BgrTextRotatedExtent(a, dc, text, &w, &h);
  // This also catches text that could not be measured, as its extents come back 0, and keeps the
  // divisions below from dividing by zero.
  if (w < 1 || h < 1) return -3;
  // The tighter side decides: text 200 by 20 in a box 100 by 40 gives min(0.5, 2) = 0.5, and a
  // font height of -16 becomes -8. A ratio above 1 enlarges the font.
  double ratio = fmin((double)boxWidth / w, (double)boxHeight / h);
  int32_t n = 0;
  char* t = expanded(a, text, &n);
  const int32_t lines = t ? BgrLineCount(t) : 1;
  a->Free(t);
  // Three lines at ratio 0.25 are scaled by 0.75 instead.
  if (lines > 1 && ratio < 0.5) ratio *= lines;
  a->font->lfHeight = (int16_t)(int32_t)trunc(a->font->lfHeight * ratio);
  return 0;
}

void BgrTextShrinkToFit(BgrDisplayAttributes* a, HDC dc, const char* text, int32_t width, int32_t height,
                        bool onlyPositive, int32_t* outWidth, int32_t* outHeight) {
  int32_t w = 0, h = 0;
  BgrTextRotatedExtent(a, dc, text, &w, &h);
  if (a->autoSize)
    for (;;) {
      // A negative width or height means no limit on that side.
      const bool tooLarge = (width >= 0 && w > width) || (height >= 0 && h > height);
      const int32_t fh = a->font->lfHeight;
      // Heights stop at 4 or -4, which ends the loop even if the text is still too large. Negative
      // heights shrink only when onlyPositive is false.
      if (!tooLarge || !(fh > 4 || (!onlyPositive && fh < -4))) break;
      a->font->lfHeight = fh > 0 ? fh - 1 : fh + 1;
      BgrTextRotatedExtent(a, dc, text, &w, &h);
    }
  if (outWidth) *outWidth = w;
  if (outHeight) *outHeight = h;
}

namespace {

UINT text_align(uint32_t align, uint32_t valign) {
  UINT a = align == 1 ? TA_CENTER : align == 2 ? TA_RIGHT : TA_LEFT;
  a |= valign == 0 ? TA_TOP : valign == 2 ? TA_BASELINE : TA_BOTTOM;
  return a;
}

}  // namespace

int32_t BgrTextClipLength(const BgrDisplayAttributes* a, HDC dc, int32_t x, int32_t y, int32_t clipWidth,
                          int32_t clipHeight) {
  if (clipWidth < 1 || clipHeight < 1) return 0;
  const int32_t esc = escapement_of(a);
  if (esc == 0 || esc == 1800) return clipWidth;
  if (esc == 900 || esc == 2700) return clipHeight;
  // At escapement 450, a box 100 by 50 and a start at (0, 0), the right edge is 141 away and the
  // top 70.7, so this line has room for 70.
  const double angle = esc * 0.1 * kRadians, c = cos(angle), sn = sin(angle);
  // The box from the first line's start towards the text's direction (y
  // grows downwards, so the direction is (cos, -sin)).
  const double left = c >= 0 ? x : x - clipWidth, right = left + clipWidth;
  const double top = sn >= 0 ? y - clipHeight : y, bottom = top + clipHeight;
  auto inside = [&](double px, double py) {
    double along = 1e18;
    // A direction almost parallel to an edge pair never meets it, so that pair is skipped rather
    // than divided by nearly zero.
    if (c > 0.00001) along = fmin(along, (right - px) / c);
    else if (c < -0.00001) along = fmin(along, (left - px) / c);
    if (sn > 0.00001) along = fmin(along, (py - top) / sn);
    else if (sn < -0.00001) along = fmin(along, (py - bottom) / sn);
    return along > 0 ? along : 0.0;
  };
  // The start of the following line is tested too, so the whole height of the line stays in the
  // box, not just one edge of it.
  int32_t x2 = x, y2 = y;
  BgrTextLineOffset(a, dc, 2, &x2, &y2);
  return (int32_t)fmin(inside(x, y), inside(x2, y2));
}

int32_t BgrDrawValueText(BgrValue* value, HDC dc, HDC target, int32_t x, int32_t y, uint32_t align, uint32_t valign,
                         bool logical, int32_t clipWidth, int32_t clipHeight) {
  BgrDisplayAttributes* a = value ? value->attributes : nullptr;
  if (!a) return -1;
  auto* formatted = (char*)a->Allocate(kFormatBuffer);
  if (!formatted) return -1;
  uint32_t colour = 0;
  value->Format(formatted, kFormatBuffer, &colour);
  a->formatColour = colour;
  int32_t n = 0;
  char* t = expanded(a, formatted, &n);
  a->Free(formatted);
  if (!t) return -1;
  if (!logical) {
    POINT p = {x, y};
    LPtoDP(dc, &p, 1);
    x = p.x;
    y = p.y;
  }
  FontOn on(a, target);
  // A format colour of 0 counts as none, so the style's foreground is used.
  const COLORREF text = (colour & 0xFFFFFF) ? (colour & 0xFFFFFF) : (a->style->foreground->Resolve() & 0xFFFFFF);
  const uint32_t back = a->style->background->Resolve();
  const COLORREF oldText = SetTextColor(target, text);
  const COLORREF oldBack = SetBkColor(target, back & 0xFFFFFF);
  const int oldMode = (back & BGR_COLOR_TRANSPARENT) ? SetBkMode(target, TRANSPARENT) : 0;
  const UINT oldAlign = SetTextAlign(target, text_align(align == 88 ? a->horizontalAlignment : align,
                                                        valign == 88 ? a->verticalAlignment : valign));
  int32_t line = 1, lx = x, ly = y;
  // Without a usable font nothing is drawn, but the DC is still restored and 0 returned.
  for (char* p = t; on.ok();) {
    char* end = strchr(p, '\n');
    const int32_t length = end ? (int32_t)(end - p) : (int32_t)strlen(p);
    if (line > 1) {
      // Each line is placed from the first one's start, so rounding does not add up over many
      // lines.
      lx = x;
      ly = y;
      BgrTextLineOffset(a, target, line, &lx, &ly);
    }
    int32_t shown = length;
    while (shown > 0 && p[shown - 1] == '\r') shown--;
    if (clipWidth != -1 && clipHeight != -1) {
      const int32_t room = BgrTextClipLength(a, target, lx, ly, clipWidth, clipHeight);
      const int32_t fit = room < 1 ? 0 : BgrFitToWidth(target, p, room);
      // A negative fit leaves the line at full length.
      if (fit >= 0 && fit < shown) shown = fit;
    }
    TextOutA(target, lx, ly, p, shown);
    if (!end) break;
    p = end + 1;
    line++;
  }
  SetTextAlign(target, oldAlign);
  if (oldMode) SetBkMode(target, oldMode);
  SetBkColor(target, oldBack);
  SetTextColor(target, oldText);
  a->Free(t);
  return 0;
}

int32_t BgrValueTextBox(BgrValue* value, HDC dc, int32_t x, int32_t y, uint32_t align, uint32_t valign, RECT* box) {
  *box = RECT{x, y, x, y};
  BgrDisplayAttributes* a = value ? value->attributes : nullptr;
  if (!a) return 1;
  char formatted[kFormatBuffer];
  value->Format(formatted, sizeof formatted, nullptr);
  int32_t w = 0, h = 0;
  if (BgrTextRotatedExtent(a, dc, formatted, &w, &h) != 0) return 1;
  const uint32_t ha = align == 88 ? a->horizontalAlignment : align;
  const uint32_t va = valign == 88 ? a->verticalAlignment : valign;
  // Centred text 40 by 10 at (100, 50) with a vertical alignment other than 0 gives the box (80,
  // 40) to (120, 50).
  const int32_t left = ha == 1 ? x - w / 2 : ha == 2 ? x - w : x;
  const int32_t top = va == 0 ? y : y - h;
  *box = RECT{left, top, left + w, top + h};
  return 0;
}
