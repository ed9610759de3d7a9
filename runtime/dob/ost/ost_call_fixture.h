// Test support: the parts of an application-server call that the
// client session and the proxies of issue 87 stand for, for tests that
// drive the request marshaller: an owner that records the errors it is
// told of, a session side, a remote object answering the proxy interface,
// and the script class whose routines the calls name.
#pragma once

#include <string.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/api/obarray.h"
#include "core/api/obconpool.h"
#include "core/api/obinst.h"
#include "core/api/oboverload.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "dob/api/ostmarshal.h"
#include "dob/api/smi.h"
#include "pasm.h"

namespace osttest {

// The owner of the test's marshallers: the client session's part of them.
struct TestOwner final : OST_MARSHAL_OWNER, OST_SERVER_OBJECT {
  int32_t KVAPI QueryInterface(const void* iid, void** out) override {
    *out = nullptr;
    if (memcmp(iid, &KVDOB_GUID_OSTSERVEROBJECT, sizeof(GUID)) != 0 || !connected) return E_NOINTERFACE;
    *out = static_cast<OST_SERVER_OBJECT*>(this);
    return 0;
  }
  uint32_t KVAPI AddRef() override { return 1; }
  uint32_t KVAPI Release() override { return 1; }
  SMI_TRACE* KVAPI GetTrace() override {
    if (trace) trace->AddRef();
    return trace;
  }
  int32_t KVAPI RequestReady(OST_MARSHALING*) override { return ++ready, 0; }
  int32_t KVAPI ReportError(RT_ERROR_STRUCT* record, OT_DATA_NODE*) override {
    errors.push_back(std::to_string(record->id) + " " + std::to_string(record->line) + " " +
                     (record->text ? record->text : ""));
    return 0;
  }
  OstObjectRef* KVAPI GetObjectRef() override { return nullptr; }
  int32_t KVAPI GetConnectionKind(int32_t* kind) override {
    // What the test has happen while the marshaller asks, once.
    if (during_kind) std::exchange(during_kind, nullptr)();
    return *kind = connection_kind, 0;
  }

  SMI_TRACE* trace = nullptr;
  bool connected = true;
  int32_t connection_kind = 0;
  int ready = 0;
  std::vector<std::string> errors;
  std::function<void()> during_kind;
};

struct TestSide final : OST_SESSION_SIDE {
  explicit TestSide(obThis* c) : ctx(c) {}
  obThis* KVAPI GetContext() override { return ctx; }
  int32_t KVAPI CreateProxy(OST_MARSHAL_OWNER*, OstObjectRef*, const char*, const char*, OB_OBJECT** out) override {
    *out = nullptr;
    return static_cast<int32_t>(0x80004005u);
  }
  obThis* ctx;
};

// A remote object as the client sees it: an instance of the class the
// script declares, answering the proxy interface with its reference.
class TestProxy final : public OB_OBJECT {
 public:
  TestProxy(OB_RUNTIME_CLASS* cls, OstObjectRef* ref) : cls_(cls), proxy_(ref) {}
  ~TestProxy() { delete_object(0); }
  int32_t KVAPI query_interface(const void* id, void** out) override {
    *out = nullptr;
    if (memcmp(id, &KVDOB_GUID_OSTPROXY, sizeof(GUID)) != 0) return E_NOINTERFACE;
    *out = static_cast<OST_PROXY*>(&proxy_);
    return 0;
  }
  int32_t KVAPI get_runtime_class(OB_RUNTIME_CLASS** out) override { return *out = cls_, 0; }

 private:
  struct Proxy final : OST_PROXY {
    explicit Proxy(OstObjectRef* r) : ref(r) {}
    int32_t KVAPI QueryInterface(const void*, void** out) override { return *out = nullptr, E_NOINTERFACE; }
    uint32_t KVAPI AddRef() override { return 1; }
    uint32_t KVAPI Release() override { return 1; }
    OstObjectRef* KVAPI GetObjectRef() override { return ref; }
    OstObjectRef* ref;
  };
  OB_RUNTIME_CLASS* cls_;
  Proxy proxy_;
};


// The script class whose routines the calls name.
constexpr const char* kRemoteClass =
    "class u_remote : nonvisualobject\n"
    "  field long il_count\n"
    "  function long of_get(string as_key, integer ai_n)\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "  event long clicked()\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "  function long of_longs(long al_values)\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "  function long of_fill(ref long al_in, ref string as_text__out)\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "  function boolean _is_a(readonly string as_id)\n"
    "    push_const_bool false\n"
    "    return 1, 0\n"
    "  end\n"
    "  function long of_values(string as_text, date ad_day, datetime adt_when)\n"
    "    push_const_long 0\n"
    "    return 1, 0\n"
    "  end\n"
    "  external function long of_pair(long al_a, string as_b) library \"none.dll\" alias \"of_pair__N\"\n"
    "endclass\n";


// The virtual-table slot of the routine of u_remote in the assembly (an
// external function's too), 0xFFFF when there is none.
inline uint16_t remote_slot(obThis* ctx, const obtest::Assembly& assembly, const char* name) {
  OB_GROUP* group = assembly.group;
  const uint16_t class_id = assembly.classes.at("u_remote");
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, class_id);
  for (uint16_t p = 0; def && def->header && p < def->header->protos; p++) {
    const char* text =
        reinterpret_cast<const char*>(OB_CONST_ADDR(group->type_table->proto_names, def->proto_list[p].record->name));
    if (strcmp(text, name) == 0 || (text[0] == '+' && strcmp(text + 1, name) == 0))
      return ob_get_vtable_id_from_proto_id(ctx, OB_HNDL(assembly.group_id, class_id), p);
  }
  return 0xFFFF;
}

// An unbounded array of the longs, and a bounded [1 TO 2, 1 TO 3] one
// whose element (i, j) holds i * 10 + j; free them with ot_free_out_node.
inline OB_NARRAY* longs_unbounded(obThis* ctx, std::initializer_list<int32_t> values) {
  OB_NARRAY* a = ob_narray_create_dynamic(ctx, ctx->lvalue_subpool, OB_HNDL(OB_NO_GROUP, OT_LONG), 8, 0x1D00, 0, 1,
                                          nullptr);
  uint32_t i = 0;
  for (int32_t v : values)
    *static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx, static_cast<OB_DYNARRAY*>(a->items), i++, 1)) = {
        static_cast<uint32_t>(v), 0x1D00, OT_LONG};
  return a;
}
inline OB_NARRAY* longs_grid(obThis* ctx) {
  OB_ARRAY_DIM bounds[] = {{1, 2}, {1, 3}};
  OB_NARRAY* a = ob_narray_create_static(ctx, ctx->lvalue_subpool, 6, OB_HNDL(OB_NO_GROUP, OT_LONG), 8, 2, bounds,
                                         0x1D00, 0, 1, nullptr);
  for (int32_t i = 1; i <= 2; i++)
    for (int32_t j = 1; j <= 3; j++) {
      const int32_t at[] = {i, j};
      static_cast<OT_DATA_NODE*>(a->items)[ob_array_linear_index(ctx, a, at)] = {static_cast<uint32_t>(i * 10 + j),
                                                                                  0x1D00, OT_LONG};
    }
  return a;
}

}  // namespace osttest
