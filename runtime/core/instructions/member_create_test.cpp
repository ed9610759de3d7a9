// Creation by name, by a name computed at run time and by class id, the
// object destroyed again, run through the loop.
#include "member_fixture.h"
#include "runtime_group.h"
#include "core/api/rtvmstate.h"

namespace {

const char* const kClasses = R"(
class u_item : nonvisualobject
endclass
class u_main : nonvisualobject
  function long of_create_count()
    create 0, 0
    push_const_ref 0, 0
    dot 0
    return 1, 0
  end
  function any of_create_using(string as_name)
    push_local_var as_name
    create_using 0
    return 1, 0
  end
  function any of_create_using_null()
    push_null 6
    create_using 0
    return 1, 0
  end
  function any of_create_ext()
    create_ext_obj 0, 0
    return 1, 0
  end
  function long of_create_destroy()
    create 0, 0
    destroy
    push_const_long 1
    return 1, 0
  end
endclass
)";

class MemberCreate : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    build(kClasses);
    patch("u_main.of_create_count", {record("u_item", 0), record("count", kCount)});
    patch("u_main.of_create_ext", {record("", OB_HNDL_CLASS(item_))});
    patch("u_main.of_create_destroy", {record("u_item", 0)});
  }
  uint32_t live_items() {
    OB_GROUP_ENTRY* e = ob_group_entry(ctx_, asm_.group_id);
    return e ? e->instance_count : 0;
  }
  OT_DATA_NODE text(const char* s) {
    return OT_DATA_NODE{word(kvstg_strdup(pool_, s, nullptr)), OB_FLD_FLAGS_STRING, OT_STRING};
  }
  // The class of the object the last call returned, and the object
  // destroyed.
  uint16_t returned_class_then_destroy() {
    OB_OBJECT* inst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(returned().item.value));
    if (!inst) return OB_NO_CLASS;
    const uint16_t id = ob_get_obinst_class_id(ctx_, inst, nullptr);
    ob_destroy_rtinst(ctx_, inst);
    return id;
  }
};

TEST_F(MemberCreate, ObjectsOfTheNamedClass) {
  const uint32_t before = live_items();
  const struct {
    const char* what;
    const char* routine;
    std::vector<OT_DATA_NODE> args;
  } cases[] = {
      {"create using a name", "u_main.of_create_using", {text("u_item")}},
      {"create using a name in other case", "u_main.of_create_using", {text("U_ITEM")}},
      {"create by class id", "u_main.of_create_ext", {}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run(c.routine, nullptr, c.args), RT_EXEC_RAN) << c.what << " " << +ctx_->rt_error_id;
    EXPECT_EQ(live_items(), before + 1) << c.what;
    EXPECT_EQ(returned_class_then_destroy(), OB_HNDL_CLASS(item_)) << c.what;
    EXPECT_EQ(live_items(), before) << c.what;
  }
  // CREATE by the name in the code; the dot on the new object reads its
  // field, and the object, held by nothing else, goes with the dot's own
  // reference.
  ASSERT_EQ(run("u_main.of_create_count"), RT_EXEC_RAN) << +ctx_->rt_error_id;
  EXPECT_EQ(+returned().item.type, OT_LONG);
  EXPECT_EQ(+returned().item.value, 0u);
  EXPECT_EQ(live_items(), before);
}

// A class that no library of the application declares may be a system
// class: the system type group declares each among the global symbols of
// the runtime library, the first library of every session, so that CREATE
// USING of its name, in any case, makes an object of that system class.
TEST(MemberCreateOverTheRuntimesGroup, SystemClassesAreCreatedByName) {
  obtest::Scratch scratch;
  obtest::RuntimeGroupSession session(KV_BIN_DIR "/kvvm70j.dll");
  ASSERT_TRUE(session.opened());
  obThis* ctx = session.ctx();
  obtest::ObjectMaker maker(session, scratch.file("main.kvl"));
  ASSERT_TRUE(maker.ok()) << maker.error();
  for (const char* name : {"nonvisualobject", "NonVisualObject"}) {
    SCOPED_TRACE(name);
    int32_t code = -1;
    OB_OBJECT* inst = maker.make(name, &code);
    ASSERT_EQ(code, OB_S_OK) << +ctx->rt_error_id;
    ASSERT_NE(inst, nullptr);
    OB_GROUP* group = nullptr;
    ob_get_obinst_class_id(ctx, inst, &group);
    EXPECT_EQ(group, ctx->system_group);
    EXPECT_STREQ(ob_get_obinst_class_name(ctx, inst), "nonvisualobject");
    ob_destroy_rtinst(ctx, inst);
  }
}

TEST_F(MemberCreate, DestroyEndsTheCreatedObject) {
  const uint32_t before = live_items();
  ASSERT_EQ(run("u_main.of_create_destroy"), RT_EXEC_RAN) << +ctx_->rt_error_id;
  EXPECT_EQ(live_items(), before);
}

TEST_F(MemberCreate, UnknownAndNullClassNamesAreErrors) {
  const struct {
    const char* what;
    const char* routine;
    std::vector<OT_DATA_NODE> args;
    int absorbed;
    int error;
    int32_t answer;
  } cases[] = {
      {"unknown class", "u_main.of_create_using", {text("u_none")}, 0, RT_ERR_CREATE_USING, RT_EXEC_FAILED},
      {"NULL name", "u_main.of_create_using_null", {}, 0, RT_ERR_NULL_OBJECT, RT_EXEC_FAILED},
      {"NULL name absorbed: a NULL object", "u_main.of_create_using_null", {}, 1, RT_ERR_NULL_OBJECT, RT_EXEC_RAN},
  };
  for (const auto& c : cases) {
    rt_vm_state(ctx_)->errors_absorbed = c.absorbed;
    EXPECT_EQ(run(c.routine, nullptr, c.args), c.answer) << c.what;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.what;
    if (c.answer == RT_EXEC_RAN) {
      EXPECT_EQ(returned().item.flags & OT_FLAG_NULL, OT_FLAG_NULL) << c.what;
      EXPECT_EQ(+returned().item.value, 0u) << c.what;
    }
  }
  rt_vm_state(ctx_)->errors_absorbed = 0;
  ASSERT_NE(+rt_vm_state(ctx_)->rt_error_text, nullptr);
}

}  // namespace
