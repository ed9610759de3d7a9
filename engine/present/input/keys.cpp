// Characters and keys that reach the control itself: typing into a cell
// whose edit waits to be placed, accelerators, the space bar as a click,
// Enter's processenter notification and Escape dropping the typing.
#include "input_local.h"
#include "present/api/rznotify.h"
#include "kvstg.h"
#include "present/api/rzscroll.h"
#include "present/api/rzlookup.h"

namespace {

constexpr UINT kMsgRefreshEditText = 1302;

// The character as a typed key reaches the edit: its key, the character,
// the key's release.
void deliver(HWND edit, LPARAM key_data, UINT character) {
  const WPARAM upper = static_cast<WPARAM>(kvstg_ansitoupper(static_cast<int>(character)));
  SendMessageA(edit, WM_KEYDOWN, upper, key_data);
  SendMessageA(edit, WM_CHAR, character, key_data);
  SendMessageA(edit, WM_KEYUP, upper, static_cast<LPARAM>(static_cast<uint32_t>(key_data) ^ 0x80000000u));
}

}  // namespace

extern "C" int32_t rzOnChar(RZ_INSTANCE* in, LPARAM key_data, UINT character) {
  RZ_COLUMN_OBJ* column = input_current_column(in);
  if (column && input_current_row(in) >= 0 && (in->state1 & RZ_SF1_EDIT_PLACEMENT) && character != '\t') {
    // The current cell comes into view first.
    HWND window = in->window;
    rzScrollToCell(in, RZ_MOVE_ROW, input_current_row(in) + 1);
    if (rzInstanceFromWindow(window) != in) return 1;
    const uint32_t style = column->edit_style;
    const uint32_t kind = style & RZ_STYLE_CODE_MASK;
    HWND edit = in->edit_window;
    const bool fixed_list = (kind == RZ_STYLE_DDLB && !(style & RZ_DDLB_ALLOWEDIT)) ||
                            (kind == RZ_STYLE_DDRZ && !(style & RZ_DDRZ_ALLOWEDIT));
    const bool typing = kind == RZ_STYLE_EDIT || kind == RZ_STYLE_EDITMASK || kind == RZ_STYLE_DDLB ||
                        kind == RZ_STYLE_DDRZ;
    if (edit && fixed_list) {
      deliver(edit, key_data, character);
      return 1;
    }
    if (edit && typing) {
      // Scrolling the cell into view places the edit again, which selects
      // its whole text: the selection the user had is put back.
      DWORD start = 0, end = 0;
      SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      SendMessageA(edit, EM_SETSEL, start, static_cast<LPARAM>(end));
      SendMessageA(edit, EM_SCROLLCARET, 0, 0);
      deliver(edit, key_data, character);
      return 1;
    }
  }
  if (character != ' ') {
    if (rzColumnAccelerator(in, character)) return 1;
    in->state1 &= ~RZ_SF1_SWALLOW_SYSCOMMAND;
    return 0;
  }
  if (!column) {
    if (in->event_flags[0] & RZ_EVENT_A_LBUTTONCLK) {
      const int32_t current = input_current_row(in);
      void* object = input_script_object(in, nullptr);
      int32_t* words = in->notify_args.words;
      words[0] = 0;
      words[1] = 0;
      words[2] = current + 1 > input_row_count(in) ? 0 : current + 1;
      words[3] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(object));
      if (!rzNotifyRaise(in, 0x501, object, nullptr)) return 0;
    }
    input_clicked_reset(in);
  }
  if (column && (column->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_CHECKBOX) rzCheckboxToggle(in, -1, -1);
  return 0;
}

namespace {

// The current column shows radio buttons.
bool on_radio_buttons(const RZ_INSTANCE* in) {
  const RZ_COLUMN_OBJ* column = input_current_column(in);
  return column && (column->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_RADIOBUTTONS;
}

}  // namespace

extern "C" int32_t rzOnKeyDown(RZ_INSTANCE* in, LPARAM key_data, UINT key) {
  switch (key) {
    case VK_RETURN:
      if (in->event_flags[0] & RZ_EVENT_A_PROCESSENTER) {
        int32_t answer = 0;
        if (!rzNotifyRaise(in, 0x904, nullptr, &answer)) return 1;
        if (answer) return 1;
      }
      break;
    case VK_ESCAPE:
      SendMessageA(in->window, kMsgRefreshEditText, 0, 0);
      return 0;
    case VK_LEFT:
    case VK_RIGHT:
      if (on_radio_buttons(in)) return rzRadioClick(in, key == VK_LEFT ? -1 : -2, key == VK_LEFT ? -1 : -2) ? 1 : 0;
      break;
    case VK_UP:
    case VK_DOWN:
      // With one row the vertical arrows step through the buttons too.
      if (input_row_count(in) == 1 && on_radio_buttons(in))
        return rzRadioClick(in, key == VK_UP ? -1 : -2, key == VK_UP ? -1 : -2) ? 1 : 0;
      break;
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
      break;
    default:
      return 0;
  }
  return rzKeyNavigate(in, key, key_data, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                       GetKeyState(VK_MENU) < 0);
}
