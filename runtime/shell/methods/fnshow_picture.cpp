// Draw and SetPicture of a picture control: its picture painted into the
// window that holds it at a place given in script units, and a new picture
// taken from the bytes of a picture file in a blob.
#include <string.h>

#include "shell/objcontrols/fnctlclass.h"
#include "shell/ownerdraw/fnowner.h"
#include "core/api/obmgr.h"
#include "controls/api/ospicture.h"
#include "core/api/otarglist.h"
#include "shell/ownerdraw/owner_local.h"
#include "fnscript_local.h"
#include "shell/api/fnshow.h"
#include "shell/api/fnwindow.h"

int32_t OBAPI fnDraw(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t x = fn_next_int(C, &call), y = fn_next_int(C, &call);
  if (call.null || !call.rec) {
    fn_return_int(C, -1, call.null);
    return 1;
  }
  HWND parent = GetParent(call.rec->window);
  HDC dc = GetDC(parent);
  RECT client;
  GetClientRect(call.rec->window, &client);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = call.rec->window;
  item.hDC = dc;
  item.rcItem = RECT{FN_ConvertUnits(x, FN_UNITS_TO_PIXELS_X), FN_ConvertUnits(y, FN_UNITS_TO_PIXELS_Y), client.right,
                     client.bottom};
  FN_OwnerDraw(C, call.rec, &item);
  ReleaseDC(parent, dc);
  fn_return_int(C, 1, false);
  return 1;
}

namespace {

// The size of a picture file's own header: a shorter blob holds no picture.
constexpr uint32_t kFileHeaderBytes = 14;

// The picture made from a picture file's bytes: 1, or -1 when none is made.
int16_t set_picture(obThis* C, FN_CTLDATA* rec, const uint8_t* bytes, uint32_t length) {
  auto* d = (FN_PICTUREDATA*)rec->class_data;
  const bool original = d && d->original_size;
  HDC dc = GetDC(rec->window);
  RECT client;
  GetClientRect(rec->window, &client);
  OS_IMAGE_DESC request{};
  request.pool = ob_pool(C);
  request.dc = dc;
  request.flags = original ? OS_IMAGE_NATURAL_SIZE : 0u;
  request.width = client.right;
  request.height = client.bottom;
  OS_IMAGE* image = osImageCreateMemory(&request, bytes, length);
  ReleaseDC(rec->window, dc);
  if (!image) return -1;
  FN_OwnerFree(C, rec);
  *fn_owner_slot(rec) = image;
  // The picture no longer comes from a file.
  if (d) d->picture_name = nullptr;
  if (original) SetWindowPos(rec->window, nullptr, 0, 0, image->width, image->height, SWP_NOMOVE | SWP_NOZORDER);
  InvalidateRect(rec->window, nullptr, FALSE);
  UpdateWindow(rec->window);
  return 1;
}

}  // namespace

// The blob's copy is freed on every path.
int32_t OBAPI fnSetPicture(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const OT_VALUE_ARG blob = ot_next_value_arg(C);
  call.null = call.null || blob.null;
  uint32_t length = 0;
  if (blob.data) memcpy(&length, blob.data, sizeof length);
  int16_t result = -1;
  if (!call.null && call.rec && call.rec->runtime_data && length > kFileHeaderBytes)
    result = set_picture(C, call.rec, (const uint8_t*)blob.data + sizeof length, length);
  ot_free_value_arg(C, &blob);
  fn_return_int(C, result, call.null);
  return 1;
}
