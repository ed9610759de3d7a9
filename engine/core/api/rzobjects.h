/* Object entries: the sub-records every kind shares (font, background,
 * brush, pen, HTML link), the reading of an entry's attribute list into a
 * kind's record and its hand-over to the band, the shared pieces of the
 * object writers, and the column object. Record layouts are stored formats:
 * offsets and sizes are fixed for the i386 build. */
#ifndef KV_RZOBJECTS_H
#define KV_RZOBJECTS_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzcompile.h"
#include "core/api/rzeditstyle.h"
#include "core/api/rzinstance.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzstatement.h"
#include "core/api/rzwriter.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_COLUMN;

/* One font, shared by every object whose twelve font slots are the same
 * statements. The words after the slots belong to the presentation. */
typedef struct RZ_FONT {
  RZ_STATEMENT* charset;
  RZ_STATEMENT* face; /* kind 37 */
  RZ_STATEMENT* family;
  RZ_STATEMENT* height;
  RZ_STATEMENT* italic;
  RZ_STATEMENT* pitch;
  RZ_STATEMENT* strikethrough;
  RZ_STATEMENT* weight;
  RZ_STATEMENT* width; /* horizontal unit kind */
  RZ_STATEMENT* underline;
  RZ_STATEMENT* orientation;
  RZ_STATEMENT* escapement;
  void* cache_entry;
  uint16_t recreate;
  uint16_t shared; /* 1 once a second object uses the record */
  int32_t width_ratio;
} RZ_FONT;

/* The background of an object: mode, then colour (kind 36 both). */
typedef struct RZ_BACKGROUND {
  RZ_STATEMENT* mode;
  RZ_STATEMENT* color;
} RZ_BACKGROUND;

/* The brush of a filled drawing object; the run-time words stay zero. */
typedef struct RZ_BRUSH {
  RZ_STATEMENT* hatch;
  RZ_STATEMENT* color;
  void* cache;
  uint16_t changed;
  uint16_t pad;
} RZ_BRUSH;

/* The pen of a drawing object; the run-time words stay zero. */
typedef struct RZ_PEN {
  RZ_STATEMENT* style;
  RZ_STATEMENT* width; /* horizontal unit kind */
  RZ_STATEMENT* color;
  void* cache;
  uint16_t changed;
  uint16_t pad;
} RZ_PEN;

/* One argument of an HTML link: its name and its value (any result). */
typedef struct RZ_HTML_LINK_ARG {
  char* name;
  RZ_STATEMENT* value;
} RZ_HTML_LINK_ARG;

/* The HTML link of a column, compute, text or bitmap object (and the self
 * link of the htmlgen entry): a pool block with room for its arguments. */
typedef struct RZ_HTML_LINK {
  RZ_STATEMENT* link;   /* kind 37 */
  RZ_STATEMENT* target; /* kind 37 */
  char* args_text;      /* the link-arguments text as written */
  int16_t arg_count;
  uint16_t pad;
  RZ_HTML_LINK_ARG args[1]; /* arg_count entries */
} RZ_HTML_LINK;

/* The bytes of a link record with room for n arguments (at least one). */
#define RZ_HTML_LINK_SIZE(n) (offsetof(RZ_HTML_LINK, args) + sizeof(RZ_HTML_LINK_ARG) * ((n) > 0 ? (n) : 1))

/* The offset of the border slot in the record of each kind that has one,
 * read by installation for the border's extra width; each kind's record
 * asserts that its border field sits here. */
#define RZ_BORDER_OFFSET_BITMAP 64
#define RZ_BORDER_OFFSET_COLUMN 72
#define RZ_BORDER_OFFSET_COMPUTE 80
#define RZ_BORDER_OFFSET_TEXT 56
#define RZ_BORDER_OFFSET_TABLEBLOB 72
#define RZ_BORDER_OFFSET_GRAPH 260
#define RZ_BORDER_OFFSET_REPORT 52
/* The border slot of the object by its kind, or null (no slot, not set). */
RZ_STATEMENT* rzObjectBorder(const RZ_OBJECT* object);

/* ---- Reading an object entry ---- */

