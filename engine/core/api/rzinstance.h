/* The engine instance: the compiled description of one Rowscriber object
 * (its head settings, bands, groups, objects and table) with the run-time
 * state kept beside it, all in the instance's own pool. The stretches of
 * presentation state belong to the control window's code, which adds its
 * fields where it needs them; the fields here are those the compiler, the
 * syntax writer and the row data read and set. */
#ifndef KV_RZINSTANCE_H
#define KV_RZINSTANCE_H

#include <stddef.h>
#include <stdint.h>

#include "kvrznotify.h"
#include "kvstg.h"
#include "shdt.h"
#include "shhash.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;
struct OB_OBJECT;
struct RZ_STATEMENT;
struct RZ_ROW_STORE;
struct RZ_PARSE_CONTEXT;
struct RZ_AGGR_LIST;
struct RZ_AGGR_RESULTS;
struct RZ_OBJECT;
struct RZ_HTML_LINK;
struct RZ_POINTER_RECORD;

/* The first four bytes of every instance: code handed a window long that
 * may belong to another kind of window compares them first. */
#define RZ_INSTANCE_TAG "krz"

/* Object kinds: the record that follows an object's header. */
typedef enum RZ_OBJ_KIND {
  RZ_OBJ_BITMAP = 0,
  RZ_OBJ_COLUMN = 1,
  RZ_OBJ_COMPUTE = 2,
  RZ_OBJ_ELLIPSE = 3,
  RZ_OBJ_LINE = 4,
  RZ_OBJ_RECTANGLE = 5,
  RZ_OBJ_ROUNDRECTANGLE = 6,
  RZ_OBJ_TEXT = 7,
  RZ_OBJ_TABLEBLOB = 8,
  RZ_OBJ_GRAPH = 9,
  RZ_OBJ_CROSSTAB = 10,
  RZ_OBJ_REPORT = 11,
  RZ_OBJ_OLE = 12,
  RZ_OBJ_BUTTON = 13,
  RZ_OBJ_GROUPBOX = 14
} RZ_OBJ_KIND;

/* Where a compute object's expression statement sits in its record: the
 * parser finds a computed field's result kind there, below the module that
 * defines the record. */
#define RZ_COMPUTE_EXPRESSION_OFFSET 72

/* Object flags. */
#define RZ_OBJF_RIGHT_TO_LEFT 0x0010u
#define RZ_OBJF_WIDTH_AUTOSIZE 0x0020u
#define RZ_OBJF_HIDE_SNAKED 0x0040u
#define RZ_OBJF_SLIDE_UP_DIRECTLY 0x0080u
#define RZ_OBJF_SLIDE_UP_ALL 0x0100u
#define RZ_OBJF_SLIDE_LEFT 0x0200u
#define RZ_OBJF_SIZE_TO_DISPLAY 0x0400u /* left out of the widest right edge */
#define RZ_OBJF_HEIGHT_AUTOSIZE 0x0800u
#define RZ_OBJF_GENERATED 0x1000u /* n-up and label copies; never written */
#define RZ_OBJF_MOVEABLE 0x2000u
#define RZ_OBJF_RESIZEABLE 0x4000u
#define RZ_OBJF_REPEAT_HIDDEN 0x8000u

/* A horizontal band with its chain of objects. The colour and pointer
 * slots of a fixed band hold the quoted text's token value as read until
 * the deferred compile makes statements of them. The first 64 bytes are
 * the band as a compiled image stores it; the run-time fields follow. */
typedef struct RZ_BAND {
  struct RZ_BAND* next; /* the header list only */
  struct RZ_BAND* previous;
  int32_t height; /* object units */
  void* color;    /* RZ_STATEMENT (kind 36), or the kept token value */
  struct RZ_OBJECT* first_object;
  struct RZ_OBJECT* last_object;
  void* pointer; /* RZ_STATEMENT (kind 43), or the kept token value */
  uint32_t presentation_a;
  uint8_t kept_32[12];
  int16_t header_index; /* a band of the header list: its number - 1 */
  uint16_t scrolling;   /* 1 for the detail and summary bands */
  uint16_t made;        /* 1 when made by the band maker */
  uint16_t height_autosize;
  uint8_t kept_52[8];
  uint32_t image_reset; /* a run-time word of images, 0 here */
  /* Run-time: the top (pixels, set by the layout); where the band lies in
   * the client area (pixels, placed by the control window's extent, whose
   * top is the top above) and its clip regions: the band, and with a split
   * the right pane's strip. */
  int32_t top;
  RECT area;
  HRGN clip[2];
} RZ_BAND;

/* The sort keys of a table or a group: a count, then per key its
 * statement and whether it sorts descending. */
