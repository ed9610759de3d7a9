#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kvplat_responder.h"
#include "winuser.h"

namespace {

// Each test starts with no callback and no list of answers.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvplat_set_responder(nullptr, nullptr);
    unsetenv("KVPLAT_ANSWERS");
  }
  void TearDown() override { SetUp(); }
};

struct Seen {
  std::string caption, text;
  UINT type = 0;
  int answer = 0;
  int calls = 0;
};

int CALLBACK record(LPCSTR caption, LPCSTR text, UINT type, void* ctx) {
  Seen* seen = static_cast<Seen*>(ctx);
  seen->caption = caption;
  seen->text = text;
  seen->type = type;
  ++seen->calls;
  return seen->answer;
}

TEST_F(MessageBoxTest, DefaultButtonOfEachButtonSet) {
  struct Case {
    UINT type;
    int expect;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_TASKMODAL, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expect, MessageBoxA(nullptr, "text", "caption", c.type)) << std::hex << c.type;
  EXPECT_EQ(0, MessageBoxA(nullptr, "text", "caption", 0x0F));  // no such button set
}

TEST_F(MessageBoxTest, CallbackAnswersFirst) {
  Seen seen;
  kvplat_set_responder(record, &seen);
  seen.answer = IDNO;
  EXPECT_EQ(IDNO, MessageBoxA(nullptr, "Save?", nullptr, MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ("Error", seen.caption);  // the caption of a box without one
  EXPECT_EQ("Save?", seen.text);
  EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION), seen.type);
  // 0, or a button the box does not have, leaves the answer to the default button.
  for (int answer : {0, IDRETRY}) {
    seen.answer = answer;
    EXPECT_EQ(IDCANCEL, MessageBoxA(nullptr, "t", "c", MB_OKCANCEL | MB_DEFBUTTON2)) << answer;
  }
  EXPECT_EQ(3, seen.calls);
}

TEST_F(MessageBoxTest, ListedAnswersAreTakenInOrder) {
  setenv("KVPLAT_ANSWERS", "yes, No,maybe,OK,retry", 1);
  Seen seen;  // answers 0: the list still decides
  kvplat_set_responder(record, &seen);
  EXPECT_EQ(IDYES, MessageBoxA(nullptr, "1", "c", MB_YESNO | MB_DEFBUTTON2));
  EXPECT_EQ(IDNO, MessageBoxA(nullptr, "2", "c", MB_YESNO));
  EXPECT_EQ(IDNO, MessageBoxA(nullptr, "3", "c", MB_YESNO | MB_DEFBUTTON2));  // "maybe": the default button
  seen.answer = IDCANCEL;  // a callback answer takes no entry of the list
  EXPECT_EQ(IDCANCEL, MessageBoxA(nullptr, "4", "c", MB_OKCANCEL));
  seen.answer = 0;
  EXPECT_EQ(IDOK, MessageBoxA(nullptr, "5", "c", MB_OKCANCEL | MB_DEFBUTTON2));
  EXPECT_EQ(IDOK, MessageBoxA(nullptr, "6", "c", MB_OK));  // "retry" is no button of an OK box
  EXPECT_EQ(IDCANCEL, MessageBoxA(nullptr, "7", "c", MB_RETRYCANCEL | MB_DEFBUTTON2));  // the list is used up
  setenv("KVPLAT_ANSWERS", "ignore", 1);  // a new list starts from its beginning
  EXPECT_EQ(IDIGNORE, MessageBoxA(nullptr, "8", "c", MB_ABORTRETRYIGNORE));
}

TEST_F(MessageBoxTest, EveryBoxIsReportedOnStandardError) {
  ::testing::internal::CaptureStderr();
  // Caption and text are code page 932: "\x83\x47\x83\x89\x81\x5B" is "エラー".
  MessageBoxA(nullptr, "line 1\nline 2", "\x83\x47\x83\x89\x81\x5B", MB_YESNO | MB_DEFBUTTON2);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ("--- MessageBox: \xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC\nline 1\nline 2\n--- answer: NO\n", err);
}

TEST(FatalAppExitDeathTest, EndsTheProcessAtOnce) {
  EXPECT_EXIT(FatalAppExitA(0, "cannot go on"), ::testing::ExitedWithCode(3), "FatalAppExit\ncannot go on\n");
}

}  // namespace