/* The forms an attribute's value is read in, and where it goes. */
typedef enum RZ_ATTR_FORM {
  RZ_FORM_NOT_READ = 0, /* a word of the table the reader refuses */
  RZ_FORM_SLOT,         /* a statement of the row's kind, shared */
  RZ_FORM_XSLOT,        /* kind 36, horizontal unit kind, shared */
  RZ_FORM_YSLOT,        /* kind 36, vertical unit kind, shared */
  RZ_FORM_UNSHARED,     /* a statement of the row's kind, not shared */
  RZ_FORM_INTEGER,      /* i32 at the offset */
  RZ_FORM_INT_FLAG,     /* integer: non-zero sets the row's bit of the u16 at the offset, zero clears it */
  RZ_FORM_YESNO_FLAG,   /* yes/no: sets or clears the row's bit of the u16 at the offset */
  RZ_FORM_YESNO,        /* yes/no: 0 or 1 as u16 at the offset */
  RZ_FORM_NAME,         /* a lower-cased word copy at the offset */
  RZ_FORM_TEXT,         /* a quoted text's copy at the offset */
  RZ_FORM_BAND,         /* the band name: the object's band */
  RZ_FORM_SLIDEUP,      /* the two slide-up flags of the header */
  RZ_FORM_HTML_LINK,    /* the link slot of the object's HTML link */
  RZ_FORM_HTML_TARGET,  /* its target slot */
  RZ_FORM_HTML_ARGS     /* its argument text (a quoted value is required) */
} RZ_ATTR_FORM;

/* One attribute of a kind: its keyword id, form, statement kind (slot
 * forms), offset in the record and flag bit (flag forms). */
typedef struct RZ_ATTR_ROW {
  uint16_t id;
  uint8_t form; /* RZ_ATTR_FORM */
  uint8_t kind; /* statement kind of the slot forms */
  uint16_t offset;
  uint16_t bit;
} RZ_ATTR_ROW;

/* The sub-readers a kind offers each word to, in the kind's order. */
typedef enum RZ_SUB_READER {
  RZ_SUB_NONE = 0,
  RZ_SUB_BACKGROUND,
  RZ_SUB_FONT,
  RZ_SUB_BRUSH,
  RZ_SUB_PEN
} RZ_SUB_READER;

/* How one kind's entry is read. Offsets of 0 mean the kind has no such
 * part (the header sits at 0). */
typedef struct RZ_OBJECT_KIND_DESC {
  uint16_t kind; /* RZ_OBJ_KIND */
  uint16_t size; /* of the kind's record, header included */
  const RZ_KEYWORD* keywords;
  uint32_t keyword_count;
  const RZ_ATTR_ROW* rows;
  uint32_t row_count;
  uint8_t subs[4]; /* RZ_SUB_READER, in offering order, RZ_SUB_NONE after the last */
  uint16_t font_offset;       /* RZ_FONT* field */
  uint16_t background_offset; /* RZ_BACKGROUND */
  uint16_t brush_offset;      /* RZ_BRUSH */
  uint16_t pen_offset;        /* RZ_PEN */
  uint16_t link_offset;       /* RZ_HTML_LINK* field */
  uint16_t link_on_target;    /* 1: a target alone makes the link record too */
} RZ_OBJECT_KIND_DESC;

/* The state of one entry being read. */
typedef struct RZ_OBJECT_READ {
  RZ_COMPILE_STATE* cs;
  const RZ_OBJECT_KIND_DESC* desc;
  RZ_OBJECT* record; /* zeroed at the start, the kind's size */
  RZ_BAND* band;     /* band=, or null when not given */
  RZ_FONT font;      /* the font slots as read */
  RZ_STATEMENT* link;
  RZ_STATEMENT* link_target;
  char* link_args;
  uint16_t error;
} RZ_OBJECT_READ;

/* The kind's own attributes: called with the id of a word that has no row;
 * 0 when read, non-zero fails the entry. */
typedef uint16_t (*RZ_OTHER_ATTR)(RZ_OBJECT_READ* read, uint16_t id, void* context);

/* Starts an entry: a zeroed record of the kind in the instance pool with
 * its kind code; 1 on success, 0 without memory. */
int rzObjectReadBegin(RZ_OBJECT_READ* read, RZ_COMPILE_STATE* cs, const RZ_OBJECT_KIND_DESC* desc);
/* The attribute list up to its end: each word offered to the kind's
 * sub-readers, then read by its row or handed to the kind's own reader
 * (null: a word without a row fails). Returns the error code, 0 when the
 * list was read. */
