// DirList and DirSelect of list boxes and drop-down lists: a directory's
// files, subdirectories and drives listed (the directory becomes the
// process's current one and shows in a static text), and the selected
// entry read back.
#include <string.h>

#include "shell/api/fnactive.h"
#include "fnlist.h"
#include "fnscript_local.h"
#include "kvsysclass.h"
#include "core/api/obfield.h"
#include "osfile.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"

namespace {

constexpr size_t kPathBytes = 260;

int32_t answer_bool(obThis* C, bool value, bool null) {
  const OT_DATA_NODE item{value ? 1u : 0u, (uint16_t)(null ? 0x0501 : 0x0500), OT_BOOLEAN};
  ot_set_return_val(C, &item);
  return 1;
}

bool is_list_box(const FN_CTLDATA* rec) {
  return rec->class_id == KV_SYSCLASS_LISTBOX || rec->class_id == KV_SYSCLASS_PICTURELISTBOX;
}

// A protected session refuses the function by its script name.
bool refused(obThis* C, const char* name) {
  if (!C->protected_session) return false;
  _rt_formatted_error(C, RT_ERR_PROTECTED_FUNCTION, name);
  return true;
}

}  // namespace

int32_t OBAPI fnDirList(obThis* C, uint32_t argc) {
  if (refused(C, "DirList")) return answer_bool(C, false, false);
  FnCall call = fn_begin_call(C);
  const char* filespec = fn_next_text(C, &call);
  int32_t null = 0;
  const uint16_t type = ot_get_uintarg(C, &null);
  call.null = call.null || null;
  HWND label = nullptr;
  if (argc > 2) {
    uint32_t object = 0;
    ot_get_obinstarg(C, &object, &null);
    call.null = call.null || null;
    const FN_CTLDATA* rec = object && !null ? FN_CtlFromObj(C, (OB_OBJECT*)(uintptr_t)object) : nullptr;
    label = rec ? rec->window : nullptr;
  }
  // The working buffer holds 260 bytes: a longer filespec is refused.
  if (call.null || !call.rec || !*filespec || strlen(filespec) >= kPathBytes) return answer_bool(C, false, call.null);
  HWND list = call.rec->window, parent = GetParent(list);
  const int list_id = (int16_t)GetWindowLongA(list, GWL_ID);
  // The lister writes the directory into a hidden static of the label's
  // id, whose text the label then takes.
  int label_id = 0;
  HWND scratch = nullptr;
  if (label) {
    label_id = (int16_t)GetWindowLongA(label, GWL_ID);
    SetWindowLongA(label, GWL_ID, -1);
    scratch = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 480, 0, parent, (HMENU)(intptr_t)label_id, nullptr,
                              nullptr);
  }
  char path[kPathBytes];
  strcpy(path, filespec);
  const bool listed = (is_list_box(call.rec) ? osDlgDirList(parent, path, list_id, label_id, type)
                                             : osDlgDirListComboBox(parent, path, list_id, label_id, type)) != 0;
  if (label) {
    if (listed && scratch) {
      std::string text((size_t)GetWindowTextLengthA(scratch) + 1, '\0');
      GetWindowTextA(scratch, &text[0], (int)text.size());
      SetWindowTextA(label, text.c_str());
    }
    if (scratch) DestroyWindow(scratch);
    SetWindowLongA(label, GWL_ID, label_id);
  }
  return answer_bool(C, listed, false);
}

int32_t OBAPI fnDirSelect(obThis* C, uint32_t) {
  if (refused(C, "DirSelect")) return answer_bool(C, false, false);
  FnCall call = fn_begin_call(C);
  // The variable is a string's: it names no object.
  bool null = false;
  OT_REFPAK* packet = fn_next_ref(C, &null);
  if (call.null || null || !packet) return answer_bool(C, false, true);
  if (!call.rec) return answer_bool(C, false, false);
  HWND list = call.rec->window, parent = GetParent(list);
  const int id = (int16_t)GetWindowLongA(list, GWL_ID);
  char path[kPathBytes] = "";
  const BOOL directory = is_list_box(call.rec) ? DlgDirSelectExA(parent, path, (int)sizeof path, id)
                                               : DlgDirSelectComboBoxExA(parent, path, (int)sizeof path, id);
  const size_t n = strlen(path);
  char* text = ob_alloc_string(C, (uint32_t)n + 1);
  if (text) memcpy(text, path, n + 1);
  ot_assign_ref_string(C, packet, text, 0);
  return answer_bool(C, directory != 0, false);
}
