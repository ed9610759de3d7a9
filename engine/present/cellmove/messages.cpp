// The private messages that move the current cell (1315 to 1348): each
// one a move code, the answer the current row + 1 afterwards.
#include "cellmove_local.h"
#include "kvrzmsgs.h"

extern "C" LRESULT rzScrollMessage(RZ_INSTANCE* instance, UINT message, LPARAM argument) {
  // The move and the answer both use the instance rzOuterInstance gives, which need not be the one
  // passed in.
  RZ_INSTANCE* in = rzOuterInstance(instance);
  int32_t code = 0;
  switch (message) {
    case RZ_PM_SCROLLTOROW:
      code = RZ_MOVE_ROW;
      break;
    case RZ_PM_SCROLLNEXTROW:
      code = RZ_MOVE_NEXT_ROW;
      break;
    case RZ_PM_SCROLLPRIORROW:
      code = RZ_MOVE_PRIOR_ROW;
      break;
    case RZ_PM_SCROLLNEXTPAGE:
      code = RZ_MOVE_NEXT_PAGE;
      break;
    case RZ_PM_SCROLLPRIORPAGE:
      code = RZ_MOVE_PRIOR_PAGE;
      break;
    case RZ_PM_SCROLLFIRSTROW:
      code = RZ_MOVE_FIRST;
      break;
    case RZ_PM_SCROLLFIRSTCOLUMN:
      code = RZ_MOVE_FIRST_COLUMN;
      break;
    case RZ_PM_SCROLLLASTROW:
      code = RZ_MOVE_LAST;
      break;
    case RZ_PM_SCROLLLASTCOLUMN:
      code = RZ_MOVE_LAST_COLUMN;
      break;
    case RZ_PM_SETCURRENTCOLUMN:
      code = RZ_MOVE_COLUMN;
      break;
    // A message not listed leaves the code 0: no cell moves, and the answer is just the number of
    // the current row.
    default:
      break;
  }
  // The handle is kept because a move can end the control while it fetches rows; the lookup
  // afterwards decides whether the instance may still be read.
  HWND window = in->window;
  if (code) rzScrollToCell(in, code, static_cast<int32_t>(argument));
  if (rzInstanceFromWindow(window) != in || !in->row_store) return 0;
  const int32_t row = in->row_store->currentRow;
  // The stored row counts from 0 and the answer from 1, so row 5 answers 6, also when the move was
  // refused. 0 means no current row.
  return row >= 0 ? row + 1 : 0;
}

// The functions the message table names for these messages.
#define RZ_SCROLL_SERVE(name, message)                                                   \
  extern "C" LRESULT name(RZ_INSTANCE* instance, HWND, WPARAM, LPARAM lparam) {         \
    return rzScrollMessage(instance, message, lparam);                                   \
  }
// Each handler passes on only its lparam, which matters to two of the moves: the row number or the
// column number, both counted from 1 for rows and matched by column id for columns.
RZ_SCROLL_SERVE(rzPmScrollToRow, RZ_PM_SCROLLTOROW)
RZ_SCROLL_SERVE(rzPmScrollNextRow, RZ_PM_SCROLLNEXTROW)
RZ_SCROLL_SERVE(rzPmScrollPriorRow, RZ_PM_SCROLLPRIORROW)
RZ_SCROLL_SERVE(rzPmScrollNextPage, RZ_PM_SCROLLNEXTPAGE)
RZ_SCROLL_SERVE(rzPmScrollPriorPage, RZ_PM_SCROLLPRIORPAGE)
RZ_SCROLL_SERVE(rzPmScrollFirstRow, RZ_PM_SCROLLFIRSTROW)
RZ_SCROLL_SERVE(rzPmScrollFirstColumn, RZ_PM_SCROLLFIRSTCOLUMN)
RZ_SCROLL_SERVE(rzPmScrollLastRow, RZ_PM_SCROLLLASTROW)
RZ_SCROLL_SERVE(rzPmScrollLastColumn, RZ_PM_SCROLLLASTCOLUMN)
RZ_SCROLL_SERVE(rzPmSetCurrentColumn, RZ_PM_SETCURRENTCOLUMN)