uint16_t rzObjectReadAttrs(RZ_OBJECT_READ* read, RZ_OTHER_ATTR other, void* context);
/* One value of the row's form into the record; 0 when read. */
uint16_t rzObjectReadValue(RZ_OBJECT_READ* read, const RZ_ATTR_ROW* row);
/* Ends a successful entry: the HTML link made (its arguments parsed), the
 * font shared, the record installed into its band (the given one when
 * band= was not read) with the right edge, and stored in the place.
 * Returns 0, or 1 when the link arguments fail (the entry fails). */
uint16_t rzObjectReadEnd(RZ_OBJECT_READ* read, RZ_BAND* default_band, int32_t right, RZ_OBJECT** place);
/* The link record of what was read (null when no link attribute was),
 * its arguments parsed; the read's error is set when they fail. */
RZ_HTML_LINK* rzObjectReadLink(RZ_OBJECT_READ* read);
/* Ends a failed entry: the record given back, null in the place; 1. */
uint16_t rzObjectReadFail(RZ_OBJECT_READ* read, RZ_OBJECT** place);

/* The integer constant of a slot, 0 for none; the right edge is the sum of
 * the x and width constants. */
int32_t rzSlotConstant(const RZ_STATEMENT* slot);

/* The sub-readers: the next word, when it is one of theirs, with "=" and
 * its value into the sub-record: 1 read, 0 failed, -1 not theirs (the word
 * pushed back). */
int rzCompileBackground(RZ_COMPILE_STATE* cs, RZ_BACKGROUND* background);
int rzCompileBrush(RZ_COMPILE_STATE* cs, RZ_BRUSH* brush);
int rzCompilePen(RZ_COMPILE_STATE* cs, RZ_PEN* pen);
int rzCompileFont(RZ_COMPILE_STATE* cs, RZ_FONT* font);
/* A slot of the kind from the next quoted value, shared; the unit kind is
 * set first for kind 36 (RZ_UNIT_*). Null with the error set when there is
 * no quoted value. */
RZ_STATEMENT* rzCompileSlot(RZ_COMPILE_STATE* cs, uint16_t* error, uint16_t kind, uint16_t unit_kind);
/* The slideup value into the two slide-up flags; 0 when read. */
uint16_t rzCompileSlideUp(RZ_COMPILE_STATE* cs, uint16_t* flags);
/* Where one attribute of a set goes: its offset in the set, the statement
 * kind and the unit kind of an integer slot. */
typedef struct RZ_SET_SLOT {
  uint16_t offset;
  uint8_t kind;
  uint8_t unit;
} RZ_SET_SLOT;
/* The slot of a set's attribute name (set RZ_SUB_FONT, _BACKGROUND, _BRUSH
 * or _PEN; any case), null for a name that is not the set's. */
const RZ_SET_SLOT* rzSetSlot(uint8_t set, const char* name);
/* The pixels a border adds beside an object, by its border style. */
int32_t rzBorderPixels(int32_t style);
/* The shared font record equal to the filled one. */
RZ_FONT* rzInternFont(RZ_COMPILE_STATE* cs, const RZ_FONT* font);
/* The link arguments of the text into the link record (made when null),
 * which may move; the error set when they fail (nothing parsed when it is
 * set already). */
RZ_HTML_LINK* rzCompileLinkArgs(RZ_COMPILE_STATE* cs, uint16_t* error, const char* text, RZ_HTML_LINK* link);

/* ---- Writing ---- */

/* The header's attributes: name, visible, pointer, tag, the flags and the
 * band. */
