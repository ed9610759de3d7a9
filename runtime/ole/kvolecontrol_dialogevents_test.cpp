// An insert-object choice handed in with a script class: the chosen
// class's events (its type library's default source interface) become
// events of that class in the control's session; a choice whose class has
// no type library, a name that is no class, no name and a failed insertion
// declare nothing.
#include "core/types/class_test_support.h"
#include "oleobject_fixture.h"

#include <string.h>

#include "core/api/obevent.h"
#include "core/api/obglbsym.h"
#include "kvroi.h"
#include "ole/api/kvroicontrol.h"
#include "ole/api/kvroiinsert.h"
#include "testctl_server.h"
#include "testdoc_server.h"

namespace {

class DialogChoiceEvents : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(register_test_ctl());
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    ASSERT_GE(KVROI_Init(), 0);
    host_.design = 1;  // nothing activates the control
    KVROI_CONTROLCREATE record{};
    strcpy(record.display_name, "ole_1");
    strcpy(record.container_name, "the application");
    record.context = ctx_;
    record.site_callbacks = &host_.site;
    void* made = nullptr;
    ASSERT_EQ(0, KVROI_ControlCreate(&record, &made));
    c_ = static_cast<KVOLECONTROL*>(made);
    cls_ = declare("u_olepanel", system("nonvisualobject"));
    ASSERT_NO_FATAL_FAILURE(publish("u_olepanel", cls_, OB_SYS_USEROBJECT));
  }
  void TearDown() override {
    if (c_ != nullptr) KVROI_ControlDestroy(c_);
    KVROI_Term();
    EXPECT_EQ(0, test_ctl_live_objects());
    ClassTest::TearDown();
  }
  // The accepted choice of the insert-control page, or of the create-new
  // page for the document class.
  static KVROI_OLEUIINSERTOBJECT choice(bool control) {
    KVROI_OLEUIINSERTOBJECT s{};
    s.file_name = s.file_buffer;
    s.file_capacity = KVROI_INSERT_FILE_CHARS;
    s.insert_control = control ? 1 : 0;
    s.create_new = control ? 0 : 1;
    s.clsid = control ? CLSID KVTESTCTL_CLSID_INIT : CLSID KVTESTDOC_CLSID_INIT;
    return s;
  }
  bool has_event(const char* name) {
    uint16_t slot = OB_NO_INDEX;
    ob_get_event_token_id(ctx_, cls_, name, &slot);
    return slot != OB_NO_INDEX;
  }
  const OB_PARAM_DESC* params_of(const char* name, uint16_t* count) {
    uint16_t slot = OB_NO_INDEX;
    ob_get_event_token_id(ctx_, cls_, name, &slot);
    if (slot == OB_NO_INDEX) return nullptr;
    OB_CLASS_DEF* d = def(cls_);
    const OB_PROTOTYPE* p = d->proto_list[d->vtable[slot].proto].record;
    *count = OB_PROTO_PARMS(p->flags);
    return (const OB_PARAM_DESC*)OB_CONST_ADDR(group_of(cls_)->type_table->proto_args, p->params);
  }

  oletest::Host host_;
  KVOLECONTROL* c_ = nullptr;
  OB_CLASS_HNDL cls_ = OB_NO_HANDLE;
};

TEST_F(DialogChoiceEvents, TheChosenControlsEventsBecomeTheScriptClasssEvents) {
  KVROI_OLEUIINSERTOBJECT s = choice(true);
  ASSERT_EQ(0, KVOLECONTROL_InsertFromDialogResult(c_, &s, "u_olepanel"));
  ASSERT_NE(nullptr, c_->object);
  EXPECT_EQ(1u, c_->ocx);
  EXPECT_TRUE(has_event("pair"));
  uint16_t count = 0;
  const OB_PARAM_DESC* params = params_of("change", &count);
  ASSERT_NE(nullptr, params);
  ASSERT_EQ(2, count);
  EXPECT_EQ(OT_LONG, params[0].type);
  EXPECT_EQ(OB_PASS_REF, OB_PARM_MODE(params[0].flags)) << "declared by reference";
  EXPECT_EQ(OB_PASS_REF, OB_PARM_MODE(params[1].flags));
  // The control's own member name takes the prefix.
  EXPECT_TRUE(has_event("ocx_visible"));
}

TEST_F(DialogChoiceEvents, NothingIsDeclaredWithoutATypeLibraryAClassOrAnInsertion) {
  const struct {
    bool control;
    const char* script_class;
    int32_t answer;
    const char* why;
  } cases[] = {
      {false, "u_olepanel", 0, "the document class has no type library"},
      {true, nullptr, 0, "no script class named"},
      {true, "", 0, "an empty name"},
      {true, "u_nowhere", 0, "no class of that name"},
      {true, "long", 0, "a type, no class"},
  };
  for (const auto& k : cases) {
    KVROI_OLEUIINSERTOBJECT s = choice(k.control);
    EXPECT_EQ(k.answer, KVOLECONTROL_InsertFromDialogResult(c_, &s, k.script_class)) << k.why;
    EXPECT_NE(nullptr, c_->object) << k.why;
    EXPECT_FALSE(has_event("pair")) << k.why;
  }
  // A file choice without a file name inserts nothing and declares nothing.
  KVROI_OLEUIINSERTOBJECT s = choice(true);
  s.insert_control = 0;
  s.create_from_file = 1;
  EXPECT_EQ(-6082, KVOLECONTROL_InsertFromDialogResult(c_, &s, "u_olepanel"));
  EXPECT_EQ(nullptr, c_->object);
  EXPECT_FALSE(has_event("pair"));
}

}  // namespace
