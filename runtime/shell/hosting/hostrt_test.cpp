// Runtimes a host creates: a null application name takes the default
// application of the runtime library's own groups, its object made without
// an open event; an application the library list does not hold, or no
// pool, gives none with status 0; the minimum form has no window layer; a
// further session shares the parent's groups with an object and global
// variables of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnhost.h"
#include "kvcontext.h"
#include "shell/api/fnrtctx.h"
#include "kvplat_base.h"
#include "shell/api/libhooks.h"
#include "libloaderapi.h"
#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obprocmgr.h"
#include "core/api/obroutine.h"
#include "core/api/otdllcall.h"
#include "core/api/rtvmstate.h"
#include "runtime_group.h"

namespace {

class HostedRuntime : public ::testing::Test {
 protected:
  // The system classes and the default application come from the runtime
  // library's image, as in a host.
  void SetUp() override {
    runtime_ = LoadLibraryA(KV_BIN_DIR "/kvvm70j.dll");
    ASSERT_NE(runtime_, nullptr);
    FN_LibAttach(runtime_);
    pool_ = kvstg_begin(0);
  }
  void TearDown() override {
    kvstg_end(pool_);
    ob_destroy_loader_registry();
    FN_LibAttach(GetModuleHandleA(nullptr));
    if (runtime_) FreeLibrary(runtime_);
  }
  // The class name of the session's application object, "" without one.
  static std::string application_class(obThis* C) {
    const FN_RTCONTEXT* rt = fn_rt_context(C);
    OB_OBJECT* app = rt ? (OB_OBJECT*)rt->application_object : nullptr;
    if (!app) return "";
    OB_GROUP* group = nullptr;
    const uint16_t id = ob_get_obinst_class_id(C, app, &group);
    const char* name = group ? ob_class_name(C, OB_HNDL(group->group_id, id)) : nullptr;
    return name ? name : "";
  }
  // The object a global variable of the session holds, null without one.
  static OB_OBJECT* global_object(obThis* C, const char* name) {
    const OT_DATA_NODE* var = ob_get_global_var_data(C, name);
    if (!var || (var->flags & OT_FLAG_NULL)) return nullptr;
    return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(var->value));
  }
  HMODULE runtime_ = nullptr;
  const char* libraries_[1] = {""};
  KVSTG_POOL* pool_ = nullptr;
};

TEST_F(HostedRuntime, ANullNameGivesTheDefaultApplication) {
  int32_t status = -1;
  obThis* C = FN_RuntimeCreate(GetModuleHandleA(nullptr), nullptr, libraries_, 1, pool_, 0, nullptr, &status);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(status, 1);
  rt_vm_state(C)->error_no_box = 1;
  EXPECT_EQ(application_class(C), "__kv_default_application");
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->hosted, 1);
  EXPECT_EQ(ob_get_mode(C), OB_MODE_EXECUTABLE);
  // The session's root context: no parent, no services yet.
  KvContext* context = C->host_context;
  ASSERT_NE(context, nullptr);
  KvContext* parent = context;
  EXPECT_EQ(context->lpVtbl->GetParent(context, &parent), E_FAIL);
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(FN_RuntimeDestroy(C), 1);
}

TEST_F(HostedRuntime, WithoutAnApplicationOrAPoolThereIsNoRuntime) {
  const struct {
    const char* what;
    const char* name;
    bool pool;
  } cases[] = {{"application not on the list", "a_missing", true}, {"no pool", nullptr, false}};
  for (const auto& c : cases) {
    int32_t status = -1;
    EXPECT_EQ(FN_RuntimeCreate(GetModuleHandleA(nullptr), c.name, libraries_, 1, c.pool ? pool_ : nullptr, 0, nullptr,
                               &status),
              nullptr)
        << c.what;
    EXPECT_EQ(status, 0) << c.what;
    status = -1;
    EXPECT_EQ(FN_RuntimeCreateMinimum(GetModuleHandleA(nullptr), c.name, libraries_, 1, c.pool ? pool_ : nullptr, 0,
                                      nullptr, &status),
              nullptr)
        << c.what;
    EXPECT_EQ(status, 0) << c.what;
  }
}

TEST_F(HostedRuntime, TheMinimumRuntimeHasNoWindowLayerNorApplicationObject) {
  int32_t status = -1;
  obThis* C = FN_RuntimeCreateMinimum(GetModuleHandleA(nullptr), nullptr, libraries_, 1, pool_, 0, nullptr, &status);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fn_rt_context(C), nullptr);
  EXPECT_NE(C->system_group, nullptr);
  EXPECT_EQ(FN_RuntimeDestroyMinimum(C), 1);
}