typedef struct RZ_SORT_KEY {
  struct RZ_STATEMENT* statement;
  uint8_t descending;
} RZ_SORT_KEY;
typedef struct RZ_SORT_KEYS {
  uint16_t count;
  RZ_SORT_KEY keys[1]; /* count entries */
} RZ_SORT_KEYS;

/* A group level: its header and trailer bands and its by-expressions. */
typedef struct RZ_GROUP {
  struct RZ_GROUP* next;
  struct RZ_GROUP* previous;
  RZ_BAND* header;
  RZ_BAND* trailer;
  RZ_SORT_KEYS* sort_keys;
  struct RZ_AGGR_LIST* aggr_list; /* the aggregates whose range is this group */
  int32_t run_start;
  uint16_t level; /* as read while compiling; then the 0-based position */
  uint16_t by_count;
  uint32_t generator_slot;
  uint8_t new_page;
  uint8_t reset_page_count;
  struct RZ_STATEMENT* by[1]; /* by_count entries */
} RZ_GROUP;

/* The record of a nested instance inside its outer control: where it
 * sits in the outer control's client window. The presentation's fields
 * follow these. */
typedef struct RZ_NESTED_CHILD {
  int32_t x;
  int32_t y;
  struct RZ_INSTANCE* outer; /* the outer control's instance */
  uint16_t state;            /* RZ_NCS_* */
  uint16_t pad;
  int32_t height;  /* the laid-out height, pixels */
  int32_t start_y; /* where the child's rows start vertically, pixels */
  /* The names ":" references in query criteria may use (the query
   * dialog's grid), or null. */
  struct RZ_ARG_NAMES* arg_names;
  /* Nested reports: the instance's nested context. A child's place in
   * its parent (y in display pixels and in the current output's device
   * pixels), the parent row it is bound to, the parent layout's running
   * position while children are laid out, its parent control and the
   * parent's report object, the border allowance added on every page,
   * and how often it is entered. A parent's own children (one per report
   * object, RZ_NESTED_REPORT list), the device context its layout hands
   * them, the part of the parent a child may paint in, the top control's
   * definition names (RZ_NESTED_NAME_ENTRY by name), the band kind of the
   * report object and the RZ_NCX_* flags; the page bottom a child's
   * newspaper columns reached. */
  int32_t y_display;
  int32_t y_device;
  int32_t parent_row;
  int32_t running[2];
  struct RZ_INSTANCE* parent;
  int32_t extra_height;
  struct RZ_OBJECT* report;
  struct RZ_NESTED_REPORT* reports;
  HDC layout_dc;
  RECT visible;
  SH_HASH* names;
  int16_t enter_count;
  uint16_t band_kind;
  uint16_t flags;
  int32_t column_bottom;
  /* The top control's current nested-data storage while its report
   * document's rows are loaded: children made meanwhile read their rows
   * from it instead of retrieving them. */
  struct IStorage* data_storage;
} RZ_NESTED_CHILD;

/* The state word of a nested child, for the nested reports inside it:
 * laid out again before their top is taken, measured as 0 high, measured
 * again. */
#define RZ_NCS_RELAYOUT 0x0800u
#define RZ_NCS_NO_NESTED_HEIGHT 0x1000u
#define RZ_NCS_REMEASURE 0x4000u

/* The header of every object record; the kind's slots follow it. */
typedef struct RZ_OBJECT {
  struct RZ_OBJECT* next;
  struct RZ_OBJECT* previous;
  char* name; /* lower case, or null */
  struct RZ_STATEMENT* visible;
  RZ_BAND* band;
  struct RZ_STATEMENT* tag;
  struct RZ_STATEMENT* pointer;
  void* layout_cache;
  uint16_t kind; /* RZ_OBJ_KIND */
  uint16_t flags;
} RZ_OBJECT;

/* The rich-text presentation's settings, made by the first entry that
 * needs them. */
typedef struct RZ_RICHTEXT_SETTINGS {
  uint32_t reserved_a[3];
  char* detail_text;
  char* header_text;
  char* footer_text;
  char* initial_file; /* not kept by images */
  uint32_t reserved_b;
  void* compute_list; /* the first computed field (RZ_OBJECT chain, newest first) */
  void* column_list;  /* the first column field (RZ_OBJECT chain, in reading order) */
  int32_t back_color;
  int32_t input_field_back_color;
  uint16_t units_scale; /* 1000 for thousandths of an inch, else 2540 */
  uint16_t reserved_c;
  uint32_t flags; /* RZ_RTF_* */
  uint16_t reserved_d; /* the image's 58 bytes end here */
  /* Run-time: the rich-text library. */
  HMODULE library;
} RZ_RICHTEXT_SETTINGS;

