/* The description interface of the engine library: a cursor over a compiled
 * definition through which a design tool walks the regions (bands) in
 * layout order, the objects of each region and the table's columns, and has
 * each of them copied into a flat record; and the records of the control as
 * a whole and of its table.
 *
 * Every record crosses the library boundary and is laid out byte for byte:
 * fields follow each other without padding (many 32-bit fields are
 * unaligned), integers are little-endian, texts, lists and blocks are 32-bit
 * pointers. A text field points at the definition's own text (an object's
 * name, a text attribute, or the source text of an attribute statement as
 * written), never at a copy or an evaluated value; 0 when absent. A flag is
 * 1 or 0. Fields are 4 bytes wide unless a width is given.
 *
 * Texts and blocks stay valid until rzInfoEnd, and only while the described
 * instance lives with its definition unchanged. */
#ifndef KV_KVRZINFO_H
#define KV_KVRZINFO_H

#include <stddef.h>
#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_INSTANCE;
struct RZ_OBJECT;
struct RZ_ROW_STORE;
struct KVSTG_POOL;
struct KVSTG_SUBPOOL;
struct SH_LIST;

#pragma pack(push, 1)

/* The cursor: the caller provides it, rzInfoBegin fills it. */
typedef struct rzInfoCursor {
  struct RZ_INSTANCE* instance; /* the described instance */
  struct KVSTG_POOL* pool;
  struct KVSTG_SUBPOOL* sub;
  struct SH_LIST* allocations; /* every block made for a record; rzInfoEnd frees them */
  struct SH_LIST* regions;     /* region records in layout order; its current node is the current region */
  struct RZ_OBJECT* current_object;
  uint16_t column_position; /* the column rzInfoGetNextColumn reports next; 0xFFFF after rzInfoBegin */
} rzInfoCursor;

/* Region kinds. */
#define RZ_INFO_REGION_HEADER 1
#define RZ_INFO_REGION_DETAIL 2
#define RZ_INFO_REGION_SUMMARY 3
#define RZ_INFO_REGION_FOOTER 4
#define RZ_INFO_REGION_GROUP_HEADER 5
#define RZ_INFO_REGION_GROUP_TRAILER 6
#define RZ_INFO_REGION_BACKGROUND 7
#define RZ_INFO_REGION_FOREGROUND 8

/* A sort key of a sort block: its text and 'a' (ascending) or 'd'. */
typedef struct rzInfoSortKey {
  const char* text;
  char direction;
} rzInfoSortKey;

/* A sort block: a 16-bit count, then the keys (5 × count + 2 bytes). */
typedef struct rzInfoSortBlock {
  uint16_t count;
  rzInfoSortKey keys[1];
} rzInfoSortBlock;

typedef struct rzInfoRegionRecord {
  struct RZ_OBJECT* first_object;
  int32_t height; /* as stored, in the definition's units */
  uint16_t kind;  /* RZ_INFO_REGION_* */
  uint16_t number; /* header: its level (0 first); group header and trailer: the region's number */
  uint16_t by_count;
  const char** by_expressions; /* by_count source texts, group header and trailer */
  const char* pointer;
  const char* color;
  rzInfoSortBlock* sort; /* group header with a sort list */
  int32_t new_page;         /* group header */
  int32_t reset_page_count; /* group header */
  int32_t height_autosize;
} rzInfoRegionRecord;

typedef struct rzInfoTableColumnRecord {
  const char* name;
  const char* db_name;
  const char* validation;
  const char* validation_msg;
  const char* values; /* the code-table source */
  const char* compute;
  const char* initial;
  int32_t length; /* the stored length; a char column's one less */
  uint16_t number; /* from 1 */
  uint16_t type;   /* RZ_COLUMN_TYPE */
  int32_t key;
  int32_t update;
  int32_t criteria_dialog;
  int32_t identity;
  int32_t update_where_clause; /* 1 unless marked updatewhereclause=no */
  uint8_t precision;
} rzInfoTableColumnRecord;

/* The shared blocks of the object records. */
typedef struct rzInfoFontBlock {
  const char* height;
  const char* width;
  const char* weight;
  const char* italic;
  const char* underline;
  const char* strikethrough;
  const char* charset;
  const char* pitch;
  const char* family;
  const char* face;
  const char* orientation;
  const char* escapement;
} rzInfoFontBlock;

typedef struct rzInfoBackgroundBlock {
  const char* mode;
  const char* color;
} rzInfoBackgroundBlock;

typedef struct rzInfoPenBlock {
  const char* style;
  const char* width;
  const char* color;
} rzInfoPenBlock;

typedef struct rzInfoBrushBlock {
  const char* color;
  const char* hatch;
} rzInfoBrushBlock;

typedef struct rzInfoHtmlLink {
  const char* link;
  const char* target;
  const char* arguments; /* the arguments text as stored */
} rzInfoHtmlLink;

/* The layout flags, in this relative order; the six leave height autosize
 * out. */
typedef struct rzInfoLayoutFlags {
  int32_t resizeable;
  int32_t moveable;
  int32_t height_autosize;
  int32_t slide_left;
  int32_t slide_up_all_above;
  int32_t slide_up_directly_above;
  int32_t hide_snaked;
} rzInfoLayoutFlags;

