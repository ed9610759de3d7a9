/* Services the engine's parts share: generated object names, the
 * outermost window of a control, the engine's message dialog and the help
 * of its dialogs, progress texts for the host, the edit kinds of cells, the
 * argument values and the upkeep of nested reports, the repeat-suppression
 * list and the edit form of date/time formats. */
#ifndef KV_RZSERVICES_H
#define KV_RZSERVICES_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzeditstyle.h"
#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "shformat.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A new name "obj_<n>" that neither an object of the instance nor a column
 * of its parse context (made when missing) has: n starts at the counter's
 * value, or at the tick count without a counter, and counts up while the
 * name is taken. The pool copy becomes the object's name (the object then
 * joins the instance's name hash) when an object is given; the counter
 * receives the number after the one used. Null without memory. */
char* rzGenObjectName(RZ_INSTANCE* instance, RZ_OBJECT* object, uint32_t* counter);

/* The named object of the instance, the name compared lower-cased
 * (double-byte aware) and whole: a name longer than max bytes names
 * nothing, never the object of a cut prefix. Null for a null name. */
RZ_OBJECT* rzObjectByName(const RZ_INSTANCE* instance, const char* name, size_t max);

/* The outermost parent of the window; with the switch set the first window
 * on the way (the window itself included) that has the popup style. */
HWND rzOuterWindow(HWND window, int stop_at_popup);

/* The current cell: the column object at the current position of the tab
 * order (null for none), and the current row counted from 1 as message
 * 1313 and CURRENTROW() answer it (the row of the current column within a
 * detail line of several rows); 0 for a nested child, no rows or no
 * current row. */
struct RZ_COLUMN_OBJ;
struct RZ_COLUMN_OBJ* rzCurrentTabColumn(const RZ_INSTANCE* instance);
int32_t rzGetCurrentRow(const RZ_INSTANCE* instance);

/* The engine's message dialog: its template, controls and what it is
 * started with. */
#define RZ_MESSAGE_DIALOG_TEMPLATE 11
#define RZ_MESSAGE_DIALOG_EDIT 110   /* a text of 101 bytes and more */
#define RZ_MESSAGE_DIALOG_STATIC 111 /* a shorter text */
typedef struct RZ_MESSAGE_DIALOG {
  RZ_INSTANCE* instance;
  const char* text;
} RZ_MESSAGE_DIALOG;

/* Shows the text in the message dialog, modal, owned by the control's
 * outermost window, with the wait pointer while it runs and the control's
 * first popup ancestor (or outermost window) disabled meanwhile. Nothing
 * is shown while the instance shows no user interface. */
void rzModalDialog(RZ_INSTANCE* instance, const char* text);
KVEXPORT INT_PTR KVAPI rzMessageBoxDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/* The help of an engine dialog: its window, help file, default topic and
 * how a topic is read (RZ_HELP_*). */
#define RZ_HELP_CONTEXT 1 /* the topic is a context number in decimal */
#define RZ_HELP_KEYWORD 2 /* the topic is a keyword */
typedef struct RZ_DIALOG_DATA {
  HWND window;
  const char* help_file;
  const char* help_topic;
  uint16_t help_kind;
} RZ_DIALOG_DATA;

/* Asks the help file for the topic (the dialog's default without one) by
 * context number, by keyword or, for any other kind, for its index, owned
 * by the dialog's outermost window: the help call's result, or 0 without a
 * help file. */
int rzDialogHelp(const RZ_DIALOG_DATA* data, const char* topic);

/* Raises the progress notification (RZ_NOTIFY_MESSAGETEXT) with the
 * engine's string resource of that id as its text, when the host asked for
 * the message-text event (RZ_EVENT_A_MESSAGETEXT): the text is kept in the
 * instance's message field and passed in the first notification argument
 * while the host handles it, and freed afterwards. */
void rzNotifyResourceText(RZ_INSTANCE* instance, int16_t id);

/* The edit style words produced beyond a column's own: a plain edit that
 * takes a column's place while query criteria are entered, and no edit
 * control at all. */
#define RZ_EDIT_KIND_QUERY_EDIT (RZ_STYLE_EDIT | RZ_EDIT_AUTOHSCROLL)
#define RZ_EDIT_KIND_NONE 0x200000u
/* The edit style word of a cell (row 0-based, the table column number and
 * its column object) in normal and in query mode. */