TEST_F(HostedRuntime, AFurtherSessionSharesTheGroupsWithAnObjectOfItsOwn) {
  int32_t status = -1;
  obThis* parent = FN_RuntimeCreate(GetModuleHandleA(nullptr), nullptr, libraries_, 1, pool_, 0, nullptr, &status);
  ASSERT_NE(parent, nullptr);
  obThis* child = nullptr;
  EXPECT_EQ(FN_RuntimeDefaultAppl(parent, &child), 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(application_class(child), "__kv_default_application");
  EXPECT_NE(fn_rt_context(child)->application_object, fn_rt_context(parent)->application_object);
  EXPECT_EQ(child->system_group, parent->system_group);
  EXPECT_EQ(FN_RuntimeDestroy(child), 1);
  obThis* none = child;
  EXPECT_EQ(FN_RuntimeDefaultAppl(nullptr, &none), (int32_t)0x80004005);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(FN_RuntimeDestroy(parent), 1);
}

// The handlers of a runtime's system classes bind to the runtime library
// they were read from, the attached one, and a runtime sharing another's
// system classes binds them to that runtime's library: each holds it in
// its list of loaded libraries under the system library's name, and none
// loads a copy by name beside it.
TEST_F(HostedRuntime, TheSystemClassesBindToTheAttachedRuntimeLibraryOrTheSharedRuntimes) {
  int32_t status = -1;
  obThis* first = FN_RuntimeCreate(GetModuleHandleA(nullptr), nullptr, libraries_, 1, pool_, 0, nullptr, &status);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ((void*)runtime_, ot_find_loaded_dll(first, OB_SYSTEM_LIBRARY));
  KVSTG_POOL* own_pool = kvstg_begin(0);
  obThis* sharing = FN_RuntimeCreate(GetModuleHandleA(nullptr), nullptr, libraries_, 1, own_pool, 0, first, &status);
  ASSERT_NE(sharing, nullptr);
  EXPECT_EQ(sharing->system_group, first->system_group);
  EXPECT_EQ((void*)runtime_, ot_find_loaded_dll(sharing, OB_SYSTEM_LIBRARY));
  EXPECT_EQ(FN_RuntimeDestroy(sharing), 1);
  kvstg_end(own_pool);
  EXPECT_EQ(FN_RuntimeDestroy(first), 1);
}

// Each session has its own global variables: a further session's default
// application makes objects of its own, and when it ends the parent still
// holds its objects, which still answer for their classes. So does a second
// further session made after the first one ended.
TEST_F(HostedRuntime, AFurtherSessionsGlobalsAreItsOwn) {
  int32_t status = -1;
  obThis* parent = FN_RuntimeCreate(GetModuleHandleA(nullptr), nullptr, libraries_, 1, pool_, 0, nullptr, &status);
  ASSERT_NE(parent, nullptr);
  rt_vm_state(parent)->error_no_box = 1;
  std::vector<OB_OBJECT*> before;
  for (const kvtest::GlobalObject& g : kvtest::kGlobalObjects) {
    before.push_back(global_object(parent, g.variable));
    ASSERT_NE(before.back(), nullptr) << g.variable;
  }
  // The application's own global variable, named like its class.
  OB_OBJECT* application = global_object(parent, "__kv_default_application");
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(application, fn_rt_context(parent)->application_object);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    obThis* child = nullptr;
    ASSERT_EQ(FN_RuntimeDefaultAppl(parent, &child), 0);
    for (size_t i = 0; i < before.size(); ++i) {
      const char* name = kvtest::kGlobalObjects[i].variable;
      OB_OBJECT* own = global_object(child, name);
      EXPECT_NE(own, nullptr) << name;
      EXPECT_NE(own, before[i]) << name;
      EXPECT_EQ(global_object(parent, name), before[i]) << name;
    }
    OB_OBJECT* theirs = global_object(child, "__kv_default_application");
    EXPECT_EQ(theirs, fn_rt_context(child)->application_object);
    EXPECT_NE(theirs, application);
    EXPECT_EQ(FN_RuntimeDestroy(child), 1);
    EXPECT_EQ(global_object(parent, "__kv_default_application"), application);
    for (size_t i = 0; i < before.size(); ++i) {
      const kvtest::GlobalObject& g = kvtest::kGlobalObjects[i];
      ASSERT_EQ(global_object(parent, g.variable), before[i]) << g.variable;
      const char* cls = ob_get_obinst_class_name(parent, before[i]);
      EXPECT_STREQ(cls ? cls : "", g.cls) << g.variable;
    }
    EXPECT_EQ(application_class(parent), "__kv_default_application");
  }
  EXPECT_EQ(FN_RuntimeDestroy(parent), 1);
}

}  // namespace