typedef struct rzInfoLayoutFlags6 {
  int32_t resizeable;
  int32_t moveable;
  int32_t slide_left;
  int32_t slide_up_all_above;
  int32_t slide_up_directly_above;
  int32_t hide_snaked;
} rzInfoLayoutFlags6;

/* A graph's display-attribute group. */
typedef struct rzInfoDispAttrBlock {
  rzInfoFontBlock font;
  const char* back_color;
  const char* text_color;
  const char* alignment;
  const char* format;
  const char* autosize;
  const char* display_expression;
} rzInfoDispAttrBlock;

/* One graph axis: 23 texts (autoscale, display every n labels, drop lines,
 * frame, label, major divisions, major grid line, major tic, max value, min
 * value, max date-time value, min date-time value, minor divisions, minor
 * grid line, minor tic, origin line, primary line, round to, round to unit,
 * scale type, scale value, secondary line, shade back edge), then the axis's
 * and the axis label's display attributes. */
typedef struct rzInfoAxisBlock {
  const char* texts[23];
  rzInfoDispAttrBlock dispattr;
  rzInfoDispAttrBlock label_dispattr;
} rzInfoAxisBlock;

/* The object records, one per kind (RZ_OBJ_KIND). "visible" is the text of
 * the visible statement. */
typedef struct rzInfoBitmapRecord {
  const char* visible;
  const char* name;
  const char* file_name;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* invert;
  const char* tag;
  const char* pointer;
  const char* border;
  rzInfoHtmlLink link;
  rzInfoLayoutFlags6 layout;
} rzInfoBitmapRecord;

typedef struct rzInfoColumnRecord {
  const char* visible;
  const char* name;
  const char* format;
  rzInfoFontBlock font;
  rzInfoBackgroundBlock background;
  const char* color;
  const char* width;
  const char* height;
  const char* x;
  const char* y;
  const char* alignment;
  const char* border;
  const char* tag;
  const char* pointer;
  rzInfoHtmlLink link;
  uint32_t edit_style; /* RZ_EDIT_STYLE */
  const char* edit_name;
  const char* dd_name;            /* drop-down child: its definition's name */
  const char* dd_display_or_spin; /* drop-down child: display column; edit mask: the spin range */
  const char* dd_data_column;     /* drop-down child: data column */
  const char* edit_format_or_mask; /* edit: its format statement; edit mask: its mask statement */
  const char* protect;
  int32_t row_in_detail; /* 1-based */
  uint16_t dd_percent_width;
  uint16_t limit;
  uint16_t column;
  uint16_t tab_sequence; /* 10 × the column when the object's tab value is 0 */
  uint16_t dd_lines;
  int32_t picture_name;
  int32_t focus_rectangle; /* edit or edit mask, sign-extended */
  uint8_t accelerator;
  rzInfoLayoutFlags layout;
  uint8_t bits; /* RZ_INFO_COLUMN_* */
  uint16_t ime_mode;
} rzInfoColumnRecord;

#define RZ_INFO_COLUMN_CRITERIA_REQUIRED 0x80u
#define RZ_INFO_COLUMN_CRITERIA_OVERRIDE_EDIT 0x40u
#define RZ_INFO_COLUMN_CROSSTAB_REPEAT 0x20u
#define RZ_INFO_COLUMN_RIGHT_TO_LEFT 0x10u

typedef struct rzInfoComputeRecord {
  const char* visible;
  const char* name;
  rzInfoFontBlock font;
  rzInfoBackgroundBlock background;
  const char* color;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* format;
  const char* expression;
  const char* alignment;
  const char* border;
  const char* tag;
  const char* pointer;
  rzInfoHtmlLink link;
  uint16_t result_type; /* 2 number, 3 date or date-time, 5 time, 1 other */
  rzInfoLayoutFlags layout;
  int32_t crosstab_repeat;
} rzInfoComputeRecord;

/* Ellipse and rectangle. */
typedef struct rzInfoShapeRecord {
  const char* visible;
  const char* name;
  rzInfoPenBlock pen;
  rzInfoBrushBlock brush;
  rzInfoBackgroundBlock background;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* tag;
  const char* pointer;
  rzInfoLayoutFlags6 layout;
} rzInfoShapeRecord;

typedef struct rzInfoLineRecord {
  const char* visible;
  const char* name;
  rzInfoPenBlock pen;
  rzInfoBackgroundBlock background;
  const char* x1;
  const char* y1;
  const char* x2;
  const char* y2;
  const char* tag;
  const char* pointer;
  rzInfoLayoutFlags6 layout;
} rzInfoLineRecord;

typedef struct rzInfoRoundRectRecord {
  const char* visible;
  const char* name;
  rzInfoPenBlock pen;
  rzInfoBrushBlock brush;
  rzInfoBackgroundBlock background;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* ellipse_width;
  const char* ellipse_height;
  const char* tag;
  const char* pointer;
  int32_t resizeable;
  int32_t moveable;
  int32_t slide_left;
  int32_t slide_up_all_above;
  int32_t slide_up_directly_above;
  int32_t zero;
  int32_t hide_snaked;
} rzInfoRoundRectRecord;

