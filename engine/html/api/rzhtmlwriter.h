/* The tag writer of the HTML generation: one call per HTML element, each
 * writing its tag into the writer's page text, plus raw and escaped text and
 * the copy of the result. Every value is written escaped for the place it
 * lands in: attribute values as HTML attribute text, element text as HTML
 * text, script strings with the script escape. The style writer adds a style
 * sheet with one class per distinct look of an item; the layer writer adds
 * the items' positions. */
#ifndef RZ_HTML_API_RZHTMLWRITER_H
#define RZ_HTML_API_RZHTMLWRITER_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "shhash.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A growable NUL-terminated text on the general heap, or in an engine pool
 * when one is set before its first append (a page handed out as a pool
 * text is then made in place). */
typedef struct RZ_HTML_BUFFER {
  char* text;
  uint32_t capacity;
  uint32_t length;
  KVSTG_POOL* pool; /* null: the general heap */
  KVSTG_SUBPOOL* sub;
} RZ_HTML_BUFFER;

/* Appending fails only when the heap is exhausted; the text is then left as
 * it was and the call answers 0. */
int rzHtmlBufferAppend(RZ_HTML_BUFFER* buffer, const char* bytes, uint32_t n);
/* Room for n more bytes and the terminating NUL, grown as an append of n
 * bytes grows it. */
int rzHtmlBufferReserve(RZ_HTML_BUFFER* buffer, uint32_t n);
int rzHtmlBufferAppendText(RZ_HTML_BUFFER* buffer, const char* text);
int rzHtmlBufferAppendChar(RZ_HTML_BUFFER* buffer, char c);
void rzHtmlBufferFree(RZ_HTML_BUFFER* buffer);

/* The escapes, each appending to a buffer; a null text appends nothing.
 * Double-byte characters (a lead byte and a valid trail byte) are copied as
 * pairs by all of them. */
/* URL encoding of the reserved characters as "%XX". */
void rzHtmlUrlEncodeTo(RZ_HTML_BUFFER* buffer, const char* text);
/* A script string literal's contents: quotes, backslash, CR, LF and "<" as
 * escapes, so that the literal can neither end early nor close the script
 * block around it. */
void rzHtmlScriptEscapeTo(RZ_HTML_BUFFER* buffer, const char* text);
/* HTML text: entities for the markup characters ("&amp;" and "&nbsp;" pass
 * through), LF as "<BR>" unless newlines are kept, CR dropped. */
void rzHtmlTextEscapeTo(RZ_HTML_BUFFER* buffer, const char* text, int keepNewlines);
/* A quoted attribute value: entities for the markup characters ("&amp;" and
 * "&nbsp;" pass through), CR and LF as character references. */
void rzHtmlAttrEscapeTo(RZ_HTML_BUFFER* buffer, const char* text);
/* The text of a script comment: "*" "/" can not end it and no "</" or "<!"
 * can end the script block. */
void rzHtmlScriptCommentEscapeTo(RZ_HTML_BUFFER* buffer, const char* text);
/* A CSS font family: the characters that could leave the declaration
 * ("<>{};\ and the double quote) are dropped. */
void rzHtmlCssFontEscapeTo(RZ_HTML_BUFFER* buffer, const char* text);
/* Nonzero when the text is an identifier (a letter or "_", then letters,
 * digits or "_"), the only texts written unquoted. */
int rzHtmlIsIdentifier(const char* text);

/* One object or band as the writer sees it; the object fillers fill it. */
typedef struct RZ_HTML_ITEM {
  uint32_t text_color; /* RGB value */
  uint32_t back_color;
  uint32_t class_number;
  int32_t left, top, width, height; /* -1 when not given */
  int32_t font_pixels;
  int32_t char_width;
  uint16_t alignment; /* 0 left, 1 right, 2 centre */
  uint16_t weight;
  uint16_t tab_index; /* 65535 when none */
  uint16_t border;    /* 0 to 8 */
  uint16_t line_count;
  uint32_t italic, underline, strike_out, transparent;
  uint32_t filler_word;
  uint32_t absolute;
  uint32_t read_only;
  uint32_t multi_line;
  char font[128];       /* the CSS font size, one blank, the family; empty: no font */
  char class_name[128]; /* written by the style writer */
} RZ_HTML_ITEM;

#define RZ_HTML_NO_TAB 65535

struct RZ_HTML_WRITER;

