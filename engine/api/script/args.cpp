// The argument fetchers of the methods that join each argument's NULL flag
// into the call's, and the by-reference argument.
#include "kvscriptrefs.h"
#include "script_local.h"

// The caller sets *null to false before its first fetch; an earlier NULL then survives later
// arguments, since the flag is only or-ed.
int32_t rzScriptLongArg(obThis* ctx, bool* null) {
  int32_t n = 0;
  const int32_t value = ot_get_longarg(ctx, &n);
  *null = *null || n;
  return value;
}
int16_t rzScriptIntArg(obThis* ctx, bool* null) {
  int32_t n = 0;
  const int16_t value = ot_get_intarg(ctx, &n);
  *null = *null || n;
  return value;
}
int32_t rzScriptRawArg(obThis* ctx, bool* null) {
  int32_t n = 0;
  const int32_t value = ot_get_simple_intarg(ctx, &n);
  *null = *null || n;
  return value;
}
// A caller that treats one argument's NULL apart passes a separate flag, as SaveAsAscii does for
// its file name.
const char* rzScriptTextArg(obThis* ctx, bool* null) {
  int32_t n = 0;
  const char* text = static_cast<const char*>(ot_get_valptr_arg(ctx, &n));
  *null = *null || n;
  return text;
}

OT_REFPAK* rzScriptRefArg(obThis* ctx, bool* null) {
  OT_DATA_NODE* item = ot_get_next_lvalue_arg(ctx, nullptr);
  const bool is_ref = item && (item->flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF && item->value;
  // A missing item makes is_ref false, so the flags are not read through a null pointer here.
  if (!is_ref || (item->flags & OT_FLAG_NULL)) {
    *null = true;
    return nullptr;
  }
  // The value holds the packet's address as an integer.
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(item->value));
}
