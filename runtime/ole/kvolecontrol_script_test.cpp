// The script methods of an OLE control, run on an olecontrol object whose
// anchor leads to a control of the test document server: each method's
// main path and refusals, NULL arguments and missing storages, an object
// without a control, and the methods a protected session refuses.
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/types/class_test_support.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/rtvmstate.h"
#include "dialog_driver.h"
#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "oleobject_fixture.h"
#include "ole/api/kvroicontrol.h"
#include "testdoc_server.h"

namespace {

// Calls the script handlers as a script would, with an argument list and a current object set by
// hand, and checks the small code each one leaves as its return value. Every ControlScript test
// starts with an empty control in slot_, which the handlers reach through the anchor field of the
// script object. run finds a row of methods by name, calls its handler and turns the outcome into
// text, so tables of expected answers can drive the tests. The control, the clipboard and the
// saved files carry over from one run to the next within a test, so the order of runs matters. The
// last test needs none of this and calls the control entries directly with null.
constexpr uint32_t kAnchor = KV_SYSFIELD_OMCONTROL_ANCHOR, kStorage = KV_SYSFIELD_OLECONTROL_PARENTSTORAGE;

// One call of a method: its name, its handler and its arguments.
struct Method {
  // The key that run searches for. It names a row and not a handler: several rows share one
  // handler and differ only in their arguments.
  const char* name;
  int32_t(KVAPI* handler)(obThis*, uint32_t);
  // In declaration order; the size of this vector is the argument count the handler gets, and that
  // count selects the form of the call.
  std::vector<OT_DATA_NODE> args;
};

class ControlScript : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    char name[] = "/tmp/kvolescriptXXXXXX";
    // mkdtemp writes the final name over the X characters, which is why the template is a writable
    // array and not a pointer to a literal.
    ASSERT_NE(nullptr, mkdtemp(name));
    dir_ = name;
    doc_ = dir_ + "/book" KVTESTDOC_EXTENSION;
    // The key second is the item that of_linkto_item links to later.
    std::ofstream(doc_) << KVTESTDOC_FILE_HEADER "\nfirst=Hello\nsecond=World\n";
    std::ofstream(dir_ + "/plain.txt") << "not a compound file";
    // Paired with KVROI_Term in TearDown, which runs only after the control is destroyed.
    ASSERT_GE(KVROI_Init(), 0);
    KVROI_CONTROLCREATE record{};
    record.site_callbacks = &host_.site;
    void* made = nullptr;
    ASSERT_EQ(0, KVROI_ControlCreate(&record, &made));
    // Stored only after creation succeeded, so after a failed setup TearDown finds null and
    // destroys nothing.
    slot_ = made;
    ASSERT_EQ(1, ob_instantiate_system_object(ctx_, static_cast<uint16_t>(KV_SYSCLASS_OLECONTROL), &object_));
    anchor(&slot_);
  }
  void TearDown() override {
    if (object_) {
      // Cleared first, so that destroying the script object cannot reach the control through the
      // field; the control is destroyed on its own below.
      anchor(nullptr);
      ob_destroy_obinst(ctx_, object_);
    }
    if (slot_) KVROI_ControlDestroy(slot_);
    KVROI_Term();
    std::filesystem::remove_all(dir_);
    ClassTest::TearDown();
  }
  OT_DATA_NODE text(const std::string& t) {
    // A node's value has 32 bits, so the address of the duplicated string must fit in them; the
    // handler's side widens it back to a pointer.
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, t.c_str()))), 0x0D00, OT_STRING};
  }
  static OT_DATA_NODE null_text() { return {0, 0x0D00 | OT_FLAG_NULL, OT_STRING}; }
  static OT_DATA_NODE number(uint32_t n, uint16_t type = OT_INTEGER) { return {n, 0x0500, type}; }
  // A storage variable never assigned.
  static OT_DATA_NODE no_storage() {
    // The null flag here does not lead to a NULL answer: Call::storage returns a null pointer
    // without marking the call as null, so the handler goes on to its storage check and answers
    // -99.
    return {0, 0x0500 | OT_FLAG_NULL, static_cast<uint16_t>(KV_SYSCLASS_OMSTORAGE | 0xC000)};
  }
  // Built anew for every call, so each run gets fresh nodes and strings. The number of arguments
  // picks the form: one text for InsertClass means no storage, three mean class, storage and
  // sub-storage name. For LinkTo two arguments are still only file and item, and the storage form
  // starts above two.
  std::vector<Method> methods() {
    const std::string missing = dir_ + "/none.kvd", saved = dir_ + "/saved.ole";
    return {
        {"of_activate", fnActivate, {number(4)}},
        {"of_clear", fnOLEClear, {}},
        {"of_copy", fnOLECopy, {}},
        {"of_cut", fnOLECut, {}},
        {"of_doverb", fnDoVerb, {number(0)}},
        {"of_insertclass", fnInsertClass, {text(KVTESTDOC_PROGID)}},
        {"of_insertclass_unknown", fnInsertClass, {text("No.Such.Class")}},
        {"of_insertclass_nostorage", fnInsertClass, {text(KVTESTDOC_PROGID), no_storage(), text("sub")}},
        {"of_insertfile", fnInsertFile, {text(doc_)}},
        {"of_insertfile_missing", fnInsertFile, {text(missing)}},
        {"of_insertfile_null", fnInsertFile, {null_text()}},
        {"of_insertfile_nostorage", fnInsertFile, {text(doc_), no_storage(), text("sub")}},
        {"of_insertfile_long", fnInsertFile, {text(dir_ + "/" + std::string(200, 'a'))}},
        {"of_insertobject", fnInsertObject, {}},
        {"of_insertobject_nostorage", fnInsertObject, {no_storage(), text("sub")}},
        {"of_linkto", fnLinkTo, {text(doc_)}},
        {"of_linkto_item", fnLinkTo, {text(doc_), text("second")}},
        {"of_linkto_missing", fnLinkTo, {text(missing)}},
        {"of_linkto_nullitem", fnLinkTo, {text(doc_), null_text()}},
        {"of_linkto_nostorage", fnLinkTo, {text(doc_), text("second"), no_storage(), text("sub")}},
        {"of_open", fnOpenOle, {text(saved)}},
        {"of_open_plain", fnOpenOle, {text(dir_ + "/plain.txt")}},
        {"of_open_nostorage", fnOpenOle, {no_storage(), text("sub")}},
        {"of_paste", fnOLEPaste, {}},
        {"of_pastelink", fnPasteLink, {}},
        {"of_pastespecial", fnPasteSpecial, {}},
        {"of_save", fnOLESave, {}},
        {"of_saveas", fnOLESaveAs, {text(saved)}},
        {"of_saveas_null", fnOLESaveAs, {null_text()}},
        {"of_saveas_nostorage", fnOLESaveAs, {no_storage(), text("sub")}},
        {"of_selectobject", fnSelectObject, {number(1, OT_BOOLEAN)}},
        {"of_unselectobject", fnSelectObject, {number(0, OT_BOOLEAN)}},
    };
  }
  // The object's anchor: the address of the control pointer, or 0.
  void anchor(void** slot) {
    // The field holds the address of the control pointer, not the control itself:
    // FN_OleControlOfObject follows it once to slot_ and once more to the control. A null slot
    // writes 0, which it reads as no control.
    ASSERT_EQ(0, ob_set_long_field(ctx_, object_, kAnchor, static_cast<int32_t>(reinterpret_cast<uintptr_t>(slot))));
  }
  KVOLECONTROL* control() const { return static_cast<KVOLECONTROL*>(slot_); }
  // Runs the method on the control object: the integer it returned, NULL
  // as "null"; the handler's refusal as "refused".
  std::string run(const std::string& name) {
    for (Method& m : methods()) {
      if (name != m.name) continue;
      // A refused method leaves its error behind; without the reset the next run would also be
      // reported as refused.
      ctx_->rt_error_id = 0;
      ctx_->stop = 0;
      ot_set_arglist(ctx_, m.args.data(), nullptr);
      ob_set_curr_rtinst_and_return(ctx_, object_);
      const int32_t ran = m.handler(ctx_, static_cast<uint32_t>(m.args.size()));
      ob_unset_curr_rtinst_and_return(ctx_);
      // The list points into the table made for this call, which is gone once run returns, so the
      // context must not keep it.
      ot_set_arglist(ctx_, nullptr, nullptr);
      // Handlers return 1 after setting an answer and 0 when the protected session refused them,
      // in which case there is no return value to read.
      if (ran != 1 || ctx_->rt_error_id != 0) return "refused";
      uint16_t group = 0;
      const OT_STACK_NODE* node = ot_get_return_value(ctx_, &group);
      if (!node) return "none";
      if (node->item.flags & OT_FLAG_NULL) return "null";
      // The node carries the code as an unsigned 16-bit value: -9 is stored as 65527, and only the
      // cast back to int16_t gives -9 again.
      return std::to_string(static_cast<int16_t>(node->item.value));
    }
    ADD_FAILURE() << name;
    return "?";
  }
  static bool compound_file(const std::string& path) {
    // Zero-filled, so that a missing or short file fails the comparison instead of comparing stray
    // bytes.
    char magic[8] = {};
    std::ifstream(path, std::ios::binary).read(magic, sizeof magic);
    return memcmp(magic, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0;
  }

  oletest::Host host_;
  // The script object's field points at this member, so it must stay in place for as long as the
  // anchor is set.
  void* slot_ = nullptr;
  OB_OBJECT* object_ = nullptr;
  std::string dir_, doc_;
};