typedef struct rzInfoTextRecord {
  const char* visible;
  const char* name;
  rzInfoFontBlock font;
  rzInfoBackgroundBlock background;
  const char* color;
  const char* alignment;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* text;
  const char* border;
  const char* tag;
  const char* pointer;
  rzInfoHtmlLink link;
  rzInfoLayoutFlags layout;
} rzInfoTextRecord;

typedef struct rzInfoBlobRecord {
  const char* visible;
  const char* name;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* table;
  const char* key_clause;
  const char* db_name; /* of the object's column */
  const char* template_name;
  const char* ole_class;
  const char* client_name;
  const char* tag;
  const char* pointer;
  const char* border;
  rzInfoLayoutFlags6 layout;
} rzInfoBlobRecord;

typedef struct rzInfoGraphRecord {
  const char* visible;
  const char* name;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* tag;
  const char* pointer;
  const char* graph_type;
  const char* color;
  const char* back_color;
  const char* shade_color;
  const char* perspective;
  const char* rotation;
  const char* title;
  rzInfoDispAttrBlock title_dispattr;
  rzInfoDispAttrBlock pie_dispattr;
  rzInfoAxisBlock series_axis;
  rzInfoAxisBlock category_axis;
  rzInfoAxisBlock values_axis;
  const char* series;
  const char* series_sort;
  const char* category;
  const char* category_sort;
  const char* values;
  const char* spacing;
  const char* depth;
  const char* elevation;
  const char* overlap_percent;
  const char* border;
  const char* legend;
  rzInfoDispAttrBlock legend_dispattr;
  uint16_t range;
  /* resizeable, moveable, size to display, slide left, slide up all above,
   * slide up directly above, hide when snaked */
  int32_t resizeable;
  int32_t moveable;
  int32_t size_to_display;
  int32_t slide_left;
  int32_t slide_up_all_above;
  int32_t slide_up_directly_above;
  int32_t hide_snaked;
  uint16_t series_type; /* result column types of the three lists, 0 when absent */
  uint16_t category_type;
  uint16_t values_type;
} rzInfoGraphRecord;

/* The written part of a crosstab record. */
typedef struct rzInfoCrosstabRecord {
  const char* columns;
  const char* rows;
  const char* values;
  struct SH_LIST* source_names;
  uint32_t not_written;
  uint8_t flags; /* RZ_INFO_CROSSTAB_* */
} rzInfoCrosstabRecord;

#define RZ_INFO_CROSSTAB_ONLY 0x80u
#define RZ_INFO_CROSSTAB_DYNAMIC 0x40u

/* The arguments of a nested report: a 16-bit count, then (from offset 2)
 * one text per argument. */
typedef struct rzInfoNestArgs {
  uint16_t count;
  const char* args[1];
} rzInfoNestArgs;

typedef struct rzInfoReportRecord {
  const char* visible;
  const char* name;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* criteria;
  const char* data_object;
  const char* tag;
  const char* pointer;
  const char* border;
  rzInfoNestArgs* nest_args;
  int32_t resizeable;
  int32_t moveable;
  int32_t slide_left;
  int32_t slide_up_all_above;
  int32_t slide_up_directly_above;
  int32_t height_autosize;
  int32_t hide_snaked;
  int32_t new_page;
  int32_t trail_footer;
} rzInfoReportRecord;

typedef struct rzInfoOleRecord {
  const char* visible;
  const char* name;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* tag;
  const char* pointer;
  const char* border;
  const char* target;
  const char* group_by;
  uint32_t state_a; /* run-time state of the object, not of the definition */
  const char* client_name;
  uint32_t state_b;
  uint16_t state_c;
  int32_t activation;
  int32_t display_type;
  int32_t contents_allowed;
  int32_t link_update_options;
  int32_t range;
  int32_t drag_target;
  int32_t binary_index_flag;
  rzInfoLayoutFlags6 layout;
  int32_t size_to_display;
} rzInfoOleRecord;

typedef struct rzInfoButtonRecord {
  const char* visible;
  const char* name;
  rzInfoFontBlock font;
  rzInfoBackgroundBlock background;
  const char* color;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* text;
  uint32_t zero;
  const char* tag;
  const char* pointer;
  const char* picture_file;
  const char* action;
  const char* vertical_alignment;
  const char* horizontal_alignment;
  rzInfoLayoutFlags layout;
  int32_t default_picture;
  int32_t suppress_events;
} rzInfoButtonRecord;

typedef struct rzInfoGroupBoxRecord {
  const char* visible;
  const char* name;
  rzInfoFontBlock font;
  rzInfoBackgroundBlock background;
  const char* color;
  const char* x;
  const char* y;
  const char* width;
  const char* height;
  const char* text;
  const char* border;
  const char* tag;
  const char* pointer;
  rzInfoLayoutFlags layout;
  int32_t right_to_left;
} rzInfoGroupBoxRecord;

/* The control as a whole. The label fields stay 0 outside the label
 * presentation, the rich-text fields outside the rich-text one, the HTML
 * fields without their settings. */
