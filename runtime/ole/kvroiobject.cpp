// The native halves of the OLE storage and stream classes, which their
// create events make and their destroy events release.
// UNFINISHED: storages and streams come with the OLE storage layer; until
// then no storage or stream is made (the anchor keeps 0) and there is
// nothing to release.
#include "kvroiobject.h"
#include "core/api/obfield.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"

namespace {

int32_t answer(obThis* C, uint32_t value, uint16_t flags, uint16_t type) {
  const OT_DATA_NODE result{value, flags, type};
  ot_set_return_val(C, &result);
  return 1;
}

int32_t no_object(obThis* C) { return answer(C, 0, OB_FLD_FLAGS_LONG, OT_LONG); }
int32_t nothing_released(obThis* C) { return answer(C, static_cast<uint16_t>(-1), OB_FLD_FLAGS_INT, OT_INTEGER); }

}  // namespace

int32_t KVAPI fnstgCreate(obThis* C, uint32_t) { return no_object(C); }
int32_t KVAPI fnstmCreate(obThis* C, uint32_t) { return no_object(C); }
int32_t KVAPI fnstgDestroy(obThis* C, uint32_t) { return nothing_released(C); }
int32_t KVAPI fnstmDestroy(obThis* C, uint32_t) { return nothing_released(C); }
