// Model sessions over the system type group of the runtime library: both
// kinds over one library list, open together and ended in either order,
// and what a running one has that a data-only one has not.
#include "devsupport/peers/model_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obthis.h"
#include "kvstg.h"
#include "marked_routines.h"
#include "rtthread.h"
#include "runtime_group.h"
#include "shell/api/fnrtctx.h"
#include "traced_library.h"

namespace {

class ModelSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::bind_thread_slots();
    ASSERT_TRUE(kvtest::open_runtime_group(caller_.ctx()));
    rt_add_task(caller_.ctx());
    lib_ = scratch_.file("app.kvl");
    tracetest::write_traced_library(lib_);
    rt_add_task(caller_.ctx());
  }

  obtest::Scratch scratch_;
  obtest::Session caller_{kvtest::kRuntimeLibrary};
  std::string lib_;
};

// Two models over one list share a loader with the list's system type
// group slot; whichever ends first, the other still gives its hold back
// through a live library record. Variants: the list's groups loaded or
// not; the caller's list none or the models' own (set after its group
// opened, so that its entry is bound again when a model shares the group);
// the second model's caller the first's or a further session sharing its
// group (ended after its model). The caller's routines stay bound. The
// sanitizer build sees a record freed too early.
TEST_F(ModelSessionTest, TwoOverOneListEndInEitherOrder) {
  kvtest::MarkedRoutines routines(caller_.ctx(), "nonvisualobject");
  ASSERT_TRUE(routines.marked());
  const char* names[] = {lib_.c_str()};
  for (int variant = 0; variant < 32; ++variant) {
    SCOPED_TRACE(variant);
    const PEER_MODEL_KIND kind = variant & 1 ? PEER_MODEL_RUNNING : PEER_MODEL_DATA_ONLY;
    const int first = (variant >> 1) & 1;
    const bool load = variant & 4;
    if (variant == 8) {
      ASSERT_EQ(1, ob_set_liblist(caller_.ctx(), names, 1));
    }
    auto other = std::make_unique<obtest::Session>(kvtest::kRuntimeLibrary);
    ASSERT_EQ(1, ob_share_typedef_group(other->ctx(), caller_.ctx()));
    rt_add_task(caller_.ctx());
    obThis* callers[2] = {caller_.ctx(), variant & 16 ? other->ctx() : caller_.ctx()};
    KVSTG_POOL* pools[2] = {};
    obThis* models[2] = {};
    for (int i = 0; i < 2; ++i) {
      rt_add_task(callers[i]);
      models[i] = peer_model_session_open(callers[i], names, 1, "Profiling Model", kind, &pools[i]);
      ASSERT_TRUE(models[i]);
      EXPECT_EQ(callers[i], rt_get_current_this());
      OB_GROUP* types = models[i]->system_group;
      EXPECT_EQ(caller_.ctx()->system_group, types);
      obThis* source = models[i]->system_group_source;  // copied: the record is packed
      EXPECT_EQ(callers[i], source);
      EXPECT_STREQ("__kv_default_application.apl", models[i]->appl_entry);
      if (load) {
        EXPECT_NE(0xFFFF, ob_group_reference(models[i], lib_.c_str(), "u_main", 16487));
        rt_add_task(callers[i]);
      }
    }
    for (int i : {first, 1 - first}) {
      rt_add_task(callers[i]);
      peer_model_session_close(callers[i], models[i], pools[i]);
      EXPECT_EQ(callers[i], rt_get_current_this());
    }
    ob_unshare_typedef_group(other->ctx());
    other.reset();
    rt_add_task(caller_.ctx());
    EXPECT_TRUE(routines.all_marked());
    OB_GROUP* types = caller_.ctx()->system_group;
    EXPECT_EQ(types, ob_group_find(caller_.ctx(), caller_.ctx()->system_group_id));
  }
}

// A running model has the window layer, a begun run in run mode 2 and the
// default application of the runtime library's own library; a data-only one
// has neither window layer nor run. Either has the default application.
TEST_F(ModelSessionTest, ARunningModelHasTheWindowLayerARunAndTheDefaultApplication) {
  const char* names[] = {lib_.c_str()};
  struct Case {
    PEER_MODEL_KIND kind;
    bool window_layer;
    int mode;
    int running;
  } cases[] = {{PEER_MODEL_RUNNING, true, OB_MODE_EXECUTABLE, 1}, {PEER_MODEL_DATA_ONLY, false, OB_MODE_IDLE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    KVSTG_POOL* pool = nullptr;
    obThis* model = peer_model_session_open(caller_.ctx(), names, 1, "Type Information", c.kind, &pool);
    ASSERT_TRUE(model);
    EXPECT_EQ(c.window_layer, fn_rt_context(model) != nullptr);
    EXPECT_EQ(c.mode, ob_get_mode(model));
    EXPECT_EQ(c.running, +model->runtime_flag);
    ASSERT_TRUE(model->appl_entry);
    EXPECT_STREQ("__kv_default_application.apl", model->appl_entry);
    peer_model_session_close(caller_.ctx(), model, pool);
    EXPECT_EQ(caller_.ctx(), rt_get_current_this());
  }
}

}  // namespace