typedef struct rzInfoRowscriberRecord {
  int32_t timer_interval;
  int32_t color;
  int32_t rows_per_detail; /* 1 for the label presentation */
  const char* pointer;
  uint16_t units;
  uint16_t style; /* the presentation style */
  char document_name[32]; /* at most 31 bytes, cut at a character boundary, NUL-filled */
  int32_t print_orientation;
  int32_t print_margin_left;
  int32_t print_margin_right;
  int32_t print_margin_top;
  int32_t print_margin_bottom;
  int32_t print_columns_width;
  uint16_t print_columns;
  uint16_t print_paper_size;
  uint16_t print_paper_source;
  int32_t print_prompt;
  int32_t print_buttons;
  int32_t print_preview_buttons;
  const char* ole_client_class;
  const char* ole_client_name;
  const char* label_name;
  uint16_t label_width;
  uint16_t label_height;
  uint16_t label_rows;
  uint16_t label_rows_spacing;
  uint16_t label_columns;
  uint16_t label_columns_spacing;
  int32_t label_topdown;
  int32_t label_sheet;
  int32_t label_shape; /* 3 oval, 5 rectangle, 6 roundrectangle */
  uint16_t label_ellipse_height;
  uint16_t label_ellipse_width;
  uint16_t grid_lines;
  uint16_t row_resize;
  int32_t grid_column_move;
  int32_t selected_mouse;
  int32_t htmlrz;
  const char* htmltable_generate_css;
  const char* htmltable_no_wrap;
  const char* htmltable_border;
  const char* htmltable_cell_spacing;
  const char* htmltable_cell_padding;
  const char* htmltable_style_sheet;
  const char* htmltable_width;
  const char* htmlgen_generate_javascript;
  const char* htmlgen_client_events;
  const char* htmlgen_client_validation;
  const char* htmlgen_client_computed_fields;
  const char* htmlgen_client_formatting;
  const char* htmlgen_client_scriptable;
  const char* htmlgen_first_on_page;
  const char* htmlgen_page_size;
  const char* htmlgen_self_link;
  const char* htmlgen_self_link_args;
  const char* htmlgen_object_name;
  const char* htmlgen_browser;
  const char* htmlgen_html_version;
  const char* richtext_detail_text;
  const char* richtext_header_text;
  const char* richtext_footer_text;
  void* richtext_input_fields;
  void* richtext_computed_fields;
  /* header and footer, word wrap, returns, spaces, tabs, input fields
   * visible, picture frame, input field names visible, pop-up menu, tool
   * bar, tab bar, ruler bar, display only */
  int32_t richtext_flags[13];
  uint16_t richtext_units_per_inch;
  int32_t richtext_input_field_back_color;
  int32_t richtext_back_color;
  const char* richtext_initial_file;
} rzInfoRowscriberRecord;

/* The retrieval arguments: a 16-bit count, the count again, then per
 * argument its name (at most 40 characters, NUL-terminated, zero-filled)
 * and a type byte (RZ_INFO_ARG_*). */
typedef struct rzInfoArgument {
  char name[41];
  uint8_t type;
} rzInfoArgument;

typedef struct rzInfoArgumentList {
  uint16_t count;
  uint16_t count_again;
  rzInfoArgument args[1];
} rzInfoArgumentList;

#define RZ_INFO_ARG_NUMBER 1
#define RZ_INFO_ARG_NUMBER_LIST 2
#define RZ_INFO_ARG_STRING 3
#define RZ_INFO_ARG_STRING_LIST 4
#define RZ_INFO_ARG_DATETIME 5
#define RZ_INFO_ARG_DATETIME_LIST 6
#define RZ_INFO_ARG_DATE 7
#define RZ_INFO_ARG_DATE_LIST 8
#define RZ_INFO_ARG_TIME 9
#define RZ_INFO_ARG_TIME_LIST 10

/* One argument of an update method. */
typedef struct rzInfoMethodArgument {
  const char* name;
  const char* column; /* column or compute name */
  const char* expression;
  uint16_t kind_word;
  uint16_t zero;
  uint16_t direction; /* 1 in, 2 out, 3 in-out */
  int32_t original;   /* names the column's original value */
} rzInfoMethodArgument;

/* An insert, update or delete method: 30 + 22 × count bytes, the last 22
 * zero. */
typedef struct rzInfoMethodRecord {
  const char* procedure;
  uint16_t count;
  uint16_t zero;
  rzInfoMethodArgument args[1];
} rzInfoMethodRecord;

typedef struct rzInfoTableRecord {
  rzInfoSortBlock* sort;
  rzInfoArgumentList* arguments;
  const char* update_table;
  const char* filter;
  char* retrieve; /* with the argument references in place */
  const char* language;
  char* data; /* the stored rows as a data list */
  uint16_t column_count;
  uint16_t source_kind; /* 2 retrieve, 3 procedure, 4 unbound, 1 other */
  uint16_t update_where;
  int32_t update_key_in_place;
  int32_t updatable;
  int32_t retrieve_as_needed;
  int32_t memory_storage;
  void* crosstab_data;
  rzInfoMethodRecord* insert_method;
  rzInfoMethodRecord* delete_method;
  rzInfoMethodRecord* update_method;
} rzInfoTableRecord;

/* Input-field and computed-field entries of the rich-text presentation,
 * each list linked through its first field. */
