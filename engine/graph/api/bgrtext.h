// Graph text: tilde escapes, rotation, measuring by the glyphs a font gives
// and cutting a line to a width, all double-byte aware.
#pragma once

#include <stdint.h>

#include "windows.h"

struct BgrObject;

// The display attributes measure, place, fit, clip and draw texts through
// bgrtextdraw.h.

// The text with its tilde escapes replaced, into out of size bytes (at
// least 1): the byte count. "~b" 8, "~n" 10, "~t" 9, "~r" 13, "~f"/"~v" (either
// case) 11, "~h" and up to two hexadecimal digits, "~o" and up to three octal
// digits, "~" and up to three decimal digits (modulo 256), "~" and any other
// character that character; a "~" inside a double-byte character or at the
// end stays. An escape giving 0 gives nothing. The copy ends on a whole
// character when out is too small.
int32_t BgrExpandTildes(const char* text, char* out, int32_t size);

// An escapement in tenths of a degree brought into 0..3599.
int32_t BgrNormalEscapement(int32_t escapement);

// The extent of a w x h text turned by the escapement.
void BgrRotatedExtent(int32_t escapement, int32_t w, int32_t h, int32_t* width, int32_t* height);

// The lines of an expanded text (ended by character 10), at least 1.
int32_t BgrLineCount(const char* expanded);

// Width and height of an expanded text in the font selected into dc: the
// widest line (carriage returns ignored, a single byte by its character
// width, a double-byte character by its glyph's advance) and the lines
// times the line height. 0; 1 with 0 x 0 for an empty text; -2 when the
// font gives no widths.
int32_t BgrMeasureLines(HDC dc, const char* expanded, int32_t* width, int32_t* height);

// The length in bytes of the first whole characters of an expanded text
// whose widths do not exceed available, stopping at character 10 or 13;
// -2 when the font gives no widths.
int32_t BgrFitToWidth(HDC dc, const char* expanded, int32_t available);

// The source copied into target (size bytes) with a tilde before every
// double quote, terminated: 0; -1 for a null source or target, -2 for a size
// below 1, -3 when a tilde and quote pair did not fit (the pair is left
// out). A full buffer drops the rest of the source (answer 0).
int32_t BgrEscapeQuotes(const char* source, char* target, int32_t size);
// The column type text of a graph data type (1 text to 5 time) into buffer:
// 0, or -1 (buffer untouched) for another data type.
int32_t BgrColumnTypeText(int32_t dataType, char* buffer, int32_t size);
// The graph data type of a column type (1 char, 2 number, 3 datetime, 4 date,
// 5 time; the same numbers): 0, or -1 for another column type.
int32_t BgrDataTypeOfColumn(int32_t columnType, int32_t* dataType);

// The name of a setting code in one of the name tables (BGR_NAMES_* of
// the generated name table), null for a code outside it. The name stays
// valid until the next name of that table is read on the thread.
const char* BgrSettingName(int32_t table, int32_t code);
// The first code of the table whose name equals name exactly, 99 for none.
int32_t BgrSettingCode(int32_t table, const char* name);

// The names of the horizontal alignments (0 left, 1 centre, 2 right) and of
// text rotations. A name stays valid until the next name of its table is
// read on the thread.
const char* BgrAlignmentName(int32_t code);
// The code of a name, 99 for none or an unknown name.
int32_t BgrAlignmentOfName(const char* name);
// A combo box filled with the alignment names, the centre first: 0.
int32_t BgrFillAlignmentList(HWND dialog, int32_t control);
// The name of the nearest named rotation on the escapement's side.
const char* BgrRotationName(int32_t escapement);
// The escapement of a name, -1 for an unknown one.
int32_t BgrRotationOfName(const char* name);
// A combo box filled with the rotation names: 0.
int32_t BgrFillRotationList(HWND dialog, int32_t control);
// The number in the general numeric format into buffer (size bytes): the
// buffer, or null (buffer untouched) when the format cannot be had.
char* BgrFormatGeneral(const BgrObject& owner, char* buffer, int32_t size, double value);