// The insert-object sheet cancelled as a person would; other dialogs and
// boxes take their own course.
struct CancelInsertDialog {
  // Only a property sheet answers PSM_GETCURRENTPAGEHWND with a window, so a nonzero result
  // singles out the insert-object sheet for cancelling.
  kvtest::DialogDriver driver{IDOK, [](HWND dialog, LONG_PTR*) {
                                return SendMessageA(dialog, PSM_GETCURRENTPAGEHWND, 0, 0) != 0 ? KVPLAT_MODAL_CANCEL
                                                                                              : KVPLAT_MODAL_PASS;
                              }};
};

TEST_F(ControlScript, EachMethodRunsItsOperationAndAnswersItsSmallCode) {
  // The rows are one session and cannot be reordered freely. of_copy answers -1 while the control
  // is empty and 0 after of_insertclass; of_saveas must write saved.ole before of_clear empties
  // the control and of_open reads the file back.
  const struct {
    const char* function;
    const char* answer;
    bool holds;  // the control holds an object afterwards
  } steps[] = {
      // An empty control: its object-less answers.
      {"of_activate", "-9", false},
      {"of_doverb", "-9", false},
      {"of_copy", "-1", false},
      {"of_cut", "-1", false},
      {"of_save", "0", false},
      {"of_insertclass_unknown", "-1", false},
      {"of_insertfile_missing", "-1", false},
      {"of_linkto_missing", "-1", false},
      {"of_open_plain", "-1", false},
      // The insert-object dialog cancelled.
      {"of_insertobject", "1", false},
      // Paste Special over an empty clipboard: nothing to paste, cancelled.
      {"of_pastespecial", "1", false},
      // By class; copied; saved to a compound file and opened again.
      {"of_insertclass", "0", true},
      {"of_copy", "0", true},
      {"of_save", "0", true},
      {"of_saveas", "0", true},
      {"of_clear", "0", false},
      {"of_open", "0", true},
      {"of_selectobject", "0", true},
      {"of_unselectobject", "0", true},
      // From a file, as a link to it and to an item in it.
      {"of_insertfile", "0", true},
      {"of_linkto", "0", true},
      {"of_linkto_item", "0", true},
  };
  CancelInsertDialog cancel;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.function);
    EXPECT_EQ(s.answer, run(s.function));
    EXPECT_EQ(s.holds, control()->object != nullptr);
  }
  EXPECT_TRUE(compound_file(dir_ + "/saved.ole"));
  // The last step was of_linkto_item, so the control must now hold a link and not an embedded
  // object.
  EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_LINKED), control()->kind);
  char* item = nullptr;
  EXPECT_EQ(0, KVOLECONTROL_GetLinkItem(control(), ctx_, &item));
  ASSERT_NE(nullptr, item);
  // The link's name ends in an exclamation mark and the item; 7 is the length of that ending,
  // "!second".
  EXPECT_EQ("!second", std::string(item).substr(strlen(item) - 7));
}

