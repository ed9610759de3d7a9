// A rich-text control of a script's window, made over the rich-text
// library found on the path: the library's control window holds its editor,
// which takes the object's input-method mode with the focus, and the
// object's routines reach the library's exports by their names: a setter's
// value is what its getter answers, for that control alone.
#include <gtest/gtest.h>

#include <imm.h>

#include <optional>
#include <string>
#include <vector>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "fnrtlib.h"
#include "kvime.h"
#include "kvplat_base.h"
#include "kvsysclass.h"
#include "scoped_env.h"
#include "shell/api/fnactive.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_rte.apl\"\n"
         "class rte_doc : richtextedit\n  init width = 800\n  init height = 400\n  init init_imemode = 4\nendclass\n"
         "class rte_note : richtextedit\n  init y = 500\n  init width = 800\n  init height = 400\nendclass\n"
         "class w_rte : window\n  init width = 2400\n  init height = 1800\n  control rte_doc, rte_note\nendclass\n"
         "class a_rte : application\n  field w_rte iw_rte\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_rte.iw_rte\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "endclass\n";
}

// The slots of the rich-text class the tests call.
enum : uint32_t {
  kGetPointer = 34,
  kSetPointer = 35,
  kGetWordWrap = 44,
  kSetWordWrap = 45,
  kSetImeMode = 84,
  kGetImeMode = 85,
  kDataSourceStore = 115,
  kDataSourceControl = 116,
  kDataSourceChild = 117,
  kPosition2 = 142,
  kPosition4 = 143,
};
// The window's two controls follow its own fields.
enum : uint32_t { kDoc = KV_SYSFIELDS_WINDOW, kNote };

class RichTextControl : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    // The sources of datasource are made by the engine's stand-in.
    engine_.use(KV_ENGINE_DIR);
    path_.emplace("KVPATH", KV_STANDIN_DIR ":" KV_ENGINE_DIR);
    kvplat_reset_settings();
  }
  void TearDown() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    ScriptedAppTest::TearDown();
    FN_RichTextLibFree();
  }
  // Opens the window; its object's control at the field.
  void open_window() {
    assemble(group_text, "rte.kvl");
    ASSERT_FALSE(HasFatalFailure());
    app_ = make("a_rte");
    ASSERT_NE(app_, nullptr);
    ASSERT_EQ(call(slot("a_rte", "of_open")), 1);
    OB_OBJECT* w = ob_get_inst_field(C, app_, ob_get_first_user_field(C, app_));
    ASSERT_NE(w, nullptr);
    window_ = FN_CtlFromObj(C, w)->window;
    doc_ = ob_get_inst_field(C, w, kDoc);
    note_ = ob_get_inst_field(C, w, kNote);
    ASSERT_NE(doc_, nullptr);
    ASSERT_NE(note_, nullptr);
  }
  HWND window_of(OB_OBJECT* control) {
    const FN_CTLDATA* rec = FN_CtlFromObj(C, control);
    return rec ? rec->window : nullptr;
  }
  // The routine at the slot called on the object through the object
  // manager: its result item (the text copied out for a string), and the
  // runtime error it raised.
  struct Answer {
    int32_t code;
    OT_DATA_NODE item;
    std::string text;
    int error;
  };
  Answer run(OB_OBJECT* object, uint32_t slot, std::vector<OT_DATA_NODE> args = {}) {
    C->rt_error_id = 0;
    C->stop = 0;
    Answer a{};
    a.code = ob_invoke_static(object, nullptr, slot, (uint16_t)args.size(), args.empty() ? nullptr : args.data(),
                              &a.item);
    if (a.item.type == OT_STRING && !(a.item.flags & OT_FLAG_NULL) && a.item.value)
      a.text = (const char*)(uintptr_t)a.item.value;
    a.error = C->rt_error_id;
    C->rt_error_id = 0;
    C->stop = 0;
    return a;
  }
  static OT_DATA_NODE boolean(bool v) { return OT_DATA_NODE{v ? 1u : 0u, 0x0500, OT_BOOLEAN}; }
  static OT_DATA_NODE integer(int16_t v) { return OT_DATA_NODE{(uint16_t)v, 0x0500, OT_INTEGER}; }
  OT_DATA_NODE text(const char* s) {
    return OT_DATA_NODE{(uint32_t)(uintptr_t)ob_dup_string(C, s), OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING};
  }
  static OT_DATA_NODE object(OB_OBJECT* o, uint16_t class_id) {
    return OT_DATA_NODE{(uint32_t)(uintptr_t)o, OT_WITH_STYLE(0, OT_STYLE_HEAP), class_id};
  }

  enginetest::StandIn engine_;
  std::optional<ScopedEnv> path_;
  HWND window_ = nullptr;
  OB_OBJECT* doc_ = nullptr;
  OB_OBJECT* note_ = nullptr;
};

std::string class_of(HWND w) {
  char name[64] = "";
  GetClassNameA(w, name, sizeof name);
  return name;
}

}  // namespace

TEST_F(RichTextControl, TheControlIsTheLibrarysWindowWithItsEditor) {
  open_window();
  ASSERT_FALSE(HasFatalFailure());
  HWND control = window_of(doc_);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(class_of(control), "KVRTC70");
  EXPECT_EQ(GetParent(control), window_);
  EXPECT_EQ(ob_get_ulong_field(C, doc_, 0), (uint32_t)(uintptr_t)control) << "the object knows its window";
  HWND editor = FindWindowExA(control, nullptr, "KV70RichTextEdit", nullptr);
  ASSERT_NE(editor, nullptr);
  RECT outer{}, inner{};
  GetClientRect(control, &outer);
  GetWindowRect(editor, &inner);
  EXPECT_EQ(inner.right - inner.left, outer.right) << "the editor fills the control";
  // The focus gives the editor the object's mode.
  SetFocus(control);
  EXPECT_EQ(GetIMEModeFromIMM(editor), 4);
  // The control's window goes with its window.
  DestroyWindow(window_);
  EXPECT_FALSE(IsWindow(control));
}

