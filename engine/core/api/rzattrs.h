/* The attribute readers: the current value of an attribute statement for
 * the instance's evaluation row (pixels, numbers, texts, date-times,
 * display formats, mouse pointers, booleans), the display text of a
 * statement and of a computed field, the walk over every object of an
 * instance, and the invalidation of objects so that they are evaluated
 * again when drawn.
 *
 * Each reader evaluates the statement, falls back to its constant when the
 * expression yields null, keeps the result in the statement's cache and
 * clears the dynamic flag of a statement without a tree. Callers read the
 * cache themselves while the dynamic flag is 0; the readers may be called
 * at any time. */
#ifndef KV_RZATTRS_H
#define KV_RZATTRS_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "shdt.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One distinct pointer text of an instance, in the instance's list
 * (pointer_records); a pointer statement points at the record it used
 * last. */
typedef struct RZ_POINTER_RECORD {
  struct RZ_POINTER_RECORD* next;
  uint32_t use_count;
  char* text; /* owned */
  HCURSOR cursor;
  uint16_t system; /* 1: a standard or built-in cursor; 0: loaded from a file or resource */
  uint16_t pad;
} RZ_POINTER_RECORD;
#if defined(__cplusplus) && defined(__i386__)
static_assert(sizeof(RZ_POINTER_RECORD) == 20 && offsetof(RZ_POINTER_RECORD, use_count) == 4 &&
                  offsetof(RZ_POINTER_RECORD, text) == 8 && offsetof(RZ_POINTER_RECORD, cursor) == 12 &&
                  offsetof(RZ_POINTER_RECORD, system) == 16,
              "pointer record: next, use count, text, cursor, system flag");
#endif

/* The value of an integer statement in pixels (its unit kind converts it);
 * a null value takes the constant. Other number statements give their value
 * truncated toward zero, without cache or unit. */
int32_t rzEvalAttrLong(RZ_INSTANCE* instance, RZ_STATEMENT* statement);
/* The constant of an integer statement in pixels, without evaluating. */
int32_t rzAttrPixels(const RZ_INSTANCE* instance, const RZ_STATEMENT* statement);
/* The value of a number statement; a null value takes the constant. */
double rzEvalAttrDouble(RZ_INSTANCE* instance, RZ_STATEMENT* statement);
/* The text of a string or pointer statement, owned by the statement (the
 * caller does not free it); a null value takes a copy of the constant, or
 * null when there is none. Other kinds give null. */
char* rzEvalAttrString(RZ_INSTANCE* instance, RZ_STATEMENT* statement);
/* The value of a date, time or datetime statement; a value without a date
 * takes the constant. */
SH_TIME rzEvalAttrDateTime(RZ_INSTANCE* instance, RZ_STATEMENT* statement);
/* The display format of a format statement compiled for its value type,
 * owned by the statement; null when it has no text. "[currency]",
 * "[shortdate]" and "[longdate]" keep the statement dynamic, so that the
 * format follows the regional settings. */
char* rzEvalAttrFormat(RZ_INSTANCE* instance, RZ_STATEMENT* statement);
/* The text of a format statement for the evaluation row, not compiled: a
 * new pool text the caller frees (kvstg_fee); the constant when the
 * expression yields null; null without a text or for another kind. */
char* rzEvalAttrFormatText(RZ_INSTANCE* instance, RZ_STATEMENT* statement);
/* The cursor of a pointer statement: a named pointer ("HOURGLASS!" ...), a
 * cursor file or resource; the control window's class cursor for no
 * statement, no text or a cursor that cannot be loaded. */
HCURSOR rzEvalAttrPointer(RZ_INSTANCE* instance, RZ_STATEMENT* statement);
/* Destroys the cursors the pointer records loaded from files or resources
 * (standard cursors are shared and stay); the records end with the pool. */
void rzPointerRecordsRelease(RZ_INSTANCE* instance);
/* The value of a boolean statement, 0 or 1; an unknown answer takes the
 * constant. */
uint16_t rzEvalAttrBool(RZ_INSTANCE* instance, RZ_STATEMENT* statement);

/* A new pool text of the statement's value in the instance's default
 * formats ("true" or "false" for booleans); the caller frees it
 * (kvstg_fee). The evaluation row is clamped to the last row. */
char* rzEvalToText(RZ_INSTANCE* instance, RZ_STATEMENT* statement);
/* Appends the fraction of a second of a formatted time (nothing for no
 * time or no microseconds) to the text in out, room bytes in all. */
void rzTimeFractionAppend(char* out, size_t room, const SH_TIME* time);
/* A new pool text of a computed field's value in its display format (at
 * most 1023 bytes; a text value of 925 bytes or more keeps all of it); its
 * length goes to *length. The caller frees it (kvstg_fee). Null for an
 * object that is no computed field. */
char* rzComputeDisplayText(RZ_INSTANCE* instance, RZ_OBJECT* compute, int32_t* length);

/* The compiled display format of a mask for a value type (1 text; 2, 10 to
 * 13 numbers; 3 to 5 dates, datetimes and times), a block of the instance's
 * pool the caller frees (kvstg_fee), or null for a mask that does not
 * compile. */
char* rzFormatMaskCompile(RZ_INSTANCE* instance, const char* mask, uint8_t value_type);

/* The object walks: the foreground band, the header bands, detail, footer,
 * summary, each group's header and trailer, the background band; within a
 * band the chain in order (reverse: from the last object). With a nonzero
 * filter only objects whose kind is its low byte are passed. The first
 * object for which the callback answers nonzero is returned, else null. */
typedef int (*RZ_OBJECT_CALLBACK)(RZ_INSTANCE* instance, RZ_OBJECT* object, void* argument);
RZ_OBJECT* rzForEachObject(RZ_INSTANCE* instance, void* argument, RZ_OBJECT_CALLBACK callback, uint16_t filter);
RZ_OBJECT* rzForEachObjectReverse(RZ_INSTANCE* instance, void* argument, RZ_OBJECT_CALLBACK callback,
                                  uint16_t filter);

/* Invalidates the object's rectangle in the row (-1: every row shown),
 * grown by its border when with_border is set, so that it is drawn again
 * with its expressions evaluated again. */
void rzInvalidateObject(RZ_INSTANCE* instance, RZ_OBJECT* object, int32_t row, int32_t with_border);
/* Every computed field, for every row. */
void rzReevalComputes(RZ_INSTANCE* instance);
/* The objects of the computed columns that have a compute expression, for
 * the row. */
void rzInvalidateComputedColumns(RZ_INSTANCE* instance, int32_t row);

#ifdef __cplusplus
}
#endif

#endif