#define RZ_RTF_HEADERFOOTER 0x80000000u
#define RZ_RTF_WORDWRAP 0x40000000u
#define RZ_RTF_POPMENU 0x20000000u
#define RZ_RTF_PICTUREFRAME 0x10000000u
#define RZ_RTF_INPUTFIELDNAMESVISIBLE 0x08000000u
#define RZ_RTF_INPUTFIELDSVISIBLE 0x04000000u
#define RZ_RTF_TABSVISIBLE 0x02000000u
#define RZ_RTF_SPACESVISIBLE 0x01000000u
#define RZ_RTF_RETURNSVISIBLE 0x00800000u
#define RZ_RTF_TABBAR 0x00400000u
#define RZ_RTF_RULERBAR 0x00200000u
#define RZ_RTF_TOOLBAR 0x00100000u
#define RZ_RTF_DISPLAYONLY 0x00080000u

/* Presentation styles the engine tests by name (the head's processing). */
#define RZ_STYLE_GRID 1
#define RZ_STYLE_LABEL 2
#define RZ_STYLE_GRAPH 3
#define RZ_STYLE_CROSSTAB 4
#define RZ_STYLE_COMPOSITE 5
#define RZ_STYLE_RICHTEXT 7

/* State flags 1. */
#define RZ_SF1_QUERY_SWITCHING 0x00000001u
#define RZ_SF1_QUERY_MODE 0x00000002u
#define RZ_SF1_PREVIEW_RULERS 0x00000004u /* print preview shows its rulers */
#define RZ_SF1_PREVIEW_FITS 0x00000008u /* the preview zoom fits the page */
#define RZ_SF1_NO_FOCUS_RECT 0x00000010u
#define RZ_SF1_SHOW_DEFINITION 0x00000020u /* the control shows its definition */
#define RZ_SF1_HAS_EXPRESSIONS 0x00000080u
#define RZ_SF1_SELECTED_MOUSE 0x00000100u
#define RZ_SF1_LAYOUT_PENDING 0x00000200u /* the layout waits for redraw */
#define RZ_SF1_AGGR_PENDING 0x00000400u
#define RZ_SF1_REDRAW_OFF 0x00000800u
#define RZ_SF1_PRINT_PREVIEW 0x00001000u
#define RZ_SF1_CHANGED 0x00002000u
#define RZ_SF1_HAS_GRAPHS 0x00004000u
#define RZ_SF1_RUBBER_BAND 0x00008000u /* a rubber-band selection drag runs */
#define RZ_SF1_TAKES_MOUSE 0x00020000u
#define RZ_SF1_SWALLOW_SYSCOMMAND 0x00040000u
#define RZ_SF1_DROPDOWN_HELD 0x00400000u /* the user opened the drop-down: it stays open across one refill or selection */
#define RZ_SF1_DRAGGING 0x02000000u
#define RZ_SF1_PRINTER_DC 0x04000000u
#define RZ_SF1_MINIMIZED 0x40000000u
/* State flags 2. */
#define RZ_SF2_ROW_CHANGE_NOTIFYING 0x00000010u /* rowchange is being raised */
#define RZ_SF2_LBUTTON_DOWN 0x00000001u
#define RZ_SF2_WINDOWS4 0x00000020u
#define RZ_SF2_NO_USER_INTERFACE 0x00000080u
#define RZ_SF2_OLE_INPLACE 0x00000200u
#define RZ_SF2_HAS_OLE 0x00000400u
#define RZ_SF2_GRID_COLUMNMOVE 0x00020000u
#define RZ_SF2_SCREEN_TEXT_METRICS 0x00040000u
#define RZ_SF2_PRINT_COLLATE 0x00080000u
#define RZ_SF2_ROW_HEIGHTS 0x00800000u
#define RZ_SF2_NESTED 0x01000000u
#define RZ_SF2_HAS_NESTED 0x02000000u
#define RZ_SF2_HPANE_BARS 0x08000000u
#define RZ_SF2_PRINT_PROMPT 0x10000000u
#define RZ_SF2_QUERY_SORT_BY_NAME 0x20000000u /* the query's sort row lists the columns by name */
#define RZ_SF2_QUERY_SORT 0x40000000u
#define RZ_SF2_VSCROLL_STATE 0x80000000u /* the presentation's vertical scroll state; gone with WS_VSCROLL */
/* State flags 3. */
#define RZ_SF3_THUMB_TRACKING 0x00000001u /* a scroll thumb is being dragged */
#define RZ_SF3_SCROLLBARS_UPDATING 0x00000002u /* guards the scroll-bar update against re-entry */
/* The rich-text presentation: the print job handed the printer context to
 * the rich-text library, which prints and clears the flag when done. */
#define RZ_SF3_RICHTEXT_PRINTING 0x00000008u
#define RZ_SF3_HTMLRZ 0x04000000u
#define RZ_SF3_PRINT_PREVIEW_BUTTONS 0x40000000u
#define RZ_SF3_PRINT_BUTTONS 0x80000000u