// Each setter keeps its value for its own control: the getter answers it
// there and the neutral value on the other control; the input-method mode
// is the object's own, 0 stored and 9 refused.
TEST_F(RichTextControl, SettersKeepTheirValuesForTheirGettersPerControl) {
  open_window();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(run(doc_, kSetWordWrap, {boolean(true)}).error, 0);
  ASSERT_EQ(run(doc_, kSetPointer, {text("HyperLink!")}).error, 0);
  struct Case {
    const char* what;
    OB_OBJECT* control;
    uint32_t slot;
    uint16_t type;
    uint32_t value;
    const char* text;
  } cases[] = {
      {"wordwrap as set", doc_, kGetWordWrap, OT_BOOLEAN, 1, nullptr},
      {"pointer as set", doc_, kGetPointer, OT_STRING, 0, "HyperLink!"},
      {"the other control's wordwrap", note_, kGetWordWrap, OT_BOOLEAN, 0, nullptr},
      {"the other control's pointer", note_, kGetPointer, OT_STRING, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer a = run(c.control, c.slot);
    EXPECT_EQ(a.code, OB_S_OK);
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(a.item.type, c.type);
    EXPECT_EQ(a.item.flags & OT_FLAG_NULL, 0);
    if (c.text) {
      EXPECT_EQ(a.text, c.text);
    } else {
      EXPECT_EQ(a.item.value & 0xFFFF, c.value);
    }
  }
  // Set again, the getter answers the latest value.
  ASSERT_EQ(run(doc_, kSetWordWrap, {boolean(false)}).error, 0);
  EXPECT_EQ(run(doc_, kGetWordWrap).item.value & 0xFFFF, 0u);

  EXPECT_EQ(run(doc_, kGetImeMode).item.value & 0xFFFF, 4u);
  EXPECT_EQ(run(doc_, kSetImeMode, {integer(0)}).error, 0);
  EXPECT_EQ(ob_get_int_field(C, doc_, FNF_RICHTEXTEDIT_INIT_IMEMODE), 0);
  run(doc_, kSetImeMode, {integer(9)});
  EXPECT_EQ(ob_get_int_field(C, doc_, FNF_RICHTEXTEDIT_INIT_IMEMODE), 0) << "9 is no mode";
  EXPECT_EQ(run(doc_, kGetImeMode).item.value & 0xFFFF, 0u);
}

// The methods answer the neutral value of their declared type: datasource
// with each of its three kinds of source, position with two and with four
// references, which it leaves as they were.
TEST_F(RichTextControl, MethodsTakeTheirArgumentsAndAnswerNeutrally) {
  open_window();
  ASSERT_FALSE(HasFatalFailure());
  OB_OBJECT *store = nullptr, *rowscriber = nullptr, *child = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(C, (uint16_t)KV_SYSCLASS_DATASTORE, &store), 1);
  ASSERT_EQ(ob_instantiate_system_object(C, (uint16_t)KV_SYSCLASS_ROWSCRIBER, &rowscriber), 1);
  ASSERT_EQ(ob_instantiate_system_object(C, (uint16_t)KV_SYSCLASS_ROWSCRIBERCHILD, &child), 1);
  const struct {
    uint32_t slot;
    OB_OBJECT* source;
    uint16_t class_id;
  } sources[] = {{kDataSourceStore, store, KV_SYSCLASS_DATASTORE},
                 {kDataSourceControl, rowscriber, KV_SYSCLASS_ROWSCRIBER},
                 {kDataSourceChild, child, KV_SYSCLASS_ROWSCRIBERCHILD}};
  for (const auto& s : sources) {
    SCOPED_TRACE(s.slot);
    Answer a = run(doc_, s.slot, {object(s.source, s.class_id)});
    EXPECT_EQ(a.code, OB_S_OK);
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(a.item.type, OT_INTEGER);
    EXPECT_EQ(a.item.value, 0u);
  }
  for (const uint32_t slot : {kPosition2, kPosition4}) {
    SCOPED_TRACE(slot);
    std::vector<OT_DATA_NODE> vars(slot == kPosition2 ? 2 : 4);
    std::vector<OT_DATA_NODE> refs;
    for (size_t k = 0; k < vars.size(); ++k) {
      vars[k] = OT_DATA_NODE{(uint32_t)(10 + k), 0x1D00, OT_LONG};
      refs.push_back(OT_DATA_NODE{(uint32_t)(uintptr_t)ot_build_simple_refpak(C, &vars[k], 0xFFFF), 0x1D80, OT_LONG});
    }
    Answer a = run(doc_, slot, refs);
    EXPECT_EQ(a.code, OB_S_OK);
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(a.item.type, (uint16_t)KV_SYSENUM_BAND);
    EXPECT_EQ(a.item.value, 0u) << "detail";
    for (size_t k = 0; k < vars.size(); ++k) EXPECT_EQ(vars[k].value, 10 + k);
    for (OT_DATA_NODE& r : refs) ot_release_refpak(C, (OT_REFPAK*)(uintptr_t)r.value);
  }
  for (OB_OBJECT* o : {store, rowscriber, child}) ob_destroy_obinst(C, o);
}
