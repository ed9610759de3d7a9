// The methods of list views on their three image lists (large, small and
// state pictures): a list made by the first picture added at the object's
// picture size, pictures removed one by one or all, the list detached and
// destroyed when it has none left, and overlay pictures of the icon lists.
#include "shell/objcontrols/fnctlclass.h"
#include "fnlistview.h"
#include "fnlistview_local.h"
#include "shell/methods/fnscript_local.h"
#include "kvimagelist.h"

namespace {

// One family: the control's list selector, the object's first size field
// (width, height, mask colour follow), and whether the control is
// repainted after a change.
struct Family {
  WPARAM selector;
  uint32_t first_field;
  bool repaint;
};
constexpr Family kLarge{LVSIL_NORMAL, FNF_LISTVIEW_LARGEPICTUREWIDTH, true};
constexpr Family kSmall{LVSIL_SMALL, FNF_LISTVIEW_SMALLPICTUREWIDTH, true};
constexpr Family kState{LVSIL_STATE, FNF_LISTVIEW_STATEPICTUREWIDTH, false};

KVIMAGELIST* list_of(HWND control, const Family& f) {
  return (KVIMAGELIST*)SendMessageA(control, LVM_GETIMAGELIST, f.selector, 0);
}

FN_PICTURELIST* class_triple(FN_CTLDATA* rec, const Family& f) {
  auto* data = (FN_LISTVIEWDATA*)rec->class_data;
  if (data == nullptr) return nullptr;
  return f.selector == LVSIL_NORMAL ? &data->large : f.selector == LVSIL_SMALL ? &data->small : &data->state;
}

int32_t add_picture(obThis* C, const Family& f) {
  FnCall call = fn_begin_call(C);
  const char* name = fn_next_text(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  HWND control = call.rec->window;
  void* made = nullptr;
  const int32_t number =
      fn_add_picture(C, call, name, list_of(control, f), f.first_field, class_triple(call.rec, f), &made);
  if (made != nullptr)
    SendMessageA(control, LVM_SETIMAGELIST, f.selector, (LPARAM)made);
  else if (f.repaint)
    InvalidateRect(control, nullptr, TRUE);
  return fn_lv_answer(C, number);
}

void detach(HWND control, const Family& f, KVIMAGELIST* list) {
  SendMessageA(control, LVM_SETIMAGELIST, f.selector, 0);
  KVImageList_Destroy(list);
}

int32_t delete_picture(obThis* C, const Family& f) {
  FnCall call = fn_begin_call(C);
  const int16_t picture = fn_next_int(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  HWND control = call.rec->window;
  KVIMAGELIST* list = list_of(control, f);
  if (list == nullptr || picture < 1 || picture > KVImageList_GetImageCount(list) ||
      !KVImageList_Remove(list, picture - 1))
    return fn_lv_answer(C, -1);
  if (KVImageList_GetImageCount(list) == 0)
    detach(control, f, list);
  else if (f.repaint)
    InvalidateRect(control, nullptr, TRUE);
  return fn_lv_answer(C, 1);
}

int32_t delete_pictures(obThis* C, const Family& f) {
  FnCall call = fn_begin_call(C);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  KVIMAGELIST* list = list_of(call.rec->window, f);
  if (list == nullptr) return fn_lv_answer(C, -1);
  detach(call.rec->window, f, list);
  return fn_lv_answer(C, 1);
}

}  // namespace

int32_t OBAPI fnLVAddLargePicture(obThis* C, uint32_t) { return add_picture(C, kLarge); }
int32_t OBAPI fnLVAddSmallPicture(obThis* C, uint32_t) { return add_picture(C, kSmall); }
int32_t OBAPI fnLVAddStatePicture(obThis* C, uint32_t) { return add_picture(C, kState); }
int32_t OBAPI fnLVDeleteLargePicture(obThis* C, uint32_t) { return delete_picture(C, kLarge); }
int32_t OBAPI fnLVDeleteSmallPicture(obThis* C, uint32_t) { return delete_picture(C, kSmall); }
int32_t OBAPI fnLVDeleteStatePicture(obThis* C, uint32_t) { return delete_picture(C, kState); }
int32_t OBAPI fnLVDeleteLargePictures(obThis* C, uint32_t) { return delete_pictures(C, kLarge); }
int32_t OBAPI fnLVDeleteSmallPictures(obThis* C, uint32_t) { return delete_pictures(C, kSmall); }
int32_t OBAPI fnLVDeleteStatePictures(obThis* C, uint32_t) { return delete_pictures(C, kState); }

// The picture becomes the overlay of that number in the large and the
// small list, where there is one.
int32_t OBAPI fnLVSetOverlayPicture(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t overlay = fn_next_int(C, &call);
  const int16_t picture = fn_next_int(C, &call);
  if (call.null || !call.rec) return fn_lv_answer(C, -1, call.null);
  bool taken = false;
  for (const Family* f : {&kLarge, &kSmall})
    if (KVIMAGELIST* list = list_of(call.rec->window, *f))
      taken = KVImageList_SetOverlayImage(list, picture - 1, overlay) != 0 || taken;
  return fn_lv_answer(C, taken ? 1 : -1);
}
