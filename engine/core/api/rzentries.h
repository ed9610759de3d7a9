/* The graph, nested report, OLE, table blob and crosstab object entries and
 * the htmlgen and htmltable settings entries: their records, readers and
 * writers. The readers follow the object reading of core/api/rzobjects.h;
 * the records are stored formats, their offsets fixed for the i386 build. */
#ifndef KV_RZENTRIES_H
#define KV_RZENTRIES_H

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

/* The display attributes of one text part of a graph: the font slots laid
 * out as a font record (its run-time words stay zero), then the colours,
 * alignment, format (a string slot), autosize and display expression. */
typedef struct RZ_DISPATTR {
  RZ_FONT font;
  RZ_STATEMENT* back_color;
  RZ_STATEMENT* text_color;
  RZ_STATEMENT* alignment;
  RZ_STATEMENT* format; /* kind 37 */
  RZ_STATEMENT* autosize;
  RZ_STATEMENT* display_expression; /* kind 37 */
} RZ_DISPATTR;

/* The slots of one graph axis, in the order the writer writes them. */
typedef enum RZ_AXIS_SLOT {
  RZ_AXIS_AUTOSCALE = 0,
  RZ_AXIS_DISPLAYEVERYNLABELS,
  RZ_AXIS_DROPLINES,
  RZ_AXIS_FRAME,
  RZ_AXIS_LABEL, /* kind 37 */
  RZ_AXIS_MAJORDIVISIONS,
  RZ_AXIS_MAJORGRIDLINE,
  RZ_AXIS_MAJORTIC,
  RZ_AXIS_MAXIMUMVALUE, /* kind 35, unshared */
  RZ_AXIS_MINIMUMVALUE, /* kind 35, unshared */
  RZ_AXIS_MAXVALDATETIME, /* kind 41, unshared */
  RZ_AXIS_MINVALDATETIME, /* kind 41, unshared */
  RZ_AXIS_MINORDIVISIONS,
  RZ_AXIS_MINORGRIDLINE,
  RZ_AXIS_MINORTIC,
  RZ_AXIS_ORIGINLINE,
  RZ_AXIS_PRIMARYLINE,
  RZ_AXIS_ROUNDTO, /* kind 35, unshared */
  RZ_AXIS_ROUNDTOUNIT,
  RZ_AXIS_SCALETYPE,
  RZ_AXIS_SCALEVALUE,
  RZ_AXIS_SECONDARYLINE,
  RZ_AXIS_SHADEBACKEDGE,
  RZ_AXIS_SLOT_COUNT
} RZ_AXIS_SLOT;

typedef struct RZ_GRAPH_AXIS {
  RZ_STATEMENT* slots[RZ_AXIS_SLOT_COUNT];
  RZ_DISPATTR dispattr;
  RZ_DISPATTR label_dispattr;
} RZ_GRAPH_AXIS;

typedef struct RZ_GRAPH_OBJ {
  RZ_OBJECT h;
  RZ_STATEMENT* graph_type;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  RZ_STATEMENT* color;
  RZ_STATEMENT* back_color;
  RZ_STATEMENT* shade_color;
  RZ_STATEMENT* series; /* lists (kind 182) */
  RZ_STATEMENT* series_sort;
  RZ_STATEMENT* category;
  RZ_STATEMENT* category_sort;
  RZ_STATEMENT* values;
  RZ_STATEMENT* title;
  RZ_DISPATTR title_dispattr;
  RZ_DISPATTR pie_dispattr;
  RZ_STATEMENT* border;
  RZ_GRAPH_AXIS category_axis;
  RZ_GRAPH_AXIS series_axis;
  RZ_GRAPH_AXIS values_axis;
  RZ_STATEMENT* perspective;
  RZ_STATEMENT* rotation;
  RZ_STATEMENT* elevation;
  RZ_STATEMENT* depth;
  RZ_STATEMENT* spacing;
  RZ_STATEMENT* overlap_percent;
  RZ_STATEMENT* legend;
  RZ_DISPATTR legend_dispattr;
  uint32_t registered_before; /* the instance's registered expressions around binding the values */
  uint32_t registered_after;
  int16_t range;
  uint16_t graph_flags;  /* run-time: RZ_GRAPHF_* (graph/api/bgrreport.h) */
  int32_t graph_count;   /* run-time: entries of the graph cache, 0 or 1 */
  struct RZ_GRAPH_CACHE_ENTRY** graph_cache; /* run-time, the instance's pool */
} RZ_GRAPH_OBJ;

