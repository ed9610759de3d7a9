// The methods of tree views on their two image lists: item pictures
// numbered from 1, state pictures numbered from 1 over a placeholder image
// 0 (a second copy of the first state picture), each list made by its
// first picture and detached and destroyed when it has none left.
#include "shell/objcontrols/fnctlclass.h"
#include "shell/methods/fnscript_local.h"
#include "fntreeview_local.h"
#include "kvimagelist.h"

namespace {

int32_t answer(obThis* C, int32_t value, bool null = false) {
  fn_return_int(C, (int16_t)value, null);
  return 1;
}

KVIMAGELIST* list_of(HWND control, WPARAM selector) {
  return (KVIMAGELIST*)SendMessageA(control, TVM_GETIMAGELIST, selector, 0);
}

// The list's place in the extra record.
void** kept(FN_CTLDATA* rec, WPARAM selector) {
  FN_TVEXTRA* x = fn_tv_extra(rec);
  return x ? (selector == TVSIL_NORMAL ? &x->normal : &x->state) : nullptr;
}

void install(FN_CTLDATA* rec, WPARAM selector, void* list) {
  SendMessageA(rec->window, TVM_SETIMAGELIST, selector, (LPARAM)list);
  if (void** slot = kept(rec, selector)) *slot = list;
}

void detach(FN_CTLDATA* rec, WPARAM selector, KVIMAGELIST* list) {
  install(rec, selector, nullptr);
  KVImageList_Destroy(list);
}

FN_PICTURELIST* class_triple(FN_CTLDATA* rec, WPARAM selector) {
  auto* data = (FN_TREEVIEWDATA*)rec->class_data;
  return data ? (selector == TVSIL_NORMAL ? &data->pictures : &data->state) : nullptr;
}

int32_t add_picture(obThis* C, WPARAM selector) {
  FnCall call = fn_begin_call(C);
  const char* name = fn_next_text(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  const bool state = selector == TVSIL_STATE;
  const uint32_t first_field = state ? FNF_TREEVIEW_STATEPICTUREWIDTH : FNF_TREEVIEW_PICTUREWIDTH;
  void* made = nullptr;
  int32_t number = fn_add_picture(C, call, name, list_of(call.rec->window, selector), first_field,
                                  class_triple(call.rec, selector), &made);
  if (made != nullptr) {
    install(call.rec, selector, made);
    // A new state list starts with the placeholder image.
    if (state) number = fn_add_picture(C, call, name, made, first_field, nullptr, &made);
  } else if (!state) {
    InvalidateRect(call.rec->window, nullptr, TRUE);
  }
  return answer(C, state && number > 0 ? number - 1 : number);
}

// Removes picture n (state picture n is image n); the list goes with its
// last picture, a state list when only its placeholder is left.
int32_t delete_picture(obThis* C, WPARAM selector) {
  FnCall call = fn_begin_call(C);
  const int16_t picture = fn_next_int(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  const bool state = selector == TVSIL_STATE;
  KVIMAGELIST* list = list_of(call.rec->window, selector);
  const int32_t index = state ? picture : picture - 1;
  if (list == nullptr || index < 0 || index >= KVImageList_GetImageCount(list) || !KVImageList_Remove(list, index))
    return answer(C, -1);
  if (KVImageList_GetImageCount(list) <= (state ? 1 : 0))
    detach(call.rec, selector, list);
  else if (!state)
    InvalidateRect(call.rec->window, nullptr, TRUE);
  return answer(C, 1);
}

int32_t delete_pictures(obThis* C, WPARAM selector) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  KVIMAGELIST* list = list_of(call.rec->window, selector);
  if (list == nullptr) return answer(C, -1);
  detach(call.rec, selector, list);
  return answer(C, 1);
}

}  // namespace

int32_t OBAPI fnTVAddPicture(obThis* C, uint32_t) { return add_picture(C, TVSIL_NORMAL); }
int32_t OBAPI fnTVAddStatePicture(obThis* C, uint32_t) { return add_picture(C, TVSIL_STATE); }
int32_t OBAPI fnTVDeletePicture(obThis* C, uint32_t) { return delete_picture(C, TVSIL_NORMAL); }
int32_t OBAPI fnTVDeleteStatePicture(obThis* C, uint32_t) { return delete_picture(C, TVSIL_STATE); }
int32_t OBAPI fnTVDeletePictures(obThis* C, uint32_t) { return delete_pictures(C, TVSIL_NORMAL); }
int32_t OBAPI fnTVDeleteStatePictures(obThis* C, uint32_t) { return delete_pictures(C, TVSIL_STATE); }

int32_t OBAPI fnTVSetOverlayPicture(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t overlay = fn_next_int(C, &call);
  const int16_t picture = fn_next_int(C, &call);
  if (call.null || !call.rec) return answer(C, -1, call.null);
  KVIMAGELIST* list = list_of(call.rec->window, TVSIL_NORMAL);
  return answer(C, list && KVImageList_SetOverlayImage(list, picture - 1, overlay) ? 1 : -1);
}
