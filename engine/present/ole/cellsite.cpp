// The site of an OLE cell of a blob or OLE column: repaints (dropped while
// the cell paints or loads itself), the data-changed notices that save the
// cell's contents, the control window and the cell's rectangle; the
// in-place operations are left unimplemented.

#include "kvrzmsgs.h"
#include <initializer_list>

#include "ole_local.h"

namespace {

using rzole::site_of;

RZ_OLE_CELL* cell_of(KvOleSiteCallbacks* self) { return static_cast<RZ_OLE_CELL*>(site_of(self)->target); }

void repaint(KvOleSiteCallbacks* self) {
  const RZ_OLE_CELL* cell = cell_of(self);
  if (cell->flags & RZ_OLECELL_PAINTING) return;
  InvalidateRect(site_of(self)->instance->window, nullptr, TRUE);
}

// Sent, not posted: the contents are saved before the operation returns.
void data_changed(KvOleSiteCallbacks* self) {
  RZ_OLE_CELL* cell = cell_of(self);
  SendMessageA(site_of(self)->instance->window, RZ_PM_OLEDATACHANGED, 0, reinterpret_cast<LPARAM>(cell));
}

HRESULT STDMETHODCALLTYPE invalidate(KvOleSiteCallbacks* self, int32_t* status) {
  *status = 0;
  repaint(self);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE notice_repaint(KvOleSiteCallbacks* self, uint32_t, int32_t* status) {
  *status = 0;
  repaint(self);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE notice_repaint_unsupported(KvOleSiteCallbacks* self, uint32_t, int32_t* status) {
  *status = 0;
  repaint(self);
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE notice_changed_repaint(KvOleSiteCallbacks* self, uint32_t, int32_t* status) {
  *status = 0;
  data_changed(self);
  repaint(self);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE notice_changed(KvOleSiteCallbacks* self, uint32_t, int32_t* status) {
  *status = 0;
  data_changed(self);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE instance_window(KvOleSiteCallbacks* self, HWND* out, int32_t* status) {
  *status = 0;
  *out = site_of(self)->instance->window;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE cell_rect(KvOleSiteCallbacks* self, RECT* out, int32_t* status) {
  *status = 0;
  *out = cell_of(self)->rect;
  return S_OK;
}

void* STDMETHODCALLTYPE destroy(KvOleSiteCallbacks* self, uint32_t flags);

const KvOleSiteCallbacksVtbl kTable = [] {
  KvOleSiteCallbacksVtbl t{};
  rzole::site_table_base(&t, destroy);
  t.Invalidate = invalidate;
  // Slots 5 to 12: 9 repaints but answers "not implemented", 10 saves and
  // repaints, 12 only saves.
  for (int i : {0, 1, 2, 3, 6}) t.NotifyContainer[i] = notice_repaint;
  t.NotifyContainer[4] = notice_repaint_unsupported;
  t.NotifyContainer[5] = notice_changed_repaint;
  t.NotifyContainer[7] = notice_changed;
  t.GetContainerWindow = instance_window;
  t.GetControlWindow = instance_window;
  t.GetControlRect[0] = t.GetControlRect[1] = cell_rect;
  return t;
}();

void* STDMETHODCALLTYPE destroy(KvOleSiteCallbacks* self, uint32_t flags) {
  return rzole::site_destroy(self, flags, &kTable);
}

}  // namespace

extern "C" RZ_OLE_SITE* rzOleCellSiteCreate(void* memory, RZ_OLE_CELL* cell, void* control) {
  return rzole::site_build(memory, &kTable, cell, cell->instance, control);
}
