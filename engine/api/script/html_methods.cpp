// GenerateHTMLForm: the control as an HTML form and its style sheet, into
// two string variables; SetHTMLAction: an action posted back from such a
// form applied to the control.
#include "api/api/rzscript.h"
#include "kvrzentries.h"
#include "kvscriptargs.h"
#include "kvscriptrefs.h"
#include "script_local.h"

namespace {

// A string variable passed by reference: its packet, and the text it holds
// now (null for none); the NULL flag of its value is or-ed into *null.
struct TextVariable {
  OT_REFPAK* packet = nullptr;
  const char* text = nullptr;
};
TextVariable text_variable(obThis* ctx, bool* null) {
  TextVariable v;
  OT_DATA_NODE* item = ot_get_next_lvalue_arg(ctx, nullptr);
  if (!item || (item->flags & OT_FLAG_REFMASK) != OT_FLAG_BYREF || !item->value) {
    *null = true;
    return v;
  }
  *null = *null || (item->flags & OT_FLAG_NULL) != 0;
  v.packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(item->value));
  const OT_DATA_NODE* target = ot_refpak_target(ctx, v.packet);
  if (target && !(target->flags & OT_FLAG_NULL) && target->type == OT_STRING)
    v.text = reinterpret_cast<const char*>(static_cast<uintptr_t>(target->value));
  return v;
}

// The variable gets a session copy of the text ("" for none).
void assign(obThis* ctx, const TextVariable& v, const char* text) {
  if (!v.packet) return;
  if (char* copy = ob_dup_string_in_pool(ctx, text ? text : "", nullptr)) ot_assign_ref_string(ctx, v.packet, copy, 0);
}

}  // namespace

extern "C" int32_t KVAPI RZ_GenerateHTMLForm(obThis* ctx, uint32_t argc) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const TextVariable syntax = text_variable(ctx, &null), style = text_variable(ctx, &null);
  const char* action = rzScriptTextArg(ctx, &null);
  int32_t first_row = -1, last_row = -1, buffer = 0;
  int16_t first_column = -1, last_column = -1;
  if (argc > 3) {
    first_row = rzScriptLongArg(ctx, &null);
    last_row = rzScriptLongArg(ctx, &null);
    first_column = rzScriptIntArg(ctx, &null);
    last_column = rzScriptIntArg(ctx, &null);
  }
  if (argc > 7) buffer = rzScriptRawArg(ctx, &null);
  int32_t result = -1;
  if (!null && window && action) {
    // The engine clears both texts before it fills them with its own.
    char* syntax_text = nullptr;
    char* style_text = nullptr;
    result = rzGenerateHTMLForm(window, &syntax_text, &style_text, action, first_row, last_row, first_column,
                                last_column, static_cast<int16_t>(buffer)) >= 0
                 ? 1
                 : -1;
    assign(ctx, syntax, syntax_text);
    assign(ctx, style, style_text);
    if (syntax_text) rzStgFree(window, syntax_text);
    if (style_text) rzStgFree(window, style_text);
  } else {
    // The variables get their own texts back.
    assign(ctx, syntax, syntax.text);
    assign(ctx, style, style.text);
  }
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_SetHTMLAction(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const char* action = rzScriptTextArg(ctx, &null);
  const char* context = rzScriptTextArg(ctx, &null);
  int32_t result = -1;
  if (!null && window) result = rzSetHTMLAction(window, action, context);
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}
