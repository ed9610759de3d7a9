// The events of an ActiveX control held by an OLE control: the table of the
// events that have script routines, and the connection points they arrive
// through.
#include <initializer_list>

#include <oleauto.h>

#include "ole/api/kvolecontrol.h"

#include "ole/kvolecontrol_local.h"

// One event of the control's source interface with its script routine.
struct KvOleEventEntry {
  DISPID id;
  char* name;
  uint32_t routine;
};
struct KvOleEventTable {
  int32_t count;
  int32_t capacity;
  KvOleEventEntry* entries;
};

void KVOLECONTROL_FreeEventTable(KVOLECONTROL* self) {
  KvOleEventTable* table = self->events;
  self->events = nullptr;
  if (!table) return;
  for (int32_t i = 0; i < table->count; ++i) kvstg_fee(self->pool, table->entries[i].name);
  kvstg_fee(self->pool, table->entries);
  kvstg_fee(self->pool, table);
}

// UNFINISHED: the connection of the control's events and property
// notifications (its source interface from its class information, the
// event sink, -608 to "externalexception") waits on the platform's
// declarations of the connection-point and class-information interfaces;
// until then no ActiveX control is connected, so there is no cookie to
// take back.
void KVOLECONTROL_DisconnectEvents(KVOLECONTROL* self) {
  self->property_notify_cookie = 0;
  self->event_cookie = 0;
}

// UNFINISHED: the view advise (IViewObject::SetAdvise) is ended here once
// the platform declares the view interfaces; until then no advise is set
// and the views are only released.
void KVOLECONTROL_UnadviseViews(KVOLECONTROL* self) {
  for (IUnknown** view : {reinterpret_cast<IUnknown**>(&self->view2), reinterpret_cast<IUnknown**>(&self->view)}) {
    if (!*view) continue;
    IUnknown* unknown = *view;
    *view = nullptr;
    unknown->lpVtbl->Release(unknown);
  }
}