void rzWriteCommon(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteFont(RZ_SYNTAX_WRITER* w, const RZ_FONT* font);
/* The twelve font attributes, each name behind the prefix. */
void rzWriteFontPrefixed(RZ_SYNTAX_WRITER* w, const RZ_FONT* font, const char* prefix);
void rzWriteBackground(RZ_SYNTAX_WRITER* w, const RZ_BACKGROUND* background);
void rzWriteBrush(RZ_SYNTAX_WRITER* w, const RZ_BRUSH* brush);
void rzWritePen(RZ_SYNTAX_WRITER* w, const RZ_PEN* pen);
void rzWriteHtmlLink(RZ_SYNTAX_WRITER* w, const RZ_HTML_LINK* link);
/* name=yes or name=no, and one blank. */
void rzWriteYesNo(RZ_SYNTAX_WRITER* w, const char* name, int value);
/* name=value in decimal, and one blank. */
void rzWriteNumberAttr(RZ_SYNTAX_WRITER* w, const char* name, int32_t value);
/* name="text" escaped, and one blank; nothing for a null text. */
void rzWriteTextAttr(RZ_SYNTAX_WRITER* w, const char* name, const char* text);
/* ")" and the line end that close every entry. */
void rzWriteEntryEnd(RZ_SYNTAX_WRITER* w);


/* ---- The column object ---- */

/* Column flags of a column object. */
#define RZ_COLF_CRITERIA_REQUIRED 0x80u
#define RZ_COLF_CRITERIA_OVERRIDE_EDIT 0x40u
#define RZ_COLF_BITMAPNAME 0x20u
#define RZ_COLF_CROSSTAB_REPEAT 0x10u
#define RZ_COLF_LINEREMOVE 0x04u
#define RZ_COLF_MULTILINE 0x02u

/* The tab sequence of an object outside the tab order. */
#define RZ_TAB_NONE 32766

/* The style record of the edit style. */
typedef struct RZ_EDITFIELD {
  RZ_STATEMENT* format; /* kind 38, the table column's value type */
  uint16_t focus_rectangle;
  uint16_t pad;
} RZ_EDITFIELD;

/* The check box: its text and the three values, pool copies. */
typedef struct RZ_CHECKBOX {
  char* text;
  char* on;
  char* off;
  char* other; /* or null */
} RZ_CHECKBOX;

/* The drop-down child: the child's name and its two column names as
 * written. The two words after the lines belong to the presentation. */
typedef struct RZ_DDRZ {
  char* name;
  char* display_column;
  char* data_column;
  uint16_t percent_width;
  uint16_t lines; /* 0 when not given or above 32000 */
  uint16_t runtime[2];
} RZ_DDRZ;

/* The edit mask: the mask, the spin range text, the focus rectangle and
 * the spin increment. */
typedef struct RZ_EDITMASK {
  RZ_STATEMENT* mask; /* kind 37 */
  char* spin_range;   /* or null */
  uint16_t focus_rectangle;
  uint16_t spin_increment;
} RZ_EDITMASK;

/* The column object (kind 1): one table column shown in an edit style. */
typedef struct RZ_COLUMN_OBJ {
  RZ_OBJECT header;
  RZ_FONT* font;
  RZ_BACKGROUND background;
  RZ_STATEMENT* color;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  RZ_STATEMENT* alignment;
  RZ_STATEMENT* border;
  RZ_STATEMENT* format; /* kind 38, the table column's value type */
  RZ_STATEMENT* protect;
  int32_t row_in_detail; /* 0-based */
  uint16_t column;       /* 1 to the table's column count */
  uint16_t tab_sequence; /* RZ_TAB_NONE outside the tab order */
  uint32_t edit_style;   /* RZ_STYLE_* and the style's option bits (rzeditstyle.h) */
  RZ_HTML_LINK* html_link;
  RZ_STATEMENT* value_is_html; /* kind 34 */
  char* edit_name;
  void* style_record; /* RZ_EDITFIELD, RZ_CHECKBOX, RZ_DDRZ, RZ_EDITMASK or null */
  uint16_t limit;
  uint16_t ime_mode;
  uint8_t accelerator;
  uint8_t pad;
  uint16_t kept_118;
  uint16_t column_flags; /* RZ_COLF_* */
  uint16_t kept_122;
} RZ_COLUMN_OBJ;

/* The column number an object's record keeps: a column object's column;
 * 0 for every other kind and for null. */
uint16_t rzObjectColumn(const RZ_OBJECT* object);
/* The column entry's reader; the record in the place when one is given. */
uint16_t rzCompileColumn(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
/* The shared default format statement of the column type. */
RZ_STATEMENT* rzDefaultFormat(RZ_COMPILE_STATE* cs, uint8_t type);
/* The code-table text of a check box: text, tab, on, "/", text, tab, off,
 * and "/", text, tab, other when there is one; every "/" of the four texts
 * doubled. Instance pool; null without memory. */
char* rzBuildCheckboxValues(RZ_COMPILE_STATE* cs, const char* text, const char* on, const char* off,
                            const char* other);
/* Installs a column object of the rich-text presentation: appended to the
 * column list of the rich-text settings and counted among the named
 * objects. */
void rzAddRichTextColumn(RZ_COMPILE_STATE* cs, RZ_OBJECT* record);
void rzWriteColumnObject(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteRichTextColumn(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);


/* ---- Re-evaluation lists ---- */

/* One entry of a list of objects repainted when what their expressions
 * read changes; new entries go to the front. */
typedef struct RZ_EXPR_LIST_NODE {
  struct RZ_EXPR_LIST_NODE* next;
  struct RZ_EXPR_LIST_NODE* previous;
  RZ_OBJECT* object;
  uint16_t column; /* the column object's column number, or 0 */
  uint16_t flags;  /* RZ_EXPRF_* */
} RZ_EXPR_LIST_NODE;

/* The object reads a column of another row: a change repaints all. */
#define RZ_EXPRF_OTHER_ROW 0x8000u

/* The lists whose heads are the instance's four registration words: data
 * changes as a whole, the row count, the timer and the current row. */
#define RZ_EXPR_LIST_DATA_CHANGE 0
#define RZ_EXPR_LIST_ROW_COUNT 1
#define RZ_EXPR_LIST_TIMER 2
#define RZ_EXPR_LIST_CURRENT_ROW 3
/* The head of the instance's list (one of RZ_EXPR_LIST_*). */
RZ_EXPR_LIST_NODE** rzExprList(RZ_INSTANCE* instance, int list);
/* Adds the object at the front of the list; when the first entry is the
 * object already, its flags take the new ones instead. */
void rzExprListAdd(RZ_INSTANCE* instance, RZ_EXPR_LIST_NODE** list, RZ_OBJECT* object, uint16_t flags);
/* Unlinks the node from the list and frees it. */
void rzExprListRemove(RZ_INSTANCE* instance, RZ_EXPR_LIST_NODE** list, RZ_EXPR_LIST_NODE* node);
/* The head of table column k's dependents list (1 to the column count -
 * 1), the heads made for the table's columns on first use; null for a
 * column outside the table or without memory. */
RZ_EXPR_LIST_NODE** rzColumnDependents(RZ_INSTANCE* instance, int32_t column);

/* Where the kinds of other entries keep what registration and binding
 * read; each kind's record asserts that its fields sit here (the
 * compute's expression: RZ_COMPUTE_EXPRESSION_OFFSET). */
#define RZ_VALUES_OFFSET_GRAPH 84   /* the graph's values list */
#define RZ_RANGE_OFFSET_GRAPH 1164  /* the graph's i16 range */
#define RZ_AXES_OFFSET_GRAPH 264    /* category, series, values axis records of 260 bytes */
#define RZ_VALUES_OFFSET_CROSSTAB 44
#define RZ_ONLY_OFFSET_CROSSTAB 52  /* the crosstab-only byte */
#define RZ_TARGET_OFFSET_OLE 60     /* the OLE object's target list */
/* The two u32 words installation sets in a graph and an OLE object: the
 * count of the object range's aggregates before and after its list was
 * bound, so that entries [before, after) are the object's own. */
#define RZ_NOTED_OFFSET_GRAPH 1156
#define RZ_NOTED_OFFSET_OLE 96
#define RZ_NEST_ARGS_OFFSET_REPORT 68

/* Registers the object's attribute expressions with the re-evaluation
 * lists: the objects they read columns of get it in their dependents
 * lists, and the data-change, row-count, timer and current-row lists by
 * what they read and where the object lies; statements met are bound.
 * Null: nothing. */
void rzObjectRegisterExprs(RZ_INSTANCE* instance, RZ_OBJECT* object);
/* Removes every node of the object from the dependents lists and the
 * four instance lists. Null: nothing. */
void rzObjectUnregisterExprs(RZ_INSTANCE* instance, RZ_OBJECT* object);
/* The registration walk of one statement or tree for the object. */
void rzRegisterExpr(RZ_INSTANCE* instance, RZ_OBJECT* object, void* node);
/* A column object's registration with its column number. */
void rzRegisterColumnObjectExprs(RZ_INSTANCE* instance, RZ_OBJECT* object, uint16_t column);
/* The bindings of an installed object by kind: the compute's expression,
 * the values list of a graph and of a crosstab that is not crosstab-only,
 * the OLE object's target list (graph and OLE object noting the object
 * range's aggregate count around it), and the compute expression of the
 * table column a column object shows. */
void rzBindObjectExprs(RZ_INSTANCE* instance, RZ_OBJECT* object);
/* Binds and registers every object of every band: the background band,
 * the header list, the detail, footer and summary bands, each group's
 * header and trailer, then the foreground band. */
void rzBindBandObjects(RZ_INSTANCE* instance);

#if defined(__i386__)
#ifdef __cplusplus
#define RZ_OBJ_ASSERT(c, m) static_assert(c, m)
#else
#define RZ_OBJ_ASSERT(c, m) _Static_assert(c, m)
#endif
RZ_OBJ_ASSERT(sizeof(RZ_OBJECT) == 36 && offsetof(RZ_OBJECT, kind) == 32 && offsetof(RZ_OBJECT, flags) == 34,
              "object header");
RZ_OBJ_ASSERT(sizeof(RZ_FONT) == 60 && offsetof(RZ_FONT, escapement) == 44 && offsetof(RZ_FONT, cache_entry) == 48 &&
                  offsetof(RZ_FONT, shared) == 54 && offsetof(RZ_FONT, width_ratio) == 56,
              "font record");
RZ_OBJ_ASSERT(sizeof(RZ_BACKGROUND) == 8, "background");
RZ_OBJ_ASSERT(sizeof(RZ_BRUSH) == 16 && offsetof(RZ_BRUSH, cache) == 8, "brush");
RZ_OBJ_ASSERT(sizeof(RZ_PEN) == 20 && offsetof(RZ_PEN, cache) == 12 && offsetof(RZ_PEN, changed) == 16, "pen");
RZ_OBJ_ASSERT(offsetof(RZ_HTML_LINK, arg_count) == 12 && offsetof(RZ_HTML_LINK, args) == 16 &&
                  sizeof(RZ_HTML_LINK_ARG) == 8 && RZ_HTML_LINK_SIZE(1) == 24,
              "HTML link record");
RZ_OBJ_ASSERT(sizeof(RZ_EDITFIELD) == 8 && sizeof(RZ_CHECKBOX) == 16 && sizeof(RZ_DDRZ) == 20 &&
                  offsetof(RZ_DDRZ, lines) == 14 && sizeof(RZ_EDITMASK) == 12 &&
                  offsetof(RZ_EDITMASK, spin_increment) == 10,
              "style records");
RZ_OBJ_ASSERT(offsetof(RZ_COLUMN_OBJ, font) == 36 && offsetof(RZ_COLUMN_OBJ, background) == 40 &&
                  offsetof(RZ_COLUMN_OBJ, x) == 52 && offsetof(RZ_COLUMN_OBJ, border) == RZ_BORDER_OFFSET_COLUMN &&
                  offsetof(RZ_COLUMN_OBJ, row_in_detail) == 84 && offsetof(RZ_COLUMN_OBJ, column) == 88 &&
                  offsetof(RZ_COLUMN_OBJ, edit_style) == 92 && offsetof(RZ_COLUMN_OBJ, style_record) == 108 &&
                  offsetof(RZ_COLUMN_OBJ, limit) == 112 && offsetof(RZ_COLUMN_OBJ, accelerator) == 116 &&
                  offsetof(RZ_COLUMN_OBJ, column_flags) == 120 && sizeof(RZ_COLUMN_OBJ) == 124,
              "column object");
RZ_OBJ_ASSERT(sizeof(RZ_EXPR_LIST_NODE) == 16 && offsetof(RZ_EXPR_LIST_NODE, column) == 12,
              "re-evaluation list node");
RZ_OBJ_ASSERT(sizeof(((RZ_INSTANCE*)0)->expr_registrations[0]) == sizeof(RZ_EXPR_LIST_NODE*),
              "a registration word holds a list head");
#undef RZ_OBJ_ASSERT
#endif

#ifdef __cplusplus
}
#endif

#endif
