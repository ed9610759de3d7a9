// The methods of picture list boxes and drop-down picture list boxes: the
// pictures of their image list added and removed, and items added and
// inserted with the number of their picture as their item data, which the
// owner-drawn list draws.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnlist.h"
#include "shell/ownerdraw/fnowner.h"
#include "fnscript_local.h"
#include "kvimagelist.h"
#include "kvsysclass.h"
#include "core/api/obfield.h"

namespace {

// The messages and fields of one picture list class.
struct PictureList {
  UINT add, insert, set_data, get_height, set_height;
  uint32_t width_field;
  bool drop_down;
};
constexpr PictureList kListBox{LB_ADDSTRING,      LB_INSERTSTRING, LB_SETITEMDATA, LB_GETITEMHEIGHT,
                               LB_SETITEMHEIGHT,  FNF_PICTURELISTBOX_PICTUREWIDTH, false};
constexpr PictureList kDropDown{CB_ADDSTRING,     CB_INSERTSTRING, CB_SETITEMDATA, CB_GETITEMHEIGHT,
                                CB_SETITEMHEIGHT, FNF_DROPDOWNPICTURELISTBOX_PICTUREWIDTH, true};

int32_t answer(obThis* C, int32_t value, bool null = false) {
  fn_return_int(C, (int16_t)value, null);
  return 1;
}

// The call's record when it is one of the class with its run-time words.
FN_LISTPICTURES* pictures_of(const FnCall& call) {
  return call.rec && call.rec->runtime_data ? fn_owner_list_data(call.rec) : nullptr;
}

int32_t add_picture(obThis* C, const PictureList& m) {
  FnCall call = fn_begin_call(C);
  const char* name = fn_next_text(C, &call);
  FN_LISTPICTURES* data = pictures_of(call);
  if (call.null || !data) return answer(C, -1, call.null);
  HWND list = call.rec->window;
  void* made = nullptr;
  const int32_t number = fn_add_picture(C, call, name, data->list, m.width_field, nullptr, &made);
  if (made) {
    data->list = made;
    data->width = ob_get_int_field(C, call.object, m.width_field);
    data->height = ob_get_int_field(C, call.object, m.width_field + 1);
  }
  if (SendMessageA(list, m.get_height, 0, 0) < (LRESULT)data->height)
    SendMessageA(list, m.set_height, 0, (LPARAM)data->height);
  if (number == 1) InvalidateRect(list, nullptr, TRUE);
  return answer(C, number);
}

// Picture n (from 1) out of the list, or every picture for n 0; the list
// goes with its last picture.
int32_t delete_pictures(obThis* C, bool one) {
  FnCall call = fn_begin_call(C);
  const int16_t n = one ? fn_next_int(C, &call) : 0;
  FN_LISTPICTURES* data = pictures_of(call);
  if (call.null || !data) return answer(C, -1, call.null);
  auto* list = (KVIMAGELIST*)data->list;
  if (list == nullptr || (one && (n < 1 || n > KVImageList_GetImageCount(list))) ||
      !KVImageList_Remove(list, one ? n - 1 : -1))
    return answer(C, -1);
  if (KVImageList_GetImageCount(list) == 0) {
    KVImageList_Destroy(list);
    data->list = nullptr;
  }
  InvalidateRect(call.rec->window, nullptr, TRUE);
  return answer(C, 1);
}

// AddItem (item, picture) and InsertItem (item, picture, index): a sorted
// list box places the item itself, a drop-down inserts where it is told.
int32_t add_item(obThis* C, const PictureList& m, bool insert) {
  FnCall call = fn_begin_call(C);
  const char* item = fn_next_text(C, &call);
  const int16_t picture = fn_next_int(C, &call);
  const int16_t index = insert ? fn_next_int(C, &call) : 0;
  if (call.null || !call.rec) return answer(C, -1, call.null);
  HWND list = call.rec->window;
  const bool append = !insert || (!m.drop_down && (call.rec->style & LBS_SORT));
  const LRESULT got = append ? SendMessageA(list, m.add, 0, (LPARAM)item)
                             : SendMessageA(list, m.insert, (WPARAM)(index - 1), (LPARAM)item);
  if (got < 0) return answer(C, -1);
  SendMessageA(list, m.set_data, (WPARAM)got, (LPARAM)picture);
  return answer(C, (int32_t)got + 1);
}

}  // namespace

int32_t OBAPI fnPLBAddPicture(obThis* C, uint32_t) { return add_picture(C, kListBox); }
int32_t OBAPI fnPDDAddPicture(obThis* C, uint32_t) { return add_picture(C, kDropDown); }
int32_t OBAPI fnPLBDeletePicture(obThis* C, uint32_t) { return delete_pictures(C, true); }
int32_t OBAPI fnPDDDeletePicture(obThis* C, uint32_t) { return delete_pictures(C, true); }
int32_t OBAPI fnPLBDeletePictures(obThis* C, uint32_t) { return delete_pictures(C, false); }
int32_t OBAPI fnPDDDeletePictures(obThis* C, uint32_t) { return delete_pictures(C, false); }
int32_t OBAPI fnPLBAddItem(obThis* C, uint32_t) { return add_item(C, kListBox, false); }
int32_t OBAPI fnPDDAddItem(obThis* C, uint32_t) { return add_item(C, kDropDown, false); }
int32_t OBAPI fnPLBInsertItem(obThis* C, uint32_t) { return add_item(C, kListBox, true); }
int32_t OBAPI fnPDDInsertItem(obThis* C, uint32_t) { return add_item(C, kDropDown, true); }
