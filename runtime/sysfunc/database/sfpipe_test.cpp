// The pipeline object's methods and notices on objects of the system
// classes: a pipe's notices into the object's counters and into the
// transaction object of a database error, the notification record freed
// by the close notice, the answers of the methods without a pipe, start's
// null and mixed-array answers, and the definition loaded from the first
// library of the list that holds the entry.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "kvstg.h"
#include "kvsysslots.h"
#include "lmlib.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "core/api/rtsql.h"
#include "foundation/lmi/lmitest.h"
#include "runtime_group.h"
#include "sysfunc/api/sfpipe.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

using Handler = int32_t(OBAPI*)(obThis*, uint32_t);

class Pipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program()) << "the handlers are the program's own";
    ctx_ = session_.ctx();
    pipeline_ = make("pipeline");
    source_ = make("transaction");
    destination_ = make("transaction");
    ASSERT_TRUE(pipeline_ && source_ && destination_);
  }
  void TearDown() override {
    for (OB_OBJECT* o : {pipeline_, source_, destination_})
      if (o) ob_destroy_obinst(ctx_, o);
  }
  OB_OBJECT* make(const char* cls) {
    const uint16_t id = kvtest::system_class(ctx_, cls);
    return id == OB_NO_CLASS ? nullptr : ob_create_obinst(ctx_, OB_HNDL(ctx_->system_group_id, id));
  }
  DWORD bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(ctx_->pool, &stat);
    return stat.bytes_in_use;
  }
  // The handler called on the pipeline object: its integer answer and null flag.
  std::pair<int16_t, bool> call(Handler h, std::vector<OT_DATA_NODE> args) {
    ot_set_arglist(ctx_, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, pipeline_);
    EXPECT_EQ(h(ctx_, static_cast<uint32_t>(args.size())), 1);
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    const OT_STACK_NODE r = *ot_get_return_value(ctx_, &group);
    return {static_cast<int16_t>(r.item.value), (r.item.flags & OT_FLAG_NULL) != 0};
  }
  OT_DATA_NODE object(OB_OBJECT* o) {
    const uint16_t type = static_cast<uint16_t>(o ? ob_get_obinst_class_hndl(ctx_, o) : 0x4000u | 16495u);
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(o)),
                        static_cast<uint16_t>(0x0C00 | (o ? 0 : OT_FLAG_NULL)), type};
  }
  OT_DATA_NODE text(const char* s) {
    const size_t n = strlen(s) + 1;
    void* p = kvstg_alc(ctx_->pool, static_cast<DWORD>(n), nullptr);
    memcpy(p, s, n);
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)), OT_OWN_HEAP_FLAGS, OT_STRING};
  }
  std::string text_field(OB_OBJECT* o, uint32_t field) {
    OT_DATA_NODE item{};
    ob_get_field(ctx_, o, field, &item);
    const char* t = (item.flags & OT_FLAG_NULL) ? nullptr : static_cast<const char*>(ot_get_valptr(ctx_, &item));
    return t ? t : "<null>";
  }
  void set_text(OB_OBJECT* o, uint32_t field, const char* s) {
    OT_DATA_NODE item = text(s);
    ob_set_field_handing_over(ctx_, o, field, &item);
  }
  FN_PIPENOTE* note() {
    auto* n = static_cast<FN_PIPENOTE*>(kvstg_alc(ctx_->pool, sizeof(FN_PIPENOTE), nullptr));
    *n = FN_PIPENOTE{ctx_, pipeline_, nullptr, source_, destination_};
    return n;
  }
  static DWORD data(FN_PIPENOTE* n) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(n)); }

  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obThis* ctx_ = nullptr;
  OB_OBJECT* pipeline_ = nullptr;
  OB_OBJECT* source_ = nullptr;
  OB_OBJECT* destination_ = nullptr;
};