uint32_t rzEditKindForCell(RZ_INSTANCE* instance, int32_t row, uint16_t column, RZ_OBJECT* object);
/* The column object's edit style word as query mode sees it now: the sort
 * row's drop-down list, the plain edit of a column whose criteria override
 * its edit style, else its own word; 0 for no object. */
uint32_t rzObjectEditKind(RZ_INSTANCE* instance, RZ_OBJECT* object);
/* 1 when query mode does not use the column's own edit style now. */
int rzIsColumnEditBlocked(RZ_INSTANCE* instance, RZ_OBJECT* object);

/* Rebuilds the instance's resolved repeat-suppression list (sparse_columns,
 * sparse_count) from its tab-separated names: a column number stands for
 * the object that shows that table column, any other entry for the object
 * of that name; entries that resolve to nothing are left out. */
void rzResolveColumnList(RZ_INSTANCE* instance);

/* Rewrites the codes of a compiled date/time display format, in place, into
 * the codes its edit form uses (literal text is left as it is): 1 when a
 * code was replaced. */
int rzFormatToEditCodes(SH_FORMAT* codes);

/* The argument values a nested report hands its child's retrieval: per
 * declared argument its type (RZ_ARG_*), two 0xFF bytes and the value (a
 * text, a double or an SH_TIME in the instance's pool; null for a null
 * value or a type outside 1 to 5). */
#pragma pack(push, 1)
typedef struct RZ_NEST_ARG_VALUE {
  uint8_t type;
  uint8_t unused[2];
  void* value;
} RZ_NEST_ARG_VALUE;
typedef struct RZ_NEST_ARG_VALUES {
  uint16_t count;
  RZ_NEST_ARG_VALUE arg[];
} RZ_NEST_ARG_VALUES;
#pragma pack(pop)
#if defined(__cplusplus) && defined(__i386__)
static_assert(sizeof(RZ_NEST_ARG_VALUE) == 7 && sizeof(RZ_NEST_ARG_VALUES) == 2,
              "a count, then 7-byte entries");
#endif
/* Evaluates the report's argument expressions for the instance's
 * evaluation row into a new list for the child's declared arguments. Null,
 * after message 39 in a box, when the counts differ or an expression's
 * result kind does not fit its argument's type. */
struct RZ_ARG_DEF_LIST;
struct RZ_NEST_ARGS;
RZ_NEST_ARG_VALUES* rzNestArgValues(RZ_INSTANCE* instance, const struct RZ_ARG_DEF_LIST* declared,
                                    struct RZ_NEST_ARGS* args);

/* Marks the record of every nested report of the detail band in every
 * row to be laid out again. */
void rzMarkNestedChildren(RZ_INSTANCE* instance);
/* Drops the child records of the report (after its definition changed):
 * the record of the row whose child is shown loses the child's window; the
 * other rows' children have their buffers emptied. With remove off the
 * records stay zeroed as placeholders for their report and row (the shown
 * one made again without retrieving); with remove on they are freed and
 * taken out of their rows' slot arrays. */
void rzDiscardNestedChildren(RZ_INSTANCE* instance, RZ_OBJECT* report, int remove);

/* Empties the row buffers of the instance's store. Its least form: the
 * primary, delete and filter buffers lose their rows; sharing controls,
 * the spill file and the display are not served yet. */
void rzResetAll(RZ_INSTANCE* instance, int display);

/* Replaces the integer attribute slot at the address by a new constant
 * integer slot from the instance's pool: a pool copy of the old slot's
 * source text, its pixel and unit values, and the unit kind (RZ_UNIT_*).
 * The old slot is left as it is (it may be shared). A null slot becomes a
 * constant 0 of the unit kind, so that the copy can be moved. Nothing
 * changes when no memory is left. */
void rzCopySlotWithUnit(RZ_INSTANCE* instance, struct RZ_STATEMENT** slot, uint16_t unit_kind);
/* The same copy, horizontal (switch on) or vertical. */
void rzCopySlotXY(RZ_INSTANCE* instance, struct RZ_STATEMENT** slot, int horizontal);

#ifdef __cplusplus
}
#endif

#endif