/* The arguments of a nested report: one statement per argument, in
 * written order. */
typedef struct RZ_NEST_ARGS {
  uint16_t count;
  uint16_t pad;
  RZ_STATEMENT* args[1]; /* count entries */
} RZ_NEST_ARGS;

#define RZ_REPORT_NEW_PAGE 0x8000u
#define RZ_REPORT_TRAIL_FOOTER 0x4000u

typedef struct RZ_REPORT_OBJ {
  RZ_OBJECT h;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  RZ_STATEMENT* border;
  char* criteria;
  char* data_object;     /* the name of the nested object */
  int32_t template_row;  /* the parent row whose record made the child */
  RZ_NEST_ARGS* nest_args;
  uint16_t report_number; /* within its kind of band, from 1 */
  uint16_t report_flags;  /* RZ_REPORT_* */
} RZ_REPORT_OBJ;

/* The OLE object's state word (ole_flags). */
#define RZ_OLE_DESTROYING 0x0100u /* its controls are being destroyed */
#define RZ_OLE_CHANGED 0x1000u    /* its data changed: rebuild its control before the next paint */
#define RZ_OLE_PAINTING 0x2000u   /* being painted: repaint requests of its control are dropped */
#define RZ_OLE_BINARY_INDEX 0x4000u
#define RZ_OLE_DRAG_TARGET 0x8000u

typedef struct RZ_OLE_OBJ {
  RZ_OBJECT h;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  RZ_STATEMENT* border;
  RZ_STATEMENT* group_by; /* lists (kind 182) */
  RZ_STATEMENT* target;
  /* The presentation's OLE state: the stored binary of the embedded
   * document (a counted block: u32 length and the bytes; null for none). */
  void* binary;
  struct RZ_OLE_OBJ* self; /* for the presentation's OLE site */
  RZ_INSTANCE* instance;
  int32_t activation;
  int32_t display_type;
  int32_t contents_allowed;
  int32_t link_update_options;
  int32_t binary_index;
  uint32_t registered_before; /* as the graph's */
  uint32_t registered_after;
  /* The item array (RZ_OLE_ITEM pointers, at most one) with its count. */
  struct RZ_OLE_ITEM** items;
  uint16_t item_count;
  uint16_t ole_flags; /* RZ_OLE_* */
  uint16_t kept_112;
  int16_t range;
  char* client_name;
  void* text_record; /* the OLE text record of type 1 images; none made here */
  uint16_t type;
  uint16_t pad;
} RZ_OLE_OBJ;

typedef struct RZ_TABLEBLOB_OBJ {
  RZ_OBJECT h;
  RZ_STATEMENT* x;
  RZ_STATEMENT* y;
  RZ_STATEMENT* height;
  RZ_STATEMENT* width;
  char* table;
  char* key_clause;
  RZ_STATEMENT* template_name; /* kind 37 */
  RZ_STATEMENT* ole_class;     /* kind 37 */
  RZ_STATEMENT* client_name;   /* a string result */
  RZ_STATEMENT* border;
  uint16_t column; /* the blob column, from 1 */
  uint16_t index;  /* the row offset of an n-up copy (its label cell); 0 in a design object */
} RZ_TABLEBLOB_OBJ;

typedef struct RZ_CROSSTAB_OBJ {
  RZ_OBJECT h;
  RZ_STATEMENT* columns; /* lists (kind 182) */
  RZ_STATEMENT* rows;
  RZ_STATEMENT* values;
  char* source_names;
  uint8_t crosstab_only;
  uint8_t dynamic;
  uint16_t pad;
  int32_t kept_56;
  uint32_t kept_60;
} RZ_CROSSTAB_OBJ;

/* Object entry readers (the contract of core/api/rzobjects.h: 0 with the
 * record in the place when one is given, else non-zero and null there). */