typedef struct rzInfoInputFieldEntry {
  struct rzInfoInputFieldEntry* next;
  const char* name;
  const char* text_a;
  const char* text_b;
  uint8_t flags;
  uint8_t marker;
  uint16_t value;
  uint16_t type;
} rzInfoInputFieldEntry;

typedef struct rzInfoComputedFieldEntry {
  struct rzInfoComputedFieldEntry* next;
  const char* name;
  const char* expression;
  uint8_t flags;
  uint8_t marker;
  uint16_t value;
} rzInfoComputedFieldEntry;

#pragma pack(pop)

#define RZ_INFO_ASSERT(c, m) static_assert(c, m)
#if defined(__i386__) && defined(__cplusplus)
RZ_INFO_ASSERT(sizeof(rzInfoCursor) == 26 && offsetof(rzInfoCursor, allocations) == 12 &&
                   offsetof(rzInfoCursor, regions) == 16 && offsetof(rzInfoCursor, current_object) == 20 &&
                   offsetof(rzInfoCursor, column_position) == 24,
               "cursor");
RZ_INFO_ASSERT(sizeof(rzInfoSortKey) == 5 && offsetof(rzInfoSortBlock, keys) == 2, "sort block");
RZ_INFO_ASSERT(sizeof(rzInfoRegionRecord) == 42 && offsetof(rzInfoRegionRecord, kind) == 8 &&
                   offsetof(rzInfoRegionRecord, number) == 10 && offsetof(rzInfoRegionRecord, by_count) == 12 &&
                   offsetof(rzInfoRegionRecord, by_expressions) == 14 && offsetof(rzInfoRegionRecord, pointer) == 18 &&
                   offsetof(rzInfoRegionRecord, color) == 22 && offsetof(rzInfoRegionRecord, sort) == 26 &&
                   offsetof(rzInfoRegionRecord, new_page) == 30 &&
                   offsetof(rzInfoRegionRecord, reset_page_count) == 34 &&
                   offsetof(rzInfoRegionRecord, height_autosize) == 38,
               "region record");
RZ_INFO_ASSERT(sizeof(rzInfoTableColumnRecord) == 57 && offsetof(rzInfoTableColumnRecord, initial) == 24 &&
                   offsetof(rzInfoTableColumnRecord, length) == 28 && offsetof(rzInfoTableColumnRecord, number) == 32 &&
                   offsetof(rzInfoTableColumnRecord, type) == 34 && offsetof(rzInfoTableColumnRecord, key) == 36 &&
                   offsetof(rzInfoTableColumnRecord, update) == 40 &&
                   offsetof(rzInfoTableColumnRecord, criteria_dialog) == 44 &&
                   offsetof(rzInfoTableColumnRecord, identity) == 48 &&
                   offsetof(rzInfoTableColumnRecord, update_where_clause) == 52 &&
                   offsetof(rzInfoTableColumnRecord, precision) == 56,
               "table column record");
RZ_INFO_ASSERT(sizeof(rzInfoFontBlock) == 48 && sizeof(rzInfoBackgroundBlock) == 8 && sizeof(rzInfoPenBlock) == 12 &&
                   sizeof(rzInfoBrushBlock) == 8 && sizeof(rzInfoHtmlLink) == 12 &&
                   sizeof(rzInfoLayoutFlags) == 28 && sizeof(rzInfoLayoutFlags6) == 24 &&
                   sizeof(rzInfoDispAttrBlock) == 72 && sizeof(rzInfoAxisBlock) == 236 &&
                   offsetof(rzInfoAxisBlock, dispattr) == 92 && offsetof(rzInfoAxisBlock, label_dispattr) == 164,
               "shared blocks");
RZ_INFO_ASSERT(sizeof(rzInfoBitmapRecord) == 80 && offsetof(rzInfoBitmapRecord, invert) == 28 &&
                   offsetof(rzInfoBitmapRecord, border) == 40 && offsetof(rzInfoBitmapRecord, link) == 44 &&
                   offsetof(rzInfoBitmapRecord, layout) == 56,
               "bitmap record");
RZ_INFO_ASSERT(sizeof(rzInfoColumnRecord) == 198 && offsetof(rzInfoColumnRecord, font) == 12 &&
                   offsetof(rzInfoColumnRecord, background) == 60 && offsetof(rzInfoColumnRecord, color) == 68 &&
                   offsetof(rzInfoColumnRecord, x) == 80 && offsetof(rzInfoColumnRecord, link) == 104 &&
                   offsetof(rzInfoColumnRecord, edit_style) == 116 && offsetof(rzInfoColumnRecord, dd_name) == 124 &&
                   offsetof(rzInfoColumnRecord, edit_format_or_mask) == 136 &&
                   offsetof(rzInfoColumnRecord, protect) == 140 && offsetof(rzInfoColumnRecord, row_in_detail) == 144 &&
                   offsetof(rzInfoColumnRecord, dd_percent_width) == 148 && offsetof(rzInfoColumnRecord, limit) == 150 &&
                   offsetof(rzInfoColumnRecord, column) == 152 && offsetof(rzInfoColumnRecord, tab_sequence) == 154 &&
                   offsetof(rzInfoColumnRecord, dd_lines) == 156 && offsetof(rzInfoColumnRecord, picture_name) == 158 &&
                   offsetof(rzInfoColumnRecord, focus_rectangle) == 162 &&
                   offsetof(rzInfoColumnRecord, accelerator) == 166 && offsetof(rzInfoColumnRecord, layout) == 167 &&
                   offsetof(rzInfoColumnRecord, bits) == 195 && offsetof(rzInfoColumnRecord, ime_mode) == 196,
               "column record");
