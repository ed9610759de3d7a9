// The application server's stream marshalling against omniORB's CDR: the
// values of one call, an unbounded array of 100,000 longs and an unbounded
// array of 10,000 structures (long, string, double), written by the
// marshalling onto a stream of the ORB client and read back into new value
// items; the peer writes the same values element by element into omniORB's
// cdrMemoryStream and reads them back. Each structure also carries the
// object reference its class inherits (nil), which the peer writes too.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <omniORB4/CORBA.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "core/api/obarray.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "dob/ost/ost_local.h"
#include "pasm.h"
#include "ratio_reporter.h"
#include "runtime_group.h"

namespace {

constexpr uint32_t kLongs = 100000;
constexpr uint32_t kStructures = 10000;

struct Call {
  obtest::RuntimeGroupSession* session = nullptr;
  obtest::Assembly assembly;
  OST_CLIENT_TABLE table{};
  uint16_t record_class = 0;
  uint32_t first_field = 0;
  OT_DATA_NODE longs{};
  OT_DATA_NODE records{};
};
Call g_call;

uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

OT_DATA_NODE* element(obThis* ctx, OB_NARRAY* array, uint32_t i) {
  return static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx, static_cast<OB_DYNARRAY*>(array->items), i, 1));
}

bool make_values() {
  obThis* ctx = g_call.session->ctx();
  std::string error;
  g_call.assembly = pasm_assemble(ctx,
                                  "group \"/tmp/ost_stream_bench.pbl\" \"u_rec.udo\"\n"
                                  "class u_rec : nonvisualobject\n"
                                  "  field long il_id\n"
                                  "  field string is_name\n"
                                  "  field double idbl_value\n"
                                  "endclass\n",
                                  &error);
  if (!g_call.assembly.ok) return fprintf(stderr, "%s\n", error.c_str()), false;
  g_call.record_class = g_call.assembly.classes.at("u_rec");
  OB_GROUP* group = g_call.assembly.group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, g_call.record_class);
  if (!def) return false;
  def->record->flags |= OB_TREC_AUTOINST;
  const OB_CLASS_HNDL cls = OB_HNDL(g_call.assembly.group_id, g_call.record_class);
  OB_NARRAY* longs = ob_narray_create_dynamic(ctx, ctx->lvalue_subpool, OB_HNDL(OB_NO_GROUP, OT_LONG), 8, 0x1D00, 0,
                                              1, nullptr);
  for (uint32_t i = 0; i < kLongs; i++) *element(ctx, longs, i) = {i * 7u, 0x1D00, OT_LONG};
  g_call.longs = {word(longs), 0x2D00, OT_LONG};
  OB_NARRAY* records = ob_narray_create_dynamic(ctx, ctx->lvalue_subpool, cls, 8, 0x0C04, 0, 1, nullptr);
  for (uint32_t i = 0; i < kStructures; i++) {
    OB_OBJECT* r = ob_create_obinst(ctx, cls);
    if (!r) return false;
    r->get_first_own_field(&g_call.first_field);
    OT_DATA_NODE id{i, 0x1D00, OT_LONG};
    const std::string text = "record " + std::to_string(i);
    OT_DATA_NODE name{word(ob_dup_string(ctx, text.c_str())), 0x0D00, OT_STRING};
    double* d = ob_alloc_double(ctx);
    *d = i * 0.5;
    OT_DATA_NODE value{word(d), 0x0D00, OT_DOUBLE};
    r->set_field(g_call.first_field, &id);
    r->set_field(g_call.first_field + 1, &name);
    r->set_field(g_call.first_field + 2, &value);
    *element(ctx, records, i) = {word(r), 0x0C04, g_call.record_class};
  }
  g_call.records = {word(records), 0x2D00, g_call.record_class};
  g_call.table.mode = OST_BIND_LINKED;
  return ost_bind_client_table_from(&g_call.table, nullptr) == 0;
}