TEST_F(ControlScript, SelectionFollowsTheFlag) {
  // The control is still empty here: selecting it does not need an object.
  EXPECT_EQ("0", run("of_selectobject"));
  EXPECT_EQ(1, KVOLECONTROL_IsSelected(control()));
  EXPECT_EQ("0", run("of_unselectobject"));
  EXPECT_EQ(0, KVOLECONTROL_IsSelected(control()));
}

// Escape pressed while the drag's loop waits for input.
int CALLBACK press_escape(const KVPLAT_MODAL* loop, LONG_PTR*, void*) {
  // The responder is asked about other modal loops too; only the drag loop gets the key, and the
  // rest take their usual course.
  if (loop->kind != KVPLAT_MODAL_DRAGDROP) return KVPLAT_MODAL_PASS;
  kvplat_input_key(VK_ESCAPE, TRUE);
  return KVPLAT_MODAL_RUN;
}

TEST_F(ControlScript, DragAnswersItsCodeAndNeverDragsACustomControl) {
  // An empty control has nothing to drag: -9.
  EXPECT_EQ(-9, fnOleDrag(ctx_, object_));
  // Escape cancels the drag of an object: 1.
  ASSERT_EQ("0", run("of_insertclass"));
  HWND focus = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(focus);
  SetFocus(focus);
  kvplat_input_mouse_move(20, 20);
  // The button has to be down during the drag: a released button would end the loop as a drop, and
  // the test wants Escape to be what ends it.
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  kvplat_set_modal_responder(press_escape, nullptr);
  EXPECT_EQ(1, fnOleDrag(ctx_, object_));
  // Removed as soon as the drag is over, so later modal loops do not get an Escape.
  kvplat_set_modal_responder(nullptr, nullptr);
  EXPECT_NE(nullptr, control()->object) << "a cancelled drag keeps the object";
  // Key and button are let go again, so that no later test starts with them pressed.
  kvplat_input_key(VK_ESCAPE, FALSE);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  DestroyWindow(focus);
  OB_OBJECT* custom = nullptr;
  ASSERT_EQ(1, ob_instantiate_system_object(ctx_, static_cast<uint16_t>(KV_SYSCLASS_OLECUSTOMCONTROL), &custom));
  // No anchor was set on this object either, yet the answer is -9 and not the -99 of the last
  // check, so its class decides and not the absence of a control.
  EXPECT_EQ(-9, fnOleDrag(ctx_, custom));
  ob_destroy_obinst(ctx_, custom);
  anchor(nullptr);
  EXPECT_EQ(-99, fnOleDrag(ctx_, object_));
}

