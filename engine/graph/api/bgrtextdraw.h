// Measuring, placing and drawing a graph text through its display
// attributes: the font realised from the record, the text tilde-expanded,
// rotated by the font's escapement.
#pragma once

#include <stdint.h>

#include "graph/api/bgrvalue.h"

// The record's font realised (output precision 7 when rotated, else 0;
// orientation as the escapement), or null.
HFONT BgrCreateTextFont(const BgrDisplayAttributes* attributes);

// The font's tmHeight + tmExternalLeading on dc.
int32_t BgrTextLineHeight(const BgrDisplayAttributes* attributes, HDC dc);
// Upright width and height of the text: 0; 1 with 0 x 0 for an empty or
// missing text; -1 when the font cannot be had; -2 without widths.
int32_t BgrTextMeasure(const BgrDisplayAttributes* attributes, HDC dc, const char* text, int32_t* width,
                       int32_t* height);
// The extent of the text turned by the font's escapement: 0, 1 for empty.
int32_t BgrTextRotatedExtent(const BgrDisplayAttributes* attributes, HDC dc, const char* text, int32_t* width,
                             int32_t* height);
// The anchor of the text in a box whose left-top corner is (*x, *y): 0; 1
// for an empty text; -2 when it cannot be measured.
int32_t BgrTextAnchor(const BgrDisplayAttributes* attributes, HDC dc, const char* text, int32_t boxWidth,
                      int32_t boxHeight, int32_t* x, int32_t* y);
// The start of line n (from 1) of a text that starts at (*x, *y): 0, or -1
// for n below 1.
int32_t BgrTextLineOffset(const BgrDisplayAttributes* attributes, HDC dc, int32_t line, int32_t* x, int32_t* y);
// An automatically sized font fitted to the box: 0; -1 auto size off; -2 a
// box without width or height; -3 a text without extent.
int32_t BgrTextFitToBox(BgrDisplayAttributes* attributes, HDC dc, const char* text, int32_t boxWidth,
                        int32_t boxHeight);
// While an automatically sized text is larger than width x height (a side
// of -1 is not tested), its font height moves one unit toward zero, down to
// 4 (and up to -4 unless onlyPositive). The final rotated extent.
void BgrTextShrinkToFit(BgrDisplayAttributes* attributes, HDC dc, const char* text, int32_t width, int32_t height,
                        bool onlyPositive, int32_t* outWidth, int32_t* outHeight);

// How long a line starting at (x, y) may be inside a clip box of clipWidth
// x clipHeight: the width for upright and upside-down texts, the height for
// quarter-turned ones; at other angles the shorter of the lengths the text's
// direction runs inside the box from the line's start and from the second
// line's start, the box lying from the first start towards the text's
// direction. 0 or less empties the text.
int32_t BgrTextClipLength(const BgrDisplayAttributes* attributes, HDC dc, int32_t x, int32_t y, int32_t clipWidth,
                          int32_t clipHeight);

// The value's text drawn at (x, y), the alignments 88 meaning the record's:
// mapped from logical to device units on dc first unless logical; each line
// cut to the clip box when clipWidth and clipHeight are not -1. 0, or -1
// when there was nothing to draw.
int32_t BgrDrawValueText(BgrValue* value, HDC dc, HDC target, int32_t x, int32_t y, uint32_t align,
                         uint32_t valign, bool logical, int32_t clipWidth = -1, int32_t clipHeight = -1);
// The box the value's text covers when drawn at (x, y) with the
// alignments: 0, or 1 for an empty text (an empty box at the point).
int32_t BgrValueTextBox(BgrValue* value, HDC dc, int32_t x, int32_t y, uint32_t align, uint32_t valign, RECT* box);
