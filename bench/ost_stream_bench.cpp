// The application server's stream marshalling against omniORB's CDR: the
// values of one call, an unbounded array of 100,000 longs and an unbounded
// array of 10,000 structures (long, string, double), as the component
// host's marshaller reads them from a request on a memory stream of the ORB
// client into new value items (two by-reference arguments) and writes them
// back on its reply; the peer writes the same values element by element
// into omniORB's cdrMemoryStream and reads them back. Each structure also
// carries the text field its class inherits, which both write.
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
#include "dob/api/ostmarshal.h"
#include "pasm.h"
#include "ratio_reporter.h"
#include "runtime_group.h"

namespace {

constexpr uint32_t kLongs = 100000;
constexpr uint32_t kStructures = 10000;

// State shared by the set-up and the timed function. The stream carries over from call to call,
// while the two arrays serve only to produce the first request.
struct Call {
  obtest::RuntimeGroupSession* session = nullptr;
  obtest::Assembly assembly;
  OstStream* stream = nullptr;  // the request, then each reply
  uint16_t record_class = 0;
  uint32_t first_field = 0;
  OT_DATA_NODE longs{};
  OT_DATA_NODE records{};
};
Call g_call;

// Value items hold addresses in 32 bits, so whatever is passed here must lie in the low 4 GiB to
// survive the way back to a pointer.
uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

OT_DATA_NODE* element(obThis* ctx, OB_NARRAY* array, uint32_t i) {
  return static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx, static_cast<OB_DYNARRAY*>(array->items), i, 1));
}

// Builds both arrays as runtime values, then writes them to a memory stream as the first request.
// The peer repeats the same formulas, so a change to a value here must be made in peer_once as
// well.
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
  // Element 3 holds 21 and the last one 699,993, well within a long.
  for (uint32_t i = 0; i < kLongs; i++) *element(ctx, longs, i) = {i * 7u, 0x1D00, OT_LONG};
  g_call.longs = {word(longs), 0x2D00, OT_LONG};
  OB_NARRAY* records = ob_narray_create_dynamic(ctx, ctx->lvalue_subpool, cls, 8, 0x0C04, 0, 1, nullptr);
  for (uint32_t i = 0; i < kStructures; i++) {
    OB_OBJECT* r = ob_create_obinst(ctx, cls);
    if (!r) return false;
    // Inherited fields come before the class's own, so il_id, is_name and idbl_value sit at this
    // index, plus 1 and plus 2.
    r->get_first_own_field(&g_call.first_field);
    OT_DATA_NODE id{i, 0x1D00, OT_LONG};
    const std::string text = "record " + std::to_string(i);
    OT_DATA_NODE name{word(ob_dup_string(ctx, text.c_str())), 0x0D00, OT_STRING};
    // A double does not fit the item's 32-bit value, so it gets its own storage and the item
    // carries the address.
    double* d = ob_alloc_double(ctx);
    *d = i * 0.5;
    OT_DATA_NODE value{word(d), 0x0D00, OT_DOUBLE};
    r->set_field(g_call.first_field, &id);
    r->set_field(g_call.first_field + 1, &name);
    r->set_field(g_call.first_field + 2, &value);
    *element(ctx, records, i) = {word(r), 0x0C04, g_call.record_class};
  }
  g_call.records = {word(records), 0x2D00, g_call.record_class};
  // The request: both arrays as the stream's typed values.
  OstStatus st{};
  OstStream* s = g_call.stream = new_OstMemoryStream(&st);
  if (!s) return false;
  const OstStreamOps& o = *s->ops;
  // Each array goes out as its element count followed by the elements, the layout of a CDR
  // sequence.
  o.write_ulong(s, &kLongs);
  for (uint32_t i = 0; i < kLongs; i++) {
    const int32_t l = static_cast<int32_t>(element(ctx, longs, i)->value);
    o.write_long(s, &l);
  }
  o.write_ulong(s, &kStructures);
  for (uint32_t i = 0; i < kStructures; i++) {
    auto* r = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(element(ctx, records, i)->value));
    // Every field in order, the inherited ones first, each by its type.
    uint32_t fields = 0;
    // The count includes the inherited fields, so a record writes more than the three set above.
    r->get_field_count(&fields);
    for (uint32_t f = 0; f < fields; f++) {
      OT_DATA_NODE field{};
      r->get_field(f, &field);
      const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(field.value));
      const int32_t l = static_cast<int32_t>(field.value);
      if (field.type == OT_STRING) {
        // A null text goes out as a single space, which is what the peer marshals for the
        // inherited field.
        if (!text || (field.flags & OT_FLAG_NULL)) text = " ";
        o.write_string(s, &text, nullptr);
      } else if (field.type == OT_LONG) {
        o.write_long(s, &l);
      } else if (field.type == OT_DOUBLE) {
        o.write_double(s, reinterpret_cast<const double*>(static_cast<uintptr_t>(field.value)));
      } else {
        // A field of another type has no writer here, so adding one to u_rec takes a new branch
        // above and a matching member on the peer's side.
        return false;
      }
    }
  }
  return s->status == 0;
}

