// The adoresultset methods on objects of an application's classes: a
// result set becomes a record set that an OLE object then holds, another
// adoresultset adopts it and reads the same values, and the refusals
// answer -1 (or fail the call) and change nothing.
#include <string>
#include <vector>

#include "ado_rows_fixture.h"
#include "class_registry.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/rtvmstate.h"
#include "core/types/class_test_support.h"
#include "kvsysslots.h"
#include "kvtestado.h"
#include "libloaderapi.h"
#include "ole/ado_local.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolevariant.h"
#include "pasm.h"

namespace {

using Handler = int32_t(KVAPI*)(obThis*, uint32_t);

// The handlers and counters of the runtime library the session binds (it
// is loaded by the first event of an OLE object, else here): the classes'
// events run there, so the test calls the same copy.
template <typename F>
F loaded(const char* name) {
  HMODULE runtime = GetModuleHandleA("kvvm70j.dll");
  if (runtime == nullptr) runtime = LoadLibraryA("kvvm70j.dll");
  EXPECT_NE(nullptr, runtime);
  auto f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(runtime, name)));
  EXPECT_NE(nullptr, f) << name;
  return f;
}

IResultSet* rows_of(obThis* ctx, OB_OBJECT* o) {
  return reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(ob_get_ulong_field(ctx, o, 1)));
}

class AdoMethods : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    ASSERT_NO_FATAL_FAILURE(
        register_inproc_class(KVTESTADO_DATASPACE_CLSID_TEXT, KVTESTADO_LIBRARY, KVTESTADO_DATASPACE_PROGID));
    ASSERT_NO_FATAL_FAILURE(
        register_inproc_class(KVTESTADO_FACTORY_CLSID_TEXT, KVTESTADO_LIBRARY, KVTESTADO_FACTORY_PROGID));
    std::string error;
    a_ = pasm_assemble(ctx_,
                       "group \"" + lib_ + "\" u_ado.udo\nclass u_ado : adoresultset\nendclass\n"
                       "class u_rs : resultset\nendclass\nclass u_ole : oleobject\nendclass\n",
                       &error);
    ASSERT_TRUE(a_.ok) << error;
    source_.iface.lpVtbl = &kFakeTable;
    source_.columns = {{nullptr, KV_RS_TYPE_CHAR, 10}, {"amount", KV_RS_TYPE_LONG, 4}, {"paid", KV_RS_TYPE_DECIMAL, 2}};
    source_.rows = {{{false, 0, "Ann"}, {false, 7, nullptr}, {false, 0, "-1.25"}},
                    {{true, 0, nullptr}, {false, -3, nullptr}, {true, 0, nullptr}}};
  }
  void TearDown() override {
    for (OB_OBJECT* o : objects_) {
      const uint32_t cls = ob_get_obinst_system_class(ctx_, o);
      // What each class's destroy ends (the test destroys its objects
      // outside a script): the client object of an OLE object; an
      // adoresultset's adapter is let go by hand, its class binding no
      // destructor. (A resultset's destroy event lets go of its result set.)
      if (cls == KVOLE_CLASS_OLEOBJECT) call("KVROI_Destroy_Object", o, {});
      if (cls == KVOLE_CLASS_ADORESULTSET && rows_of(ctx_, o)) rows_of(ctx_, o)->lpVtbl->Release(rows_of(ctx_, o));
      ob_destroy_obinst(ctx_, o);
    }
    EXPECT_EQ(0, loaded<int32_t(KVAPI*)()>("KVROI_GetActiveObjectCount")()) << "every server object let go";
    auto live = server_entry<KvTestAdoLiveObjectsFn>(KVTESTADO_LIBRARY, KVTESTADO_LIVE_OBJECTS);
    EXPECT_EQ(0, live ? live() : -1) << "every record set let go";
    EXPECT_EQ(1, source_.refs) << "the source's references given back";
    ClassTest::TearDown();
  }
  OB_OBJECT* make(const char* cls) {
    OB_OBJECT* o = ob_create_obinst(ctx_, OB_HNDL(a_.group_id, a_.classes.at(cls)));
    EXPECT_NE(nullptr, o);
    objects_.push_back(o);
    return o;
  }
  // A resultset holding the test's result set (a reference of its own).
  OB_OBJECT* results() {
    OB_OBJECT* o = make("u_rs");
    source_.iface.lpVtbl->AddRef(&source_.iface);
    ob_set_ulong_field(ctx_, o, 1, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&source_.iface)));
    return o;
  }
  // The handler's answer to the interpreter and the integer it set (99
  // when none).
  struct Answer {
    int32_t ran;
    int32_t integer;
  };
  Answer call(const char* name, OB_OBJECT* object, std::vector<OT_DATA_NODE> args) {
    ot_set_arglist(ctx_, args.empty() ? nullptr : args.data(), nullptr);
    ot_set_return_val(ctx_, nullptr);
    ob_set_curr_rtinst_and_return(ctx_, object);
    Answer out{loaded<Handler>(name)(ctx_, static_cast<uint32_t>(args.size())), 99};
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    if (const OT_STACK_NODE* last = ot_get_return_value(ctx_, &group))
      if (last->item.type == OT_INTEGER) out.integer = static_cast<int16_t>(last->item.value & 0xFFFF);
    ot_set_return_val(ctx_, nullptr);
    return out;
  }
  // An object value as a script passes it: typed by its system class.
  OT_DATA_NODE object(OB_OBJECT* o) {
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(o)), OT_WITH_STYLE(0, OT_STYLE_HEAP),
            static_cast<uint16_t>(ob_get_obinst_system_class(ctx_, o))};
  }
  static OT_DATA_NODE null_object() {
    return {0, static_cast<uint16_t>(OT_WITH_STYLE(0, OT_STYLE_HEAP) | OT_FLAG_NULL), KVOLE_CLASS_OLEOBJECT};
  }
  OT_DATA_NODE ref(OT_DATA_NODE* variable) {
    OT_REFPAK* packet = ot_build_simple_refpak(ctx_, variable, OB_NO_GROUP);
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet)),
            static_cast<uint16_t>((variable->flags & ~OT_FLAG_NULL) | OT_PASS_REFPAK), variable->type};
  }
  // The record set an OLE object's client object holds, or null. The
  // handlers run in the runtime library's copy, whose thread OLE state
  // notes the client object: the field is read as it stands.
  IDispatch* held(OB_OBJECT* ole) {
    const OT_DATA_NODE* field = ob_get_field_data(ctx_, ole, KV_SYSFIELD_OMOBJECT___DISPATCHER);
    const auto* d = field != nullptr && !(field->flags & OT_FLAG_NULL)
                        ? reinterpret_cast<const KvOleDispatcher*>(static_cast<uintptr_t>(field->value))
                        : nullptr;
    return d ? d->dispatch : nullptr;
  }

  obtest::Assembly a_;
  FakeRows source_;
  std::vector<OB_OBJECT*> objects_;
};

