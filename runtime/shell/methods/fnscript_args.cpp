// The arguments and answers the control methods share: the called object
// with its record, texts and integers with their null flags, new string
// answers, pictures added to a control's image list, the position of the
// current message, and an item's text read from a list control.
#include <utility>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/toolbars/fnpicture.h"
#include "fnscript_local.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"

// Carries a script call's arguments to the control methods and their answers back. A method starts
// with fn_begin_call, then takes its arguments in script order, since each read moves the session
// to the next one. Nulls gather in the FnCall, which also owns the texts passed by value, so a
// text pointer is good only while that FnCall lives. Moving one empties the source's list, so that
// each text is freed once.
FnCall::FnCall(FnCall&& other) noexcept
    : object(other.object), rec(other.rec), null(other.null), C(other.C), owned(std::exchange(other.owned, {})) {}

// The old texts move into a local, which frees them through their own session when the assignment
// ends.
FnCall& FnCall::operator=(FnCall&& other) noexcept {
  if (this == &other) return *this;
  FnCall gone(std::move(*this));
  object = other.object, rec = other.rec, null = other.null, C = other.C;
  owned = std::exchange(other.owned, {});
  return *this;
}

FnCall::~FnCall() {
  for (const OT_VALUE_ARG& text : owned) ot_free_value_arg(C, &text);
}

FnCall fn_begin_call(obThis* C) {
  FnCall call;
  call.C = C;
  call.object = fn_this_object(C, &call.null);
  if (call.object) call.rec = FN_CtlFromObj(C, call.object);
  // A control without a window counts as no control, so methods test rec alone before sending
  // messages.
  if (call.rec && !call.rec->window) call.rec = nullptr;
  return call;
}

const char* fn_next_text(obThis* C, FnCall* call) {
  const OT_VALUE_ARG d = ot_next_value_arg(C);
  // A caller's variable is not marked owned, so its text is left out here and stays the caller's.
  if (d.owned && d.data) call->owned.push_back(d);
  // The flag is only set, never cleared, so one test after the last argument covers them all; the
  // empty text keeps the pointer readable until then.
  if (d.null || !d.data) call->null = true;
  return d.data ? (const char*)d.data : "";
}

OT_REFPAK* fn_next_ref(obThis* C, bool* null) {
  OT_DATA_NODE* arg = ot_get_next_lvalue_arg(C, nullptr);
  auto* packet = arg && (arg->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK ? (OT_REFPAK*)(uintptr_t)arg->value : nullptr;
  if (null) {
    const OT_DATA_NODE* target = packet ? ot_refpak_target(C, packet) : nullptr;
    *null = !target || (target->flags & OT_FLAG_NULL);
  }
  // A packet whose target is null is still returned, with the null told apart through the flag.
  return packet;
}

int16_t fn_next_int(obThis* C, FnCall* call) {
  int32_t null = 0;
  const int16_t value = ot_get_intarg(C, &null);
  if (null) call->null = true;
  return value;
}

OB_OBJECT* fn_next_object(obThis* C, FnCall* call) {
  uint32_t inst = 0;
  int32_t null = 0;
  ot_get_obinstarg(C, &inst, &null);
  if (null || !inst) call->null = true;
  return (OB_OBJECT*)(uintptr_t)inst;
}

int32_t fn_int_field(obThis* C, OB_OBJECT* object, uint32_t index) {
  OT_DATA_NODE value{};
  ob_get_field(C, object, index, &value);
  // The low 16 bits are read as signed, so 0xFFFF gives -1; a null field gives 0.
  return (value.flags & OT_FLAG_NULL) ? 0 : (int16_t)value.value;
}

void fn_return_text(obThis* C, const char* text, bool null) {
  // The answer needs its own copy, because the caller's buffer may go before the script reads it.
  char* copy = kvstg_strdup(C->pool, text ? text : "", C->lvalue_subpool);
  const OT_DATA_NODE item{(uint32_t)(uintptr_t)copy, (uint16_t)(OT_WITH_STYLE(0, OT_STYLE_HEAP) | (null ? 1 : 0)),
                          OT_STRING};
  ot_set_return_val(C, &item);
}

// Width, height and mask colour must be three consecutive fields from first_field on.
int32_t fn_add_picture(obThis* C, const FnCall& call, const char* name, void* list, uint32_t first_field,
                       FN_PICTURELIST* triple, void** made) {
  int32_t width = ob_get_int_field(C, call.object, first_field);
  int32_t height = ob_get_int_field(C, call.object, first_field + 1);
  uint32_t mask = (uint32_t)ob_get_long_field(C, call.object, first_field + 2);
  *made = nullptr;
  const int32_t number =
      FN_ImageListAddPicture(C, nullptr, 0, call.rec->window, name, &width, &height, &mask, list, made, nullptr);
  // Only a newly made list sets the size fields; pictures added to an existing list leave them
  // alone.
  if (*made != nullptr) {
    ob_set_int_field(C, call.object, first_field, (int16_t)width);
    ob_set_int_field(C, call.object, first_field + 1, (int16_t)height);
    if (triple) triple->width = width, triple->height = height;
  }
  return number;
}

void* fn_named_pictures(obThis* C, HWND window, FN_PICTURELIST* triple, bool first_twice) {
  void* list = nullptr;
  for (char** name = triple->names; name && *name; ++name) {
    // With first_twice, names A, B, C load as A, A, B, C, which makes B picture 3. Doubling lasts
    // until a list exists.
    for (int copies = first_twice && !list ? 2 : 1; copies > 0; --copies) {
      void* made = nullptr;
      if (FN_ImageListAddPicture(C, nullptr, 0, window, *name, &triple->width, &triple->height, &triple->mask_colour,
                                 list, &made, nullptr) < 0)
        FN_ImageListAddPicture(C, nullptr, 0, window, "NotFound!", &triple->width, &triple->height,
                               &triple->mask_colour, list, &made, nullptr);
      if (made) list = made;
    }
  }
  return list;
}

POINT fn_message_point(HWND window) {
  const DWORD at = GetMessagePos();
  // Left of or above the primary monitor coordinates are negative: the word 0xFFF6 must become
  // -10, not 65526.
  POINT p{(int16_t)LOWORD(at), (int16_t)HIWORD(at)};
  ScreenToClient(window, &p);
  return p;
}

std::string fn_list_text(obThis*, HWND control, UINT length_message, UINT text_message, int32_t index) {
  const LRESULT n = SendMessageA(control, length_message, (WPARAM)index, 0);
  // A negative length is the control's error answer, as for an index out of range.
  if (n < 0) return "";
  std::string text((size_t)n + 1, '\0');
  const LRESULT got = SendMessageA(control, text_message, (WPARAM)index, (LPARAM)&text[0]);
  // The reported length may exceed the text's, so the count actually copied decides; this also
  // drops the terminator's byte.
  text.resize(got < 0 ? 0 : (size_t)got);
  return text;
}
