// The state of a combo box and what its window procedure, its list child
// and its edit child share. The record sits at offset 0 of the combo box's
// window bytes.
#ifndef KV_USER_CONTROLS_COMBOBOX_H
#define KV_USER_CONTROLS_COMBOBOX_H
#include "winuser.h"

// The ids of the children, as other code finds them.
constexpr int kComboListId = 1000;
constexpr int kComboEditId = 1001;

struct ComboBox {
  HWND hwnd = nullptr;
  HWND edit = nullptr;  // none for a drop-down list
  HWND list = nullptr;
  DWORD kind = 0;          // CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST
  int field_item = 0;      // the height of the selection field's text
  int list_height = 0;     // the height of the dropped list
  int dropped_width = 0;   // 0: as wide as the box
  HANDLE font = nullptr;
  bool dropped = false;
  bool focus = false;
  bool quiet = false;  // the box itself sets the edit's text: no CBN_EDIT*
  bool extended_ui = false;
  bool pressed = false;  // a press on the drop button holds it down
};

// The record of a combo box window, nullptr for another window.
ComboBox* combo_of(HWND hwnd);
// Drops the list of a drop-down box down, or closes it (ok: CBN_SELENDOK,
// else CBN_SELENDCANCEL, then CBN_CLOSEUP).
void combo_drop(ComboBox& cb, bool show, bool ok);
// A key of the box (from itself or its edit child); TRUE when it took it.
bool combo_key(ComboBox& cb, UINT vk, bool alt);
// The box gains or loses the focus (CBN_SETFOCUS, CBN_KILLFOCUS).
void combo_focus(ComboBox& cb, bool on);

// The selection field (client coordinates): its sunken edge, the drop
// button inside the edge at the right (empty for a simple box) and the text
// box left of the button, where the edit child lies.
RECT combo_field(const ComboBox& cb);
RECT combo_button(const ComboBox& cb);
RECT combo_text_box(const ComboBox& cb);
// WM_PAINT: the field's edge, the drop button and a drop-down list's text.
void combo_paint(const ComboBox& cb);
// Draws the field again after a change of what it shows.
void combo_redraw(const ComboBox& cb);
// The drop button is pressed or released.
void combo_press(ComboBox& cb, bool down);

LRESULT CALLBACK kv_combo_edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

#endif