/* The print settings of the head entry. */
typedef struct RZ_PRINT_SETTINGS {
  char* document_name;
  char* file_name;
  char* page_range;
  int32_t margin_left, margin_right, margin_top, margin_bottom;
  int32_t columns_width;
  uint16_t orientation, paper_size, paper_source, copies, quality, color, duplex, scale, columns;
  uint16_t page_range_include;
} RZ_PRINT_SETTINGS;

/* The label settings of the head entry. */
typedef struct RZ_LABEL_SETTINGS {
  char* name;
  int16_t width, height, rows, rows_spacing, columns, columns_spacing;
  int16_t topdown, sheet, shape, ellipse_height, ellipse_width;
} RZ_LABEL_SETTINGS;

/* The block of the notification being raised (row + 1, column + 1, ...). */
typedef struct RZ_NOTIFY_ARGS {
  int32_t words[8];
} RZ_NOTIFY_ARGS;

/* The HTML table settings of the htmltable entry; every slot an
 * RZ_STATEMENT, null until read. */
typedef struct RZ_HTMLTABLE {
  struct RZ_STATEMENT* generate_css; /* boolean */
  struct RZ_STATEMENT* no_wrap;      /* boolean */
  struct RZ_STATEMENT* border;       /* integer */
  struct RZ_STATEMENT* cell_spacing; /* integer */
  struct RZ_STATEMENT* cell_padding; /* integer */
  char* style_sheet;
  struct RZ_STATEMENT* width; /* integer */
} RZ_HTMLTABLE;

/* The HTML generation settings of the htmlgen entry. */
typedef struct RZ_HTMLGEN {
  struct RZ_STATEMENT* generate_javascript; /* the seven booleans */
  struct RZ_STATEMENT* client_events;
  struct RZ_STATEMENT* client_validation;
  struct RZ_STATEMENT* client_computed_fields;
  struct RZ_STATEMENT* client_formatting;
  struct RZ_STATEMENT* client_scriptable;
  struct RZ_STATEMENT* first_on_page;
  struct RZ_STATEMENT* page_size; /* integer */
  struct RZ_HTML_LINK* self_link;
  struct RZ_STATEMENT* object_name; /* the three strings */
  struct RZ_STATEMENT* browser;
  struct RZ_STATEMENT* html_version;
  int32_t page_first_row; /* run-time values of the generator */
  int32_t rows_per_page;
} RZ_HTMLGEN;

/* HTML generation's script files, which no source entry holds: the
 * resource base and the common, date, number, string and user script
 * files, each a string statement, null until set. */
typedef struct RZ_HTML_SCRIPT_FILES {
  struct RZ_STATEMENT* resource_base;
  struct RZ_STATEMENT* common;
  struct RZ_STATEMENT* date;
  struct RZ_STATEMENT* number;
  struct RZ_STATEMENT* string;
  struct RZ_STATEMENT* user;
} RZ_HTML_SCRIPT_FILES;

/* One record of the page table that printing and print preview keep: the
 * rows its pages hold, how many pages it spans (while it is the last
 * record of a table being built: the index of its first page), where it
 * starts on the device, and the bases of its page numbers. */
typedef struct RZ_PAGE_RECORD {
  int32_t first_row;
  int32_t last_row;
  int32_t page_count;
  int32_t top;           /* device pixels */
  int32_t sequence;      /* 1 for a first record moved down by a break at the first row */
  int32_t page_base;     /* the page number of its first page - 1, within its numbering run */
  int32_t absolute_base; /* the 0-based index of its first page in the document */
  uint16_t reset;        /* a group with resetpagecount starts on its first page */
  uint16_t page_break;   /* opened by a page break */
} RZ_PAGE_RECORD;

/* The generation flags of the outputs (output_flags). */
#define RZ_OUT_SAVING_TEXT 0x0001u /* the rows are being saved as text */
#define RZ_OUT_HTML 0x0002u        /* HTML is being generated */
#define RZ_OUT_SUMMARY 0x0004u     /* the summary after the last row is being drawn */

/* The indicator of the current row: RZ_ROW_INDICATOR_* or a bitmap handle,
 * drawn at the offsets from the row's left and top with its size. */
typedef struct RZ_ROW_INDICATOR {
  uint32_t kind;
  uint16_t x, y;
  uint16_t width, height;
  HBITMAP bitmap; /* the picture drawn: the engine's for the hand, else the caller's */
} RZ_ROW_INDICATOR;
#define RZ_ROW_INDICATOR_NONE 0u
#define RZ_ROW_INDICATOR_FOCUS 1u /* a focus rectangle around the row */
#define RZ_ROW_INDICATOR_HAND 2u  /* the engine's hand bitmap */

