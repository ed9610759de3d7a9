/* The entries of the engine library kvrze70j.dll that the runtime library
 * binds by name when it first loads the engine: the engine's 42 and the 19
 * of its business graphs. Both libraries compile against these
 * declarations, the engine for its definitions, the runtime for the forms
 * of its entry table.
 *
 * Conventions: rows are counted from 1, columns from 1; a buffer selects
 * 0 primary, 1 delete, 2 filter. Entries that take a control window answer
 * -5 when the window holds no engine instance; item entries also answer -1
 * for a bad row, -2 for a bad column, -4 for a type the column does not
 * take and -6 for a null item. Texts the engine hands out live in the
 * control's pool and go back through rzStgFree; syntax texts go back
 * through rzSyntaxFree, default-argument texts through rzDefaultArgsFree. */
#ifndef KV_KVRZENTRIES_H
#define KV_KVRZENTRIES_H

#include <stdint.h>

#include "kvapi.h"
#include "windows.h"
#include "bgrsettings.h"

/* Records the entries pass by reference; each side that reads one knows
 * its layout. */
struct obThis;        /* the session */
struct OB_OBJECT;     /* a script object */
struct KVSTG_POOL;    /* a memory pool */
struct KVSTG_SUBPOOL; /* a sub-pool of one */
struct SH_LIST;       /* a list of the foundation library */
struct SH_TIME;       /* a 12-byte date-time */
struct SH_DEC;        /* a 16-byte decimal */
struct DBI_TRANSACTION;
struct RZ_INSTANCE; /* the compiled object description of one control */
struct RZ_COLDESC;  /* a column description: source record, i16 count, 64-byte entries */
struct RZ_OLE_INFO; /* the OLE information of a control's in-place object */
struct BgrGraph;    /* a business graph */