// The meter notice leaves the counters in the object; a database error
// goes to the source's transaction object for -16, else to the
// destination's, with sqlcode -1; other kinds change nothing; the close
// notice frees the record.
TEST_F(Pipeline, NoticesReachTheCountersTheTransactionObjectsAndFreeTheRecord) {
  for (OB_OBJECT* t : {source_, destination_}) set_text(t, RT_TRANS_SQLERRTEXT, "before");
  const DWORD before = bytes_in_use();
  FN_PIPENOTE* n = note();
  DP_STATUS status{};
  status.kind = 0;
  status.rowsread = 250;
  status.rowswritten = 200;
  status.rowsinerror = 3;
  FN_PipelineNotify(&status, data(n));
  EXPECT_EQ(ob_get_long_field(ctx_, pipeline_, KV_SYSFIELD_PIPELINE_ROWSREAD), 250);
  EXPECT_EQ(ob_get_long_field(ctx_, pipeline_, KV_SYSFIELD_PIPELINE_ROWSWRITTEN), 200);
  EXPECT_EQ(ob_get_long_field(ctx_, pipeline_, KV_SYSFIELD_PIPELINE_ROWSINERROR), 3);

  char message[] = "ERROR: violates check constraint";
  struct Case {
    const char* what;
    int32_t result;
    char* text;
    OB_OBJECT* reported;
    OB_OBJECT* untouched;
    const char* errtext;
  } cases[] = {
      {"source", -16, message, source_, destination_, message},
      {"destination", -17, nullptr, destination_, source_, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (OB_OBJECT* t : {source_, destination_}) {
      ob_set_long_field(ctx_, t, RT_TRANS_SQLCODE, 0);
      ob_set_long_field(ctx_, t, RT_TRANS_SQLDBCODE, 0);
      set_text(t, RT_TRANS_SQLERRTEXT, "before");
    }
    DP_STATUS e{};
    e.kind = 5;
    e.result = c.result;
    e.dbcode = 23514;
    e.dbtext = c.text;
    FN_PipelineNotify(&e, data(n));
    EXPECT_EQ(ob_get_long_field(ctx_, c.reported, RT_TRANS_SQLCODE), -1);
    EXPECT_EQ(ob_get_long_field(ctx_, c.reported, RT_TRANS_SQLDBCODE), 23514);
    EXPECT_EQ(text_field(c.reported, RT_TRANS_SQLERRTEXT), c.errtext);
    EXPECT_EQ(ob_get_long_field(ctx_, c.untouched, RT_TRANS_SQLCODE), 0);
    EXPECT_EQ(text_field(c.untouched, RT_TRANS_SQLERRTEXT), "before");
  }
  // An unknown kind changes neither counters nor transactions.
  DP_STATUS other{};
  other.kind = 9;
  other.rowsread = 1;
  other.result = -16;
  FN_PipelineNotify(&other, data(n));
  EXPECT_EQ(ob_get_long_field(ctx_, pipeline_, KV_SYSFIELD_PIPELINE_ROWSREAD), 250);
  EXPECT_EQ(ob_get_long_field(ctx_, destination_, RT_TRANS_SQLDBCODE), 23514);
  EXPECT_EQ(ob_get_long_field(ctx_, source_, RT_TRANS_SQLDBCODE), 0);

  DP_STATUS close{};
  close.kind = 4;
  FN_PipelineNotify(&close, data(n));
  for (OB_OBJECT* t : {source_, destination_}) set_text(t, RT_TRANS_SQLERRTEXT, "before");
  EXPECT_EQ(bytes_in_use(), before);
}

// Without a pipe every method answers -1 and a start with a null argument
// null; an any array of mixed kinds makes start answer -6 (the copies of
// the arguments are the conversion's tests').
TEST_F(Pipeline, MethodsWithoutAPipeAndStartsArguments) {
  OB_OBJECT* store = make("datastore");
  ASSERT_NE(store, nullptr);
  OB_NARRAY* mixed = ob_narray_create_dynamic(ctx_, ctx_->lvalue_subpool, OB_HNDL(OB_NO_GROUP, OT_ANY),
                                              sizeof(OT_DATA_NODE), OT_WITH_STYLE(0, OT_STYLE_HEAP), 0, 1, nullptr);
  *ot_array_index(ctx_, mixed, 0) = OT_DATA_NODE{1, 0x0500, OT_INTEGER};
  *ot_array_index(ctx_, mixed, 1) = text("two");
  const OT_DATA_NODE mixed_arg{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(mixed)),
                               static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | OT_FLAG_ARRAY), OT_ANY};
  struct Case {
    const char* what;
    Handler h;
    std::vector<OT_DATA_NODE> args;
    int16_t answer;
    bool null;
  } cases[] = {
      {"cancel", fnCancel, {}, -1, false},
      {"pipedestroy", fnpipeDestroy, {}, -1, false},
      {"repair", fnRepair, {object(destination_)}, -1, false},
      {"repair of a null transaction", fnRepair, {object(nullptr)}, -1, true},
      {"start", fnStart, {object(source_), object(destination_), object(store), text("ab"), text("c,d")}, -1, false},
      {"start without retrieval arguments", fnStart, {object(source_), object(destination_), object(store)}, -1, false},
      {"start with a null error object", fnStart, {object(source_), object(destination_), object(nullptr)}, -1, true},
      {"start with a mixed array", fnStart,
       {object(source_), object(destination_), object(store), text("x"), mixed_arg}, -6, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::pair<int16_t, bool> r = call(c.h, c.args);
    EXPECT_EQ(r.first, c.answer);
    EXPECT_EQ(r.second, c.null);
  }
  // Without a running application pipecreate makes no pipe.
  EXPECT_EQ(call(fnpipeCreate, {}).first, 0);
  ob_destroy_obinst(ctx_, store);
}

