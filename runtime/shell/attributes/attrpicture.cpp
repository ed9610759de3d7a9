// Appliers of pictures, picture hyperlinks and picture buttons: the
// original-size flag and the picture names, each preparing the owner-drawn
// look again.
#include "fnattr.h"
#include "shell/ownerdraw/fnowner.h"
#include "shell/ownerdraw/owner_local.h"
#include "rd_local.h"

namespace {

uint32_t* words_of(FN_CTLDATA* rec) { return static_cast<uint32_t*>(rec->class_data); }

// A picture button keeps the original-size flag in its third class data
// word and draws its picture inside a 3-pixel frame; a picture keeps it in
// its first word and draws from its edge.
bool is_button(const FN_CTLDATA* rec) { return rec->class_id == KV_SYSCLASS_PICTUREBUTTON; }

}  // namespace

void fn_attr_original_size(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  uint32_t* words = words_of(rec);
  if (!words) return;
  const uint32_t value = fn_rd_word(C, rec->object, field);
  words[is_button(rec) ? 2 : 0] = value;
  const int32_t margin = is_button(rec) ? 6 : 0;
  FN_OwnerInit(C, rec);
  // The window takes the picture's size; the object's width and height
  // stay as they are.
  const OS_IMAGE* image = fn_owner_picture(rec);
  if (value && image)
    SetWindowPos(rec->window, nullptr, 0, 0, image->width + margin, image->height + margin,
                 SWP_NOMOVE | SWP_NOZORDER);
  InvalidateRect(rec->window, nullptr, FALSE);
  UpdateWindow(rec->window);
}

void fn_attr_picture_name(obThis* C, FN_CTLDATA* rec, uint32_t field, uint32_t word, uint32_t size_field,
                          uint32_t shown) {
  uint32_t* words = words_of(rec);
  if (!words || !word) return;
  // The word pointed into the object's text that the assignment replaced:
  // it is not read, and the picture is loaded again for every new name.
  words[word - 1] = (uint32_t)(uintptr_t)fn_rd_text(C, rec->object, field);
  const bool disabled = (rec->style & WS_DISABLED) != 0;
  if (shown == FN_ATTR_SHOWN_ALWAYS || (shown == FN_ATTR_SHOWN_DISABLED) == disabled)
    fn_attr_original_size(C, rec, size_field);
}