TEST_F(ControlScript, TheStorageFieldFollowsTheInsertions) {
  OB_OBJECT* storage = nullptr;
  ASSERT_EQ(1, ob_instantiate_system_object(ctx_, static_cast<uint16_t>(KV_SYSCLASS_OMSTORAGE), &storage));
  // Planted by hand, as if an earlier insertion had used this storage. insert rewrites the field
  // only when the entry returned 0, so the 1 of the cancelled dialog and the -1 of the missing
  // file must leave it. The successful of_insertfile has no storage argument and therefore writes
  // null over it.
  ASSERT_EQ(1, ob_set_obinst_field(ctx_, object_, kStorage, storage));
  // A cancelled dialog and a failed insertion leave the field.
  {
    CancelInsertDialog cancel;
    EXPECT_EQ("1", run("of_insertobject"));
  }
  EXPECT_EQ("-1", run("of_insertfile_missing"));
  EXPECT_EQ(storage, ob_get_inst_field(ctx_, object_, kStorage));
  // A file embedded without a storage: the object lives in none.
  EXPECT_EQ("0", run("of_insertfile"));
  // The field held the storage's last reference.
  EXPECT_EQ(nullptr, ob_get_inst_field(ctx_, object_, kStorage));
}

TEST_F(ControlScript, NullArgumentsAnswerNullAndMissingStoragesOrControlsMinus99) {
  // The rows follow the order of the handlers' checks: a NULL text is answered first, then a
  // missing storage, then a missing control, and only then are the names copied into the record,
  // where one that is too long gives -9.
  const struct {
    const char* function;
    const char* answer;
  } cases[] = {
      {"of_insertfile_null", "null"},
      {"of_linkto_nullitem", "null"},
      {"of_saveas_null", "null"},
      {"of_insertclass_nostorage", "-99"},
      {"of_insertfile_nostorage", "-99"},
      {"of_insertobject_nostorage", "-99"},
      {"of_linkto_nostorage", "-99"},
      {"of_open_nostorage", "-99"},
      {"of_saveas_nostorage", "-99"},
      // A name longer than the request holds is refused, not cut.
      {"of_insertfile_long", "-9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(c.answer, run(c.function));
    EXPECT_EQ(nullptr, control()->object);
  }
  // Without a control behind the object every method answers -99.
  anchor(nullptr);
  for (const Method& m : methods()) {
    SCOPED_TRACE(m.name);
    // The NULL rows still answer null because arguments are checked before the control.
    // of_insertfile_long changes from -9 to -99, since the control is looked up before the name is
    // measured.
    const std::string answer = run(m.name);
    EXPECT_TRUE(answer == "-99" || answer == "null") << answer;
  }
}

TEST_F(ControlScript, AProtectedSessionRefusesTheMethodsThatLoadClassesOrTouchFiles) {
  ctx_->protected_session = 1;
  const struct {
    const char* function;
    const char* method;  // null: allowed
  } cases[] = {
      {"of_insertclass", "InsertClass"}, {"of_insertfile", "InsertFile"}, {"of_insertobject", "InsertObject"},
      {"of_linkto", "LinkTo"},           {"of_open", "Open"},             {"of_paste", "Paste"},
      {"of_pastelink", "PasteLink"},     {"of_pastespecial", "PasteSpecial"}, {"of_save", "Save"},
      {"of_saveas", "SaveAs"},           {"of_copy", nullptr},            {"of_selectobject", nullptr},
      {"of_clear", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    const std::string answer = run(c.function);
    // The allowed methods run on an empty control and may answer a failure code such as -1; all
    // that counts is that they were not refused.
    if (c.method == nullptr) {
      EXPECT_NE("refused", answer);
      continue;
    }
    EXPECT_EQ("refused", answer);
    EXPECT_EQ(20569, int32_t{ctx_->rt_error_id});
    const char* message = rt_vm_state(ctx_)->rt_error_text;
    ASSERT_NE(nullptr, message);
    EXPECT_NE(nullptr, strstr(message, c.method)) << message;
    // The refusal comes before the arguments are read and the control is looked up, so nothing may
    // have been inserted.
    EXPECT_EQ(nullptr, control()->object);
  }
  // Lifted again before TearDown, so that the cleanup runs in an ordinary session without a
  // pending error.
  ctx_->protected_session = 0;
  ctx_->rt_error_id = 0;
  ctx_->stop = 0;
}

TEST(ControlEntries, TheTransferEntriesPackTheirCodes) {
  // No control: -4008 in the high word, each entry's own small code.
  const struct {
    // A label for the trace only; the entries themselves run while this table is being
    // initialised, before the loop starts.
    const char* entry;
    int32_t answer;
  } cases[] = {
      {"copy", KVROI_ControlClipboardCopy(nullptr)},
      {"cut", KVROI_ControlClipboardCut(nullptr)},
      {"paste", KVROI_ControlClipboardPaste(nullptr)},
      {"paste link", KVROI_ControlClipboardPasteLink(nullptr)},
      {"paste special", KVROI_ControlClipboardPasteSpecial(nullptr, nullptr)},
      {"drag", KVROI_ControlDoDragDrop(nullptr)},
      {"save as", KVROI_ControlSaveAs(nullptr, nullptr)},
      {"select", KVROI_ControlSelect(nullptr, nullptr)},
  };
  // Matched to the rows above by position, so a new entry needs its code at the same index.
  // Select, the last one, answers -1 where the others answer -9.
  const int16_t small[] = {-9, -9, -9, -9, -9, -9, -9, -1};
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(cases[i].entry);
    // The shift keeps the sign of the high word. For copy the packed value is 0xF058FFF7: 0xF058
    // is -4008 and the low word 0xFFF7 is -9.
    EXPECT_EQ(-4008, cases[i].answer >> 16);
    EXPECT_EQ(small[i], static_cast<int16_t>(cases[i].answer & 0xFFFF));
  }
}

}  // namespace
