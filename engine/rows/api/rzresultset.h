/* Result sets: one buffer of a control's rows handed out as a result-set
 * object, a control made and filled from any result set, and the rows of a
 * buffer streamed to the application server's client. */
#ifndef RZ_ROWS_API_RZRESULTSET_H
#define RZ_ROWS_API_RZRESULTSET_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvappserver.h"
#include "kvresultset.h"
#include "shdec.h"
#include "shdt.h"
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

/* One column of a result set streamed to the application server: its
 * bound buffer (zero-filled, in the control's pool), the value's length and
 * its indicator (-1 null, 0 a value). */
typedef struct RZ_RESULT_COL {
  void* buffer;
  int32_t length;
  int16_t indicator;
} RZ_RESULT_COL;

/* Streams the rows of the buffer (0 primary, 1 delete, 2 filter) to the
 * application server's client as one result set: 0; -5 for a window that
 * is no control or another buffer number; -10 outside the server or when
 * its dispatch library cannot be loaded; -11 when an entry of it is
 * missing; -12 when one of its calls fails; or the decimal conversion's
 * code. */
RZROWS int32_t rzResultSetToServer(HWND window, int16_t buffer);

/* The client datatype of a column and the length of its bound buffer. */
RZROWS void rzResultColumnType(const RZ_COLUMN* column, int32_t* datatype, int32_t* length);
/* Days from 1900-01-01 to the date (year counted from 1900, month from 0,
 * day from 1); negative before. */
RZROWS int32_t rzDaysSince1900(int32_t year, int32_t month, int32_t day);
/* A date and time as the server's datetime: no date gives day 0, no time
 * time 0. */
RZROWS void rzResultDateTimeConvert(const SH_TIME* value, KV_OST_DATETIME_VALUE* out);
/* A decimal as the server's decimal of the precision and scale, into
 * KV_OST_DECIMAL_SIZE bytes: 0, or -10 when the client library gives no
 * context. Without the library or its calls, or when it cannot convert,
 * the bytes stay zero and *converted 0. */
RZROWS int32_t rzResultDecimalConvert(const SH_DEC* value, int32_t precision, int32_t scale, void* out,
                                      int* converted);

#endif