RZ_INFO_ASSERT(sizeof(rzInfoComputeRecord) == 154 && offsetof(rzInfoComputeRecord, background) == 56 &&
                   offsetof(rzInfoComputeRecord, color) == 64 && offsetof(rzInfoComputeRecord, format) == 84 &&
                   offsetof(rzInfoComputeRecord, expression) == 88 && offsetof(rzInfoComputeRecord, link) == 108 &&
                   offsetof(rzInfoComputeRecord, result_type) == 120 && offsetof(rzInfoComputeRecord, layout) == 122 &&
                   offsetof(rzInfoComputeRecord, crosstab_repeat) == 150,
               "compute record");
RZ_INFO_ASSERT(sizeof(rzInfoShapeRecord) == 84 && offsetof(rzInfoShapeRecord, brush) == 20 &&
                   offsetof(rzInfoShapeRecord, background) == 28 && offsetof(rzInfoShapeRecord, x) == 36 &&
                   offsetof(rzInfoShapeRecord, tag) == 52 && offsetof(rzInfoShapeRecord, layout) == 60,
               "shape record");
RZ_INFO_ASSERT(sizeof(rzInfoLineRecord) == 76 && offsetof(rzInfoLineRecord, background) == 20 &&
                   offsetof(rzInfoLineRecord, x1) == 28 && offsetof(rzInfoLineRecord, tag) == 44 &&
                   offsetof(rzInfoLineRecord, layout) == 52,
               "line record");
RZ_INFO_ASSERT(sizeof(rzInfoRoundRectRecord) == 96 && offsetof(rzInfoRoundRectRecord, ellipse_width) == 52 &&
                   offsetof(rzInfoRoundRectRecord, tag) == 60 && offsetof(rzInfoRoundRectRecord, resizeable) == 68 &&
                   offsetof(rzInfoRoundRectRecord, zero) == 88 && offsetof(rzInfoRoundRectRecord, hide_snaked) == 92,
               "roundrectangle record");
RZ_INFO_ASSERT(sizeof(rzInfoTextRecord) == 144 && offsetof(rzInfoTextRecord, alignment) == 68 &&
                   offsetof(rzInfoTextRecord, text) == 88 && offsetof(rzInfoTextRecord, link) == 104 &&
                   offsetof(rzInfoTextRecord, layout) == 116,
               "text record");
RZ_INFO_ASSERT(sizeof(rzInfoBlobRecord) == 84 && offsetof(rzInfoBlobRecord, table) == 24 &&
                   offsetof(rzInfoBlobRecord, db_name) == 32 && offsetof(rzInfoBlobRecord, tag) == 48 &&
                   offsetof(rzInfoBlobRecord, border) == 56 && offsetof(rzInfoBlobRecord, layout) == 60,
               "tableblob record");
RZ_INFO_ASSERT(sizeof(rzInfoGraphRecord) == 1064 && offsetof(rzInfoGraphRecord, graph_type) == 32 &&
                   offsetof(rzInfoGraphRecord, title) == 56 && offsetof(rzInfoGraphRecord, title_dispattr) == 60 &&
                   offsetof(rzInfoGraphRecord, pie_dispattr) == 132 && offsetof(rzInfoGraphRecord, series_axis) == 204 &&
                   offsetof(rzInfoGraphRecord, category_axis) == 440 &&
                   offsetof(rzInfoGraphRecord, values_axis) == 676 && offsetof(rzInfoGraphRecord, series) == 912 &&
                   offsetof(rzInfoGraphRecord, border) == 948 && offsetof(rzInfoGraphRecord, legend) == 952 &&
                   offsetof(rzInfoGraphRecord, legend_dispattr) == 956 && offsetof(rzInfoGraphRecord, range) == 1028 &&
                   offsetof(rzInfoGraphRecord, resizeable) == 1030 &&
                   offsetof(rzInfoGraphRecord, series_type) == 1058 && offsetof(rzInfoGraphRecord, values_type) == 1062,
               "graph record");
RZ_INFO_ASSERT(sizeof(rzInfoCrosstabRecord) == 21 && offsetof(rzInfoCrosstabRecord, source_names) == 12 &&
                   offsetof(rzInfoCrosstabRecord, flags) == 20,
               "crosstab record, written part");
RZ_INFO_ASSERT(offsetof(rzInfoNestArgs, args) == 2, "nested-argument block");
RZ_INFO_ASSERT(sizeof(rzInfoReportRecord) == 84 && offsetof(rzInfoReportRecord, criteria) == 24 &&
                   offsetof(rzInfoReportRecord, nest_args) == 44 && offsetof(rzInfoReportRecord, resizeable) == 48 &&
                   offsetof(rzInfoReportRecord, height_autosize) == 68 &&
                   offsetof(rzInfoReportRecord, new_page) == 76 && offsetof(rzInfoReportRecord, trail_footer) == 80,
               "report record");