/* The operations a writer kind replaces. */
typedef struct RZ_HTML_WRITER_OPS {
  void (*destroy)(struct RZ_HTML_WRITER* writer);
  void (*use_inch_metrics)(struct RZ_HTML_WRITER* writer);
  void (*restore_metrics)(struct RZ_HTML_WRITER* writer);
  void (*copy_out)(struct RZ_HTML_WRITER* writer, RZ_HTML_BUFFER* buffer);
  void (*item_attributes)(struct RZ_HTML_WRITER* writer, RZ_HTML_ITEM* item, int flag);
} RZ_HTML_WRITER_OPS;

typedef struct RZ_HTML_WRITER {
  const RZ_HTML_WRITER_OPS* ops;
  int32_t msie;
  int32_t netscape;
  int32_t grid_style;
  int32_t browser_version;
  RZ_HTML_BUFFER page;
  /* The template expander of the writer's expansions (html/api/
   * rzhtmlcontext.h), made with the first of them. */
  struct SH_TEMPLATE_EXPANDER* expander;
} RZ_HTML_WRITER;

/* A look the style writer found lately: the item's fields its class is
 * chosen by, and the class. */
typedef struct RZ_HTML_RECENT_LOOK {
  uint32_t text_color, back_color;
  uint16_t alignment, weight, border, flags; /* flags: italic 1, underline 2, strike-out 4, transparent 8 */
  uint32_t class_number;
  uint32_t class_name_length;
  char font[128];
  char class_name[128];
} RZ_HTML_RECENT_LOOK;

#define RZ_HTML_RECENT_LOOKS 4

typedef struct RZ_HTML_STYLE_WRITER {
  RZ_HTML_WRITER base;
  const char* object_name; /* borrowed */
  RZ_INSTANCE* instance;
  RZ_HTML_BUFFER style_sheet;
  SH_HASH* keys; /* the style keys' texts; the class number stands in the 8 bytes before each */
  int32_t copied; /* the sheet's end has been written */
  /* The looks of the last items, so that a row's repeated looks find their
   * class without the key table; the oldest is replaced first. */
  RZ_HTML_RECENT_LOOK recent[RZ_HTML_RECENT_LOOKS];
  uint32_t recent_count, recent_next;
  uint32_t recent_hit; /* the look found last, tried first */
} RZ_HTML_STYLE_WRITER;

typedef struct RZ_HTML_LAYER_WRITER {
  RZ_HTML_STYLE_WRITER style;
  int16_t saved[4]; /* screen and device resolutions across and down; -1 until saved */
} RZ_HTML_LAYER_WRITER;

void rzHtmlWriterInit(RZ_HTML_WRITER* writer, int32_t msie, int32_t netscape, int32_t gridStyle);
/* 0 when the key table can not be made (the writer is then not built). */
int rzHtmlStyleWriterInit(RZ_HTML_STYLE_WRITER* writer, RZ_INSTANCE* instance, const char* objectName, int32_t msie,
                          int32_t netscape, int32_t gridStyle);
int rzHtmlLayerWriterInit(RZ_HTML_LAYER_WRITER* writer, RZ_INSTANCE* instance, const char* objectName, int32_t msie,
                          int32_t netscape, int32_t gridStyle);
/* Destroys any kind of writer (not the record itself). */
void rzHtmlWriterDestroy(RZ_HTML_WRITER* writer);

/* Finds or makes the item's class: sets its class number and name. */
void rzHtmlStyleClass(RZ_HTML_STYLE_WRITER* writer, RZ_HTML_ITEM* item);
/* A length in the instance's units: pixels as a number, else thousandths
 * of an inch as inches ("1.500in"). */
void rzHtmlFormatLength(RZ_HTML_BUFFER* buffer, int32_t value, uint16_t units);

/* Tag operations. Texts are borrowed; null ones are left out. "extra",
 * "extra2" and "handler" are attribute text the generator composed and are
 * written as they are. */
void rzHtmlTagA(RZ_HTML_WRITER* w, const char* name, const char* href, const char* target, const char* extra);
void rzHtmlTagAEnd(RZ_HTML_WRITER* w);
void rzHtmlTagBR(RZ_HTML_WRITER* w);
void rzHtmlTagDIV(RZ_HTML_WRITER* w, const char* extra, RZ_HTML_ITEM* item);
void rzHtmlTagDIVEnd(RZ_HTML_WRITER* w);
void rzHtmlTagFORM(RZ_HTML_WRITER* w, const char* name, const char* method, const char* action, const char* extra);
void rzHtmlTagFORMEnd(RZ_HTML_WRITER* w);
void rzHtmlTagILAYER(RZ_HTML_WRITER* w, const char* background);
void rzHtmlTagIMG(RZ_HTML_WRITER* w, const char* src, const char* alt, int32_t height, int32_t width,
                  const char* extra, RZ_HTML_ITEM* item);
