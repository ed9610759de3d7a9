/* The compute and text objects and the drawing objects (line, rectangle,
 * roundrectangle, ellipse, bitmap, groupbox, button): their records, the
 * readers of their entries and the writers that give the entries back.
 * Each record is the object header followed by the kind's attribute
 * slots, every slot an RZ_STATEMENT or null when the attribute was not
 * given. The layouts are fixed for the i386 build. */
#ifndef KV_RZSHAPES_H
#define KV_RZSHAPES_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "core/api/rzstatement.h"
#include "core/api/rzwriter.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The instance's compute counter: every compile starts it here, and once
 * it has reached the limit a compute gets the number 0. */
#define RZ_COMPUTE_NUMBER_START 1000
#define RZ_COMPUTE_NUMBER_LIMIT 32000

/* Kind 2: the value of an expression for each row. */
typedef struct RZ_COMPUTE_OBJ {
  RZ_OBJECT h;
  RZ_FONT* font; /* shared */
  RZ_BACKGROUND background;
  RZ_STATEMENT* color;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  RZ_STATEMENT* format;     /* kind 38, value type from the expression's result */
  RZ_STATEMENT* expression; /* any result kind */
  RZ_STATEMENT* alignment;
  RZ_STATEMENT* border;
  RZ_HTML_LINK* html_link;      /* or null */
  RZ_STATEMENT* value_is_html;  /* kind 34 */
  uint16_t compute_number;      /* 1001, 1002 ... in reading order; 0 past the limit */
  uint16_t crosstab_repeat;
  uint16_t line_remove;
  uint16_t multiline;
  uint16_t kept_100; /* the image's 102 bytes end here */
  uint16_t pad;
} RZ_COMPUTE_OBJ;

/* Kind 7: a fixed or expression-driven text. */
typedef struct RZ_TEXT_OBJ {
  RZ_OBJECT h;
  RZ_FONT* font;
  RZ_BACKGROUND background;
  RZ_STATEMENT* color;
  RZ_STATEMENT* alignment;
  RZ_STATEMENT* border;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  RZ_STATEMENT* text; /* kind 37 */
  RZ_HTML_LINK* html_link;
  RZ_STATEMENT* value_is_html;
} RZ_TEXT_OBJ;

/* Kind 4. */
typedef struct RZ_LINE_OBJ {
  RZ_OBJECT h;
  RZ_BACKGROUND background;
  RZ_PEN pen;
  RZ_STATEMENT* x1;
  RZ_STATEMENT* y1;
  RZ_STATEMENT* x2;
  RZ_STATEMENT* y2;
} RZ_LINE_OBJ;

/* Kinds 3 (ellipse), 5 (rectangle) and 6 (roundrectangle); only a
 * roundrectangle sets the two ellipse slots. */
typedef struct RZ_SHAPE_OBJ {
  RZ_OBJECT h;
  RZ_PEN pen;
  RZ_BRUSH brush;
  RZ_BACKGROUND background;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  RZ_STATEMENT* ellipse_height;
  RZ_STATEMENT* ellipse_width;
} RZ_SHAPE_OBJ;

/* Kind 0: a picture from a file. */
typedef struct RZ_BITMAP_OBJ {
  RZ_OBJECT h;
  RZ_STATEMENT* file_name;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  RZ_STATEMENT* stretch;
  RZ_STATEMENT* invert;
  RZ_STATEMENT* border;
  RZ_STATEMENT* transparent_color;
  RZ_STATEMENT* rotation;
  RZ_STATEMENT* page;
  uint32_t image_reset; /* a run-time word of images, 0 here */
  RZ_HTML_LINK* html_link;
} RZ_BITMAP_OBJ;

/* Kind 14. */
typedef struct RZ_GROUPBOX_OBJ {
  RZ_OBJECT h;
  RZ_FONT* font;
  RZ_BACKGROUND background;
  RZ_STATEMENT* color;
  uint32_t kept_52;
  RZ_STATEMENT* border;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  RZ_STATEMENT* text;
} RZ_GROUPBOX_OBJ;

/* Button flags. */
#define RZ_BUTTONF_DEFAULT_PICTURE 0x80u
#define RZ_BUTTONF_SUPPRESS_EVENTS 0x40u

/* Kind 13: a push button. */
typedef struct RZ_BUTTON_OBJ {
  RZ_OBJECT h;
  RZ_FONT* font;
  RZ_BACKGROUND background;
  RZ_STATEMENT* color;
  RZ_STATEMENT* action;
  RZ_STATEMENT* border;
  RZ_STATEMENT* vtextalign;
  RZ_STATEMENT* htextalign;
  RZ_STATEMENT* file_name;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  RZ_STATEMENT* text;
  RZ_STATEMENT* transparent_color;
  RZ_STATEMENT* rotation;
  RZ_STATEMENT* page;
  uint32_t image_reset; /* a run-time word of images, 0 here */
  uint16_t button_flags; /* RZ_BUTTONF_* */
  uint8_t kept_110; /* the image's 111 bytes end here */
  uint8_t pad;
} RZ_BUTTON_OBJ;

/* How a compute, text or drawing kind (line, rectangle, ellipse,
 * roundrectangle, bitmap, groupbox, button) reads its attributes: its
 * keyword table, the rows with each attribute's form and slot, its sets.
 * Null for another kind. */
const RZ_OBJECT_KIND_DESC* rzShapeKindDesc(uint16_t kind);

