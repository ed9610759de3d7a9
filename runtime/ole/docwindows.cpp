// The thread's OLE window containers, one per window that holds OLE
// controls, kept in the thread record's list and matched by window.
#include "ole/api/kvolecontainer.h"

KvOleWindowContainer* KVROIAPPLICATION_GetDocWindow(const KVROIAPPLICATION* app, int32_t index) {
  return app->windows ? static_cast<KvOleWindowContainer*>(KVROI_RefTableGet(app->windows, index)) : nullptr;
}

int32_t KVROIAPPLICATION_FindDocWindow(const KVROIAPPLICATION* app, HWND window) {
  const int32_t count = app->windows ? app->windows->count : 0;
  for (int32_t i = 1; i <= count; ++i) {
    const KvOleWindowContainer* c = KVROIAPPLICATION_GetDocWindow(app, i);
    if (c && c->window == window) return i;
  }
  return KVOLE_E_DOCWINDOW_ABSENT;
}

int32_t KVROIAPPLICATION_AddDocWindow(KVROIAPPLICATION* app, HWND window) {
  if (!app->windows && !(app->windows = KVROI_RefTableNew(app->pool, app->sub))) return KVOLE_E_DOCWINDOW_LIST;
  const int32_t found = KVROIAPPLICATION_FindDocWindow(app, window);
  if (found > 0) return found;
  KvOleWindowContainer* container = nullptr;
  if (KvOleCreateWindowContainer(window, app->ole, &container) != 0 || !container) return KVOLE_E_DOCWINDOW_MAKE;
  const int32_t at = KVROI_RefTableInsert(app->windows, 0, container);
  if (at > 0) return at;
  KvOleWindowContainer_Destroy(container);
  return KVOLE_E_DOCWINDOW_MAKE;
}

int32_t KVROIAPPLICATION_RemoveDocWindow(KVROIAPPLICATION* app, HWND window) {
  const int32_t at = KVROIAPPLICATION_FindDocWindow(app, window);
  if (at < 1) return at;
  KvOleWindowContainer* container = KVROIAPPLICATION_GetDocWindow(app, at);
  if (!container || container->window != window) return KVOLE_E_DOCWINDOW_ABSENT;
  KvOleWindowContainer_Destroy(container);
  KVROI_RefTableRemove(app->windows, at);
  return 0;
}

void KVROIAPPLICATION_DestroyDocWindows(KVROIAPPLICATION* app) {
  if (!app->windows) return;
  for (int32_t i = app->windows->count; i >= 1; --i) KvOleWindowContainer_Destroy(KVROIAPPLICATION_GetDocWindow(app, i));
  KVROI_RefTableDelete(app->windows);
  app->windows = nullptr;
}
