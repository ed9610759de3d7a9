// The thread OLE state record: OLE initialised for the thread, the
// clipboard formats of object transfer registered, the table of formats the
// container accepts on paste, the thread's message filter, the in-process
// server's counters and class objects, the call time-out.
#include <string.h>

#include <ole2.h>
#include <comclass.h>

#include "ole/kvolemessagefilter_local.h"
#include "ole/oleappdata_local.h"

namespace {
// Set by the in-process server's class-object entry point while it makes
// the first thread state in a host that initialised OLE itself.
int32_t g_host_initialised = 0;

// Registers the five formats in the order OLE's transfer names them first.
void register_formats(KVOLEAPPLICATIONDATA* data) {
  static const char* const kNames[KVOLE_CF_COUNT] = KVOLE_FORMAT_NAMES;
  static const int kOrder[KVOLE_CF_COUNT] = {KVOLE_CF_EMBEDDED_OBJECT, KVOLE_CF_EMBED_SOURCE,
                                             KVOLE_CF_OBJECT_DESCRIPTOR, KVOLE_CF_LINK_SOURCE,
                                             KVOLE_CF_LINK_SOURCE_DESCRIPTOR};
  for (int which : kOrder) data->clipboard_formats[which] = RegisterClipboardFormatA(kNames[which]);
}

// What a container accepts on paste, in the order it prefers them.
void fill_paste_formats(KVOLEAPPLICATIONDATA* data) {
  const struct {
    uint32_t format;
    DWORD tymed;
  } accepted[KVOLE_PASTE_FORMAT_COUNT] = {
      {data->clipboard_formats[KVOLE_CF_EMBED_SOURCE], TYMED_ISTORAGE},
      {data->clipboard_formats[KVOLE_CF_EMBEDDED_OBJECT], TYMED_ISTORAGE},
      {data->clipboard_formats[KVOLE_CF_OBJECT_DESCRIPTOR], TYMED_HGLOBAL},
      {CF_METAFILEPICT, TYMED_MFPICT},
      {CF_TEXT, TYMED_HGLOBAL},
  };
  for (int i = 0; i < KVOLE_PASTE_FORMAT_COUNT; ++i)
    data->paste_formats[i] =
        FORMATETC{static_cast<CLIPFORMAT>(accepted[i].format), nullptr, DVASPECT_CONTENT, -1, accepted[i].tymed};
  data->paste_format_count = KVOLE_PASTE_FORMAT_COUNT;
}
}  // namespace

void KVROI_SetHostInitialisedOle(int32_t flag) { g_host_initialised = flag; }

void KVOLE_AppDataConstruct(KVOLEAPPLICATIONDATA* data, KVROIAPPLICATION* owner) {
  memset(data->paste_formats, 0, sizeof data->paste_formats);
  memset(data->clipboard_formats, 0, sizeof data->clipboard_formats);
  data->paste_format_count = 0;
  data->message_filter = nullptr;
  data->server_locks = data->server_objects = data->live_objects = 0;
  data->host_initialised = 0;
  data->class_objects = nullptr;
  data->call_timeout = KVOLE_CALL_TIMEOUT_DEFAULT;
  data->status = KVOLE_STATUS_NEW;
  data->error_pending = 0;
  data->error_number = 0;
  if (owner == nullptr) {
    data->status = KVOLE_STATUS_NO_OLE;
    return;
  }
  data->class_objects = KVROI_RefTableNew(data->pool, data->sub);
  if (data->class_objects == nullptr) {
    data->status = KVOLE_STATUS_NO_MEMORY;
    return;
  }
  if (g_host_initialised) {
    data->host_initialised = 1;
  } else {
    if (HIWORD(CoBuildVersion()) < 2) {
      data->status = KVOLE_STATUS_OLD_OLE;
      return;
    }
    const HRESULT hr = OleInitialize(nullptr);
    if (hr != S_OK && hr != S_FALSE) {
      data->status = KVOLE_STATUS_OLE_FAILED;
      return;
    }
  }
  register_formats(data);
  fill_paste_formats(data);
  // Without memory for it the thread goes on without a filter.
  data->message_filter = KVOLEMessageFilter_New(data);
  data->status = KVOLE_STATUS_READY;
}

void KVOLE_AppDataDestroy(KVOLEAPPLICATIONDATA* data) {
  // What this thread put on the clipboard stays there after its objects go.
  if (data->status == KVOLE_STATUS_READY) OleFlushClipboard();
  KVOLEMessageFilter_Delete(data->message_filter);
  data->message_filter = nullptr;
  if (data->class_objects != nullptr) KVROI_RefTableDelete(data->class_objects);
  data->class_objects = nullptr;
  // Only a record that initialised OLE undoes it.
  if (data->status == KVOLE_STATUS_READY && !data->host_initialised) OleUninitialize();
  data->status = KVOLE_STATUS_NEW;
}

int32_t KVOLEAPPLICATIONDATA_CanUnload(const KVOLEAPPLICATIONDATA* data) {
  return data->server_locks == 0 && data->server_objects == 0 && data->live_objects == 0;
}

namespace {
int32_t count(uint32_t* counter, int32_t flag) {
  if (flag != 0)
    ++*counter;
  else if (*counter != 0)
    --*counter;
  return 0;
}
}  // namespace

int32_t KVOLEAPPLICATIONDATA_Lock(KVOLEAPPLICATIONDATA* data, int32_t flag) { return count(&data->server_locks, flag); }

int32_t KVOLEAPPLICATIONDATA_CountObject(KVOLEAPPLICATIONDATA* data, int32_t flag) {
  return count(&data->server_objects, flag);
}

void KVOLEAPPLICATIONDATA_SetCallTimeout(KVOLEAPPLICATIONDATA* data, int32_t milliseconds) {
  data->call_timeout = milliseconds < 1 ? KVOLE_CALL_TIMEOUT_DEFAULT : milliseconds;
}

int32_t KVOLEAPPLICATIONDATA_FindClassObject(const KVOLEAPPLICATIONDATA* data, const void* class_id, void** out) {
  const QMCPPREFTABLE* list = data->class_objects;
  for (int32_t i = list != nullptr ? list->count : 0; i >= 1; --i) {
    void* entry = KVROI_RefTableGet(list, i);
    if (entry != nullptr && memcmp(entry, class_id, 16) == 0) {
      if (out != nullptr) *out = entry;
      return 0;
    }
  }
  return KVOLE_E_NOCLASSOBJECT;
}

int32_t KVOLEAPPLICATIONDATA_AddClassObject(KVOLEAPPLICATIONDATA* data, void* entry) {
  if (data->class_objects == nullptr) return KVOLE_E_NOCLASSOBJECT;
  return KVROI_RefTableInsert(data->class_objects, 0, entry) > 0 ? 0 : KVOLE_E_NOCLASSOBJECT;
}

int32_t KVOLEAPPLICATIONDATA_RemoveClassObject(KVOLEAPPLICATIONDATA* data, void* entry) {
  QMCPPREFTABLE* list = data->class_objects;
  for (int32_t i = list != nullptr ? list->count : 0; i >= 1; --i)
    if (KVROI_RefTableGet(list, i) == entry) return KVROI_RefTableRemove(list, i);
  return KVOLE_E_NOCLASSOBJECT;
}
