// Running the filter dialog: its context with the brush behind its texts,
// the wait cursor and the modal run of template 7 with the control's
// outermost window disabled.
#include "core/api/rzlibrary.h"
#include "core/api/rzservices.h"
#include "rows/api/rzfilter.h"

extern "C" int rzFilterDialogRun(RZ_INSTANCE* in, RZ_FILTER_DIALOG* context) {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  HWND outer = rzOuterWindow(in->window, 0);
  if (outer) EnableWindow(outer, FALSE);
  INT_PTR result = DialogBoxParamA(context->module, MAKEINTRESOURCEA(RZ_FILTER_DIALOG_TEMPLATE), outer,
                                   rzFilterDlgProc, reinterpret_cast<LPARAM>(context));
  if (outer) EnableWindow(outer, TRUE);
  ShowCursor(FALSE);
  SetCursor(previous);
  return result > 0;
}

extern "C" char* rzFilterDialog(RZ_INSTANCE* in) {
  auto* context = static_cast<RZ_FILTER_DIALOG*>(kvstg_alc(in->pool, sizeof(RZ_FILTER_DIALOG), in->sub));
  if (!context) return nullptr;
  *context = {in, rzLibrary()->module, in->row_store, in->sub, nullptr, CreateSolidBrush(GetSysColor(COLOR_BTNFACE))};
  char* text = rzFilterDialogRun(in, context) ? context->text : nullptr;
  if (!text) kvstg_fee(in->pool, context->text);
  if (context->brush) DeleteObject(context->brush);
  kvstg_fee(in->pool, context);
  return text;
}