TEST_F(AdoMethods, AResultSetCrossesIntoARecordSetAndBackWithTheSameValues) {
  OB_OBJECT* built = make("u_ado");
  EXPECT_EQ(1, call("KVADO_SetResultSet", built, {object(results())}).integer);
  ASSERT_NE(nullptr, rows_of(ctx_, built));
  // An OLE object takes the record set over.
  OB_OBJECT* ole = make("u_ole");
  OT_DATA_NODE variable = object(ole);
  EXPECT_EQ(1, call("KVADO_GetRecordSet", built, {ref(&variable)}).integer);
  IDispatch* recordset = held(ole);
  ASSERT_NE(nullptr, recordset);
  VARIANT count;
  ASSERT_EQ(S_OK, KvAdoCall(recordset, "RecordCount", DISPATCH_PROPERTYGET, nullptr, 0, &count));
  EXPECT_EQ(2, count.lVal);
  // Passed to an automation call, the adoresultset is its record set.
  IDispatch* passed = nullptr;
  ASSERT_EQ(S_OK, KVOLE_ObInstGetIDispatch(ctx_, built, &passed));
  EXPECT_EQ(recordset, passed);
  passed->lpVtbl->Release(passed);
  // A second adoresultset adopts the OLE object's record set and reads the
  // source's values.
  OB_OBJECT* adopted = make("u_ado");
  EXPECT_EQ(1, call("KVADO_SetRecordSet", adopted, {object(ole)}).integer);
  IResultSet* r = rows_of(ctx_, adopted);
  ASSERT_NE(nullptr, r);
  IValueString* name = nullptr;
  ASSERT_EQ(S_OK, r->lpVtbl->DescribeColumn(r, 1, &name, nullptr, nullptr, nullptr, nullptr));
  LPCSTR text = nullptr;
  name->lpVtbl->GetText(name, &text);
  EXPECT_STREQ("col1", text) << "a column without a name is named by its place";
  name->lpVtbl->Release(name);
  for (ULONG row = 1; row <= 2; ++row) {
    SCOPED_TRACE(row);
    IValueString* s = nullptr;
    ASSERT_EQ(S_OK, r->lpVtbl->ItemString(r, row, 1, &s));
    if (row == 1) {
      ASSERT_NE(nullptr, s);
      s->lpVtbl->GetText(s, &text);
      EXPECT_STREQ("Ann", text);
      s->lpVtbl->Release(s);
    } else {
      EXPECT_EQ(nullptr, s) << "the null cell crossed as VT_NULL";
    }
    double number = 0;
    ULONG null = 9;
    ASSERT_EQ(S_OK, r->lpVtbl->ItemNumber(r, row, 2, &number, &null));
    EXPECT_EQ(source_.rows[row - 1][1].number, number);
    ASSERT_EQ(S_OK, r->lpVtbl->ItemNumber(r, row, 3, &number, &null)) << "the decimal column is adDouble";
    EXPECT_EQ(row == 1 ? 0u : 1u, null);
    EXPECT_EQ(row == 1 ? -1.25 : 0.0, number);
  }
}