#ifdef __cplusplus
#define RZ_SHAPES_ASSERT(c, m) static_assert(c, m)
#else
#define RZ_SHAPES_ASSERT(c, m) _Static_assert(c, m)
#endif
#if defined(__i386__)
RZ_SHAPES_ASSERT(offsetof(RZ_COMPUTE_OBJ, expression) == RZ_COMPUTE_EXPRESSION_OFFSET, "compute expression");
RZ_SHAPES_ASSERT(offsetof(RZ_COMPUTE_OBJ, border) == RZ_BORDER_OFFSET_COMPUTE &&
                     offsetof(RZ_TEXT_OBJ, border) == RZ_BORDER_OFFSET_TEXT &&
                     offsetof(RZ_BITMAP_OBJ, border) == RZ_BORDER_OFFSET_BITMAP,
                 "border slots where installation reads them");
RZ_SHAPES_ASSERT(offsetof(RZ_COMPUTE_OBJ, background) == 40 && offsetof(RZ_COMPUTE_OBJ, color) == 48 &&
                     offsetof(RZ_COMPUTE_OBJ, format) == 68 && offsetof(RZ_COMPUTE_OBJ, expression) == 72 &&
                     offsetof(RZ_COMPUTE_OBJ, border) == 80 && offsetof(RZ_COMPUTE_OBJ, html_link) == 84 &&
                     offsetof(RZ_COMPUTE_OBJ, compute_number) == 92 && offsetof(RZ_COMPUTE_OBJ, multiline) == 98 &&
                     sizeof(RZ_COMPUTE_OBJ) == 104,
                 "compute record");
RZ_SHAPES_ASSERT(offsetof(RZ_TEXT_OBJ, color) == 48 && offsetof(RZ_TEXT_OBJ, border) == 56 &&
                     offsetof(RZ_TEXT_OBJ, text) == 76 && offsetof(RZ_TEXT_OBJ, value_is_html) == 84 &&
                     sizeof(RZ_TEXT_OBJ) == 88,
                 "text record");
RZ_SHAPES_ASSERT(offsetof(RZ_LINE_OBJ, pen) == 44 && offsetof(RZ_LINE_OBJ, x1) == 64 && sizeof(RZ_LINE_OBJ) == 80,
                 "line record");
RZ_SHAPES_ASSERT(offsetof(RZ_SHAPE_OBJ, brush) == 56 && offsetof(RZ_SHAPE_OBJ, background) == 72 &&
                     offsetof(RZ_SHAPE_OBJ, x) == 80 && offsetof(RZ_SHAPE_OBJ, ellipse_height) == 96 &&
                     sizeof(RZ_SHAPE_OBJ) == 104,
                 "shape record");
RZ_SHAPES_ASSERT(offsetof(RZ_BITMAP_OBJ, border) == 64 && offsetof(RZ_BITMAP_OBJ, html_link) == 84 &&
                     sizeof(RZ_BITMAP_OBJ) == 88,
                 "bitmap record");
RZ_SHAPES_ASSERT(offsetof(RZ_GROUPBOX_OBJ, color) == 48 && offsetof(RZ_GROUPBOX_OBJ, border) == 56 &&
                     offsetof(RZ_GROUPBOX_OBJ, text) == 76 && sizeof(RZ_GROUPBOX_OBJ) == 80,
                 "groupbox record");
RZ_SHAPES_ASSERT(offsetof(RZ_BUTTON_OBJ, color) == 48 && offsetof(RZ_BUTTON_OBJ, file_name) == 68 &&
                     offsetof(RZ_BUTTON_OBJ, text) == 88 && offsetof(RZ_BUTTON_OBJ, button_flags) == 108 &&
                     sizeof(RZ_BUTTON_OBJ) == 112,
                 "button record");
#endif
#undef RZ_SHAPES_ASSERT

/* The readers of the entries: the compile state stands after the entry's
 * "("; 0 with the record in the place (when one is given), or non-zero
 * with null there when the entry fails. oval(...) is read by
 * rzCompileEllipse. */
uint16_t rzCompileCompute(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
uint16_t rzCompileText(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
uint16_t rzCompileLine(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
uint16_t rzCompileRectangle(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
uint16_t rzCompileRoundRectangle(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
uint16_t rzCompileEllipse(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
uint16_t rzCompileBitmap(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
uint16_t rzCompileGroupbox(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
uint16_t rzCompileButton(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);

/* A compute of the rich-text presentation: put at the front of the
 * rich-text settings' compute list (chained through the header's links),
 * counted and named as installation does. */
void rzAddRichTextCompute(RZ_COMPILE_STATE* cs, RZ_OBJECT* record);
/* A column object of a computed table column made a compute in its own
 * block, so that its neighbours, its band and the name hash see the
 * compute: the header as it stands (links, name, visible, band, tag,
 * pointer, flags), the font, background, colour, position and size,
 * alignment and border of the column object, a format of the column
 * object's format text typed by the expression's result, the expression
 * given (the table column's compute statement) and the next compute
 * number. */
void rzColumnObjectToCompute(RZ_COMPILE_STATE* cs, RZ_OBJECT* object, RZ_STATEMENT* expression);
/* The finishing pass's step for the computes whose result kind was not
 * known when they were read, or whose format was a placeholder: each one's
 * format takes the value type of its expression's result kind now (the
 * default format of that type when none was given). */
void rzRetypeComputes(RZ_COMPILE_STATE* cs);
/* The value type (column type) a compute's format takes for a result
 * kind: 2 number, 4 date, 5 time, 3 datetime, 1 for any other. */
uint8_t rzComputeValueType(uint16_t result_kind);

/* The writers of the entries (oval is written as ellipse). */
void rzWriteCompute(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteRichTextCompute(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteText(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteLine(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteRectangle(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteRoundRectangle(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteEllipse(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteBitmap(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteGroupbox(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteButton(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);

#ifdef __cplusplus
}
#endif

#endif
