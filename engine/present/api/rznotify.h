/* The control's notifications to its host and what rides on them: the
 * gate of each code by the host's event-flag words, the notification
 * callback that message 1363 installs, the moves of the current row
 * (asked for with rowchanging, told with rowchange), the repaint of the row
 * indicator, the rows appended from typed values (message 1359) and the
 * test-automation requests (message 1362). rzNotifyHost itself is declared
 * in rzpresent.h, where the engine core finds it. */
#ifndef KV_RZNOTIFY_H
#define KV_RZNOTIFY_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "kvrznotify.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Whether the host wants the code: its bit in the event-flag words is
 * set, or the code has no bit of its own. Raisers ask before they prepare
 * the arguments; the operation itself runs either way. */
int rzNotifyWanted(const RZ_INSTANCE* instance, int16_t code);

/* Raises the notification with the script object already in the argument
 * words; the notifier holds the object while the host runs and releases it
 * after, so that a script letting go of its argument cannot free it under
 * us. 1 with the host's answer in *answer (when given), 0 when the host
 * destroyed the control meanwhile (the instance must not be touched
 * again). */
int rzNotifyRaise(RZ_INSTANCE* instance, int16_t code, void* object, int32_t* answer);

/* Message 1363: the callback (window, message, wParam, lParam) called with
 * the notifications besides a target window, or instead of one with the
 * no-display style; null removes it. */
void rzSetNotifyCallback(RZ_INSTANCE* instance, WNDPROC callback);

/* The host answer, the argument block and the event-flag words are the
 * host's exports rzSetRC, rzGetNotifyArgs and rzSetEventFlags
 * (kvrzentries.h). */

/* Asks the host whether the current row (0-based, -1 none) may become the
 * new one: its answer, 0 allowing. A nested child outside a buffer switch
 * allows without asking. */
int32_t rzNotifyRowChanging(RZ_INSTANCE* instance, int32_t current_row, int32_t new_row);
/* Makes the new row current (the old one was current): moves the
 * selection of the row-selection style, repaints the row indicator and the
 * row-dependent objects, and tells the host (rowchange) unless it is
 * already being told. */
void rzCurrentRowChange(RZ_INSTANCE* instance, int32_t new_row, int32_t old_row);
/* Invalidates the row indicator's area of the row (0-based). */
void rzInvalidateRowIndicator(RZ_INSTANCE* instance, int32_t row);
/* Message 1345: the indicator's kind (RZ_ROW_INDICATOR_* or the caller's
 * bitmap) and position (x in the low, y in the high 16 bits; -1 for 0): 1;
 * -1 for a handle that is not a bitmap; -5 for a nested child. */
LRESULT rzSetRowFocusIndicator(RZ_INSTANCE* instance, LPARAM position, uint32_t kind);
/* Deletes the hand picture the engine loaded for the indicator. */
void rzRowIndicatorRelease(RZ_INSTANCE* instance);

/* The value rows of message 1359, as the runtime builds them. */
#pragma pack(push, 1)
typedef struct RZ_VALUE_COLUMN {
  uint32_t reserved;
  uint8_t type; /* RZ_VALUE_* */
  uint8_t pad;
} RZ_VALUE_COLUMN;
#pragma pack(pop)
typedef struct RZ_VALUE_ROWS {
  uint32_t column_count;
  uint32_t row_count;
  void*** rows; /* per row, per column: the item */
  const RZ_VALUE_COLUMN* columns;
  uint32_t flags; /* RZ_VALUE_ROWS_* */
} RZ_VALUE_ROWS;
#ifdef __cplusplus
static_assert(sizeof(RZ_VALUE_COLUMN) == 6, "a value column descriptor is 6 bytes");
#endif
/* The value type codes: a text, an 8-byte double, a date-time record
 * (RZ_VALUE_TIMESTAMP) for a datetime, date or time, a 16-bit and a 32-bit
 * integer. */
#define RZ_VALUE_TEXT 1
#define RZ_VALUE_DOUBLE 2
#define RZ_VALUE_DATETIME 3
#define RZ_VALUE_DATE 4
#define RZ_VALUE_TIME 5
#define RZ_VALUE_INT16 6
#define RZ_VALUE_INT32 7
#define RZ_VALUE_UINT32 8
/* Reset the control and check the array first; refresh after loading; the
 * three bits that together permit the message. */
#define RZ_VALUE_ROWS_CHECK 0x80000000u
#define RZ_VALUE_ROWS_REFRESH 0x40000000u
#define RZ_VALUE_ROWS_PERMIT 0x000000C1u
#pragma pack(push, 1)
typedef struct RZ_VALUE_TIMESTAMP {
  uint32_t microseconds;
  uint16_t year;
  uint8_t month; /* 1 to 12 */
  uint8_t day, hours, minutes, seconds;
} RZ_VALUE_TIMESTAMP;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(RZ_VALUE_TIMESTAMP) == 11, "a value date-time record is 11 bytes");
#endif

/* Appends the value rows to the primary buffer: 0; -10 a value whose type
 * does not fit its column; -11 a column count that does not match; -12 a
 * date or time text that does not parse. */
int16_t rzRowsFromValues(const RZ_VALUE_ROWS* values, RZ_INSTANCE* instance);

/* The display brought up to date after rows came in: sorted, filtered,
 * aggregates, groups and layout recomputed as the control needs them, the
 * rows shown, the scroll bars, the sharing controls and the window. */
void rzRowsRedisplay(RZ_INSTANCE* instance);

/* Message 1362: serves the test tool's request, read from "qmqarzi.ini",
 * answering into the file it names. Off unless the environment has
 * KVRZ_TESTHOOK=1, and in a protected session: then -1 without reading
 * the profile. */
int32_t rzTestRequest(RZ_INSTANCE* instance, int32_t request);

#ifdef __cplusplus
}
#endif

#endif
