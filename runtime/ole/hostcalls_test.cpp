// The host calls of an embedded runtime: a script function run with the
// elements of an automation argument array, which come back changed; the
// error hook and the protected session switched by the host.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <windows.h>
#include <oleauto.h>

#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/rtexec.h"
#include "ob_session.h"
#include "ole/api/kvolehost.h"
#include "ole/api/kvolevariant.h"
#include "kvroi.h"
#include "core/api/obglbsym.h"
#include "core/api/obsearch.h"
#include "pasm.h"
#include "runtime_group.h"
#include "script_server.h"
#include "rtthread.h"

namespace {

const std::string kMembers =
    "  function long of_seven()\n"
    "    push_const_long 7\n"
    "    return 1, 0\n"
    "  end\n"
    "  function long of_set(long al_first, ref long al_second)\n"
    "    push_local_argref_rp al_second\n"
    "    push_const_long 99\n"
    "    assign_long 1\n"
    "    push_local_var al_first\n"
    "    return 1, 0\n"
    "  end\n";

class HostCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string lib = std::string(getenv("KVROOT")) + "/host.kvl";
    ASSERT_EQ(kvtest::build_script_library(lib, "n_host", kvtest::adding_class("n_host", kMembers)), "");
    session_ = std::make_unique<obtest::Session>(KV_BIN_DIR "/kvvm70j.dll");
    ctx_ = session_->ctx();
    ASSERT_TRUE(obtest::serve_from_program(ctx_)) << "the handlers are the program's own";
    const char* libraries[] = {lib.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx_, libraries, 1), 1);
    ASSERT_EQ(ob_open_system_type_group(ctx_), 1);
    ctx_->appl_library = kvstg_strdup(session_->pool(), lib.c_str(), nullptr);
    void* made = nullptr;
    ASSERT_EQ(rt_create_obinst(ctx_, "n_host", &made), 1);
    rt_move_thread(ctx_);  // the host's runtime is its thread's
    object_ = (OB_OBJECT*)made;
  }
  void TearDown() override {
    if (object_ != nullptr) ob_destroy_obinst(ctx_, object_);
    rt_clear_thread();
  }
  // A VT_ARRAY|VT_VARIANT of longs.
  static VARIANT long_array(std::initializer_list<LONG> values) {
    SAFEARRAYBOUND bound = {(ULONG)values.size(), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
    LONG i = 0;
    for (LONG v : values) {
      VARIANT x;
      VariantInit(&x);
      x.vt = VT_I4;
      x.lVal = v;
      SafeArrayPutElement(array, &i, &x);
      ++i;
    }
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_ARRAY | VT_VARIANT;
    out.parray = array;
    return out;
  }
  static LONG element(VARIANT* args, LONG i) {
    VARIANT x;
    VariantInit(&x);
    EXPECT_EQ(SafeArrayGetElement(args->parray, &i, &x), S_OK);
    EXPECT_EQ(x.vt, VT_I4);
    return x.lVal;
  }
  std::unique_ptr<obtest::Session> session_;
  obThis* ctx_ = nullptr;
  OB_OBJECT* object_ = nullptr;
};

