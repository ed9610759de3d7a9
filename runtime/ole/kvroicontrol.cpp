// The OLE layer's control objects and the requests about an object's
// embedded OLE control. A control answers the requests through the table
// of operations in its first word; a request without a control answers
// KVROI_E_NOCONTROL, so that its caller takes its failure path.
// UNFINISHED: OLE control objects over servers (in-place sites, verbs,
// persistence) come with the OLE control container; until then creation
// makes a control only through a maker a test installed, and the further
// requests of the window layer below fail.
#include <atomic>

#include "ole/api/kvroicontrol.h"
#include "kvsysclass.h"
#include "core/api/obinst.h"

namespace {

std::atomic<KVROI_CONTROL_FACTORY> g_factory{nullptr};

const KVROI_CONTROL_OPS* ops_of(void* control) { return *static_cast<const KVROI_CONTROL_OPS* const*>(control); }

// The answer of operation `op` of the control, or the failure without one.
template <typename Op, typename... Args>
int32_t call(void* control, Op KVROI_CONTROL_OPS::*op, Args... args) {
  if (!control) return KVROI_E_NOCONTROL;
  const Op fn = ops_of(control)->*op;
  return fn ? fn(control, args...) : KVROI_E_NOTIMPL;
}

}  // namespace

KVROI_CONTROL_FACTORY KVAPI KVROI_TestInstallControlFactory(KVROI_CONTROL_FACTORY factory) {
  return g_factory.exchange(factory);
}

int32_t KVAPI KVROI_ControlCreate(const KVROI_CONTROLCREATE* record, void** control) {
  if (!control) return KVROI_E_NOARGUMENT;
  *control = nullptr;
  if (!record) return KVROI_E_NOARGUMENT;
  const KVROI_CONTROL_FACTORY factory = g_factory.load();
  if (!factory) return KVROI_E_NOSERVER;
  const int32_t answer = factory(record, control);
  if (answer < 0) *control = nullptr;
  return answer;
}

int32_t KVAPI KVROI_ControlDestroy(void* control) { return call(control, &KVROI_CONTROL_OPS::Destroy); }
int32_t KVAPI KVROI_ControlSetIROIClientSite(void* control, KvOleSiteCallbacks* site) {
  return call(control, &KVROI_CONTROL_OPS::SetIROIClientSite, site);
}
int32_t KVAPI KVROI_ControlSetDisplayType(void* control, int32_t value) {
  return call(control, &KVROI_CONTROL_OPS::SetDisplayType, value);
}
int32_t KVAPI KVROI_ControlSetContentsAllowed(void* control, int32_t value) {
  return call(control, &KVROI_CONTROL_OPS::SetContentsAllowed, value);
}
int32_t KVAPI KVROI_ControlSetLinkUpdateOptions(void* control, int32_t value) {
  return call(control, &KVROI_CONTROL_OPS::SetLinkUpdateOptions, value);
}
int32_t KVAPI KVROI_ControlSetIsDropTarget(void* control, int32_t flag) {
  return call(control, &KVROI_CONTROL_OPS::SetIsDropTarget, flag);
}
int32_t KVAPI KVROI_ControlSetDisplayName(void* control, const char* name) {
  return call(control, &KVROI_CONTROL_OPS::SetDisplayName, name);
}
int32_t KVAPI KVROI_ControlInsert(void* control, KvOleInsertRecord* request) {
  if (control && !request) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::Insert, request);
}
int32_t KVAPI KVROI_ControlInsertClass(void* control, const KvOleInsertClassRecord* request) {
  if (control && !request) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::InsertClass, request);
}
int32_t KVAPI KVROI_ControlSetBinary(void* control, const void* block) {
  if (control && !block) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::SetBinary, block);
}
int32_t KVAPI KVROI_ControlGetBinary(void* control, KVROI_BINARY* out) {
  if (out) *out = KVROI_BINARY{};
  if (control && !out) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::GetBinary, out);
}
int32_t KVAPI KVROI_ControlFreeBinary(void* control, KVROI_BINARY* binary) {
  if (control && !binary) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::FreeBinary, binary);
}
int32_t KVAPI KVROI_ControlHasBinary(void* control, int32_t* flag) {
  if (flag) *flag = 0;
  if (control && !flag) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::HasBinary, flag);
}
int32_t KVAPI KVROI_ControlClear(void* control) { return call(control, &KVROI_CONTROL_OPS::Clear); }
int32_t KVAPI KVROI_ControlSaveSameStorage(void* control, int32_t zero) {
  return call(control, &KVROI_CONTROL_OPS::SaveSameStorage, zero);
}
int32_t KVAPI KVROI_ControlShow(void* control, const KVROI_CONTROLSHOW* show) {
  if (control && !show) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::Show, show);
}
int32_t KVAPI KVROI_ControlActivate(void* control, const KVROI_ACTIVATE* request) {
  if (control && !request) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::Activate, request);
}
int32_t KVAPI KVROI_ControlInPlaceDeactivate(void* control) {
  return call(control, &KVROI_CONTROL_OPS::InPlaceDeactivate);
}
int32_t KVAPI KVROI_ControlInPlaceResizeBorder(void* control, int32_t top_level_frame, const RECT* border) {
  if (control && !border) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::InPlaceResizeBorder, top_level_frame, border);
}
int32_t KVAPI KVROI_ControlInPlaceWindowActivated(void* control, int32_t kind, int32_t activated) {
  return call(control, &KVROI_CONTROL_OPS::InPlaceWindowActivated, kind, activated);
}
int32_t KVAPI KVROI_ControlPointInIPWindow(void* control, int32_t x, int32_t y) {
  if (!control) return 0;
  return call(control, &KVROI_CONTROL_OPS::PointInIPWindow, x, y);
}
int32_t KVAPI KVROI_ControlGetIsOCX(void* control, int32_t* flag) {
  if (flag) *flag = 0;
  if (control && !flag) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::GetIsOCX, flag);
}
int32_t KVAPI KVROI_ControlsysGetOleIDataObject(void* control, IDataObject** out) {
  if (out) *out = nullptr;
  if (control && !out) return KVROI_E_NOARGUMENT;
  return call(control, &KVROI_CONTROL_OPS::GetOleIDataObject, out);
}

