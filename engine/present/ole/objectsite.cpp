// The site of an OLE object: repaints, and the in-place activation of the
// object (its frame window, rectangles, border space, menus and the
// activation state kept in the control's OLE state).

#include "ole_local.h"

namespace {

using rzole::site_of;

RZ_OLE_OBJ* object_of(KvOleSiteCallbacks* self) { return static_cast<RZ_OLE_OBJ*>(site_of(self)->target); }
RZ_INSTANCE* instance_of(KvOleSiteCallbacks* self) { return site_of(self)->instance; }

HRESULT STDMETHODCALLTYPE invalidate(KvOleSiteCallbacks* self, int32_t* status) {
  *status = 0;
  rzole::object_repaint(object_of(self));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE notice_repaint(KvOleSiteCallbacks* self, uint32_t, int32_t* status) {
  *status = 0;
  rzole::object_repaint(object_of(self));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ui_activated(KvOleSiteCallbacks* self, int32_t* status) {
  *status = 0;
  rzole::object_inplace_began(object_of(self));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ui_deactivated(KvOleSiteCallbacks* self, int32_t* status) {
  *status = 0;
  rzole::object_inplace_ended(object_of(self));
  return S_OK;
}
// A refusal for the moment is retried from the window procedure; the
// request itself always succeeds.
HRESULT STDMETHODCALLTYPE deactivate(KvOleSiteCallbacks* self, int32_t* status) {
  *status = 0;
  rzOleDeactivate(instance_of(self)->window, 0, 0);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE border_space(KvOleSiteCallbacks* self, RECT* widths, int32_t* status) {
  *status = rzole::object_border_space(object_of(self), widths);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE frame_client(KvOleSiteCallbacks* self, RECT* out, int32_t* status) {
  *status = 0;
  RZ_INSTANCE* in = instance_of(self);
  GetClientRect(rzOleFrameWindow(in, in->window), out);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE doc_border(KvOleSiteCallbacks* self, RECT* out, int32_t* status) {
  self->lpVtbl->GetFrameBorder(self, out, status);
  *status = 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE container_window(KvOleSiteCallbacks* self, HWND* out, int32_t* status) {
  *status = 0;
  *out = rzole::object_frame(instance_of(self));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE control_window(KvOleSiteCallbacks* self, HWND* out, int32_t* status) {
  *status = 0;
  *out = instance_of(self)->window;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE frame_window(KvOleSiteCallbacks* self, HWND* out, int32_t* status) {
  *status = 0;
  RZ_INSTANCE* in = instance_of(self);
  *out = rzOleFrameWindow(in, in->window);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE top_level_frame(KvOleSiteCallbacks* self, int32_t* out, int32_t* status) {
  *status = 0;
  const RZ_OLE_INFO* info = rzole::info_of(instance_of(self));
  *out = info && info->top_level_frame ? 1 : 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE position(KvOleSiteCallbacks* self, RECT* out, int32_t* status) {
  *status = 0;
  *out = rzole::object_position(object_of(self));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE position_again(KvOleSiteCallbacks* self, RECT* out, int32_t* status) {
  return self->lpVtbl->GetControlRect[0](self, out, status);
}
HRESULT STDMETHODCALLTYPE clip(KvOleSiteCallbacks* self, RECT* out, int32_t* status) {
  *status = 0;
  *out = rzole::object_clip(object_of(self));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE menu_count(KvOleSiteCallbacks* self, int32_t* out, int32_t* status) {
  *status = 0;
  *out = rzole::object_menu_count(object_of(self));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE menu_handle(KvOleSiteCallbacks* self, uint32_t handle, int32_t* status) {
  *status = 0;
  rzole::object_menu_handle(object_of(self), handle);
  return S_OK;
}
// 1, or 0 for an object with sizetodisplay.
HRESULT STDMETHODCALLTYPE sizes_itself(KvOleSiteCallbacks* self, int32_t* out, int32_t* status) {
  *status = 0;
  *out = (object_of(self)->h.flags & RZ_OBJF_SIZE_TO_DISPLAY) ? 0 : 1;
  return S_OK;
}
// The ambient values are refused; the value is not touched.
HRESULT STDMETHODCALLTYPE refuse(KvOleSiteCallbacks*, uint32_t, int32_t* status) {
  *status = 1;
  return S_OK;
}

void* STDMETHODCALLTYPE destroy(KvOleSiteCallbacks* self, uint32_t flags);

const KvOleSiteCallbacksVtbl kTable = [] {
  KvOleSiteCallbacksVtbl t{};
  rzole::site_table_base(&t, destroy);
  t.Invalidate = invalidate;
  for (auto& slot : t.NotifyContainer) slot = notice_repaint;
  t.UIActivated = ui_activated;
  t.UIDeactivated = ui_deactivated;
  t.DeactivateInPlace = deactivate;
  t.SetFrameBorderSpace = border_space;
  t.GetFrameBorder = frame_client;
  t.GetDocBorder = doc_border;
  t.GetContainerWindow = container_window;
  t.GetControlWindow = control_window;
  t.GetFrameWindow = frame_window;
  t.IsMDIFrame = top_level_frame;
  t.GetControlRect[0] = position;
  t.GetControlRect[1] = position_again;
  t.GetClipRect = clip;
  t.CountContainerMenus = menu_count;
  t.GetContainerMenus = menu_handle;
  t.IsDesignMode[0] = t.IsDesignMode[1] = sizes_itself;
  t.GetForeColor = t.GetBackColor = t.GetFont = t.GetTextAlign = refuse;
  return t;
}();

void* STDMETHODCALLTYPE destroy(KvOleSiteCallbacks* self, uint32_t flags) {
  return rzole::site_destroy(self, flags, &kTable);
}

}  // namespace

extern "C" RZ_OLE_SITE* rzOleObjectSiteCreate(void* memory, RZ_OLE_OBJ* object, void* control) {
  return rzole::site_build(memory, &kTable, object, object->instance, control);
}