// One call's values through the marshalling: written, read back, the
// received values freed.
bool ours_once() {
  obThis* ctx = g_call.session->ctx();
  OstStatus st{};
  OstStream* s = new_OstMemoryStream(&st);
  OstValueContext m;
  m.ctx = ctx;
  m.table = &g_call.table;
  m.stream = s;
  const int32_t w1 = ost_write_value(&m, &g_call.longs, nullptr, 0), w2 = ost_write_value(&m, &g_call.records, nullptr, 0);
  bool ok = w1 == 0 && w2 == 0;
  OstMemoryStream_rewind(s);
  const uint16_t group = g_call.assembly.group_id;
  OT_DATA_NODE longs{0, 0x2D00, OT_LONG};
  OT_DATA_NODE records{0, 0x2D00, g_call.record_class};
  const int32_t r1 = ost_read_value(&m, &longs, 0, nullptr), r2 = ost_read_value(&m, &records, 0, &group);
  ok = ok && r1 == 0 && r2 == 0;
  if (records.value) {
    auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(records.value));
    const uint32_t n = static_cast<OB_DYNARRAY*>(array->items)->usedSize;
    ok = ok && n == kStructures;
    for (uint32_t i = 0; i < n; i++) {
      OT_DATA_NODE* e = element(ctx, array, i);
      if (auto* r = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(e->value))) ob_destroy_obinst(ctx, r);
      e->value = 0;
    }
  }
  ot_free_out_node(ctx, &longs);
  ot_free_out_node(ctx, &records);
  s->ops->release(s);
  return ok;
}

struct PeerRecord {
  CORBA::Long id;
  CORBA::String_var name;
  CORBA::Double value;
  CORBA::Object_var inherited;
};

bool peer_once() {
  cdrMemoryStream s;
  static_cast<CORBA::ULong>(kLongs) >>= s;
  for (uint32_t i = 0; i < kLongs; i++) static_cast<CORBA::Long>(i * 7u) >>= s;
  static_cast<CORBA::ULong>(kStructures) >>= s;
  for (uint32_t i = 0; i < kStructures; i++) {
    CORBA::Object::_marshalObjRef(CORBA::Object::_nil(), s);
    static_cast<CORBA::Long>(i) >>= s;
    const std::string text = "record " + std::to_string(i);
    s.marshalString(text.c_str());
    static_cast<CORBA::Double>(i * 0.5) >>= s;
  }
  s.rewindInputPtr();
  CORBA::ULong n = 0;
  n <<= s;
  std::vector<CORBA::Long> longs(n);
  for (CORBA::ULong i = 0; i < n; i++) longs[i] <<= s;
  n <<= s;
  std::vector<PeerRecord> records(n);
  for (CORBA::ULong i = 0; i < n; i++) {
    records[i].inherited = CORBA::Object::_unmarshalObjRef(s);
    records[i].id <<= s;
    records[i].name = s.unmarshalString();
    records[i].value <<= s;
  }
  return longs.size() == kLongs && records.size() == kStructures;
}

void BM_OstMarshaling(benchmark::State& state) {
  for (auto _ : state)
    if (!ours_once()) state.SkipWithError("the values did not come back");
}
BENCHMARK(BM_OstMarshaling)->Unit(benchmark::kMillisecond);

void BM_OmniCdrMemoryStream(benchmark::State& state) {
  for (auto _ : state)
    if (!peer_once()) state.SkipWithError("the values did not come back");
}
BENCHMARK(BM_OmniCdrMemoryStream)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  int orb_argc = 0;
  CORBA::ORB_var orb = CORBA::ORB_init(orb_argc, nullptr);
  obtest::RuntimeGroupSession session(kvtest::kRuntimeLibrary);
  if (!session.opened()) return fprintf(stderr, "the session did not open\n"), 1;
  g_call.session = &session;
  if (!make_values()) return fprintf(stderr, "the values were not made\n"), 1;
  if (!ours_once()) return fprintf(stderr, "the marshalling did not bring the values back\n"), 1;
  if (!peer_once()) return fprintf(stderr, "omniORB did not bring the values back\n"), 1;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_OstMarshaling", "BM_OmniCdrMemoryStream");
  benchmark::Shutdown();
  ot_free_out_node(session.ctx(), &g_call.longs);
  orb->destroy();
  return 0;
}