TEST_F(HostCalls, AFunctionRunsWithTheArraysElements) {
  VARIANT args = long_array({2, 40});
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(KVOLE_InvokeKVFunction(ctx_, object_, 0, 0, u"of_add", 2, &args, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);
  // The elements go back as they were.
  EXPECT_EQ(element(&args, 0), 2);
  EXPECT_EQ(element(&args, 1), 40);
  VariantClear(&args);
}

TEST_F(HostCalls, AnElementTheRoutineChangesComesBackChanged) {
  // Neither element is by reference; the routine takes its second by
  // reference and its first by value.
  VARIANT args = long_array({5, 6});
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(KVOLE_InvokeKVFunction(ctx_, object_, 0, 0, u"of_set", 2, &args, &result), S_OK);
  EXPECT_EQ(result.lVal, 5);
  EXPECT_EQ(element(&args, 0), 5);
  EXPECT_EQ(element(&args, 1), 99);
  VariantClear(&args);
}

TEST_F(HostCalls, NoArgumentsLeavesTheArrayUnread) {
  VARIANT nothing;
  VariantInit(&nothing);
  nothing.vt = VT_I4;  // not an array: not looked at without arguments
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(KVOLE_InvokeKVFunction(ctx_, object_, 0, 0, u"of_seven", 0, &nothing, &result), S_OK);
  EXPECT_EQ(result.lVal, 7);
}

TEST_F(HostCalls, WhatCannotRunAnswersAnException) {
  VARIANT args = long_array({1});
  VARIANT not_array;
  VariantInit(&not_array);
  not_array.vt = VT_I4;
  VARIANT result;
  VariantInit(&result);
  // More arguments than elements, no array, no such routine.
  EXPECT_EQ(KVOLE_InvokeKVFunction(ctx_, object_, 0, 0, u"of_add", 2, &args, &result), DISP_E_EXCEPTION);
  EXPECT_EQ(KVOLE_InvokeKVFunction(ctx_, object_, 0, 0, u"of_add", 1, &not_array, &result), DISP_E_EXCEPTION);
  EXPECT_EQ(KVOLE_InvokeKVFunction(ctx_, object_, 0, 0, u"of_none", 1, &args, &result), DISP_E_EXCEPTION);
  EXPECT_EQ(element(&args, 0), 1);
  VariantClear(&args);
}

void KVAPI some_hook(RT_ERROR_STRUCT*, int32_t* show, int32_t*) { *show = 0; }

TEST_F(HostCalls, TheHostSetsTheErrorHookAndTheProtectedSession) {
  EXPECT_EQ(KVOLE_AccessErrCallBack(ctx_, some_hook, 1), nullptr);
  EXPECT_EQ(KVOLE_AccessErrCallBack(ctx_, nullptr, 0), &some_hook);
  EXPECT_EQ(KVOLE_AccessErrCallBack(nullptr, some_hook, 0), nullptr);
  KVOLE_AccessErrCallBack(ctx_, nullptr, 1);
  EXPECT_EQ(KVOLE_SetSecureMode(ctx_, 1), -97);
  EXPECT_EQ(int32_t{ctx_->protected_session}, -97);  // a copy: the context is packed
  EXPECT_EQ(KVOLE_SetSecureMode(ctx_, 0), 0);
  EXPECT_EQ(int32_t{ctx_->protected_session}, 0);
  EXPECT_EQ(KVOLE_SetSecureMode(nullptr, 1), 0);
}

// A library of its own holding an application and a user object.
std::string application_library() {
  const std::string lib = std::string(getenv("KVROOT")) + "/apps.kvl";
  obtest::Session builder(KV_BIN_DIR "/kvvm70j.dll");
  obThis* b = builder.ctx();
  EXPECT_TRUE(obtest::serve_from_program(b)) << "the handlers are the program's own";
  const char* libraries[] = {lib.c_str()};
  EXPECT_EQ(ob_set_liblist(b, libraries, 1), 1);
  EXPECT_EQ(ob_open_system_type_group(b), 1);
  const struct {
    const char* entry;
    const char* source;
    const char* main;
    uint16_t kind;
  } groups[] = {{"u_help.udo", "class u_help : nonvisualobject\nendclass\n", "u_help", OB_SYS_USEROBJECT},
                {"demo.apl", "class demo : application\nendclass\n", "demo", OB_SYS_APPLICATION}};
  for (const auto& g : groups) {
    std::string error;
    obtest::Assembly a = pasm_assemble(b, "group \"" + lib + "\" " + g.entry + "\n" + g.source, &error);
    EXPECT_TRUE(a.ok) << error;
    if (!a.ok) continue;
    EXPECT_NE(ob_add_glbsym_class(b, a.group, g.main, OB_GLB_DECL, 0, a.group_id, a.classes.at(g.main), g.kind),
              OB_NO_INDEX);
    EXPECT_EQ(pasm_write_library(b, a.group_id), 0);
  }
  return lib;
}

TEST_F(HostCalls, ANameInALibraryCountsOnlyAsAnApplication) {
  const std::string apps = application_library();
  const std::string host = std::string(getenv("KVROOT")) + "/host.kvl";
  const std::string missing = std::string(getenv("KVROOT")) + "/missing.kvl";
  const char* names[] = {"nothing", "demo"};
  const char* helper[] = {"u_help"};
  const char* object[] = {"n_host"};
  const struct {
    const std::string* library;
    const char* const* names;
    int32_t count;
    int32_t found;
  } cases[] = {
      {&apps, names, 2, 1},   // the second name is the library's application
      {&apps, names, 1, 0},   // the first alone is nothing
      {&apps, helper, 1, 0},  // a user object of the library is no application
      {&host, object, 1, 0},  // nor the class of the session's own library
      {&apps, names, 0, 0},   // no names
      {&host, names, 2, 0},   // the application lives in the other library
      {&missing, names, 2, 0},  // no such library
  };
  for (const auto& c : cases)
    EXPECT_EQ(KVOLE_ObGlobalRefInLib(ctx_, c.library->c_str(), c.names, c.count), c.found)
        << *c.library << " " << c.names[0] << " " << c.count;
  EXPECT_EQ(KVOLE_ObGlobalRefInLib(nullptr, apps.c_str(), names, 2), 0);
}

TEST_F(HostCalls, TheTimersArgumentsAreTheThreadsOleStates) {
  // Without the thread's OLE state there is no memory for the arguments
  // and no call; with it a call that cannot run answers -1, and one that
  // reaches the system function Timer 1 (Timer itself answers -1 for the
  // missing window: the call ran).
  EXPECT_EQ(KVOLE_InvokeKVTimer(ctx_, nullptr, 0, 5), DISP_E_EXCEPTION);
  ASSERT_EQ(KVROI_Init(), 0);
  EXPECT_EQ(KVOLE_InvokeKVTimer(nullptr, nullptr, 0, 5), -1);
  EXPECT_EQ(KVOLE_InvokeKVTimer(ctx_, nullptr, 0, 5), 1);
  KVROI_Term();
}

// The system functions are bound native slots without routines of their
// own: a call by name finds them and answers their result.
TEST_F(HostCalls, SystemFunctionsRunByName) {
  uint16_t group = OB_NO_GROUP;
  const uint16_t functions = ob_global_class_search(ctx_, "SystemFunctions", &group);
  ASSERT_NE(group, OB_NO_GROUP);
  OT_DATA_NODE arg{static_cast<uint32_t>(-7), KVOLE_FLAGS_LONG, OT_LONG};
  ASSERT_EQ(rtRoutineExecByName(ctx_, "abs", OB_HNDL(group, functions), nullptr, RT_MODE_CLASS, 0, &arg, 1,
                                RT_KIND_FUNCTION, 0),
            RT_EXEC_RAN);
  const OT_STACK_NODE* ret = rtReturnValGet(ctx_);
  ASSERT_NE(ret, nullptr);
  ASSERT_EQ(ret->item.type, OT_DOUBLE);
  double out = 0;
  memcpy(&out, reinterpret_cast<const void*>(static_cast<uintptr_t>(ret->item.value)), sizeof out);
  EXPECT_EQ(out, 7.0);
  rtReturnValFree(ctx_);
  // A name no slot holds stays unknown.
  EXPECT_EQ(rtRoutineExecByName(ctx_, "no_such_function", OB_HNDL(group, functions), nullptr, RT_MODE_CLASS, 0,
                                nullptr, 0, RT_KIND_FUNCTION, 0),
            RT_EXEC_BAD_ARGS);
}

}  // namespace
