// Test support of the run-control and runtime-error tests: a session with an
// application class (an application) whose events run in the execution
// loop, an application object registered with the run control, and
// scripted events at chosen virtual-table slots.
#pragma once

#include <string>

#include "invoke_fixture.h"
#include "core/api/fnsysevt.h"
#include "ob_session.h"
#include "core/api/obinst.h"
#include "core/api/oboverload.h"
#include "core/api/rtrunctl.h"
#include "rtthread.h"
#include "shlist.h"

class AppSession : public InvokeTest {
 protected:
  AppSession() { ancestor_ = "application"; }
  void SetUp() override {
    obtest::bind_thread_slots();
    InvokeTest::SetUp();
    rt_add_task(ctx_);
    ctx_->run_mode = OB_MODE_EXECUTABLE;
  }
  void TearDown() override {
    rt_set_class_handle(ctx_, RT_NO_CLASS_HANDLE, nullptr);
    InvokeTest::TearDown();
    rt_add_task(nullptr);
  }

  // Gives the event in the slot a script that calls the probe; its routine
  // symbol. An event the class inherits there gets a prototype of the class
  // of its own; past the inherited slots, user events are declared until
  // one lands in the slot.
  uint16_t scripted_event_at(uint16_t slot) {
    uint16_t got = 0;
    if (slot < calc()->header->vtable_size) {
      // The inherited event by its name, bound to the same system event.
      const OB_VTABLE_ENTRY from = calc()->vtable[slot];
      OB_GROUP* g = ob_group_data_srch(ctx_, from.group_id);
      OB_CLASS_DEF* d = g ? ob_get_class_entry(ctx_, &g, from.class_id) : nullptr;
      EXPECT_NE(d, nullptr);
      if (!d) return OB_NO_INDEX;
      const OB_PROTOTYPE* p = d->proto_list[from.proto].record;
      const char* name = reinterpret_cast<const char*>(OB_CONST_ADDR(g->type_table->proto_names, p->name));
      if (*name == '+') ++name;
      const char* system_event = p->event_no != OB_NO_TOKEN ? FN_SysEvtName(p->event_no) : nullptr;
      got = system_event ? ob_new_event(ctx_, cls_, name, system_event, nullptr, 0, nullptr, nullptr, nullptr,
                                        nullptr, 0)
                         : event(name, "long");
    }
    for (int n = 0; got < slot; ++n) {
      got = event(("ue" + std::to_string(slot) + "_" + std::to_string(n)).c_str(), "long");
      if (got == OB_NO_INDEX) break;
    }
    EXPECT_EQ(got, slot);
    script(slot, {});
    set_code(slot, probe_op());  // the probe lands in a slot after this one
    return proto(slot)->symbol;
  }
  // Pushes the frame of the event in that slot, as its call does, with the
  // pc in a block whose line table puts it at the script line; leave with
  // leave_event.
  void enter_event(uint16_t slot, uint16_t line) {
    ASSERT_EQ(1, ob_open_routine_inst(ctx_, group(), calc(), proto(slot)->symbol, nullptr, 0, OB_STYLE_EVENT));
    lines_[0] = OB_PCODE_LINE{1, 0};
    lines_[1] = OB_PCODE_LINE{line, 8};
    block_ = OB_PCODE_BLK{};
    block_.line_count = 2;
    block_.lines = lines_;
    ctx_->code_block = &block_;
    ctx_->pc = 10;
  }
  void leave_event() {
    ctx_->code_block = nullptr;
    ctx_->pc = 0;
    ob_close_routine_inst(ctx_);
  }
  // The first slot past the class's own and inherited ones.
  uint16_t fresh_slot() { return calc()->header->vtable_size; }
  // The name under which the event of the slot is known in messages.
  std::string event_name(uint16_t slot) { return ob_event_module_name(ctx_, calc(), proto(slot)->symbol); }

  // Creates the application object and registers it with its class.
  void start_application() {
    app_object_ = ob_create_obinst(ctx_, cls_);
    ASSERT_NE(app_object_, nullptr);
    rt_set_class_handle(ctx_, cls_, app_object_);
  }

  OB_OBJECT* app_object_ = nullptr;
  OB_PCODE_LINE lines_[2] = {};
  OB_PCODE_BLK block_{};
};
