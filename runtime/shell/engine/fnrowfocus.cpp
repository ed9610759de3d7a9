// SetRowFocusIndicator: the indicator an engine control shows at its
// current row (one of the enumerated ones, or a picture control's bitmap)
// and its offsets, handed to the engine through its control window.
#include "shell/api/fnactive.h"
#include "shell/api/fnrzbind.h"
#include "shell/methods/fnscript_local.h"
#include "shell/api/fnshow.h"
#include "shell/api/fnwindow.h"
#include "core/api/otarglist.h"
#include "shell/ownerdraw/owner_local.h"

namespace {

// The bitmap a picture control shows, 0 without a record or a loaded
// picture. The whole handle: the platform's bitmap handles do not fit in
// 16 bits.
uint32_t picture_bitmap(obThis* C, const OT_DATA_NODE* item) {
  FN_CTLDATA* rec = FN_CtlFromObj(C, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value)));
  const OS_IMAGE* picture = rec ? fn_owner_picture(rec) : nullptr;
  return picture ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(picture->bitmap)) : 0u;
}

}  // namespace

int32_t OBAPI fnSetRowFocusIndicator(obThis* C, uint32_t argc) {
  bool null = false;
  OB_OBJECT* object = fn_this_object(C, &null);
  const OT_DATA_NODE* indicator = ot_get_next_evaled_arg_no_convert(C);
  null = null || !object || !indicator || (indicator->flags & OT_FLAG_NULL);
  const uint32_t shown = indicator && !null ? (fn_holds_object(indicator) ? picture_bitmap(C, indicator)
                                                                        : static_cast<uint16_t>(indicator->value))
                                            : 0u;
  // Without offsets the engine keeps none.
  uint32_t offsets = 0xFFFFFFFFu;
  if (argc >= 2) {
    int32_t x_null = 0, y_null = 0;
    const int32_t x = FN_ConvertUnits(ot_get_intarg(C, &x_null), FN_UNITS_TO_PIXELS_X);
    const int32_t y = argc >= 3 ? FN_ConvertUnits(ot_get_intarg(C, &y_null), FN_UNITS_TO_PIXELS_Y) : 0;
    null = null || x_null || y_null;
    offsets = (static_cast<uint32_t>(y) << 16) | static_cast<uint16_t>(x);
  }
  if (null) {
    fn_return_int(C, -1, true);
    return 1;
  }
  int16_t answer = -1;
  if (HWND window = FN_RZGetHandle(C, object))
    if (auto send = FN_RZ(C, rzSendMessage))
      answer = send(window, RZ_PM_ROWFOCUSINDICATOR, shown, static_cast<LPARAM>(offsets)) >= 0 ? 1 : -1;
  fn_return_int(C, answer, false);
  return 1;
}