void rzHtmlTagButton(RZ_HTML_WRITER* w, const char* name, const char* value, const char* extra, RZ_HTML_ITEM* item);
void rzHtmlTagCheckbox(RZ_HTML_WRITER* w, const char* name, const char* value, int checked, const char* handler,
                       int16_t tabIndex, int readOnly, const char* extra);
void rzHtmlTagHidden(RZ_HTML_WRITER* w, const char* name, const char* value, const char* extra, RZ_HTML_ITEM* item);
void rzHtmlTagPassword(RZ_HTML_WRITER* w, const char* name, int32_t size, int32_t maxLength, const char* value,
                       const char* handler, RZ_HTML_ITEM* item, const char* extra);
void rzHtmlTagRadio(RZ_HTML_WRITER* w, const char* name, const char* value, int checked, const char* handler,
                    int16_t tabIndex, int readOnly, const char* extra);
void rzHtmlTagReset(RZ_HTML_WRITER* w, const char* name, const char* value, RZ_HTML_ITEM* item);
void rzHtmlTagSubmit(RZ_HTML_WRITER* w, const char* name, const char* value, RZ_HTML_ITEM* item);
void rzHtmlTagText(RZ_HTML_WRITER* w, const char* name, int32_t size, int32_t maxLength, const char* value,
                   const char* handler, RZ_HTML_ITEM* item, const char* extra);
void rzHtmlTagOPTION(RZ_HTML_WRITER* w, const char* value, int selected);
void rzHtmlTagSCRIPT(RZ_HTML_WRITER* w, const char* language, const char* src);
void rzHtmlTagSCRIPTEnd(RZ_HTML_WRITER* w);
void rzHtmlTagSELECT(RZ_HTML_WRITER* w, const char* name, const char* extra, RZ_HTML_ITEM* item, const char* extra2);
void rzHtmlTagSELECTEnd(RZ_HTML_WRITER* w);
void rzHtmlTagSPAN(RZ_HTML_WRITER* w, const char* extra, RZ_HTML_ITEM* item, const char* extra2);
void rzHtmlTagSPANEnd(RZ_HTML_WRITER* w);
void rzHtmlTagTABLE(RZ_HTML_WRITER* w, int borderWanted, RZ_HTML_ITEM* item, int32_t border, int32_t cellSpacing,
                    int32_t cellPadding, int32_t width);
void rzHtmlTagTABLEEnd(RZ_HTML_WRITER* w);
void rzHtmlTagTD(RZ_HTML_WRITER* w, const char* extra, RZ_HTML_ITEM* item, int columnSpan, int rowSpan,
                 int32_t widthPercent, int noWrap);
void rzHtmlTagTDEnd(RZ_HTML_WRITER* w);
void rzHtmlTagTEXTAREA(RZ_HTML_WRITER* w, const char* name, int rows, int columns, int wrap, const char* extra,
                       RZ_HTML_ITEM* item, const char* extra2);
void rzHtmlTagTEXTAREAEnd(RZ_HTML_WRITER* w);
void rzHtmlTagTH(RZ_HTML_WRITER* w, const char* extra, RZ_HTML_ITEM* item, int columnSpan, int rowSpan,
                 int32_t widthPercent);
void rzHtmlTagTHEnd(RZ_HTML_WRITER* w);
void rzHtmlTagTR(RZ_HTML_WRITER* w, const char* extra, RZ_HTML_ITEM* item);
void rzHtmlTagTREnd(RZ_HTML_WRITER* w);

/* Other operations. */
void rzHtmlComment(RZ_HTML_WRITER* w, const char* text);
void rzHtmlWriteEscaped(RZ_HTML_WRITER* w, const char* text, int keepNewlines);
void rzHtmlWriteRaw(RZ_HTML_WRITER* w, const char* text);
void rzHtmlNewLine(RZ_HTML_WRITER* w);
void rzHtmlUseInchMetrics(RZ_HTML_WRITER* w);
void rzHtmlRestoreMetrics(RZ_HTML_WRITER* w);
void rzHtmlCopyOut(RZ_HTML_WRITER* w, RZ_HTML_BUFFER* buffer);
void rzHtmlItemAttributes(RZ_HTML_WRITER* w, RZ_HTML_ITEM* item, int flag);

#ifdef __cplusplus
}
#endif

#endif
