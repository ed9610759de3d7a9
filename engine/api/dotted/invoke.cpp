// A method call on an OLE object through its node: control.Object.ole_1.
// Activate(...) and the other methods the OLE layer runs on the object.
#include "core/api/rzentries.h"
#include "dotted_local.h"
#include "kvroi.h"
#include "kvscriptargs.h"

namespace {

constexpr int32_t kAccessError = 20539;

// The presentation style whose nested reports may hold OLE objects that
// show data of their control.
constexpr uint16_t kComposite = 5;

// An OLE object showing data of the control's columns takes no call while
// its data is a range of rows, nor inside a nested report that is not one
// of a composite control's.
bool refused(const RZ_INSTANCE* in, const RZ_OBJECT* object) {
  const auto* ole = reinterpret_cast<const RZ_OLE_OBJ*>(object);
  if (!ole->target) return false;
  if (ole->range != 0) return true;
  if (!(in->state2 & RZ_SF2_NESTED)) return false;
  const RZ_INSTANCE* outer = in->nested_child ? in->nested_child->parent : nullptr;
  return !outer || outer->presentation_style != kComposite || (outer->state2 & RZ_SF2_NESTED);
}

}  // namespace

KVEXPORT int32_t KVAPI rzInvokeMethod(obThis* C, uint32_t argc) {
  OB_OBJECT* node = rzCurrentNodeObject(C);
  RzObjectStorage* record = rzNodeRecord(C, node);
  RZ_INSTANCE* in = rzDotInstance(record);
  void* control = in ? rzDotOleControl(record) : nullptr;
  if (control && refused(in, record->object)) control = nullptr;
  // The record goes with the consumed node: nothing of it is read after.
  rzReleaseNode(C, node);
  if (control) {
    const int32_t result = KVROI_ControlInvokeKVMethod(control, C, argc);
    if (result) return result;
  }
  // The failure names the next argument not read: the method's name when
  // the OLE layer was not asked.
  const OT_DATA_NODE* next = ot_get_next_evaled_arg(C);
  const char* text = next && next->type == OT_STRING && !(next->flags & OT_FLAG_NULL)
                         ? reinterpret_cast<const char*>(static_cast<uintptr_t>(next->value))
                         : "";
  return rzPropertyError(in, C, kAccessError, text ? text : "", 1);
}
