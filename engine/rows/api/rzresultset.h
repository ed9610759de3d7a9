/* Result sets: one buffer of a control's rows handed out as a result-set
 * object, a control made and filled from any result set, and the rows of a
 * buffer streamed to the application server's client. */
#ifndef RZ_ROWS_API_RZRESULTSET_H
#define RZ_ROWS_API_RZRESULTSET_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvresultset.h"
#include "rows/api/rzrowsapi.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

/* The engine's result-set object over one buffer of a control. It checks at
 * every call that the window still holds the instance it was made for. */
typedef struct RZ_RESULT_SET {
  const IResultSetVtbl* lpVtbl;
  volatile LONG references;
  HWND window;
  RZ_INSTANCE* instance;
  RZ_ROW_STORE* store;
  uint16_t buffer; /* RZ_BUFFER */
} RZ_RESULT_SET;

/* A result set over the buffer of the control (of its share owner when it
 * shows another control's rows), with one reference: 0, or -5 when the
 * handle is no control. */
RZROWS int32_t rzResultSetCreate(HWND window, uint16_t buffer, IResultSet** out);

/* The result-set type code of an engine column type. */
RZROWS uint16_t rzResultSetTypeOf(uint8_t type);

/* The source syntax of a control whose table has the result set's columns:
 * a text of the process heap (free), or null when the result set fails to
 * give its columns. */
RZROWS char* rzResultSetSyntax(IResultSet* results);
/* The column name the syntax gives a result-set column, at most
 * RZ_RS_NAME_MAX bytes and a NUL into name (name null or empty:
 * "col<number>"). */
#define RZ_RS_NAME_MAX 43
RZROWS void rzResultSetColumnName(char out[RZ_RS_NAME_MAX + 1], const char* name, int32_t number);

/* Replaces the control's instance by one compiled from the result set's
 * columns and loads its rows: the result of rzLoadFromResultSet, or -5 for
 * a handle that is no window or a result set whose syntax does not compile
 * (the control then keeps its instance). */
RZROWS int32_t rzCreateFromResultSet(HWND window, IResultSet* results);
/* Appends every row of the result set to the control: the last result of
 * the row insert or item setter (0 for no rows), the first negative one,
 * or -5 when the columns cannot be described. */
RZROWS int32_t rzLoadFromResultSet(HWND window, RZ_INSTANCE* instance, IResultSet* results);
/* Sets item row, column (1-based) of the control's primary buffer from the
 * result set, read by the type code: 1; 0 for a blob column (not loaded);
 * -4 for a type code without a reader; -5 when the read fails. */
RZROWS int32_t rzSetItemFromResultSet(HWND window, int32_t row, int16_t column, uint16_t type,
                                      IResultSet* results);

#endif