/* The record of the report document or full state an instance came from,
 * for loading its child definitions on demand: the child definitions'
 * lookup (RZ_LOOKUP_ENTRY records by name, null for none), the "rzstg"
 * storage and the document's root storage while a load holds them open
 * (else null), and the wide name of its file (a pool copy, null until a
 * file is named). */
typedef struct RZ_NESTED_DEF_STORE {
  SH_HASH* lookup;
  struct IStorage* rzstg;
  struct IStorage* root;
  WCHAR* file_name;
} RZ_NESTED_DEF_STORE;

typedef struct RZ_INSTANCE {
  /* The instance as a compiled image stores it, its first 914 bytes: the
   * definition's fields at the image's offsets. The bytes images keep that
   * this engine has no use for are kept_<offset>; the words images write as
   * 0 or reset on loading, image_zero_ and image_reset_, stay 0 here. */
  char tag[4]; /* RZ_INSTANCE_TAG */
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub; /* null for instances made by rzCompile */
  uint8_t kept_12[16];
  struct RZ_ROW_STORE* row_store;
  RZ_BAND* header_bands; /* the page header, then the numbered headers */
  RZ_BAND* footer_band;
  RZ_BAND* detail_band;
  RZ_BAND* summary_band;
  RZ_BAND* background_band;
  RZ_BAND* foreground_band;
  RZ_GROUP* groups; /* ordered by level */
  int32_t timer_interval;
  uint32_t image_zero_64[3];
  uint8_t kept_76[20];
  uint32_t image_reset_96;
  uint8_t kept_100[48];
  int16_t grid_lines;
  uint8_t kept_150[14];
  int32_t background_color;
  uint8_t kept_168[36];
  int32_t grid_color;
  uint8_t kept_208[24];
  uint32_t image_reset_232[6];
  uint32_t kept_256;
  uint32_t image_reset_260;
  uint32_t kept_264;
  uint16_t edit_state; /* 0xFFFF when compiled */
  uint16_t units;      /* RZ_UNITS */
  uint8_t kept_272[32];
  void* reserved_block; /* images load a zeroed 64-byte block here */
  /* The aggregates over the page and over an object's range (graph,
   * crosstab, OLE object) with their results. */
  struct RZ_AGGR_LIST* page_aggr_list;
  struct RZ_AGGR_RESULTS* page_aggr_results;
  struct RZ_AGGR_LIST* object_aggr_list;
  struct RZ_AGGR_RESULTS* object_aggr_results;
  uint32_t kept_324;
  void* image_chains[2]; /* object chains of images, none made here */
  int32_t rows_per_detail;
  uint8_t kept_340[32];
  char* message_title;
  uint8_t image_reset_376[6]; /* reset on loading when the title is set */
  uint16_t kept_382;
  uint16_t presentation_style; /* the head's processing, 0 to 7 */
  int16_t row_resize;
  uint32_t image_reset_388;
  int32_t widest_right_edge; /* object units */
  uint32_t image_zero_396;
  RZ_PRINT_SETTINGS print;
  uint32_t kept_452;
  char* sparse_names;
  char* image_text_460; /* a text of images, none made here */
  void* sparse_columns; /* made from sparse_names; not kept by images */
  uint8_t kept_468[20];
  RZ_LABEL_SETTINGS label;
  int32_t group_header_height;
  void* pointer; /* the head's pointer: its text, then an RZ_STATEMENT */
  int16_t zoom;
  uint8_t kept_526[24];
  int16_t preview_zoom;
  uint8_t kept_552[10];
  uint16_t font_bias;
  uint8_t kept_564[4];
  char* image_text_568; /* a text of images, none made here */
  uint8_t kept_572[56];
  uint16_t compute_number; /* starts at 1000, never passes 32000 */
  uint8_t kept_630[14];
  uint32_t image_reset_644;
  uint8_t kept_648[12];
  uint32_t image_reset_660;
  uint8_t kept_664[12];
  uint32_t image_reset_676;
  int16_t sparse_count;
  uint8_t kept_682[14];
  uint32_t image_zero_696;
  uint8_t kept_700[8];
  uint32_t image_reset_708;
  uint8_t kept_712[8];
  uint32_t image_reset_720;
  uint8_t kept_724[16];
  RZ_RICHTEXT_SETTINGS* richtext;
  void* image_chain_744; /* an object chain of images, none made here */
  uint32_t kept_748;
  uint32_t image_reset_752[7];
  uint8_t kept_780[44];
  void* html_table; /* RZ_HTMLTABLE */
  uint8_t kept_828[8];
  void* html_gen; /* RZ_HTMLGEN */
  uint32_t state1;
  uint32_t kept_844;
  uint32_t state2;
  uint32_t kept_852;
  uint32_t state3;
  uint8_t kept_860[54]; /* the image's 914 bytes end here */
  uint16_t image_end;
  /* Run-time state, which images do not hold: made zeroed by the compiler
   * and the image reader alike. */
  HWND window;
  uint32_t style; /* the window style the control was created with */
  int32_t drag_row;           /* the row under the mouse for a drag, -1 none */
  RZ_OBJECT* drag_object;     /* the object under the mouse for a drag */
  char* default_formats[4];   /* numbers, date-times, dates, times */
  int16_t char_width;         /* the screen system font's average width */
  int16_t char_height;
  int16_t device_dpi_x;
  int16_t screen_dpi_x;
  int16_t device_dpi_y;
  int16_t screen_dpi_y;
  int32_t page_height, page_width; /* pixels, for print preview */
  int32_t group_count;
  int16_t client_width, client_height;
  /* Scroll positions in pixels: across, of the left (or only) and the
   * right pane of a split view; down, of the detail area and the page and
   * print-column offsets that printing keeps. */
  int32_t hscroll[2];
  int32_t vscroll[3];
  int32_t detail_area_height;
  int16_t split_position;
  void* edit_styles;
  int32_t eval_row;
  struct obThis* runtime_context;
  RZ_NOTIFY_ARGS* saved_notify_args;
  uint32_t expr_registrations[4];
  struct RZ_PARSE_CONTEXT* parse_context;
  SH_HASH* name_hash; /* objects by lower-cased name */
  int32_t named_objects;
  void* grid_columns;
  HCURSOR cursor;
  RZ_NOTIFY_ARGS notify_args;
  /* The library files nested definitions and pictures are loaded from: the
   * owned names (a null-terminated array in the pool) and their count; the
   * list for loading is the same array when a name is a library file, else
   * null. */
  char** library_names;
  uint16_t library_count;
  char** library_list;
  /* The control's script object, the owner of its error event; null until
   * the runtime attaches the control's object storage. */
  struct OB_OBJECT* scriptObject;
  uint32_t event_flags[2];
  void* row_ids;
  /* The pointer records of the pointer attributes, one per distinct text. */
  struct RZ_POINTER_RECORD* pointer_records;
  /* The dependents list of each table column (RZ_EXPR_LIST_NODE heads,
   * indexed by column number, entry 0 unused): the objects to repaint for
   * a row when an item of the column changes. The table column's record
   * keeps no word for it, so the instance holds the heads. */
  struct RZ_EXPR_LIST_NODE** column_dependents;
  int32_t column_dependents_count;
  /* The moment the running print job started, recorded by the job so that
   * TODAY and NOW give the same value on each of its pages; used only
   * while print_start_recorded is set and the device context is a
   * printer's. */
  SH_TIME print_start;
  uint8_t print_start_recorded;
  /* Where a nested instance sits in its outer control (null otherwise). */
  RZ_NESTED_CHILD* nested_child;
  /* Print preview: the page's pixel margins and its scroll offsets (0
   * while not previewing). */
  int16_t preview_margin_left, preview_margin_top;
  int32_t preview_offset_x, preview_offset_y;
  /* The page table of printing and preview (page_last -1: none), the
   * page value of the record being drawn, and the newspaper columns and
   * pages of the running print job. */
  RZ_PAGE_RECORD* pages;
  int32_t page_last;
  int32_t page_value;
  int16_t print_columns;
  int16_t print_column;
  int32_t print_page;
  int32_t print_page_across;
  /* The mouse: the object under it, the mode (resize handles, move, row
   * resize) and the two pointers the instance loads once. */
  RZ_OBJECT* mouse_object;
  uint16_t mouse_mode;
  HCURSOR row_resize_cursor;
  HCURSOR split_cursor;
  /* What the mouse and keyboard handlers keep between messages
   * (RZ_INPUT_STATE), made at first use; null before. */
  void* input_state;
  /* The detail band's bottom margin under autosizing (-1: not yet
   * measured) and the last autosized row height, in pixels. */
  int32_t autosize_margin;
  int32_t last_autosize_height;
  /* The drawing objects the drawing code made for this instance: fonts,
   * brushes, pens and cursors (RZ_FONT_CACHE, RZ_BRUSH_CACHE,
   * RZ_PEN_CACHE, RZ_CURSOR_CACHE lists). */
  void* font_cache;
  void* brush_cache;
  void* pen_cache;
  void* cursor_cache;
  /* The in-place edit: the text the presentation has pending for it, and
   * its window (null without one). */
  char* pending_edit_text;
  HWND edit_window;
  uint16_t output_flags; /* RZ_OUT_* */
  /* The height in pixels of all rows as the layout stacked them, with the
   * group bands between them. */
  int32_t document_height;
  /* The text of the progress notification being raised, null otherwise. */
  char* message_text;
  /* The value groups and labels of a crosstab's columns, left by the
   * crosstab build; null while none was built. */
  struct RZ_CROSSTAB_COLUMNS* crosstab_columns;
  /* The answer the host gave with rzSetRC to the notification being
   * raised; 0 outside a notification. */
  int32_t host_answer;
  /* Nonzero while an operation of the control runs under a recovery point
   * (armed by the window procedure or an export): a notification or a
   * message pump that finds the control destroyed abandons it there. */
  int32_t recovery_armed;
  /* The statement of the running retrieval while the host previews it and
   * while a database error is reported (null otherwise), and its length
   * with the terminator. */
  char* sql_preview;
  uint32_t sql_preview_length;
  /* The criteria last confirmed in the query dialog, as the tab-separated
   * rows of the grid's data; null for none. */
  char* criteria_data;
  /* The buffer (0 primary, 1 delete, 2 filter) and the 1-based row of the
   * statement the update is sending; both 0 outside an update. */
  int16_t update_buffer;
  int32_t update_row;
  /* Raised whenever the rows are retrieved, emptied or reordered, so that
   * code that waited on the host can tell its row numbers are stale. */
  uint32_t rows_generation;
  /* The notification callback (message 1363): called with the control's
   * notifications besides a target window, or alone with the no-display
   * style; null for none. */
  WNDPROC notify_callback;
  /* A script object made for the arguments of the next notification; the
   * notifier takes it over and releases it afterwards. */
  struct OB_OBJECT* notify_object;
  /* The indicator of the current row (message 1345). */
  RZ_ROW_INDICATOR row_indicator;
  /* Page separators are hidden (the HIDEGRAYLINE setting). */
  uint16_t hide_gray_line;
  /* The control window's own state. The character of the WM_SYSCHAR being
   * notified (0 otherwise); the name of the drop-down edit style this
   * control is the list of; the icon shown while minimized (a minimized state exists
   * only with one); whether the instance was loaded from the window name;
   * whether the object asks for a timer; whether the control has the
   * focus; the locale's decimal separator when the window was made. */
  int16_t pending_syskey;
  char* own_name;
  HICON icon;
  uint8_t loaded_by_name;
  uint8_t timer_wanted;
  uint8_t has_focus;
  char decimal_separator;
  int32_t hline_step; /* the horizontal line scroll: max(width / 8, 10) */
  /* The control's own scroll-bar windows by id - 1: the two horizontal
   * bars, the vertical bar, the split box and the corner box. */
  HWND own_bars[5];
  /* Label copies: the two statements the label layout hands its copies
   * (shown while the copy's row exists, never), made by its first build
   * and kept for every later one; null before. */
  struct RZ_STATEMENT* label_shown;
  struct RZ_STATEMENT* label_never;
  /* Deleting a row on screen: raised at every deletion, so that code that
   * let the host run (an acceptance's itemchange) can tell its row may be
   * gone. */
  uint32_t deletion_count;
  /* Grid operations: the cell selection (an SH_LIST of RZ_SELECTION
   * records in the pool, null when nothing is selected) and the pointer
   * shown over a grid column's border. */
  void* grid_selection;
  HCURSOR column_resize_cursor;
  /* Scrolling: the client width left beside the own vertical bar, the
   * scroll maxima of the two panes and of the vertical position, the
   * panes' visible widths, the vertical line step, the x of the split bar
   * drawn while it is dragged, the page tip shown while the preview thumb
   * is dragged, and print preview's page state: the page record shown,
   * its sub-page, the sheet base, the page-across offset and index, the
   * sub-page's screen offset and the last running page number. */
  int16_t usable_width;
  int16_t split_track_x;
  int32_t hscroll_max[2];
  int32_t vscroll_max;
  int32_t pane_width[2];
  int32_t vline_step;
  HWND page_tip;
  int32_t preview_record;
  int32_t preview_sub_page;
  int32_t preview_sheet_base;
  int32_t preview_across_offset;
  int16_t preview_across_index;
  int32_t preview_sub_page_offset;
  int32_t page_counter;
  /* Hit testing: the OLE object of the layers under the pointer. */
  RZ_OBJECT* ole_hit;
  /* In-place edit: the edit-control table (RZ_EDIT_TABLE, null before the
   * first record), the current edit record (-1 none), the lead byte of a
   * double-byte character dropped under the limit, the last character
   * typed was a lead byte, the last Enter stayed in the edit, the cached edit
   * rectangle (left -1: unknown), the query mode's criteria edit, sort-row
   * static and sort-row list, and the print preview's two margin pointers
   * (horizontal, vertical), loaded once. */
  void* edit_table;
  int16_t edit_current;
  uint8_t edit_lead_dropped;
  uint8_t edit_after_lead;
  uint8_t edit_enter_kept;
  RECT edit_rect;
  HWND query_edit;
  HWND query_static;
  HWND query_list;
  HCURSOR margin_cursors[2];
  /* The rich-text presentation: the last error-exit area the rich-text
   * library armed (each keeps the one armed before it), null for none. */
  void* richtext_exit;
  /* Printing: the copies of the printer's driver, device and port names
   * (pool texts, kept while printing), the device mode of the printer-setup
   * record the host attached (null: none), the right and bottom margins in
   * printer pixels beside preview_margin_left and _top, the window's
   * snapshot shown while printing, the job's cancelled flag, and the
   * NOUSERPROMPT and PRINT.CLIPTEXT settings. */
  char* printer_driver;
  char* printer_device;
  char* printer_port;
  const struct _devicemodeA* printer_setup_mode;
  int16_t preview_margin_right, preview_margin_bottom;
  HBITMAP print_snapshot;
  uint8_t print_cancelled;
  uint8_t print_no_user_prompt;
  uint8_t print_clip_text;
  /* Print preview's sheet (its right and bottom margins are printing's,
   * above): the printable page height (printer pixels, less the header
   * list, footer and vertical margins) that pages the layout, the whole
   * sheet in unzoomed screen pixels, the rulers' font (made once), and the
   * margin drag: where its guide line is drawn, where it began, and
   * whether its first draw is pending. */
  int32_t printable_page_height;
  int16_t physical_page_width, physical_page_height;
  HFONT ruler_font;
  int16_t margin_guide, margin_start;
  uint8_t margin_first_draw;
  /* OLE objects: the control's OLE state (RZ_OLE_INFO, made in the pool
   * with the first OLE control; null before). */
  struct RZ_OLE_INFO* ole_info;
  /* Computed fields addressed by number from outside: slot n - 1001 holds
   * the compute object numbered n once its name was looked up (null
   * until then); the table grows in the pool to the largest number
   * asked. */
  struct RZ_COMPUTE_OBJ** computed_fields;
  int16_t computed_field_count;
  /* Help of the control's dialogs, set by Modify: the help file, the help
   * command and the topic ids (RZ_HELP_* order: the control's own, import
   * file, retrieval arguments, retrieval criteria, save as, crosstab,
   * filter, sort, sort expressions); pool texts, null when not set. */
  char* help_file;
  int32_t help_command;
  char* help_topic[9];
  /* The host's value handed to the picture loading with every picture
   * request (rzSetWebLoadCallback); 0 until the host sets one. */
  uint32_t web_load_callback;
  /* HTML generation's run-time settings, set by Modify only: the script
   * files (made zeroed with the first one set, null before), the Netscape
   * layers switch (a boolean statement) and the tab index base (an integer
   * statement), null until set. */
  RZ_HTML_SCRIPT_FILES* html_script_files;
  struct RZ_STATEMENT* html_netscape_layers;
  struct RZ_STATEMENT* html_tab_index_base;
  /* The sequence number of the last HTML page generated for the control
   * (0 before the first): a posted-back context names it. */
  int32_t html_sequence;
  /* The report document the instance belongs to (made zeroed in the pool
   * when first needed; null before). */
  struct RZ_NESTED_DEF_STORE* report_document;
  /* A dynamic crosstab: the instance that holds its generated definition,
   * which design tools are shown in its place (null for none). */
  struct RZ_INSTANCE* crosstab_definition;
  /* A crosstab control's source store and the storage of its source rows
   * (RZ_CROSSTAB_SOURCE); null until its first computation. */
  struct RZ_CROSSTAB_SOURCE* crosstab_source;
  /* A crosstab's picture while a retrieval rebuilds it, which the painter
   * shows meanwhile (null otherwise). */
  HBITMAP crosstab_snapshot;
} RZ_INSTANCE;

/* The process-wide set of live instances: every instance the engine makes
 * is registered once it carries its tag, and rzFree unregisters it before
 * its pool ends. Only a registered instance is ever taken from a window's
 * long 0, so a window of another class, or one whose instance was freed,
 * gives none. Both are safe from any thread. */
void rzInstanceRegister(RZ_INSTANCE* instance);
void rzInstanceUnregister(RZ_INSTANCE* instance);
/* Whether the pointer is a registered instance carrying the tag. */
int rzInstanceIsLive(const void* instance);

/* The instance attached to a control window: null for a handle that is no
 * window, a window without a live instance in its long 0. */
RZ_INSTANCE* rzInstanceFromWindow(HWND window);

/* The outer control's instance of a nested report; any other instance
 * itself. */
static inline RZ_INSTANCE* rzOuterInstance(RZ_INSTANCE* instance) {
  if ((instance->state2 & RZ_SF2_NESTED) && instance->nested_child && instance->nested_child->outer)
    return instance->nested_child->outer;
  return instance;
}

#ifdef __cplusplus
}
#endif

#endif
