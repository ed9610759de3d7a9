// GETTEXT's three sources: the text pending for the in-place edit, the
// edit's own text, and none.
#include <gtest/gtest.h>

#include "eval_fixture.h"
#include "windows.h"

namespace {

using evaltest::text_of;

TEST(GetTextEval, PendingTextThenTheEditThenNull) {
  evaltest::Store s({RZ_TYPE_CHAR});
  s.append();
  void* gettext = s.op(RZX_GETTEXT);
  HWND edit = CreateWindowExA(0, "EDIT", "in the edit", 0, 0, 0, 80, 20, nullptr, nullptr, GetModuleHandleA(nullptr),
                              nullptr);
  ASSERT_NE(edit, nullptr);
  char pending[] = "pending";
  char empty[] = "";
  struct Source {
    const char* what;
    char* pending;
    HWND edit;
    std::string answer;
  };
  const Source sources[] = {
      {"the pending text", pending, edit, "pending"},
      {"an empty pending text", empty, edit, ""},
      {"the edit's text", nullptr, edit, "in the edit"},
      {"neither", nullptr, nullptr, "<null>"},
  };
  for (const Source& c : sources) {
    s.instance.pending_edit_text = c.pending;
    s.instance.edit_window = c.edit;
    const evaltest::Case<std::string> cases[] = {{c.what, gettext, 0, c.answer}};
    evaltest::expect_answers(s, cases, text_of);
  }
  // An edit window that was destroyed has no text to give.
  DestroyWindow(edit);
  s.instance.pending_edit_text = nullptr;
  s.instance.edit_window = edit;
  RZ_EVAL_CONTEXT context = s.at(0);
  EXPECT_EQ(text_of(gettext, &context), "<null>");
}

}  // namespace
