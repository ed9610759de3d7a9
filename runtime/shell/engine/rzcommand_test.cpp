// A Rowscriber control's notifications as its script answers them: the
// script's nonzero result goes to the engine's action code.
#include <gtest/gtest.h>

#include <string>

#include "core/api/obevent.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "engine_binding_fixture.h"
#include "fnctl_fields.h"
#include "pasm.h"
#include "shell/api/fnwindow.h"

namespace {

using enginetest::calls;

TEST_F(EngineBinding, AScriptsNonzeroAnswerIsTheEnginesActionCode) {
  start_events();
  obtest::Scratch scratch;
  std::string error;
  const obtest::Assembly rz = pasm_assemble(
      C,
      "group \"" + scratch.file("rz.kvl") + "\" \"r_list.apl\"\nclass r_list : rowscriber\n"
      "  event long ue_start()\n    push_const_long 7\n    return 1, 0\n  end\n"
      "  event long ue_end(long rowcount)\n    push_const_long 0\n    return 1, 0\n  end\n"
      "  event long ue_changing(long currentrow, long newrow)\n    push_local_var newrow\n    return 1, 0\n  end\n"
      "endclass\n",
      &error);
  ASSERT_TRUE(rz.ok) << error;
  const OB_CLASS_HNDL cls = OB_HNDL(rz.group_id, rz.classes.at("r_list"));
  ASSERT_EQ(ob_modify_event(C, cls, "ue_start", "kvm_rznretrievestart"), 1);
  ASSERT_EQ(ob_modify_event(C, cls, "ue_end", "kvm_rznretrieveend"), 1);
  ASSERT_EQ(ob_modify_event(C, cls, "ue_changing", "kvm_rznrowchanging"), 1);
  HWND parent = make_window();
  OB_OBJECT* standin = nullptr;
  FN_CTLDATA* rec = record(FN_CLASS_ROWSCRIBER, &standin, parent);
  OB_OBJECT* object = ob_create_obinst(C, cls);
  ASSERT_NE(object, nullptr);
  // Held as a control's object is, by its window.
  uint32_t held = 0;
  ob_insert_instance_ref(C, object, &held);
  rec->object = object;
  FN_RZBindEngine();
  ASSERT_EQ(rec->control_kind, FN_KIND_ROWSCRIBER);
  ASSERT_EQ(rec->owner_ctx, C);
  auto words = enginetest::engine_export<void (*)(uint32_t, uint32_t)>("engine_notify_words");
  ASSERT_NE(words, nullptr);
  const struct {
    uint16_t code;
    uint32_t d0, d1;  // the engine's argument words
    LRESULT result;
    std::string engine;  // what the engine is told
  } cases[] = {
      {0x0300, 0, 0, 7, "rzSetRC(7);"},  // retrievestart answers 7
      {0x0301, 0, 0, 0, ""},             // retrieveend answers 0: nothing to tell
      {0x0302, 0, 0, 0, ""},             // retrieverow has no script
      // rowchanging answers its second argument, read from the engine's words.
      {0x0802, 4, 9, 9, "rzSetRC(9);"},
      {0x0802, 4, 0, 0, ""},
  };
  for (const auto& c : cases) {
    words(c.d0, c.d1);
    calls();
    EXPECT_EQ(FN_EvtCommand(parent, WM_COMMAND, MAKEWPARAM(1234, c.code), rec->window), c.result) << c.code;
    EXPECT_EQ(calls(), c.engine) << c.code;
  }
  words(0, 0);
  rec->object = standin;
  ob_clear_instance_ref(C, &held);
  stop_events();
}

}  // namespace
