// The component host's result-set transfers, reached through the client
// table's own slots.
#include "dob/api/ostclient.h"

// UNFINISHED: the tabular result-set data of the component host (its
// result-set objects and the TDS writer's marshalling) waits on the
// application server's component host (issue 87); until then both
// transfers fail and nothing is read or written.
extern "C" KVEXPORT int32_t KVAPI ostcomp_read_resultset(uint32_t* handle, OstStream* stream) {
  (void)stream;
  if (handle) *handle = 0;
  return static_cast<int32_t>(0x80004005u);
}

extern "C" KVEXPORT int32_t KVAPI ostcomp_write_resultset(uint32_t handle, OstStream* stream, void* writer) {
  (void)handle;
  (void)stream;
  (void)writer;
  return static_cast<int32_t>(0x80004005u);
}
