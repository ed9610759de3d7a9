// Generated object names over a compiled table, the outermost window of a
// window tree, the message dialog run by the modal responder and the help
// requests of the engine's dialogs as the platform records them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/rzparse.h"
#include "core/api/rzservices.h"
#include "kvplat_base.h"
#include "kvplat_responder.h"
#include "rzcompile_fixture.h"
#include "shhash.h"
#include "windows.h"

namespace {

// Key callback for the name hash: it reads each entry as an RZ_OBJECT, so nothing else may be
// inserted.
void* KVAPI object_name(void* item) { return static_cast<RZ_OBJECT*>(item)->name; }

TEST(ObjectName, CountsUpPastNamesOfObjectsAndColumns) {
  rztest::Compiled c("release 7; table(column=(type=char(10) name=obj_7 dbname=\"a\"))");
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  in->name_hash = shhash_new(13, object_name, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
  char taken[] = "obj_5";
  RZ_OBJECT existing{};
  existing.name = taken;
  shhash_insert(in->name_hash, &existing);

  uint32_t counter = 5;
  // obj_5 is in the hash, so obj_6 is the first free name. With no object passed, the name is not
  // entered in the hash and only the counter moves past it.
  EXPECT_STREQ(rzGenObjectName(in, nullptr, &counter), "obj_6");
  EXPECT_EQ(counter, 7u);
  // obj_7 is a column's name; the object takes obj_8 and joins the hash.
  RZ_OBJECT made{};
  char* name = rzGenObjectName(in, &made, &counter);
  EXPECT_STREQ(name, "obj_8");
  EXPECT_EQ(made.name, name);
  EXPECT_EQ(counter, 9u);
  EXPECT_EQ(shhash_search(in->name_hash, "obj_8"), &made);
  // Setting the counter back to 8 makes the generator meet obj_8 again, which is refused only
  // because made joined the hash above.
  counter = 8;
  EXPECT_STREQ(rzGenObjectName(in, nullptr, &counter), "obj_9");
  // The hash points at existing and made, which leave scope before c does, so it is detached
  // before the instance is torn down.
  in->name_hash = nullptr;
}

HWND make(const char* name, DWORD style, HWND parent) {
  return CreateWindowExA(0, "STATIC", name, style, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
}

TEST(OuterWindow, ClimbsToTheTopOrStopsAtTheFirstPopup) {
  HWND top = make("top", WS_OVERLAPPEDWINDOW, nullptr);
  HWND middle = make("middle", WS_CHILD, top);
  // For a popup the parent argument names its owner, and GetParent returns that owner. The climb
  // from leaf without the stop therefore passes through popup and ends at top.
  HWND popup = make("popup", WS_POPUP, top);
  HWND inner = make("inner", WS_CHILD, popup);
  HWND leaf = make("leaf", WS_CHILD, inner);
  ASSERT_TRUE(top && middle && popup && inner && leaf);
  const struct {
    HWND from;
    int stop;
    HWND expected;
  } cases[] = {
      {leaf, 0, top},  {leaf, 1, popup}, {popup, 1, popup}, {middle, 1, top},
      {top, 0, top},   {top, 1, top},    {nullptr, 0, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(rzOuterWindow(c.from, c.stop), c.expected);
  // Destroying top takes its children and the popup it owns with it.
  DestroyWindow(top);
}

// What the dialog showed while it ran, read by the modal responder.
struct Shown {
  bool ran = false;
  std::string caption, static_text, edit_text;
  // owner_enabled starts true so that a false value can only come from the responder having run.
  bool static_visible = false, edit_visible = false, owner_enabled = true;
  HWND owner = nullptr;
};

// The buffer starts empty, so a window that gives no text reads as an empty string. Texts over 511
// bytes are cut, well above the lengths compared here.
std::string text_of(HWND w) {
  char text[512] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// Runs rzModalDialog without a user: the responder installed in SetUp is called for the modal
// loop, records the dialog in shown_ and ends it with OK. Each test then checks shown_ after the
// call returns.
class MessageDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(c_.instance, nullptr) << c_.error;
    top_ = make("top", WS_OVERLAPPEDWINDOW, nullptr);
    c_.instance->window = make("control", WS_CHILD, top_);
    kvplat_set_modal_responder(&MessageDialog::modal, this);
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    // The window is the fixture's own and dies with top_, so the instance must let go of it before
    // c_ is torn down.
    c_.instance->window = nullptr;
    DestroyWindow(top_);
  }
  static int CALLBACK modal(const KVPLAT_MODAL* loop, LONG_PTR* value, void* self) {
    auto* t = static_cast<MessageDialog*>(self);
    // Modal loops of other kinds are passed on and leave shown_ untouched.
    if (loop->kind != KVPLAT_MODAL_DIALOG) return KVPLAT_MODAL_PASS;
    HWND d = loop->hwnd;
    Shown& s = t->shown_;
    s.ran = true;
    s.caption = text_of(d);
    s.static_text = text_of(GetDlgItem(d, RZ_MESSAGE_DIALOG_STATIC));
    s.edit_text = text_of(GetDlgItem(d, RZ_MESSAGE_DIALOG_EDIT));
    s.static_visible = IsWindowVisible(GetDlgItem(d, RZ_MESSAGE_DIALOG_STATIC));
    s.edit_visible = IsWindowVisible(GetDlgItem(d, RZ_MESSAGE_DIALOG_EDIT));
    // GetParent gives the owner of a popup dialog, here expected to be the outermost window and
    // not the control.
    s.owner = GetParent(d);
    // Has to be read while the dialog is up, since the owner is enabled again by the time
    // rzModalDialog returns.
    s.owner_enabled = IsWindowEnabled(t->top_);
    *value = IDOK;
    return KVPLAT_MODAL_CLICK;
  }
  rztest::Compiled c_{"release 7; table(column=(type=char(10) name=a dbname=\"a\"))"};
  HWND top_ = nullptr;
  Shown shown_;
};

TEST_F(MessageDialog, AShortTextInTheStaticTextALongOneInTheEdit) {
  // The two lengths sit on either side of the limit: 100 bytes still go to the static text, 101 go
  // to the edit.
  for (size_t length : {size_t(100), size_t(101)}) {
    // Cleared each round, so the second length cannot pass on what the first one recorded.
    shown_ = Shown{};
    const std::string text(length, 'm');
    rzModalDialog(c_.instance, text.c_str());
    ASSERT_TRUE(shown_.ran) << length;
    const bool long_text = length > 100;
    EXPECT_EQ(shown_.static_visible, !long_text) << length;
    EXPECT_EQ(shown_.edit_visible, long_text) << length;
    EXPECT_EQ(long_text ? shown_.edit_text : shown_.static_text, text) << length;
    EXPECT_EQ(shown_.owner, top_);
    EXPECT_FALSE(shown_.owner_enabled);
    EXPECT_TRUE(IsWindowEnabled(top_));
  }
}

TEST_F(MessageDialog, TheCaptionIsTheTitleElseTheTemplates) {
  char utf8[] = "ロウスクライバ エラー";
  char cp932[64];
  ASSERT_GT(kvplat_utf8_to_cp932(utf8, -1, cp932, sizeof cp932), 0);
  rzModalDialog(c_.instance, "x");
  EXPECT_EQ(shown_.caption, cp932);
  char title[] = "My title";
  c_.instance->message_title = title;
  rzModalDialog(c_.instance, "x");
  EXPECT_EQ(shown_.caption, title);
  // The title is a local array, so the instance must not keep the pointer after the test.
  c_.instance->message_title = nullptr;
}

TEST_F(MessageDialog, NothingIsShownWithoutUserInterface) {
  c_.instance->state2 |= RZ_SF2_NO_USER_INTERFACE;
  rzModalDialog(c_.instance, "x");
  EXPECT_FALSE(shown_.ran);
  c_.instance->state2 &= ~RZ_SF2_NO_USER_INTERFACE;
}

// Reads the whole request log again at each call and keeps the WinHelp lines, whose tab-separated
// fields are the file, the command and its data. A log that cannot be opened gives an empty list.
std::vector<std::string> help_requests() {
  std::ifstream f(std::string(kvplat_root()) + "/requests.log", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(f, line);)
    if (line.rfind("WinHelp\t", 0) == 0) lines.push_back(line);
  return lines;
}

// The logged commands are WinHelp's own: 1 asks for a context number, 257 for a keyword and 3 for
// the index. A topic passed to the call wins over the dialog's default, so "7" replaces "42"; with
// neither, the context is 0 and the keyword empty.
TEST(DialogHelp, AsksByContextNumberKeywordOrIndex) {
  HWND top = make("top", WS_OVERLAPPEDWINDOW, nullptr);
  HWND dialog = make("dialog", WS_CHILD, top);
  char file[] = "app.hlp", topic[] = "42", keyword[] = "sorting";
  const struct {
    uint16_t kind;
    const char* default_topic;
    const char* topic;
    const char* logged;
  } cases[] = {
      {RZ_HELP_CONTEXT, topic, nullptr, "WinHelp\tapp.hlp\t1\t42"},
      {RZ_HELP_CONTEXT, topic, "7", "WinHelp\tapp.hlp\t1\t7"},
      {RZ_HELP_CONTEXT, nullptr, nullptr, "WinHelp\tapp.hlp\t1\t0"},
      {RZ_HELP_KEYWORD, keyword, nullptr, "WinHelp\tapp.hlp\t257\tsorting"},
      {RZ_HELP_KEYWORD, nullptr, nullptr, "WinHelp\tapp.hlp\t257\t"},
      {0, keyword, nullptr, "WinHelp\tapp.hlp\t3\t0"},
  };
  for (const auto& c : cases) {
    // The log keeps earlier requests, so each case compares the count before and after and looks
    // at the last line only.
    const size_t before = help_requests().size();
    RZ_DIALOG_DATA data{dialog, file, c.default_topic, c.kind};
    rzDialogHelp(&data, c.topic);
    const std::vector<std::string> after = help_requests();
    ASSERT_EQ(after.size(), before + 1) << c.logged;
    EXPECT_EQ(after.back(), c.logged);
  }
  // Without a help file nothing is asked.
  const size_t before = help_requests().size();
  RZ_DIALOG_DATA none{dialog, nullptr, topic, RZ_HELP_CONTEXT};
  EXPECT_EQ(rzDialogHelp(&none, nullptr), 0);
  EXPECT_EQ(help_requests().size(), before);
  DestroyWindow(top);
}

}  // namespace
