// A newly created or loaded object joins its control: its status bits, the
// events of an ActiveX control, the view and object advise, the data advise
// of an embedded object, and its activation when it wants to be active
// whenever it is visible.
#include <ole2.h>

#include "ole/api/kvolecontrol.h"
#include "ole/kvolecontrol_local.h"

namespace {

// Joins an object to its control and, if it asks for it, activates it. KVOLECONTROL_ConnectObject
// reads the status bits first, because the activation at its end decides by them; events, advises,
// extents and icon come between. Activation is skipped in design mode, runs the object if needed,
// and takes its window and rectangle from the site. The object must already be in self->object.
void activate_when_visible(KVOLECONTROL* self) {
  const bool wants = ((self->misc_status & OLEMISC_ACTIVATEWHENVISIBLE) &&
                      !(self->misc_status & OLEMISC_INVISIBLEATRUNTIME)) ||
                     self->display_type == KVOLECONTROL_DOCUMENT;
  if (!wants || KVOLECONTROL_DesignMode(self) != 0) return;
  LONG verb = OLEIVERB_INPLACEACTIVATE;
  int32_t answer = 0;
  KVOLECONTROL_SiteQueryActivateWhenVisible(self, &answer);
  if (!OleIsRunning(self->object)) {
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    OleRun(reinterpret_cast<IUnknown*>(self->object));
    SetCursor(previous);
  }
  HWND window = nullptr;
  RECT position{};
  // An ActiveX control whose site left the answer at 0 gets the control's own window and its whole
  // client area; the others get the container's window and a rectangle inside it.
  if (self->ocx && answer == 0) {
    KVOLECONTROL_SiteGetControlWindow(self, &window);
    if (window) GetClientRect(window, &position);
  } else {
    KVOLECONTROL_SiteGetContainerWindow(self, &window);
    KVOLECONTROL_SiteGetControlRect(self, 0, &position);
  }
  if (self->display_type == KVOLECONTROL_DOCUMENT) {
    KVOLECONTROL_OpenDocumentStream(self);
    verb = OLEIVERB_SHOW;
  }
  // Without a window no verb is sent, although the object may have been started by now.
  if (window)
    self->object->lpVtbl->DoVerb(self->object, verb, nullptr, &self->client_site, -1, window, &position);
}

}  // namespace

int32_t KVOLECONTROL_ConnectObject(KVOLECONTROL* self, int32_t layout) {
  IOleObject* object = self->object;
  if (!object) return KVOLE_E_NO_OBJECT;
  DWORD status = 0;
  object->lpVtbl->GetMiscStatus(object, DVASPECT_CONTENT, &status);
  self->misc_status = status;
  uint32_t ocx = 0;
  self->ops->GetIsOCX(self, &ocx);
  if (ocx) {
    // An interface already held is kept, so its reference is not overwritten.
    if (!self->control)
      object->lpVtbl->QueryInterface(object, &IID_IOleControl, reinterpret_cast<void**>(&self->control));
    if (self->control) KVOLECONTROL_ConnectEvents(self);
  }
  const int32_t scanned = KVOLECONTROL_ScanProperties(self);
  // A failed property scan ends the connection only for an ActiveX control; other objects carry on
  // without it.
  if (scanned < 0 && ocx) return scanned;
  KVOLECONTROL_AdviseView(self);
  DWORD connection = 0;
  if (SUCCEEDED(object->lpVtbl->Advise(object, &self->advise_sink, &connection))) self->object_advise = connection;
  if (self->kind == KVOLECONTROL_EMBEDDED) OleSetContainedObject(reinterpret_cast<IUnknown*>(object), TRUE);
  IDataObject* data = nullptr;
  if (SUCCEEDED(object->lpVtbl->QueryInterface(object, &IID_IDataObject, reinterpret_cast<void**>(&data))) && data) {
    DWORD advise = 0;
    // ADVF_NODATA asks for notice of a change without the data itself. A refused advise is no
    // error: the stored connection just stays unchanged.
    if (SUCCEEDED(data->lpVtbl->DAdvise(data, &self->format, ADVF_NODATA, &self->advise_sink, &advise)))
      self->data_advise = advise;
    data->lpVtbl->Release(data);
  }
  KVOLECONTROL_ComputeExtents(self);
  if (layout) KVOLECONTROL_LayoutCheck(self);
  KVOLECONTROL_PrepareIcon(self);
  activate_when_visible(self);
  return 0;
}
