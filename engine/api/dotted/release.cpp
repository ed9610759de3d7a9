// What every step of a dotted path does once it has taken its node: the
// consumed node goes unless a script still holds it, and a node inside a
// nested report leaves the nested levels it entered.
#include "api/api/rzdotted.h"
#include "core/api/rzinstance.h"
#include "kvobinst.h"
#include "present/api/rznested.h"

extern "C" void rzReleaseNode(struct obThis* C, struct OB_OBJECT* object) {
  if (!C || !object) return;
  if (ob_object_reference_count(C, object) < 1) ob_destroy_obinst(C, object);
}

extern "C" void rzNestedLeaveChain(RzObjectStorage* record) {
  if (record && record->instance) rzNestedLeaveOutward(record->instance);
}
