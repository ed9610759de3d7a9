// The navigation keys: Tab and Shift+Tab across the columns, Enter and the
// arrows across the rows, Home, End, PgUp and PgDn, each a cell move; a
// move refused at an edge of the data tells the host (tabout and the
// others) when it wants to know.
#include "cellmove_local.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"
#include "present/api/rznotify.h"

namespace {

constexpr int16_t kTabOut = 0x900, kBackTabOut = 0x901, kTabUpOut = 0x902, kTabDownOut = 0x903;
constexpr int16_t kRowSelected = 0x801;

void tell(RZ_INSTANCE* in, int16_t code) {
  if (rzNotifyWanted(in, code)) rzNotifyHost(in, code);
}

int32_t current_row(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->currentRow : -1; }

// A move that stays inside the data or tells the host it left at an edge.
void move_or_tell(RZ_INSTANCE* in, int32_t code, int16_t out) {
  if (rzScrollToCell(in, code, 0) == 1) tell(in, out);
}

}  // namespace

extern "C" int32_t rzKeyNavigate(RZ_INSTANCE* in, UINT key, LPARAM, int shift, int ctrl, int alt) {
  if (key < VK_TAB || key > VK_DOWN) return 0;
  const bool only_shift = shift && !ctrl && !alt, only_ctrl = ctrl && !shift && !alt, only_alt = alt && !shift && !ctrl;
  const bool row_select = (in->style & RZ_WS_ROW_SELECT) != 0;
  const int32_t before = current_row(in);
  switch (key) {
    case VK_TAB: {
      const bool back = only_shift;
      const int32_t rows = rzmove::row_count(in);
      if (rzScrollToCell(in, back ? RZ_MOVE_PRIOR_COLUMN : RZ_MOVE_NEXT_COLUMN, 0) == 1 || rows == 0) {
        tell(in, back ? kBackTabOut : kTabOut);
        return 1;
      }
      return 0;
    }
    case VK_RETURN:
      move_or_tell(in, only_shift ? RZ_MOVE_PRIOR_ROW : RZ_MOVE_NEXT_ROW, only_shift ? kTabUpOut : kTabDownOut);
      return 0;
    case VK_PRIOR:
      rzScrollToCell(in, only_ctrl ? 17 : RZ_MOVE_PRIOR_PAGE, 0);
      return 0;
    case VK_NEXT:
      rzScrollToCell(in, only_ctrl ? RZ_MOVE_STAY_LAST : RZ_MOVE_NEXT_PAGE, 0);
      return 0;
    case VK_END:
    case VK_HOME: {
      const bool end = key == VK_END;
      if (only_ctrl) {
        rzScrollToCell(in, end ? RZ_MOVE_LAST : RZ_MOVE_FIRST, 0);
      } else if (row_select) {
        rzScrollToCell(in, end ? RZ_MOVE_LAST : RZ_MOVE_FIRST, 0);
        if (current_row(in) != before) tell(in, kRowSelected);
      } else {
        rzScrollToCell(in, end ? RZ_MOVE_LAST_COLUMN : RZ_MOVE_FIRST_COLUMN, 0);
      }
      return 0;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (only_alt) {
        const int32_t stay = key == VK_LEFT ? 15 : key == VK_UP ? 13 : key == VK_RIGHT ? 16 : 14;
        rzScrollToCell(in, stay, 0);
        return 0;
      }
      const bool back = key == VK_LEFT || key == VK_UP;
      move_or_tell(in, back ? RZ_MOVE_PRIOR_ROW : RZ_MOVE_NEXT_ROW, back ? kTabUpOut : kTabDownOut);
      if (row_select) tell(in, kRowSelected);
      return 0;
    }
    default:
      return 0;
  }
}