RZ_INFO_ASSERT(sizeof(rzInfoOleRecord) == 114 && offsetof(rzInfoOleRecord, target) == 36 &&
                   offsetof(rzInfoOleRecord, state_a) == 44 && offsetof(rzInfoOleRecord, client_name) == 48 &&
                   offsetof(rzInfoOleRecord, state_b) == 52 && offsetof(rzInfoOleRecord, state_c) == 56 &&
                   offsetof(rzInfoOleRecord, activation) == 58 && offsetof(rzInfoOleRecord, link_update_options) == 70 &&
                   offsetof(rzInfoOleRecord, range) == 74 && offsetof(rzInfoOleRecord, drag_target) == 78 &&
                   offsetof(rzInfoOleRecord, binary_index_flag) == 82 && offsetof(rzInfoOleRecord, layout) == 86 &&
                   offsetof(rzInfoOleRecord, size_to_display) == 110,
               "OLE record");
RZ_INFO_ASSERT(sizeof(rzInfoButtonRecord) == 152 && offsetof(rzInfoButtonRecord, text) == 84 &&
                   offsetof(rzInfoButtonRecord, zero) == 88 && offsetof(rzInfoButtonRecord, picture_file) == 100 &&
                   offsetof(rzInfoButtonRecord, horizontal_alignment) == 112 &&
                   offsetof(rzInfoButtonRecord, layout) == 116 && offsetof(rzInfoButtonRecord, default_picture) == 144 &&
                   offsetof(rzInfoButtonRecord, suppress_events) == 148,
               "button record");
RZ_INFO_ASSERT(sizeof(rzInfoGroupBoxRecord) == 132 && offsetof(rzInfoGroupBoxRecord, text) == 84 &&
                   offsetof(rzInfoGroupBoxRecord, border) == 88 && offsetof(rzInfoGroupBoxRecord, layout) == 100 &&
                   offsetof(rzInfoGroupBoxRecord, right_to_left) == 128,
               "groupbox record");
RZ_INFO_ASSERT(sizeof(rzInfoRowscriberRecord) == 316 && offsetof(rzInfoRowscriberRecord, units) == 16 &&
                   offsetof(rzInfoRowscriberRecord, style) == 18 &&
                   offsetof(rzInfoRowscriberRecord, document_name) == 20 &&
                   offsetof(rzInfoRowscriberRecord, print_orientation) == 52 &&
                   offsetof(rzInfoRowscriberRecord, print_columns_width) == 72 &&
                   offsetof(rzInfoRowscriberRecord, print_columns) == 76 &&
                   offsetof(rzInfoRowscriberRecord, print_prompt) == 82 &&
                   offsetof(rzInfoRowscriberRecord, ole_client_class) == 94 &&
                   offsetof(rzInfoRowscriberRecord, label_name) == 102 &&
                   offsetof(rzInfoRowscriberRecord, label_width) == 106 &&
                   offsetof(rzInfoRowscriberRecord, label_topdown) == 118 &&
                   offsetof(rzInfoRowscriberRecord, label_shape) == 126 &&
                   offsetof(rzInfoRowscriberRecord, label_ellipse_height) == 130 &&
                   offsetof(rzInfoRowscriberRecord, grid_lines) == 134 &&
                   offsetof(rzInfoRowscriberRecord, grid_column_move) == 138 &&
                   offsetof(rzInfoRowscriberRecord, htmlrz) == 146 &&
                   offsetof(rzInfoRowscriberRecord, htmltable_generate_css) == 150 &&
                   offsetof(rzInfoRowscriberRecord, htmltable_width) == 174 &&
                   offsetof(rzInfoRowscriberRecord, htmlgen_generate_javascript) == 178 &&
                   offsetof(rzInfoRowscriberRecord, htmlgen_self_link_args) == 214 &&
                   offsetof(rzInfoRowscriberRecord, htmlgen_html_version) == 226 &&
                   offsetof(rzInfoRowscriberRecord, richtext_detail_text) == 230 &&
                   offsetof(rzInfoRowscriberRecord, richtext_input_fields) == 242 &&
                   offsetof(rzInfoRowscriberRecord, richtext_flags) == 250 &&
                   offsetof(rzInfoRowscriberRecord, richtext_units_per_inch) == 302 &&
                   offsetof(rzInfoRowscriberRecord, richtext_input_field_back_color) == 304 &&
                   offsetof(rzInfoRowscriberRecord, richtext_back_color) == 308 &&
                   offsetof(rzInfoRowscriberRecord, richtext_initial_file) == 312,
               "control record");
RZ_INFO_ASSERT(sizeof(rzInfoArgument) == 42 && offsetof(rzInfoArgumentList, args) == 4, "argument list");
RZ_INFO_ASSERT(sizeof(rzInfoMethodArgument) == 22 && offsetof(rzInfoMethodArgument, kind_word) == 12 &&
                   offsetof(rzInfoMethodArgument, direction) == 16 && offsetof(rzInfoMethodArgument, original) == 18 &&
                   offsetof(rzInfoMethodRecord, count) == 4 && offsetof(rzInfoMethodRecord, args) == 8,
               "method record");
