// Accelerators: a typed character that names a column (its accelerator
// attribute, its check-box text) or a button (its text) makes that column
// current or presses that button.
#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "input_local.h"
#include "kvstg.h"
#include "present/api/rzlookup.h"
#include "present/api/rzscroll.h"

namespace {

struct Match {
  int character;  // lower-cased
  int32_t radio = -1;  // the first radio button whose text matched
};

int column_matches(RZ_INSTANCE* in, RZ_OBJECT* object, void* argument) {
  const int character = static_cast<Match*>(argument)->character;
  const auto* column = reinterpret_cast<const RZ_COLUMN_OBJ*>(object);
  if (column->accelerator && kvstg_ansitolower(column->accelerator) == character) return 1;
  if ((column->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_CHECKBOX && column->style_record) {
    const auto* box = static_cast<const RZ_CHECKBOX*>(column->style_record);
    if (rzTextAccelMatch(box->text, character)) return 1;
  }
  if ((column->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_RADIOBUTTONS) {
    // A radio-button column answers to the accelerator of any button.
    if (const RZ_CODETABLE* table = rzColumnCodeTable(in, static_cast<int16_t>(column->column)))
      for (uint16_t i = 0; i < table->count; ++i)
        if (rzTextAccelMatch(table->entries[i].display, character)) {
          static_cast<Match*>(argument)->radio = i;
          return 1;
        }
  }
  return 0;
}

int button_matches(RZ_INSTANCE* in, RZ_OBJECT* object, void* argument) {
  auto* button = reinterpret_cast<RZ_BUTTON_OBJ*>(object);
  return rzTextAccelMatch(rzEvalAttrString(in, button->text), static_cast<Match*>(argument)->character);
}

}  // namespace

extern "C" int rzTextAccelMatch(const char* text, int character) {
  if (!text) return 0;
  int accelerator = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (IsDBCSLeadByte(*p)) {
      if (!p[1]) break;
      ++p;
      continue;
    }
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;  // a literal ampersand
      continue;
    }
    if (p[1]) accelerator = p[1];
  }
  return accelerator && kvstg_ansitolower(accelerator) == kvstg_ansitolower(character);
}

extern "C" int32_t rzColumnAccelerator(RZ_INSTANCE* in, UINT character) {
  if (!input_row_count(in) || !character) return 0;
  Match match{kvstg_ansitolower(static_cast<int>(character))};
  if (RZ_OBJECT* found = rzForEachObject(in, &match, column_matches, RZ_OBJ_COLUMN)) {
    // The column becomes current in the current row; a check box then
    // toggles and radio buttons select the button named.
    auto* column = reinterpret_cast<RZ_COLUMN_OBJ*>(found);
    HWND window = in->window;
    rzScrollToCell(in, RZ_MOVE_COLUMN, column->column);
    if (rzInstanceFromWindow(window) != in) return 1;
    in->state1 |= RZ_SF1_SWALLOW_SYSCOMMAND;
    if (input_current_column(in) == column) {
      const uint32_t kind = column->edit_style & RZ_STYLE_CODE_MASK;
      if (kind == RZ_STYLE_CHECKBOX) rzCheckboxToggle(in, -1, -1);
      else if (kind == RZ_STYLE_RADIOBUTTONS && match.radio >= 0) rzRadioClick(in, -3, match.radio);
    }
    return 1;
  }
  RZ_OBJECT* button = rzForEachObject(in, &match, button_matches, RZ_OBJ_BUTTON);
  if (!button) return 0;
  if (RZ_INPUT_STATE* state = rzInputState(in)) {
    state->pressed_row = input_current_row(in);
    state->pressed_button = button;
  }
  in->state2 &= ~RZ_SF2_LBUTTON_DOWN;
  HWND window = in->window;
  rzButtonAction(in, button);
  if (rzInstanceFromWindow(window) != in) return 1;
  input_repaint(in);
  return 1;
}
