// The thin operations of an OLE control: the object's class names, the
// document file name, the host names, native pointers handed out, the
// control's automation client and its kept site callbacks, and the object's
// data in memory.
#include <string.h>

#include <vector>

#include "ole/api/kvolecontrol.h"

#include "core/api/obfield.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolevariant.h"
#include "ole/kvolecontrol_local.h"
#include "ole/kvoleobject_local.h"

namespace {

// Texts of the object's user type names hold at most 299 bytes.
constexpr uint32_t kNameBuffer = 300;

int32_t user_type(KVOLECONTROL* self, DWORD form, int32_t refused, obThis* session, char** out) {
  if (!self->object) return KVOLE_E_NO_CONTROL;
  LPOLESTR wide = nullptr;
  if (FAILED(self->object->lpVtbl->GetUserType(self->object, form, &wide)) || !wide) return refused;
  char text[kNameBuffer];
  KVOLE_WideToBuffer(wide, text, sizeof text);
  CoTaskMemFree(wide);
  *out = ob_dup_string(session, text);
  return 0;
}

// A wide copy of a pool text for the object (freed by the caller).
WCHAR* wide_of(KVOLECONTROL* self, const QMCPPSTRING& text) {
  return kvstg_strtounicodedup(self->pool, text.text ? text.text : "", self->sub);
}

}  // namespace

int32_t KVOLECONTROL_GetClassLongName(KVOLECONTROL* self, obThis* session, char** out) {
  return user_type(self, USERCLASSTYPE_FULL, KVOLE_E_LONG_NAME, session, out);
}
int32_t KVOLECONTROL_GetClassShortName(KVOLECONTROL* self, obThis* session, char** out) {
  return user_type(self, USERCLASSTYPE_SHORT, KVOLE_E_SHORT_NAME, session, out);
}

// UNFINISHED: a control attached to a storage object answers that storage's
// document name once storage objects exist; until then no control is
// attached to one and the control's own name answers.
int32_t KVOLECONTROL_GetDocFileName(KVOLECONTROL* self, obThis* session, char** out) {
  const char* name = self->document_file_name.text;
  *out = ob_dup_string(session, name ? name : "");
  return 0;
}

int32_t KVOLECONTROL_SetHostNames(KVOLECONTROL* self) {
  if (!self->object) return KVOLE_E_HOST_NAMES;
  WCHAR* app = wide_of(self, self->container_app_name);
  WCHAR* object = wide_of(self, self->container_object_name);
  self->object->lpVtbl->SetHostNames(self->object, app, object);
  kvstg_fee(self->pool, app);
  kvstg_fee(self->pool, object);
  return 0;
}

// Only a pointer the control's native-pointer getter handed out (noted in
// its automation client's list) is released; any other value answers -1.
int32_t KVOLECONTROL_ReleaseNativePointer(KVOLECONTROL* self, IUnknown* pointer) {
  if (!pointer) return KVOLE_E_NO_OBJECT;
  if (!self->automation) return -1;
  return KvOleDispatcher_ReleaseNativePointer(self->automation, pointer);
}

int32_t KVOLECONTROL_CreateAutomation(KVOLECONTROL* self) {
  if (!self->automation) {
    OB_OBJECT* script = KVOLECONTROL_ScriptObject(self);
    const int32_t code = KvOleCreateDispatcher(self->session, script, &self->automation);
    if (code < 0) return code;
    self->automation->owner = self;
  }
  if (self->ops->ConnectAutomation) self->ops->ConnectAutomation(self);
  return 0;
}

int32_t KVOLECONTROL_GetIsOCX(KVOLECONTROL* self, uint32_t* out) {
  *out = self->ocx;
  return 0;
}

int32_t KVOLECONTROL_GetIROIControlSite(KVOLECONTROL* self, KvOleSiteCallbacks** out) {
  if (self->site) self->site->lpVtbl->AddRef(self->site);
  *out = self->site;
  return 0;
}

int32_t KVOLECONTROL_SetIROIClientSite(KVOLECONTROL* self, KvOleSiteCallbacks* site) {
  if (site) site->lpVtbl->AddRef(site);
  if (self->site) self->site->lpVtbl->Release(self->site);
  self->site = site;
  return 0;
}

// The object's data in global memory: a compound file the control saves
// itself into; the caller frees the block.
int32_t KVOLECONTROL_GetBinary(KVOLECONTROL* self, HGLOBAL* out) {
  *out = nullptr;
  const int32_t code = KvOleSaveToGlobal(self, out);
  if (code < 0 && *out) {
    GlobalFree(*out);
    *out = nullptr;
  }
  return code;
}

int32_t KVOLECONTROL_GetObjectData(KVOLECONTROL* self, obThis* session, void** out) {
  return KvOleSaveToBlob(self, session, out);
}

// The current object goes; an empty block leaves the control empty, any
// other is loaded (a compound file, or an older stream image converted) and
// told its host names.
int32_t KVOLECONTROL_SetBinary(KVOLECONTROL* self, HGLOBAL block) {
  int32_t done = 0;
  self->ops->Close(self, 1, &done);
  const SIZE_T size = block ? GlobalSize(block) : 0;
  if (size < 1) return 0;
  const void* bytes = GlobalLock(block);
  if (!bytes) return KVOLE_E_NO_ARGUMENT;
  std::vector<uint8_t> blob(size + 4);
  const uint32_t length = static_cast<uint32_t>(size);
  memcpy(blob.data(), &length, 4);
  memcpy(blob.data() + 4, bytes, size);
  GlobalUnlock(block);
  const int32_t code = KvOleLoadFromBlob(self, blob.data());
  if (code < 0) return code;
  self->ops->SetHostNames(self);
  self->ops->Invalidate(self);
  return 0;
}