int32_t KVAPI KVROI_ControlGetDispatchObInst(void* control, obThis* ctx, OB_OBJECT** out) {
  if (!out) return KVROI_PACKED(KVROI_E_NOARGUMENT);
  *out = nullptr;
  if (!control) return KVROI_PACKED(KVROI_E_NOCONTROL);
  return call(control, &KVROI_CONTROL_OPS::GetDispatchObInst, ctx, out);
}
// These two answer 1 only when the control's operation set the return value.
int32_t KVAPI KVROI_ControlGetPropertyForRZ(void* control, obThis* ctx, const char* name) {
  if (!control || !name || !ops_of(control)->GetPropertyForRZ) return 0;
  return call(control, &KVROI_CONTROL_OPS::GetPropertyForRZ, ctx, name) == 1 ? 1 : 0;
}
int32_t KVAPI KVROI_ControlInvokeKVMethod(void* control, obThis* ctx, uint32_t argc) {
  if (!control || !ops_of(control)->InvokeKVMethod) return 0;
  return call(control, &KVROI_CONTROL_OPS::InvokeKVMethod, ctx, argc) == 1 ? 1 : 0;
}

int32_t KVAPI KVROI_ControlGetInvisibleAtRuntime(void*, int32_t* invisible) {
  if (invisible) *invisible = 0;
  return KVROI_E_NOTIMPL;
}
int32_t KVAPI KVROI_ControlDoVerb(void*, int32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlAttributeChanged(void*, uint32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlSetSizeMode(void*, int32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlSetResized(void*, int32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlGetIUnknown(void*, void** unknown) {
  if (unknown) *unknown = nullptr;
  return KVROI_E_NOTIMPL;
}

// An OLE custom control is not dragged this way (-9); an OLE control drags
// the object it holds, -99 when it holds none.
// UNFINISHED: the drag and drop of a held object comes with the OLE control
// container; until then no control holds one.
int32_t KVAPI fnOleDrag(struct obThis* C, struct OB_OBJECT* object) {
  constexpr int32_t kNotThisWay = -9, kNoObject = -99;
  if (object && (ob_get_obinst_system_class(C, object) & 0xFFFF) == KV_SYSCLASS_OLECUSTOMCONTROL) return kNotThisWay;
  return kNoObject;
}