#ifdef __cplusplus
extern "C" {
#endif

/* Instances and their windows. */

/* A new instance compiled from source syntax, or null; the message then
 * goes into errors (256 bytes) when it is not null. The last argument is
 * reserved (0). */
KVEXPORT struct RZ_INSTANCE* KVAPI rzCompile(const char* syntax, char* errors, struct obThis* C, int32_t reserved);
/* The window of class "kvrz70" holding the instance in window long 0, or
 * null. The class and module handle are the engine's own whatever is
 * passed; style 0x800 makes no window and answers x as the window. */
KVEXPORT HWND KVAPI rzCreateWindow(const char* window_class, const char* name, DWORD style, int32_t x, int32_t y,
                                   int32_t width, int32_t height, HWND parent, HMENU id, HINSTANCE module,
                                   struct RZ_INSTANCE* instance);
/* rzCreateWindow with an extended style. */
KVEXPORT HWND KVAPI rzCreateWindowEx(DWORD ex_style, const char* window_class, const char* name, DWORD style,
                                     int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, HMENU id,
                                     HINSTANCE module, struct RZ_INSTANCE* instance);
/* Ends the instance and its pool: 1, or 0 for a null instance. */
KVEXPORT int32_t KVAPI rzFree(struct RZ_INSTANCE* instance);
/* The library files the instance loads nested definitions from: 0, or -5
 * for no instance or a nested child. */
KVEXPORT int32_t KVAPI rzSetLibrary(struct RZ_INSTANCE* instance, const char* const* libraries, uint16_t count);
/* The host's settings kept in the instance beside the library list. The
 * instance itself as an opaque reference for the program that holds the
 * control; 0 for no control or a nested child. */
KVEXPORT uint32_t KVAPI rzGetProgram(HWND window);
/* When the last layout found that the page cannot hold the fixed bands
 * with one row: the text telling so, allocated in the caller's pool and
 * sub-pool (the caller frees it); else null. */
KVEXPORT char* KVAPI rzGetExceedPageMessage(HWND window, struct KVSTG_POOL* pool, struct KVSTG_SUBPOOL* sub);
/* Keeps the value the painters hand the picture loading with every
 * picture request: 0, or -5. */
KVEXPORT int32_t KVAPI rzSetWebLoadCallback(HWND window, uint32_t value);
/* The control's storage record for property access, the script object
 * kept as owner of its error event; null when the window holds no
 * instance. */
KVEXPORT void* KVAPI rzCreateObjectStorage(HWND window, struct OB_OBJECT* object, struct obThis* C);
/* The window's style changed: 0, or -5. */
KVEXPORT int16_t KVAPI rzStyleChange(HWND window, DWORD style);
/* A private message handed to the control's window procedure. */
KVEXPORT LRESULT KVAPI rzSendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* Loading and saving definitions. */

/* An instance read from a report document file (its compiled image, else
 * its source), with its OLE objects' data and its child definitions'
 * lookup, or null. */
KVEXPORT struct RZ_INSTANCE* KVAPI rzLoadFile(const WCHAR* file, struct obThis* C);
/* As rzLoadFile from the open storage of a full-state block (bytes and
 * length are not read). */
KVEXPORT struct RZ_INSTANCE* KVAPI rzLoadFileBlob(const void* bytes, DWORD length, struct obThis* C,
                                                  struct IStorage* storage);
/* The definition of an open storage alone, or null. */
KVEXPORT struct RZ_INSTANCE* KVAPI rzLoadStorage(struct IStorage* storage, struct obThis* C);
/* A child definition by name from the report document or full state the
 * instance came from, or null. */
KVEXPORT struct RZ_INSTANCE* KVAPI rzLoadRZ(struct RZ_INSTANCE* instance, const char* name);
/* A new report document file of the definition ("source", "object", an
 * empty "olestg"), made under another name and renamed over the file once
 * complete: 1, 0 (the file or a stream cannot be made or written), -8
 * ("olestg" cannot be made). The two last words are not used. */
KVEXPORT int16_t KVAPI rzSaveFile(const WCHAR* file, const char* source, struct RZ_INSTANCE* instance,
                                  int32_t reserved1, int32_t reserved2);
/* "source" and "object" of the definition into an open storage: 1, or 0. */
KVEXPORT int16_t KVAPI rzSaveStorage(struct IStorage* storage, const char* source, struct RZ_INSTANCE* instance,
                                     int32_t reserved1, int32_t reserved2);
/* The definitions of the control's child controls into the file's
 * "rzstg": 0, -5, -8 (an element cannot be opened, made or written, or a
 * name is longer than 41 bytes). */
KVEXPORT int16_t KVAPI rzSaveObjects(const WCHAR* file, HWND window);
/* The data of the control's OLE objects into the file's "olestg": 0, -5,
 * -8. */
KVEXPORT int16_t KVAPI rzSaveOle(const WCHAR* file, HWND window);
/* The data of the instance's OLE objects from the file's "olestg": 0, -5,
 * -8. */
KVEXPORT int16_t KVAPI rzLoadDataOle(const WCHAR* file, struct RZ_INSTANCE* instance);
/* The rows of a report document file ("data", "neststg") into another:
 * 0, -5, -8 (the destination then holds an empty data section). */
KVEXPORT int16_t KVAPI rzSaveDataCopy(const WCHAR* destination, const WCHAR* source, struct KVSTG_POOL* pool,
                                      struct KVSTG_SUBPOOL* sub);
/* As rzSaveDataCopy between open storages, with "rzstg" and "olestg". */
KVEXPORT int16_t KVAPI rzSaveDataCopyStorage(struct IStorage* destination, struct IStorage* source,
                                             struct KVSTG_POOL* pool, struct KVSTG_SUBPOOL* sub);
/* An instance loaded from the entry of the first library of the list that
 * holds it, or null; the session may be null. */
KVEXPORT struct RZ_INSTANCE* KVAPI rzLoadLibrary(const char* const* libraries, int32_t count, const WCHAR* entry,
                                                 struct obThis* C);
/* An instance rebuilt from the compiled image of length bytes in memory,
 * with no session bound and no library list, or null. */
KVEXPORT struct RZ_INSTANCE* KVAPI rzLoadMemory(const void* image, uint32_t length);
/* The rows a report document file holds, into the control: 0, -5, -8. */
KVEXPORT int16_t KVAPI rzLoadData(const WCHAR* file, HWND window);
/* The primary rows of the control as the report document file's "data"
 * stream beside an empty "neststg"; without a control an empty data
 * section (a zero row count, "neststg" and "olestg"): 0, -5 (no file name,
 * a window that holds no control), -8. */
KVEXPORT int16_t KVAPI rzSaveData(const WCHAR* file, HWND window);
/* As rzSaveData into an open storage, whose "neststg" a control's rows
 * need; without a control "data" and "neststg" alone: 0, -5, -8. */
KVEXPORT int16_t KVAPI rzSaveDataStorage(struct IStorage* storage, HWND window);
/* The compiled instance written as a library entry: 1, or 0. */
KVEXPORT int32_t KVAPI rzSaveLibrary(struct RZ_INSTANCE* instance, const char* library, const char* entry);
/* The names of the files and objects a stored definition refers to, a new
 * list in that pool and sub-pool, or null. */
KVEXPORT struct SH_LIST* KVAPI rzInfoResourceNames(struct KVSTG_POOL* pool, struct KVSTG_SUBPOOL* sub,
                                                   const char* library, const char* entry);
/* The source syntax of a new object for the described columns, in the pool
 * and sub-pool, or null with the message in errors (256 bytes). source is
 * the retrieve or procedure text, arguments the retrieval-argument list,
 * style the presentation style text; each may be null. */
KVEXPORT char* KVAPI rzSyntaxFromDesc(struct KVSTG_POOL* pool, struct KVSTG_SUBPOOL* sub,
                                      const struct RZ_COLDESC* columns, const char* source, const void* arguments,
                                      const char* style, char* errors);
/* The source syntax of a new object whose columns are those the
 * connected transaction's database describes for the select, with the
 * select as its retrieve text, in the presentation of the style text: a
 * text of the pool and sub-pool, or null with the error text in errors
 * (256 bytes, emptied first; an empty select gives message 103). */
KVEXPORT char* KVAPI rzSyntaxFromSQL(struct KVSTG_POOL* pool, struct KVSTG_SUBPOOL* sub, struct DBI_TRANSACTION* t,
                                     const char* select, const void* arguments, const char* style, char* errors);
/* Frees a text of rzSyntaxFromDesc or rzSyntaxFromSQL: what the pool
 * answers. */
KVEXPORT int32_t KVAPI rzSyntaxFree(struct KVSTG_POOL* pool, char* syntax);
/* Runs the crosstab definition dialog of a crosstab control: nonzero when
 * it was completed, 0 when the control is no crosstab or the dialog was
 * left. */
KVEXPORT int32_t KVAPI rzCrosstabDLG(HWND window);
/* A new hidden crosstab control from the control's crosstab object (its
 * column, row and value lists): static, with one value column per column
 * group found in the control's rows, or dynamic, with one placeholder group
 * (no rows needed). The window, the new control in *out; 0 for a control
 * without a crosstab object or with an empty list, a static one without
 * rows, or syntax that does not compile. */
KVEXPORT HWND KVAPI rzCrosstabDef(struct RZ_INSTANCE* instance, struct RZ_INSTANCE** out);
KVEXPORT HWND KVAPI rzCrosstabDefDynamic(struct RZ_INSTANCE* instance, struct RZ_INSTANCE** out);
/* The order of two source rows (RZ_ROW pointers) of a crosstab by one of
 * its column or row expressions, given by the sort key record: -1, 0 or 1;
 * nulls first. */
KVEXPORT int KVAPI rzCrosstabSortCmp(void* sortKey, void* a, void* b);
/* Frees a list of crosstab source names (rzBuildCrosstabSourceList) with
 * its names; a null list is ignored. */
KVEXPORT void KVAPI rzDeleteCrosstabSourceList(struct RZ_INSTANCE* instance, struct SH_LIST* list);
/* A new text of the statement in the pool with every retrieval-argument
 * reference replaced by a default value of its declared type, or null;
 * *unused the declaration the text does not use (-1 none, -2 an
 * undeclared reference). */
KVEXPORT char* KVAPI rzDefaultArgs(struct KVSTG_POOL* pool, const char* statement,
                                   struct DBI_TRANSACTION* transaction, const void* declarations, int16_t* unused);
/* Frees a text of rzDefaultArgs. */
KVEXPORT void KVAPI rzDefaultArgsFree(struct KVSTG_POOL* pool, char* text);

/* Describe, Modify and the texts handed out. */

/* The answer text, or null. */
KVEXPORT char* KVAPI rzDescribe(HWND window, const char* request);
/* Applies Modify statements: null, or an error text. */
KVEXPORT char* KVAPI rzModify(HWND window, const char* command);
/* Gives back a text the engine handed out: 0. */
KVEXPORT int32_t KVAPI rzStgFree(HWND window, char* text);

/* The control as an HTML form: both texts cleared, then the form with its
 * client script and its style sheet as texts of the control's pool (given
 * back with rzStgFree), for the rows, columns (-1: all) and buffer: 0, or
 * -5 (no control, no HTML form). */
KVEXPORT int32_t KVAPI rzGenerateHTMLForm(HWND window, char** syntax, char** style, const char* action,
                                          int32_t first_row, int32_t last_row, int16_t first_column,
                                          int16_t last_column, int16_t buffer);
/* The control's rows as a text file laid out like the report: each cell
 * between the quotes (null: none), each followed by the separator, each
 * line ended by the line end: 1, -1 when the file could not be created,
 * written or closed, -5 for a window that holds no control. */
KVEXPORT int32_t KVAPI rzSaveAsAscii(HWND window, const char* file, const char* separator, const char* quote,
                                     const char* line_end);
/* Applies an action posted back by a generated form: a 16-bit code. */
KVEXPORT int16_t KVAPI rzSetHTMLAction(HWND window, const char* action, const char* context);

/* Items and rows. */

KVEXPORT int16_t KVAPI rzGetColumnType(HWND window, int16_t column);
KVEXPORT int32_t KVAPI rzGetItemString(HWND window, int32_t row, int16_t column, char* text, int16_t size,
                                       int16_t buffer, int32_t original);
/* The same as rzGetItemString, under the name the runtime binds. */
KVEXPORT int32_t KVAPI rzGetItemStringLong(HWND window, int32_t row, int16_t column, char* text, int16_t size,
                                           int16_t buffer, int32_t original);
/* The item as text into the buffer *text points at (length bytes), or
 * with length 0 as a new text in the pool and sub-pool (its size with the
 * terminator to *out_length): 0; -6 for a null item (*text set to null);
 * -1, -2, -4, -5. */
KVEXPORT int32_t KVAPI rzGetItemText(HWND window, int32_t row, int16_t column, char** text, int32_t length,
                                     int16_t buffer, int32_t original, int32_t* out_length,
                                     struct KVSTG_POOL* pool, struct KVSTG_SUBPOOL* sub);
/* The item's length: a text's bytes (-6 when null), the width of any
 * other type; -1, -2, -5. */
KVEXPORT int32_t KVAPI rzGetItemLength(HWND window, int32_t row, int16_t column, int16_t buffer, int32_t original);
KVEXPORT int32_t KVAPI rzGetItemLengthLong(HWND window, int32_t row, int16_t column, int16_t buffer,
                                           int32_t original);
/* The identity of a row (from 1) of the buffer, and the row carrying an
 * identity (0 for none); -1 for a row or an identity out of range, -5. */
KVEXPORT int32_t KVAPI rzRowIdFromRow(HWND window, int32_t row, int16_t buffer);
KVEXPORT int32_t KVAPI rzRowFromRowId(HWND window, int32_t identity, int16_t buffer);
KVEXPORT int32_t KVAPI rzGetItemDouble(HWND window, int32_t row, int16_t column, double* value, int16_t buffer,
                                       int32_t original);
KVEXPORT int32_t KVAPI rzGetItemDateTime(HWND window, int32_t row, int16_t column, struct SH_TIME* value,
                                         int16_t buffer, int32_t original);
/* The item as a decimal (number, decimal, real, long and ulong columns):
 * 0, -6 for a null item (nothing written), -1, -2, -4, -5. */
KVEXPORT int32_t KVAPI rzGetItemDecimal(HWND window, int32_t row, int16_t column, struct SH_DEC* value,
                                        int16_t buffer, int32_t original);
/* The first row after row whose data is modified, 0 when none. */
KVEXPORT int32_t KVAPI rzGetNextModifiedRow(HWND window, int32_t row, int16_t buffer);
/* The setters work on the primary buffer; a null value makes the item
 * null. */
KVEXPORT int32_t KVAPI rzSetItemString(HWND window, int32_t row, int16_t column, const char* text);
KVEXPORT int32_t KVAPI rzSetItemDouble(HWND window, int32_t row, int16_t column, const double* value);
/* Numbers into number, decimal, real, long and ulong columns, converted;
 * -4 for another type or a value the decimal cannot hold (nothing
 * stored). A number without a 64-bit integer stores 0 into a long or
 * ulong column. */
KVEXPORT int32_t KVAPI rzSetItemDecimal(HWND window, int32_t row, int16_t column, const struct SH_DEC* value);
KVEXPORT int32_t KVAPI rzSetItemLong(HWND window, int32_t row, int16_t column, const int32_t* value);
KVEXPORT int32_t KVAPI rzSetItemReal(HWND window, int32_t row, int16_t column, const float* value);
KVEXPORT int32_t KVAPI rzSetItemULong(HWND window, int32_t row, int16_t column, const uint32_t* value);
/* A date-time fitted to a datetime, date or time column. */
KVEXPORT int32_t KVAPI rzSetItemDateTime(HWND window, int32_t row, int16_t column, const struct SH_TIME* value);
/* The status of an item, or of the row for column 0. */
KVEXPORT int32_t KVAPI rzGetItemStatus(HWND window, int32_t row, int16_t column, int16_t buffer);
KVEXPORT int32_t KVAPI rzSetItemStatus(HWND window, int32_t row, uint16_t column, int16_t buffer, uint16_t status);
/* Drops rows first to last without recording them as deleted: 0, or -5. */
KVEXPORT int16_t KVAPI rzRowsDiscard(HWND window, int32_t first, int32_t last, int16_t buffer);
KVEXPORT int32_t KVAPI rzSetCurrentRowCol(HWND window, int32_t row, int16_t column);
/* The current row (from 1) and column (0 for none): 0; -3 for a nested
 * child, no rows or no column in the tab order; -5. */
KVEXPORT int32_t KVAPI rzGetCurrentRowCol(HWND window, int32_t* row, uint16_t* column);
/* The current cell's text (the text being validated, else the in-place
 * edit's) into length bytes, zero-padded, without a zero when it fills
 * them: 0; -3 nested child or no current cell; -5; -6 no text. The length
 * twin answers its length (16 bits). */
KVEXPORT int32_t KVAPI rzGetCurrentText(HWND window, char* buffer, int16_t length);
KVEXPORT int32_t KVAPI rzGetCurrentTextLength(HWND window);
/* Puts the text into the current cell's edit as if typed: 0; -3; -5. */
KVEXPORT int32_t KVAPI rzSetCurrentText(HWND window, const char* text);
/* 1 with the row (from 1) and, when a column object is hit, its column
 * under the client point; 0 with the row 0 otherwise. */
KVEXPORT uint8_t KVAPI rzGetRowColUnderPoint(HWND window, int32_t x, int32_t y, int32_t* row, uint16_t* column);
/* 0 when the client point lies on a cell that can take the in-place edit,
 * else 1. */
KVEXPORT int32_t KVAPI rzIsPointOutsideEditCol(HWND window, int32_t x, int32_t y);
/* Opens the OLE object of the cell with the action: 0; -1; -2 column
 * outside the table or not shown as OLE; -5 nested child or no display. */
KVEXPORT int32_t KVAPI rzOleActivateItem(HWND window, int32_t row, int16_t column, int32_t action);
/* The first row (from 1) from first towards last (backwards when last is
 * before first; both kept inside the rows) for which the boolean
 * expression holds: 0 for none or no rows, -5 when the window holds no
 * instance or the expression does not compile (the parser shows why
 * unless the control shows no user interface). The compiled expression is
 * kept for the next find with the same text. */
KVEXPORT int32_t KVAPI rzFind(HWND window, const char* expression, int32_t first, int32_t last);
/* The first primary row at or after row where a group of the level
 * (from 1) or an outer one begins: 0 for none, -5. */
KVEXPORT int32_t KVAPI rzFindGroupChange(HWND window, int32_t row, int16_t level);
/* Computes the aggregates and group breaks again, lays the control out
 * again and shows it from the top: 0; -5 for the rich-text presentation or
 * a nested child that cannot be entered. */
KVEXPORT int32_t KVAPI rzGroupCalc(HWND window);
/* Moves the named object into the named band ("detail", "header",
 * "header[n]", "header.n", "trailer.n", "footer", "summary", "background",
 * "foreground"; any other keeps its band), in front of (front set) or
 * behind the band's other objects: 0, or -5. */
KVEXPORT int32_t KVAPI rzPosition(HWND window, const char* object, const char* band, int32_t front);
/* The type code of a column as stored (1 to 13), or a computed field's by
 * its expression; -2 for neither, -5 without an instance. */
KVEXPORT int16_t KVAPI rzGetItemType(HWND window, int16_t column);
/* The number of the table column, column object or compute object of the
 * name (any case, at most 49 bytes, a tab and what follows ignored); a
 * compute object's number (1001 and up) addresses it as a computed field
 * from then on. 0 for none, -5 without an instance or name. */
KVEXPORT int16_t KVAPI rzGetColumnNumber(HWND window, const char* name);
/* A column's display format (of the column object showing it; -2 without
 * one) and its validation rule as source texts into the buffer (padded
 * with zeros), their lengths, and replacing them: 0; -7 for a text that
 * does not compile (the old one stays); an empty validation text removes
 * the rule; -2, -5. */
KVEXPORT int16_t KVAPI rzGetColumnFormat(HWND window, int16_t column, char* buffer, int16_t size);
KVEXPORT int32_t KVAPI rzGetColumnFormatLength(HWND window, int16_t column);
KVEXPORT int16_t KVAPI rzSetColumnFormat(HWND window, int16_t column, const char* text);
KVEXPORT int16_t KVAPI rzGetColumnValidation(HWND window, int16_t column, char* buffer, int16_t size);
KVEXPORT int32_t KVAPI rzGetColumnValidationLength(HWND window, int16_t column);
KVEXPORT int16_t KVAPI rzSetColumnValidation(HWND window, int16_t column, const char* text);
/* The value list of a column: entry index (from 1) as its display text, a
 * tab and its data value (empty past the end) into the buffer of 1 to 256
 * bytes, and its length; setting entry index from such a text (appended
 * beyond the end); emptying the list. 0; -2 for a column outside the
 * table (or without a list to empty); -5. */
KVEXPORT int16_t KVAPI rzGetColumnValue(HWND window, int16_t column, char* buffer, int16_t size, int16_t index);
KVEXPORT int32_t KVAPI rzGetColumnValueLength(HWND window, int16_t column, int16_t index);
KVEXPORT int16_t KVAPI rzSetColumnValue(HWND window, int16_t column, const char* text, int16_t index);
KVEXPORT int16_t KVAPI rzResetColumnValues(HWND window, int16_t column);
/* Attaches the host's transaction to the control (the control neither
 * connects nor disconnects it); detaches it, cancelling a fetch or a
 * retrieval by need first: 0, or -5. */
KVEXPORT int32_t KVAPI rzSetTrans(HWND window, struct DBI_TRANSACTION* transaction);
KVEXPORT int32_t KVAPI rzResetTrans(HWND window);
/* Cancels the database request in progress: 1 cancelled, -3 none, -7 the
 * cancel failed, -5. */
KVEXPORT int32_t KVAPI rzDBCancel(HWND window);
/* The error text of the last failed statement into the buffer (padded
 * with zeros), answering its code; its length; -5. */
KVEXPORT int32_t KVAPI rzGetDBError(HWND window, char* buffer, uint16_t size);
KVEXPORT int32_t KVAPI rzGetDBErrorLength(HWND window);

/* The control's own connection fields, for a select or a procedure
 * source: each getter copies into the buffer (padded with zeros), its
 * Length twin answers the length, its setter replaces the text; -5 for
 * any other source. A set password reads as "********". */
#define KV_RZ_LOGON_FIELD(suffix)                                                      \
  KVEXPORT int16_t KVAPI rzGetDB##suffix(HWND window, char* buffer, int16_t size); \
  KVEXPORT int32_t KVAPI rzGetDB##suffix##Length(HWND window);                     \
  KVEXPORT int16_t KVAPI rzSetDB##suffix(HWND window, const char* text);
KV_RZ_LOGON_FIELD(vendor)
KV_RZ_LOGON_FIELD(logid)
KV_RZ_LOGON_FIELD(logpass)
KV_RZ_LOGON_FIELD(server)
KV_RZ_LOGON_FIELD(database)
KV_RZ_LOGON_FIELD(userid)
KV_RZ_LOGON_FIELD(databasepass)
KV_RZ_LOGON_FIELD(parm)
#undef KV_RZ_LOGON_FIELD

/* The statement the control is about to run while its host previews it
 * (null outside the preview), replacing it (0, -5); the 1-based row and
 * the buffer of the update statement previewed (-5 outside an update). */
KVEXPORT const char* KVAPI rzSQLGetSyntax(HWND window);
KVEXPORT int16_t KVAPI rzSQLSetSyntax(HWND window, const char* text);
KVEXPORT int32_t KVAPI rzUpdateSQLGetRow(HWND window);
KVEXPORT int16_t KVAPI rzUpdateSQLGetQ(HWND window);

/* The host's side of notifications and the pointer. */

/* The event-flag words naming the notifications the host wants: 0, -5. */
KVEXPORT int32_t KVAPI rzSetEventFlags(HWND window, uint32_t first, uint32_t second);
/* The host's answer to the notification being handled: 0, -5. */
KVEXPORT int16_t KVAPI rzSetRC(HWND window, uint32_t code);
/* The 32-bit argument words of the notification being handled, or null. */
KVEXPORT uint32_t* KVAPI rzGetNotifyArgs(HWND window);
/* The text of the message the control is telling its host about, owned
 * by the control; "" when there is none; null when the window holds no
 * control. */
KVEXPORT const char* KVAPI rzGetMessageText(HWND window);
/* The band, or the object, under the mouse pointer and its row as "name",
 * a tab and the row, into 256 bytes (at most 255 and a zero, never cut
 * inside a double-byte character; empty when nothing named lies there):
 * 1, or -5. */
KVEXPORT int32_t KVAPI rzGetBandUnderMouse(HWND window, char* text);
KVEXPORT int32_t KVAPI rzGetObjectUnderMouse(HWND window, char* text);
/* The script object of what lies under the client point (null object and
 * number 0: the whole control) and its row: 0, or -5. */
KVEXPORT int16_t KVAPI rzDragObjectCreate(HWND window, int32_t x, int32_t y, void** object, int32_t* row);
/* Releases an object of rzDragObjectCreate (null: nothing): 0, or -5. */
KVEXPORT int16_t KVAPI rzDragObjectDestroy(HWND window, void* object);

/* The OLE object active in place inside a control. */

KVEXPORT struct RZ_OLE_INFO* KVAPI rzOleGetControlInfo(HWND window);
/* Deactivates it: 1, or 0 when it must wait; unless deferred, the control
 * then posts itself its deferred deactivation with value. */
KVEXPORT int32_t KVAPI rzOleDeactivate(HWND window, int32_t deferred, LPARAM value);
/* Its frame window was activated (nonzero) or deactivated. */
KVEXPORT void KVAPI rzOleIPactivate(HWND window, int32_t activated);
/* Its border changed. */
KVEXPORT void KVAPI rzOleIPResize(HWND window);

/* Business graphs. Setters answer 0 when they changed something, 1 when
 * the value was set already or was clamped, negative when they refuse. */

/* A graph of a graph control from its 1,372-byte definition record, in a
 * sub-pool of the pool, or null. */
KVEXPORT struct BgrGraph* KVAPI BGR_ReCreateGraph(struct obThis* C, struct KVSTG_POOL* pool,
                                                   const BgrGraphSettings* settings);
/* 0, or -1 for a null graph. */
KVEXPORT int32_t KVAPI BGR_DestroyGraph(struct BgrGraph* graph);
/* Draws the graph into the rectangle: 0. */
KVEXPORT int32_t KVAPI BGR_ShowGraph(struct BgrGraph* graph, HDC dc, int32_t x, int32_t y, int32_t width,
                                     int32_t height);
KVEXPORT int32_t KVAPI BGR_SetGraphType(struct BgrGraph* graph, int32_t type);
/* Colours as stored: RGB or system-colour bits. */
KVEXPORT int32_t KVAPI BGR_SetColor(struct BgrGraph* graph, uint32_t colour);
KVEXPORT int32_t KVAPI BGR_SetBkColor(struct BgrGraph* graph, uint32_t colour);
KVEXPORT int32_t KVAPI BGR_SetShadeColor(struct BgrGraph* graph, uint32_t colour);
KVEXPORT int32_t KVAPI BGR_SetOverlap(struct BgrGraph* graph, int16_t percent);
KVEXPORT int32_t KVAPI BGR_SetGap(struct BgrGraph* graph, int16_t percent);
KVEXPORT int32_t KVAPI BGR_SetElevation(struct BgrGraph* graph, int32_t degrees);
KVEXPORT int32_t KVAPI BGR_SetRotation(struct BgrGraph* graph, int32_t degrees);
KVEXPORT int32_t KVAPI BGR_SetPerspective(struct BgrGraph* graph, int32_t perspective);
KVEXPORT int32_t KVAPI BGR_SetDepth(struct BgrGraph* graph, int32_t percent);
/* A legend position. */
KVEXPORT int32_t KVAPI BGR_SetLegend(struct BgrGraph* graph, int32_t position);
/* Sort orders: 0 none, 1 ascending, 2 descending. */
KVEXPORT int32_t KVAPI BGR_SetSeriesSort(struct BgrGraph* graph, int32_t order);
KVEXPORT int32_t KVAPI BGR_SetCategorySort(struct BgrGraph* graph, int32_t order);
/* The title (null: empty). */
KVEXPORT int32_t KVAPI BGR_SetTitle(struct BgrGraph* graph, const char* text);
/* Axis 0 series, 1 category, 2 values from its 306-byte settings record. */
KVEXPORT int32_t KVAPI BGR_SetAxisValues(struct BgrGraph* graph, int32_t axis, const BgrAxisSettings* settings);
/* A text element's 94-byte display-attribute record: element 1 title, 2 to
 * 4 the series, category and values labels, 5 to 7 their axes, 8 legend,
 * 9 pie; -1 for another. */
KVEXPORT int32_t KVAPI BGR_SetDisplayAttributes(struct BgrGraph* graph, int32_t element,
                                                   const BgrDisplayAttributeSettings* attributes);

#ifdef __cplusplus
}
#endif

#endif
