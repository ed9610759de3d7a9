// The pictures of pictures, picture buttons and picture hyperlinks: loaded
// for the control's size into the first run-time word, drawn, animated and
// freed; and the making and freeing of every owner-drawn class's drawing
// object by its kind.
#include "shell/objcontrols/fnctlclass.h"
#include "fnowner.h"
#include "shell/api/fnrtctx.h"
#include "owner_local.h"

namespace {

// Dispatches creation, freeing and resizing of owner-drawn controls by class, and does the picture
// work itself. FN_OwnerInit loads a picture into the first run-time word, fn_owner_draw_picture
// paints it and restarts its animation, and FN_AnimatedPictureTick then draws frame after frame,
// each tick setting the timer for the next. Loading frees the previous picture first, so
// FN_OwnerInit can be repeated, which is how a resize works. Image and timer belong together:
// freeing stops the timer before it destroys the image.
bool is_picture_class(uint32_t class_id) {
  return class_id == KV_SYSCLASS_PICTURE || class_id == KV_SYSCLASS_PICTUREHYPERLINK ||
         class_id == KV_SYSCLASS_PICTUREBUTTON;
}

void free_picture(FN_CTLDATA* rec) {
  if (!rec->runtime_data) return;
  KillTimer(rec->window, FN_OWNER_ANIMATION_TIMER);
  osImageDestroy(fn_owner_picture(rec));
  *fn_owner_slot(rec) = nullptr;
}

// A picture button shows its disabled picture while disabled; its picture
// is drawn inside its 3-pixel frame.
void load_picture(obThis* C, FN_CTLDATA* rec) {
  // Done before any early return below, so a control whose picture has no name ends up with an
  // empty slot, not the old picture.
  free_picture(rec);
  const bool button = rec->class_id == KV_SYSCLASS_PICTUREBUTTON;
  const char* name;
  bool original;
  if (button) {
    const auto* d = (const FN_BUTTONDATA*)rec->class_data;
    name = (rec->style & WS_DISABLED) ? d->disabled_name : d->picture_name;
    original = d->original_size != 0;
  } else {
    const auto* d = (const FN_PICTUREDATA*)rec->class_data;
    name = d->picture_name;
    original = d->original_size != 0;
    // The second run-time word borrows the address from the class data without copying it, so the
    // class data must outlive its use.
    if (rec->class_id == KV_SYSCLASS_PICTUREHYPERLINK && d->url && *d->url)
      fn_owner_slot(rec)[1] = (void*)d->url;
  }
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!name || !*name || !rec->window || !rt) return;
  HDC dc = GetDC(rec->window);
  if (!dc) return;
  RECT client;
  GetClientRect(rec->window, &client);
  const int32_t inset = button ? 3 : 0;
  OS_IMAGE_DESC request{};
  request.pool = rt->pool;
  request.dc = dc;
  request.name = name;
  request.library_list = rt->library_list;
  request.runtime = C;
  request.flags = (original ? OS_IMAGE_NATURAL_SIZE : 0u) | OS_IMAGE_ANIMATE;
  // The frame takes 3 pixels on both sides: a button with a client width of 100 asks for a picture
  // 94 wide.
  request.width = client.right - client.left - 2 * inset;
  request.height = client.bottom - client.top - 2 * inset;
  *fn_owner_slot(rec) = osImageCreate(&request);
  ReleaseDC(rec->window, dc);
}

}  // namespace

void fn_owner_animate(obThis* C, FN_CTLDATA* rec, bool pressed) {
  OS_IMAGE* image = fn_owner_picture(rec);
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  // Animation runs only in an active session. The reset is the last test, so it happens only when
  // the others have passed, and a false result leaves any timer as it was.
  if (!image || !rt || !rt->active || !osAnimatedPictureReset(image)) return;
  KillTimer(rec->window, FN_OWNER_ANIMATION_TIMER);
  int32_t delay = 0;
  // A pressed control gets no new timer, so its picture stands still at the reset state.
  if (!pressed && osAnimatedPictureTimer(image, &delay))
    SetTimer(rec->window, FN_OWNER_ANIMATION_TIMER, (UINT)delay, nullptr);
}

void FN_AnimatedPictureTick(FN_CTLDATA* rec) {
  // A Windows timer repeats at a fixed interval, but each frame has its own delay. It is therefore
  // stopped on every tick and set again with the next delay, or left off when there is none.
  KillTimer(rec->window, FN_OWNER_ANIMATION_TIMER);
  OS_IMAGE* image = fn_owner_picture(rec);
  if (!image) return;
  // Must match the inset used when the picture was loaded, or the frames would be drawn over the
  // button's frame.
  const int32_t at = rec->class_id == KV_SYSCLASS_PICTUREBUTTON ? 3 : 0;
  osAnimatedPictureDraw(image, rec->window, at, at);
  int32_t delay = 0;
  if (osAnimatedPictureTimer(image, &delay)) SetTimer(rec->window, FN_OWNER_ANIMATION_TIMER, (UINT)delay, nullptr);
}

void fn_owner_draw_picture(obThis* C, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item) {
  const auto* d = (const FN_PICTUREDATA*)rec->class_data;
  const RECT& r = item->rcItem;
  // Without a loaded picture, a dotted frame marks the control's place.
  if (OS_IMAGE* image = fn_owner_picture(rec))
    osImageDraw(image, item->hDC, r.left, r.top);
  else
    fn_owner_dotted_frame(item->hDC, &r);
  // Inverts whatever was drawn above, the dotted frame included, but not the focus rectangle,
  // which follows.
  if (d && d->invert) InvertRect(item->hDC, &r);
  if ((item->itemState & ODS_FOCUS) && d && d->focus_rectangle) fn_owner_focus(item->hDC, &r, 1);
  fn_owner_animate(C, rec, false);
}

void OBAPI FN_OwnerInit(obThis* C, FN_CTLDATA* rec) {
  // Picture list boxes are not handled here; their image list is made by fn_owner_list_pictures,
  // though FN_OwnerFree below releases it.
  if (!rec || !rec->runtime_data || !rec->class_data) return;
  if (is_picture_class(rec->class_id)) load_picture(C, rec);
  else if (rec->class_id == KV_SYSCLASS_GRAPH) fn_owner_graph_create(C, rec);
  else if (rec->class_id == KV_SYSCLASS_OLECONTROL || rec->class_id == KV_SYSCLASS_OLECUSTOMCONTROL)
    fn_owner_ole_create(C, rec);
}

void OBAPI FN_OwnerFree(obThis* C, FN_CTLDATA* rec) {
  if (!rec || !rec->runtime_data) return;
  if (is_picture_class(rec->class_id)) free_picture(rec);
  else if (rec->class_id == KV_SYSCLASS_GRAPH) fn_owner_graph_destroy(C, rec);
  else if (rec->class_id == KV_SYSCLASS_OLECONTROL || rec->class_id == KV_SYSCLASS_OLECUSTOMCONTROL)
    fn_owner_ole_destroy(C, rec);
  else if (rec->class_id == KV_SYSCLASS_PICTURELISTBOX || rec->class_id == KV_SYSCLASS_DROPDOWNPICTURELISTBOX)
    fn_owner_list_free(rec);
}

// A picture is loaded again at the new size; a graph or OLE control object
// follows the window's size by itself.
void OBAPI FN_OwnerResize(obThis* C, FN_CTLDATA* rec) {
  if (rec && is_picture_class(rec->class_id)) FN_OwnerInit(C, rec);
}