TEST_F(AdoMethods, RefusalsAnswerMinusOneOrFailTheCall) {
  OB_OBJECT* ado = make("u_ado");
  OB_OBJECT* ole = make("u_ole");
  OB_OBJECT* rs = results();
  // getrecordset: a variable without an OLE object, or an adoresultset
  // without a record set.
  OT_DATA_NODE empty = null_object();
  OT_DATA_NODE not_ole = object(rs);
  OT_DATA_NODE holds_ole = object(ole);
  EXPECT_EQ(-1, call("KVADO_GetRecordSet", ado, {ref(&empty)}).integer);
  EXPECT_EQ(-1, call("KVADO_GetRecordSet", ado, {ref(&not_ole)}).integer);
  EXPECT_EQ(-1, call("KVADO_GetRecordSet", ado, {ref(&holds_ole)}).integer) << "no adapter yet";
  EXPECT_EQ(nullptr, held(ole)) << "nothing changed";
  // setrecordset with an OLE object that holds nothing: -1, and the new
  // adapter holds no record set.
  EXPECT_EQ(-1, call("KVADO_SetRecordSet", ado, {object(ole)}).integer);
  IResultSet* r = rows_of(ctx_, ado);
  ASSERT_NE(nullptr, r);
  IValueString* s = nullptr;
  EXPECT_EQ(E_POINTER, r->lpVtbl->ItemString(r, 1, 1, &s));
  ULONG count = 9;
  EXPECT_EQ(S_OK, r->lpVtbl->RowCount(r, &count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(-1, call("KVADO_GetRecordSet", ado, {ref(&holds_ole)}).integer) << "its adapter holds no record set";
  IDispatch* none = reinterpret_cast<IDispatch*>(uintptr_t{8});
  EXPECT_EQ(E_FAIL, KVOLE_ObInstGetIDispatch(ctx_, ado, &none));
  EXPECT_EQ(nullptr, none);
  // A NULL argument fails the call without a result.
  const Answer no_arg = call("KVADO_SetResultSet", ado, {null_object()});
  EXPECT_EQ(0, no_arg.ran);
  EXPECT_EQ(99, no_arg.integer);
  EXPECT_EQ(0, call("KVADO_SetRecordSet", ado, {null_object()}).ran);
  // A source with a column of no VARIANT form: -1, the new adapter kept.
  source_.columns.push_back({"any", 8, 0});
  for (auto& row : source_.rows) row.push_back({false, 0, nullptr});
  EXPECT_EQ(-1, call("KVADO_SetResultSet", ado, {object(rs)}).integer);
  r = rows_of(ctx_, ado);
  ASSERT_NE(nullptr, r) << "the new adapter in field 1";
  EXPECT_EQ(S_OK, r->lpVtbl->ColumnCount(r, &count));
  EXPECT_EQ(4u, count) << "with the record set built before the copy failed";
}

}  // namespace