// With a pipe in the anchor, cancel clears the running flag of its run; a
// start whose transaction objects are not connected does not run it.
TEST_F(Pipeline, APipeIsCancelledNotRunWithoutConnectionsAndClosedWithItsRecord) {
  OB_OBJECT* store = make("datastore");
  ASSERT_NE(store, nullptr);
  DP_PIPE* pipe = DP_RTCreatePipe(ctx_, FN_PipelineNotify);
  ASSERT_NE(pipe, nullptr);
  FN_PIPENOTE* n = note();
  pipe->data = data(n);
  ob_set_ulong_field(ctx_, pipeline_, KV_SYSFIELD_PIPELINE_ANCHOR,
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pipe)));
  set_text(pipeline_, KV_SYSFIELD_PIPELINE_SYNTAX, "PIPELINE(source_connect=a,destination_connect=b,type=create)");
  pipe->running = 1;
  EXPECT_EQ(call(fnCancel, {}), std::make_pair(int16_t{1}, false));
  EXPECT_EQ(pipe->running, 0);
  pipe->status->result = 77;
  EXPECT_EQ(call(fnStart, {object(source_), object(destination_), object(store)}), std::make_pair(int16_t{-1}, false));
  EXPECT_EQ(pipe->status->result, 77) << "no run";
  ob_set_ulong_field(ctx_, pipeline_, KV_SYSFIELD_PIPELINE_ANCHOR, 0);
  set_text(pipeline_, KV_SYSFIELD_PIPELINE_SYNTAX, "");
  // The close's notice frees the record (its kind-4 case above).
  EXPECT_EQ(DP_RTClosePipe(pipe), 0);
  kvstg_fee(ctx_->pool, pipe);
  ob_destroy_obinst(ctx_, store);
}

// The definition comes from the first library of the list holding
// "<dataobject>.srp"; a name no library holds, and one longer than 43
// characters, leave the syntax as it was.
TEST_F(Pipeline, DataObjectLoadsTheDefinitionFromTheFirstLibraryHoldingIt) {
  const std::string first = lmitest::fresh_library("pipes_a.kvl");
  const std::string second = lmitest::fresh_library("pipes_b.kvl");
  const std::string long_name(44, 'p');
  lmitest::put(first, {{"p_other.srp", "other"}});
  lmitest::put(second, {{"p_copy.srp", "PIPELINE(source_connect=a,destination_connect=b,type=create)"},
                        {long_name + ".srp", "too long"}});
  // The list changes while no object of the system classes is alive.
  for (OB_OBJECT** o : {&pipeline_, &source_, &destination_}) {
    ob_destroy_obinst(ctx_, *o);
    *o = nullptr;
  }
  const char* list[] = {first.c_str(), second.c_str()};
  ASSERT_EQ(ob_set_liblist(ctx_, list, 2), 1);
  pipeline_ = make("pipeline");
  ASSERT_NE(pipeline_, nullptr);
  struct Case {
    const char* name;
    const char* syntax;
  } cases[] = {
      {"p_copy", "PIPELINE(source_connect=a,destination_connect=b,type=create)"},
      {"p_missing", "PIPELINE(source_connect=a,destination_connect=b,type=create)"},
      {"p_other", "other"},
      {long_name.c_str(), "other"},
      {"", "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_text(pipeline_, KV_SYSFIELD_PIPELINE_DATAOBJECT, c.name);
    fnpipeLoadSyntax(ctx_, pipeline_);
    EXPECT_EQ(text_field(pipeline_, KV_SYSFIELD_PIPELINE_SYNTAX), c.syntax);
  }
}

}  // namespace