RZ_INFO_ASSERT(sizeof(rzInfoTableRecord) == 66 && offsetof(rzInfoTableRecord, data) == 24 &&
                   offsetof(rzInfoTableRecord, column_count) == 28 && offsetof(rzInfoTableRecord, source_kind) == 30 &&
                   offsetof(rzInfoTableRecord, update_where) == 32 &&
                   offsetof(rzInfoTableRecord, update_key_in_place) == 34 &&
                   offsetof(rzInfoTableRecord, updatable) == 38 && offsetof(rzInfoTableRecord, memory_storage) == 46 &&
                   offsetof(rzInfoTableRecord, crosstab_data) == 50 &&
                   offsetof(rzInfoTableRecord, insert_method) == 54 && offsetof(rzInfoTableRecord, update_method) == 62,
               "table record");
RZ_INFO_ASSERT(sizeof(rzInfoInputFieldEntry) == 22 && offsetof(rzInfoInputFieldEntry, flags) == 16 &&
                   offsetof(rzInfoInputFieldEntry, value) == 18 && sizeof(rzInfoComputedFieldEntry) == 16 &&
                   offsetof(rzInfoComputedFieldEntry, flags) == 12 && offsetof(rzInfoComputedFieldEntry, value) == 14,
               "rich-text entries");
#endif
#undef RZ_INFO_ASSERT

/* The cursor and its walks. */
KVEXPORT void KVAPI rzInfoBegin(struct RZ_INSTANCE* instance, rzInfoCursor* cursor);
KVEXPORT int32_t KVAPI rzInfoEnd(rzInfoCursor* cursor);
KVEXPORT int32_t KVAPI rzInfoRegionFirst(rzInfoCursor* cursor, rzInfoRegionRecord* region);
KVEXPORT int32_t KVAPI rzInfoRegionNext(rzInfoCursor* cursor, rzInfoRegionRecord* region);
KVEXPORT struct RZ_OBJECT* KVAPI rzInfoGetFirstObject(rzInfoCursor* cursor);
KVEXPORT struct RZ_OBJECT* KVAPI rzInfoGetNextObject(rzInfoCursor* cursor);
KVEXPORT int32_t KVAPI rzInfoGetObjectType(rzInfoCursor* cursor, struct RZ_OBJECT* object);
KVEXPORT int32_t KVAPI rzInfoGetFirstColumn(rzInfoCursor* cursor, rzInfoTableColumnRecord* record);
KVEXPORT int32_t KVAPI rzInfoGetNextColumn(rzInfoCursor* cursor, rzInfoTableColumnRecord* record);

/* The fillers of the object records. Each checks the object's kind: an
 * object of another kind (or none) gives a zeroed record. */
KVEXPORT void KVAPI rzInfoBitmap(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoBitmapRecord* record);
KVEXPORT void KVAPI rzInfoColumn(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoColumnRecord* record);
KVEXPORT void KVAPI rzInfoCompute(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoComputeRecord* record);
KVEXPORT void KVAPI rzInfoOval(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoShapeRecord* record);
KVEXPORT void KVAPI rzInfoRect(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoShapeRecord* record);
KVEXPORT void KVAPI rzInfoLine(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoLineRecord* record);
KVEXPORT void KVAPI rzInfoRoundRect(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoRoundRectRecord* record);
KVEXPORT void KVAPI rzInfoText(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoTextRecord* record);
KVEXPORT void KVAPI rzInfoBlob(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoBlobRecord* record);
KVEXPORT void KVAPI rzInfoGraph(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoGraphRecord* record);
/* Writes only the crosstab's own fields and keeps bits 0 to 5 of the flag
 * byte; answers the new flag byte. */
KVEXPORT int32_t KVAPI rzInfoCrosstab(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoCrosstabRecord* record);
KVEXPORT void KVAPI rzInfoReport(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoReportRecord* record);
KVEXPORT void KVAPI rzInfoOle(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoOleRecord* record);
KVEXPORT void KVAPI rzInfoButton(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoButtonRecord* record);
KVEXPORT void KVAPI rzInfoGroupBox(rzInfoCursor* cursor, struct RZ_OBJECT* object, rzInfoGroupBoxRecord* record);

/* The control and its table. */
KVEXPORT void KVAPI rzInfoRowscriber(rzInfoCursor* cursor, rzInfoRowscriberRecord* record);
KVEXPORT void KVAPI rzInfoTable(rzInfoCursor* cursor, rzInfoTableRecord* record);
KVEXPORT struct RZ_ROW_STORE* KVAPI rzInfoTableExtract(rzInfoCursor* cursor);
KVEXPORT const char* KVAPI rzInfoSparse(rzInfoCursor* cursor);
KVEXPORT int32_t KVAPI rzInfoGetRZWidth(HWND window);
KVEXPORT int16_t KVAPI rzInfoProcessType(struct RZ_INSTANCE* instance);
KVEXPORT void KVAPI rzInfoSetTXRFileName(struct RZ_INSTANCE* instance, const WCHAR* file_name, int32_t unused);

#ifdef __cplusplus
}
#endif

#endif
