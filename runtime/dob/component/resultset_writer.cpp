// The client proxy of the application server's tabular-data writer
// (IDL:TDS/Writer:1.0): a result-set receiver whose second operation sends
// the result set as the argument of "write__ResultSet", in the same field
// order as on any other stream.
#include <new>

#include "dob/api/ostclient.h"
#include "resultset_local.h"

namespace {

constexpr int32_t kUnknown = 30;  // the system exception UNKNOWN

struct TdsWriter : KvResultSetReceiver {
  const OST_CLIENT_TABLE* table;
  OstObjectRef* ref;
};

void STDMETHODCALLTYPE destroy(KvResultSetReceiver* self) {
  auto* w = static_cast<TdsWriter*>(self);
  OstStatus st{};
  if (w->ref && w->table->delete_OstObjectRef) w->table->delete_OstObjectRef(&st, w->ref);
  delete w;
}

HRESULT STDMETHODCALLTYPE receive(KvResultSetReceiver* self, const RsResultSet* rs) {
  auto* w = static_cast<TdsWriter*>(self);
  OstStatus st{};
  OstStream* s = w->table->new_OstStream ? w->table->new_OstStream(&st, w->ref, 0, "write__ResultSet") : nullptr;
  if (!s) return st.error ? st.error : kUnknown;
  rs_write(s, rs);
  int32_t status = s->status;
  if (!status) status = s->ops->invoke(s);
  // The writer declares no exception of its own: any other answer is
  // an unknown failure.
  if (status == OST_STATUS_USER_EXCEPTION) status = kUnknown;
  s->ops->release(s);
  return status;
}

const KvResultSetReceiverVtbl kTdsWriterVtbl = {destroy, receive};

}  // namespace

void* ostcomp_new_tds_writer(const OST_CLIENT_TABLE* table, OstObjectRef* writer) {
  if (!table || !writer) return nullptr;
  auto* w = new (std::nothrow) TdsWriter;
  if (!w) return nullptr;
  w->vtbl = &kTdsWriterVtbl;
  w->table = table;
  w->ref = writer;
  return static_cast<KvResultSetReceiver*>(w);
}

void ostcomp_delete_tds_writer(void* writer) {
  if (!writer) return;
  auto* r = static_cast<KvResultSetReceiver*>(writer);
  r->vtbl->Destroy(r);
}