uint16_t rzCompileGraph(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
uint16_t rzCompileReport(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
uint16_t rzCompileOle(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
/* How the report and OLE entries read the attributes of their rows (the
 * texts, the argument list, the range and the type have none). */
const RZ_OBJECT_KIND_DESC* rzReportKindDesc(void);
const RZ_OBJECT_KIND_DESC* rzOleKindDesc(void);
uint16_t rzCompileTableblob(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);
/* How the tableblob entry reads the attributes of its rows (the table,
 * key clause, client name and id have none). */
const RZ_OBJECT_KIND_DESC* rzTableblobKindDesc(void);
uint16_t rzCompileCrosstab(RZ_COMPILE_STATE* cs, RZ_OBJECT** place);

/* The word's rest after a display-attribute prefix, "=" and its value into
 * the display attributes: 0 when read, 1 when the rest is no display
 * attribute or the value fails. */
uint16_t rzCompileDispattr(RZ_COMPILE_STATE* cs, const char* rest, RZ_DISPATTR* dispattr);
/* The slot of the display attribute the rest names, with its statement
 * and unit kinds; null for a rest that is no display attribute. */
RZ_STATEMENT** rzDispattrSlot(RZ_DISPATTR* dispattr, const char* rest, uint16_t* kind, uint16_t* unit_kind);
/* The display attributes a prefixed word names ("title.dispattr.", any
 * case; the nine prefixes in a fixed order), with the rest of the word
 * after the prefix; null when the word has none of the prefixes. */
RZ_DISPATTR* rzGraphDispattrOf(RZ_GRAPH_OBJ* graph, const char* word, const char** rest);
/* How the graph entry reads the attributes of its rows, its axes' too (the
 * range and the display attributes have none). */
const RZ_OBJECT_KIND_DESC* rzGraphKindDesc(void);
/* A nest-argument list "((\"expr\"), ...)": the arguments, or null for an
 * empty list and on failure (the error then set). */
RZ_NEST_ARGS* rzCompileReportArgs(RZ_COMPILE_STATE* cs, uint16_t* error);

/* The settings entries: 0 when read (the values then stored into the
 * instance's record, made when it has none), non-zero when they fail (the
 * record keeps what it held). */
uint16_t rzCompileHtmlGen(RZ_COMPILE_STATE* cs);
uint16_t rzCompileHtmlTable(RZ_COMPILE_STATE* cs);

/* Writers: each writes one whole entry; the settings writers write nothing
 * for a null record. */
void rzWriteGraph(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteGraphAxis(RZ_SYNTAX_WRITER* w, const RZ_GRAPH_AXIS* axis, const char* prefix);
void rzWriteDispattr(RZ_SYNTAX_WRITER* w, const RZ_DISPATTR* dispattr, const char* prefix);
void rzWriteReport(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteOle(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteTableblob(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteCrosstab(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);
void rzWriteHtmlGen(RZ_SYNTAX_WRITER* w, const RZ_HTMLGEN* settings);
void rzWriteHtmlTable(RZ_SYNTAX_WRITER* w, const RZ_HTMLTABLE* settings);
/* A nest-argument list as its reader reads it: "(", each argument's source
 * text as ("text"), commas between, ")". */
void rzFormatNestArguments(RZ_SYNTAX_WRITER* w, const RZ_NEST_ARGS* args);

#if defined(__i386__)
#ifdef __cplusplus
#define RZ_ENT_ASSERT(c, m) static_assert(c, m)
#else
#define RZ_ENT_ASSERT(c, m) _Static_assert(c, m)
#endif
RZ_ENT_ASSERT(sizeof(RZ_DISPATTR) == 84 && offsetof(RZ_DISPATTR, back_color) == 60 &&
                  offsetof(RZ_DISPATTR, display_expression) == 80,
              "display attributes: 21 words");
RZ_ENT_ASSERT(sizeof(RZ_GRAPH_AXIS) == 260 && offsetof(RZ_GRAPH_AXIS, dispattr) == 92 &&
                  offsetof(RZ_GRAPH_AXIS, label_dispattr) == 176,
              "graph axis");
RZ_ENT_ASSERT(offsetof(RZ_GRAPH_OBJ, graph_type) == 36 && offsetof(RZ_GRAPH_OBJ, values) == 84 &&
                  offsetof(RZ_GRAPH_OBJ, title_dispattr) == 92 && offsetof(RZ_GRAPH_OBJ, pie_dispattr) == 176 &&
                  offsetof(RZ_GRAPH_OBJ, border) == RZ_BORDER_OFFSET_GRAPH &&
                  offsetof(RZ_GRAPH_OBJ, category_axis) == 264 && offsetof(RZ_GRAPH_OBJ, series_axis) == 524 &&
                  offsetof(RZ_GRAPH_OBJ, values_axis) == 784 && offsetof(RZ_GRAPH_OBJ, perspective) == 1044 &&
                  offsetof(RZ_GRAPH_OBJ, legend_dispattr) == 1072 && offsetof(RZ_GRAPH_OBJ, range) == 1164 &&
                  sizeof(RZ_GRAPH_OBJ) == 1176,
              "graph record");
RZ_ENT_ASSERT(offsetof(RZ_NEST_ARGS, args) == 4, "nest arguments");
RZ_ENT_ASSERT(offsetof(RZ_REPORT_OBJ, border) == RZ_BORDER_OFFSET_REPORT && offsetof(RZ_REPORT_OBJ, nest_args) == 68 &&
                  offsetof(RZ_REPORT_OBJ, report_flags) == 74 && sizeof(RZ_REPORT_OBJ) == 76,
              "nested report record");
RZ_ENT_ASSERT(offsetof(RZ_OLE_OBJ, group_by) == 56 && offsetof(RZ_OLE_OBJ, binary) == 64 &&
                  offsetof(RZ_OLE_OBJ, self) == 68 && offsetof(RZ_OLE_OBJ, instance) == 72 &&
                  offsetof(RZ_OLE_OBJ, activation) == 76 && offsetof(RZ_OLE_OBJ, binary_index) == 92 &&
                  offsetof(RZ_OLE_OBJ, items) == 104 && offsetof(RZ_OLE_OBJ, range) == 114 &&
                  offsetof(RZ_OLE_OBJ, client_name) == 116 && offsetof(RZ_OLE_OBJ, text_record) == 120 &&
                  offsetof(RZ_OLE_OBJ, type) == 124 && sizeof(RZ_OLE_OBJ) == 128,
              "OLE record");
RZ_ENT_ASSERT(offsetof(RZ_TABLEBLOB_OBJ, table) == 52 && offsetof(RZ_TABLEBLOB_OBJ, client_name) == 68 &&
                  offsetof(RZ_TABLEBLOB_OBJ, border) == RZ_BORDER_OFFSET_TABLEBLOB &&
                  offsetof(RZ_TABLEBLOB_OBJ, column) == 76 && sizeof(RZ_TABLEBLOB_OBJ) == 80,
              "table blob record");
RZ_ENT_ASSERT(offsetof(RZ_CROSSTAB_OBJ, source_names) == 48 && offsetof(RZ_CROSSTAB_OBJ, crosstab_only) == 52 &&
                  offsetof(RZ_CROSSTAB_OBJ, dynamic) == 53 && sizeof(RZ_CROSSTAB_OBJ) == 64,
              "crosstab record");
RZ_ENT_ASSERT(sizeof(RZ_HTMLGEN) == 56 && offsetof(RZ_HTMLGEN, self_link) == 32 &&
                  offsetof(RZ_HTMLGEN, page_first_row) == 48,
              "htmlgen settings");
RZ_ENT_ASSERT(sizeof(RZ_HTMLTABLE) == 28 && offsetof(RZ_HTMLTABLE, style_sheet) == 20, "htmltable settings");
RZ_ENT_ASSERT(offsetof(RZ_GRAPH_OBJ, values) == RZ_VALUES_OFFSET_GRAPH &&
                  offsetof(RZ_GRAPH_OBJ, category_axis) == RZ_AXES_OFFSET_GRAPH &&
                  offsetof(RZ_GRAPH_OBJ, registered_before) == RZ_NOTED_OFFSET_GRAPH &&
                  offsetof(RZ_GRAPH_OBJ, range) == RZ_RANGE_OFFSET_GRAPH &&
                  offsetof(RZ_CROSSTAB_OBJ, values) == RZ_VALUES_OFFSET_CROSSTAB &&
                  offsetof(RZ_CROSSTAB_OBJ, crosstab_only) == RZ_ONLY_OFFSET_CROSSTAB &&
                  offsetof(RZ_OLE_OBJ, target) == RZ_TARGET_OFFSET_OLE &&
                  offsetof(RZ_OLE_OBJ, registered_before) == RZ_NOTED_OFFSET_OLE &&
                  offsetof(RZ_REPORT_OBJ, nest_args) == RZ_NEST_ARGS_OFFSET_REPORT,
              "the fields registration and binding read");
#undef RZ_ENT_ASSERT
#endif

#ifdef __cplusplus
}
#endif

#endif
