/* The messages the stand-in of the rich-text library serves beside those
 * the engine sends its control: what a person would do in the editor, so
 * that the control's callbacks into the engine run as they do under the
 * real library. */
#ifndef KV_RTCSTANDIN_H
#define KV_RTCSTANDIN_H

#include <stdint.h>

/* wParam: how many rows the control shows from now on (message 3114). */
#define RTCSA_SET_ROWS_SHOWN 0x0C80
/* wParam: the row (from 1); lParam: a buffer of RTCSA_TEXT_SIZE bytes that
 * receives the row's fields, "name=text" each followed by a line end:
 * the column fields in their display formats, then the computed fields.
 * Answer: the text's length, -1 for a row that does not exist. */
#define RTCSA_SHOW_ROW 0x0C81
/* lParam: an RTCSA_INPUT. Answer: the engine's answer to the store. */
#define RTCSA_TYPE 0x0C82
/* wParam: a printer device context. Prints one page per row with the
 * control's print settings. Answer: the pages printed, -1 when the
 * document could not be made or the control went away meanwhile. */
#define RTCSA_PRINT 0x0C83
/* wParam: a notification code. One step of a long operation: raises the
 * notification, fetches pending rows, lets waiting messages through.
 * Answer: 0 done, 1 the control went away meanwhile, -1 it was gone
 * before the step. */
#define RTCSA_STEP 0x0C84
/* Answer: the current cell the engine last set (message 3122): the row
 * in the low word, the column (0: none) in the high word. */
#define RTCSA_CURRENT_CELL 0x0C85

#define RTCSA_TEXT_SIZE 4096

typedef struct RTCSA_INPUT {
  int32_t row;
  int32_t column;
  const char* text;
  int32_t notify;
  int32_t clear;
} RTCSA_INPUT;

#endif
