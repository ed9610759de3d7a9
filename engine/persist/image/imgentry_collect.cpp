// The records of a compiled instance collected for one save: a sub-pool of
// the instance's pool under the saver's label, an address table sized to the
// definition (21 structures for each column and each named object), and
// every structure reachable from the instance.
#include "core/api/rzinstance.h"
#include "core/api/rztext.h"
#include "kvrzimage.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr int32_t kStructuresPerName = 21;

}  // namespace

extern "C" int rzImageCollect(rzImageWriter* w, RZ_INSTANCE* in, const char* label) {
  if (!in || !in->pool) return 0;
  KVSTG_SUBPOOL* sub = kvstg_new_pool(in->pool);
  if (!sub) return 0;
  kvstg_set_pool_name(in->pool, sub, label);
  const int32_t columns = in->row_store && in->row_store->cellCount > 0 ? in->row_store->cellCount - 1 : 0;
  const int32_t expected = rzHashSize(kStructuresPerName * (columns + in->named_objects));
  if (!rzImageWriterBegin(w, in->pool, sub, static_cast<uint32_t>(expected)) || rzImageWriteInstance(w, in) != 1) {
    kvstg_free_pool(in->pool, sub);
    w->sub = nullptr;
    return 0;
  }
  return 1;
}

extern "C" void rzImageCollectEnd(rzImageWriter* w) {
  if (w->sub) kvstg_free_pool(w->pool, w->sub);
  w->sub = nullptr;
}
