/* Accepting the in-place edit's text into the row, and the texts the edit
 * shows for values: the edit's text read in its data form, converted to
 * the column's type and checked (length, range, code table, required,
 * validation rule), offered to the host (itemchange) and stored; a refused
 * text raises itemvalidationerror or, unhandled, a message box. */
#ifndef KV_RZACCEPT_H
#define KV_RZACCEPT_H

#include <stdint.h>

#include "core/api/rzinstance.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Mode flag (second word): an itemchange notification is being raised; a
 * text accepted meanwhile is stored without a second one. */
#define RZ_SF2_ITEMCHANGE_NOTIFYING 0x00000002u

/* Accepts a text into the current cell: 1 when the cell may be left (the
 * text was stored, was unchanged, or the host accepted its refusal), 0
 * when it was refused and the cell keeps the focus. A null text means the
 * edit's own; a given text (a pool block this function frees) counts only
 * while the edit text changed flag is set. Private message 1338. */
int rzAcceptText(RZ_INSTANCE* instance, char* text);
/* The same for a criteria cell (column 1 to the column count, row 0-based)
 * in query mode; a given text (freed here) is always taken as changed. */
int rzAcceptTextQueryMode(RZ_INSTANCE* instance, char* text, int16_t column, int32_t row);

/* The value of a text (a pool block this function frees) for the column
 * of the row (0-based): a new value block of the control's pool, or null
 * when the value equals the item, when the text is null or when it was
 * refused. *ok is 0 only when the text was refused and the cell must keep
 * the focus. editIndex below 0 skips the checks of the column's edit
 * style. */
void* rzTextToValue(RZ_INSTANCE* instance, char* text, int32_t row, int16_t column, int32_t editIndex, int32_t* ok);

/* Whether the text (null: a null value; only read) would be taken for the
 * table column in the row (0-based; a row outside the primary buffer reads
 * its other columns as null) by the checks of rzTextToValue: the column's
 * type, its edit style (required, validating code table) and its validation
 * rule seeing the text as typed. Nobody is asked or told: 1 or 0. */
int rzTextAcceptable(RZ_INSTANCE* instance, const char* text, int32_t row, int16_t column);

/* The value of a text rzTextAcceptable took (only read) for the table
 * column, as rzTextToValue reads it: a new value block of the control's
 * pool, null for a null text or when no memory is left. */
void* rzTextValue(RZ_INSTANCE* instance, const char* text, int16_t column);

/* A refused text (null for a null value; only read) of the column object
 * in the row (0-based) of the table column: the host's answer to
 * itemvalidationerror, 1 to 3, or 0 when it answered 0 or was not asked
 * (the message box was then shown, unless messages are suppressed). When
 * the host destroyed the control meanwhile, an armed recovery point is
 * left; unarmed, the answer is -1 and the instance is gone. */
int32_t rzItemValidationError(RZ_INSTANCE* instance, const char* text, RZ_OBJECT* column_object, int32_t row,
                              int16_t column, int required);

/* The current edit's text in data form: a new pool text, or null. */
char* rzEditGetText(RZ_INSTANCE* instance);
/* The text the edit shows for the current cell: a new pool text, or null
 * without a current cell. */
char* rzCurrentCellText(RZ_INSTANCE* instance);
/* Message 1302: the current cell's text loaded into the edit again. */
void rzEditRefreshText(RZ_INSTANCE* instance);

/* A value (null: a null value) of the type as the edit shows it for the
 * column object (may be null): a new pool text, never null (the empty text
 * for a null value, a blob or an unknown type). */
char* rzValueToText(RZ_INSTANCE* instance, const void* value, uint8_t type, RZ_OBJECT* column_object);
/* The same in the plain form, without formats of the column. */
char* rzValueToEditText(RZ_INSTANCE* instance, const void* value, uint8_t type);
/* A value as the source syntax's data entry writes it: a text quoted in
 * double quotes, a number without display format, a date, time or date-time
 * in its fixed form. A new pool text; null for a null value, a blob or an
 * unknown type. */
char* rzValueToDataText(RZ_INSTANCE* instance, const void* value, uint8_t type);
/* The item of a column object's cell (row 0-based) as the edit shows it: a
 * new pool text, the empty text for a row outside the primary buffer or an
 * item without text; never null. */
char* rzItemFormatForDisplay(RZ_INSTANCE* instance, int32_t row, RZ_OBJECT* column_object);
/* The item (row 0-based, table column) in the plain form: a new pool text,
 * never null. */
char* rzDropChildCellText(RZ_INSTANCE* instance, int32_t row, int16_t column);

#ifdef __cplusplus
}
#endif

#endif
