// The input method of a window for scripts: the global functions over a
// window handle and the IMEMode property of the edit-like controls.
#include <windows.h>

#include "shell/api/fnactive.h"
#include "shell/api/fnctldata.h"
#include "shell/api/fnimemode.h"
#include "kvime.h"
#include "kvsysclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {
// Returned by mode_field for a class that keeps no input mode. It is negative so that it can't
// collide with a field index, and callers test for it before casting the index to unsigned.
constexpr int kNoField = -1;
constexpr int kCompositionBuffer = 256;

// Maps a system class to the index of its input mode field. The low 16 bits alone decide, so bits
// set above them don't change the answer: a list view gives 11 and a rich text edit gives 36.
int mode_field(uint32_t system_class) {
  switch (system_class & 0xFFFF) {
    case KV_SYSCLASS_DROPDOWNLISTBOX:
    case KV_SYSCLASS_DROPDOWNPICTURELISTBOX:
    case KV_SYSCLASS_LISTVIEW:
    case KV_SYSCLASS_MULTILINEEDIT:
    case KV_SYSCLASS_SINGLELINEEDIT:
    case KV_SYSCLASS_TREEVIEW:
    case KV_SYSCLASS_EDITMASK:
      return 11;
    case KV_SYSCLASS_RICHTEXTEDIT:
      return 36;
    default:
      return kNoField;
  }
}

bool valid_mode(int32_t mode) { return mode >= 0 && mode <= 8; }

OB_OBJECT* current_object(obThis* ctx) {
  OT_DATA_NODE self{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(ctx, &self, &null);
  return (OB_OBJECT*)(uintptr_t)self.value;
}
}  // namespace

// Returns 0 for a mode outside 0 to 8 and 1 otherwise, even when the class has no such field and
// nothing was stored. A 1 therefore means that the mode was acceptable, and both setters below go
// on to the window on the strength of it.
int32_t FN_IMEModeSetField(obThis* ctx, OB_OBJECT* object, uint32_t system_class, int32_t mode) {
  if (!valid_mode(mode)) return 0;
  const int field = mode_field(system_class);
  if (field != kNoField) ob_set_int_field(ctx, object, (uint32_t)field, (int16_t)mode);
  return 1;
}

// A class without the field answers 1, the same value that a stored mode of 1 gives, so callers
// can't tell the two apart.
int32_t FN_IMEModeGetField(obThis* ctx, OB_OBJECT* object, uint32_t system_class) {
  const int field = mode_field(system_class);
  return field == kNoField ? 1 : ob_get_int_field(ctx, object, (uint32_t)field);
}

SF_HANDLER(fnIMEGetMode) {
  int32_t null = 0;
  HWND window = (HWND)(uintptr_t)ot_get_longarg(ctx, &null);
  sf::return_int(ctx, (int16_t)(window ? GetIMEModeFromIMM(window) : -1));
  return 1;
}

SF_HANDLER(fnIMESetMode) {
  int32_t null = 0;
  HWND window = (HWND)(uintptr_t)ot_get_longarg(ctx, &null);
  if (window == nullptr) {
    sf::return_int(ctx, -1);
    return 1;
  }
  const int32_t mode = ot_get_intarg(ctx, &null);  // a null mode counts as its value, 0
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  int16_t result = -1;
  // Without a control record and its object there is nowhere to store the mode, so the answer
  // stays -1 and the window is left as it was.
  if (rec && rec->object) {
    const int before = GetIMEModeFromIMM(window);
    const uint32_t system_class = ob_get_obinst_system_class(ctx, rec->object);
    if (valid_mode(mode) && FN_IMEModeSetField(ctx, rec->object, system_class, mode)) {
      // Mode 0 is stored in the object but not passed on to the window. The answer is the mode
      // read before the change.
      if (mode != 0) SetIMEModeToIMM(window, mode);
      result = (int16_t)before;
    }
  }
  sf::return_int(ctx, result);
  return 1;
}

SF_HANDLER(fnIMEGetCompositionText) {
  int32_t null = 0;
  HWND window = (HWND)(uintptr_t)ot_get_longarg(ctx, &null);
  char text[kCompositionBuffer];
  int n = window ? GetComposionString(window, text, sizeof text) : 0;
  // The buffer is not filled when the window is null, and a negative count is no length. Both end
  // as a length of 0, so no byte of the buffer is taken as text.
  if (n < 0) n = 0;
  sf::return_string(ctx, text, n);
  return 1;
}

SF_HANDLER(fnSetIMEModeProp) {
  OB_OBJECT* object = current_object(ctx);
  FN_CTLDATA* rec = FN_CtlFromObj(ctx, object);
  int32_t null = 0;
  const int32_t mode = ot_get_intarg(ctx, &null);
  if (null) return 0;  // the call fails
  int16_t result = 0;
  // The range test comes first, so a mode such as 9 leaves both object and window untouched and
  // answers 0. Mode 0 counts as success without a call to the window.
  if (rec && valid_mode(mode) && FN_IMEModeSetField(ctx, object, ob_get_obinst_system_class(ctx, object), mode))
    result = mode == 0 ? 1 : (int16_t)SetIMEModeToIMM(rec->window, mode);
  sf::return_int(ctx, result);
  return 1;
}

SF_HANDLER(fnGetIMEModeProp) {
  OB_OBJECT* object = current_object(ctx);
  FN_CTLDATA* rec = FN_CtlFromObj(ctx, object);
  // The -1 stands for an object with no control record. A control whose class lacks the field
  // gives 1 instead, through FN_IMEModeGetField.
  sf::return_int(ctx, (int16_t)(rec ? FN_IMEModeGetField(ctx, object, ob_get_obinst_system_class(ctx, object)) : -1));
  return 1;
}
