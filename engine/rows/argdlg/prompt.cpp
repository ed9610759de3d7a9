// Asking the user for the retrieval arguments: the dialog's state from the
// declared arguments, the modal run of template 9 and the argument array
// made from the accepted texts.
#include <string.h>

#include "core/api/rzlibrary.h"
#include "core/api/rzservices.h"
#include "rows/api/rzargdialog.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzretrieveargs.h"
#include "rows/api/rzrowstore.h"
#include "shwinui.h"

namespace {

// The palette entry of the marker bitmap that takes the button face.
constexpr int kMarkerBackground = 13;

DWORD state_size(int16_t count) {
  return static_cast<DWORD>(offsetof(RZ_ARG_DIALOG, entry) + sizeof(RZ_ARG_DIALOG_ENTRY) * (count > 0 ? count : 1));
}

DWORD args_size(int16_t count) {
  return static_cast<DWORD>(offsetof(RZ_RETRIEVE_ARGS, entry) + sizeof(RZ_RETRIEVE_ARG) * count);
}

RZ_RETRIEVE_ARGS* accepted_args(RZ_ARG_DIALOG* state) {
  const DWORD size = args_size(state->count);
  auto* args = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(state->pool, size, state->sub));
  if (!args) return nullptr;
  memset(args, 0, size);
  args->count = state->count;
  for (int16_t i = 0; i < state->count; ++i) rzArgTextToValue(state, args, i);
  return args;
}

}  // namespace

RZ_ARG_DIALOG* rzArgDialogStateNew(RZ_INSTANCE* in, RZ_ROW_STORE* store) {
  const RZ_ARG_DEF_LIST* defs = store ? store->argDefs : nullptr;
  const int16_t count = defs ? static_cast<int16_t>(defs->count) : 0;
  const DWORD size = state_size(count);
  auto* state = static_cast<RZ_ARG_DIALOG*>(kvstg_alc(in->pool, size, in->sub));
  if (!state) return nullptr;
  memset(state, 0, size);
  state->instance = in;
  state->pool = in->pool;
  state->sub = in->sub;
  state->caption = in->message_title;
  state->module = rzLibrary()->module;
  state->marker = LoadBitmapA(state->module, MAKEINTRESOURCEA(RZ_ARGDLG_MARKER_BITMAP));
  if (state->marker) shBitmapColor(in->pool, in->sub, state->marker, kMarkerBackground, COLOR_BTNFACE);
  state->face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  state->first = 0;
  state->marked = -1;
  state->count = count;
  for (int16_t i = 0; i < count; ++i) {
    state->entry[i].name = defs->arg[i].name;
    state->entry[i].type = defs->arg[i].type;
    state->entry[i].list = defs->arg[i].list ? 1 : 0;
  }
  return state;
}

void rzArgDialogStateFree(RZ_ARG_DIALOG* state) {
  if (!state) return;
  for (int16_t i = 0; i < state->count; ++i) kvstg_fee(state->pool, state->entry[i].value);
  if (state->marker) DeleteObject(state->marker);
  if (state->face) DeleteObject(state->face);
  kvstg_fee(state->pool, state);
}

RZ_RETRIEVE_ARGS* rzRetrieveArgsPrompt(RZ_INSTANCE* in) {
  if (!in || (in->state2 & RZ_SF2_NO_USER_INTERFACE)) return nullptr;
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  RZ_RETRIEVE_ARGS* args = nullptr;
  if (RZ_ARG_DIALOG* state = rzArgDialogStateNew(in, in->row_store)) {
    // A nested report's dialog belongs to the window of its outermost
    // control.
    HWND owner = rzOuterWindow(rzOuterInstance(in)->window, 0);
    INT_PTR answer = DialogBoxParamA(state->module, MAKEINTRESOURCEA(RZ_ARGDLG_TEMPLATE), owner, rzSelectArgDlgProc,
                                     reinterpret_cast<LPARAM>(state));
    if (answer == 1) args = accepted_args(state);
    rzArgDialogStateFree(state);
  }
  SetCursor(previous);
  return args;
}

void rzRetrieveArgsPromptFree(RZ_INSTANCE* in, RZ_RETRIEVE_ARGS* args) {
  if (!args) return;
  for (int16_t i = 0; i < args->count; ++i) {
    const RZ_RETRIEVE_ARG& arg = args->entry[i];
    auto** values = static_cast<void**>(arg.value);
    if (arg.listCount > 0 && values)
      for (int16_t k = 0; k < arg.listCount; ++k) kvstg_fee(in->pool, values[k]);
  }
  rzRetrieveArgsFree(in, args);
}