// The component host's part the marshaller asks for: nothing is traced.
struct Host final : OST_MARSHAL_OWNER {
  int32_t KVAPI QueryInterface(const void*, void** out) override { return *out = nullptr, E_NOINTERFACE; }
  // The host is a global that outlives every marshaller, so its reference count is a constant and
  // Release frees nothing.
  uint32_t KVAPI AddRef() override { return 1; }
  uint32_t KVAPI Release() override { return 1; }
  SMI_TRACE* KVAPI GetTrace() override { return nullptr; }
  int32_t KVAPI RequestReady(OST_MARSHALING*) override { return 0; }
  int32_t KVAPI ReportError(RT_ERROR_STRUCT*, OT_DATA_NODE*) override { return 0; }
};
struct Side final : OST_SESSION_SIDE {
  obThis* KVAPI GetContext() override { return g_call.session->ctx(); }
  // The values hold no object references, so a request for a proxy is answered as a failure.
  int32_t KVAPI CreateProxy(OST_MARSHAL_OWNER*, OstObjectRef*, const char*, const char*, OB_OBJECT** out) override {
    return *out = nullptr, E_FAIL;
  }
};
Host g_host;
Side g_side;

// One call's values through the marshaller: the request read into the two
// by-reference arguments, their values written back on the reply, which
// the next call reads as its request.
bool ours_once() {
  OstMemoryStream_rewind(g_call.stream);
  // The size is taken before the reply replaces the request on the same stream.
  const uint32_t request = OstMemoryStream_size(g_call.stream);
  OST_MARSHALING* m = ost_new_server_marshaling(&g_host, &g_side, nullptr, g_call.stream);
  if (!m) return false;
  // Both arguments start with value 0 and the by-reference flag; ReadRequest supplies the arrays.
  // The second is typed by the record class.
  OT_DATA_NODE args[] = {{0, OT_FLAG_BYREF | 0x2D00, OT_LONG}, {0, OT_FLAG_BYREF | 0x2D00, g_call.record_class}};
  m->SetArguments(2, args);
  m->SetReplyState(g_call.assembly.group_id, 0);
  bool ok = m->ReadRequest(OST_REQUEST_INVOKE, g_call.stream, "of_values", nullptr) == 0;
  ok = ok && m->WriteReply(nullptr) == 0 && g_call.stream->status == 0;
  // The clean-up runs whether or not the read and the write succeeded, and the records are freed
  // before the marshaller that is asked to free them is released.
  m->FreeReferenceRecords();
  m->Release();
  // The reply must be as long as the request, because the next call reads it as its own request.
  // Only the length is compared here, not the values.
  return ok && OstMemoryStream_size(g_call.stream) == request;
}

// The String_var members own the strings that unmarshalString returns and free them with the
// vector. The order on the stream is set by peer_once, not by this declaration.
struct PeerRecord {
  CORBA::Long id;
  CORBA::String_var name;
  CORBA::Double value;
  CORBA::String_var inherited;
};

bool peer_once() {
  cdrMemoryStream s;
  static_cast<CORBA::ULong>(kLongs) >>= s;
  // In omniORB's notation >>= writes a value into the stream and <<= reads one out of it.
  for (uint32_t i = 0; i < kLongs; i++) static_cast<CORBA::Long>(i * 7u) >>= s;
  static_cast<CORBA::ULong>(kStructures) >>= s;
  for (uint32_t i = 0; i < kStructures; i++) {
    // The inherited text leads each record, as it does in the request built by make_values.
    s.marshalString(" ");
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
    records[i].inherited = s.unmarshalString();
    records[i].id <<= s;
    records[i].name = s.unmarshalString();
    records[i].value <<= s;
  }
  // The check covers the two counts, which were themselves read back from the stream and sized the
  // vectors.
  return longs.size() == kLongs && records.size() == kStructures;
}

void BM_OstMarshaling(benchmark::State& state) {
  for (auto _ : state)
    if (!ours_once()) state.SkipWithError("the values did not come back");
}
// No fixed iteration count or real-time option is set, so the reported name has no suffix and main
// can ask for the ratio by the bare function names.
BENCHMARK(BM_OstMarshaling)->Unit(benchmark::kMillisecond);

void BM_OmniCdrMemoryStream(benchmark::State& state) {
  for (auto _ : state)
    if (!peer_once()) state.SkipWithError("the values did not come back");
}
BENCHMARK(BM_OmniCdrMemoryStream)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The ORB gets an empty argument list, so the command line is left whole for the benchmark
  // library.
  int orb_argc = 0;
  CORBA::ORB_var orb = CORBA::ORB_init(orb_argc, nullptr);
  obtest::RuntimeGroupSession session(kvtest::kRuntimeLibrary);
  if (!session.opened()) return fprintf(stderr, "the session did not open\n"), 1;
  g_call.session = &session;
  if (!make_values()) return fprintf(stderr, "the values were not made\n"), 1;
  // Each side runs once before timing, so a broken road ends the program and yields no figure.
  // This run also leaves a reply on the stream for the first timed call to read.
  if (!ours_once()) return fprintf(stderr, "the marshalling did not bring the values back\n"), 1;
  if (!peer_once()) return fprintf(stderr, "omniORB did not bring the values back\n"), 1;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_OstMarshaling", "BM_OmniCdrMemoryStream");
  benchmark::Shutdown();
  // The array and the stream are let go while the session, a local of main, still provides the
  // context.
  ot_free_out_node(session.ctx(), &g_call.longs);
  g_call.stream->ops->release(g_call.stream);
  orb->destroy();
  return 0;
}
