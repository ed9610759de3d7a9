// The design tools' file chooser and help call: the dialog's title, filter,
// flags, initial directory and name for each kind, read back through the
// file-dialog responder; the Help button through the help library, found
// only by the platform's library search, and freed after each call.
#include <commdlg.h>

#include <cstdio>

#include "dtpage_fixture.h"
#include "dtpage_help.h"
#include "kvplat_version.h"

namespace {

// What the dialog was opened with.
struct Seen {
  std::string dir, name, title, filter;
  DWORD flags = 0, filter_index = 0;
  int calls = 0;
  const char* answer = nullptr;  // typed as the choice, else cancelled
  bool press_help = false;
};

BOOL CALLBACK respond(int, LPOPENFILENAMEA ofn, void* ctx) {
  Seen* s = (Seen*)ctx;
  ++s->calls;
  s->dir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "(none)";
  s->name = ofn->lpstrFile;
  s->title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  s->filter = ofn->lpstrFilter ? ofn->lpstrFilter : "";
  s->flags = ofn->Flags;
  s->filter_index = ofn->nFilterIndex;
  if (s->press_help) SendMessageA(FindWindowA("#32770", ofn->lpstrTitle), WM_COMMAND, pshHelp, 0);
  if (s->answer == nullptr) return FALSE;
  snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", s->answer);
  return TRUE;
}

class ResourceChooser : public kvdt_test::PageHost {
 protected:
  void SetUp() override {
    PageHost::SetUp();
    kvplat_set_file_dialog_responder(respond, &seen_);
  }
  void TearDown() override {
    kvplat_set_file_dialog_responder(nullptr, nullptr);
    kvplat_set_major_version(0);
    PageHost::TearDown();
  }
  static std::string resource_text(UINT id) {
    char s[256] = "";
    LoadStringA(KVSHR_Instance, id, s, sizeof s);
    return s;
  }
  Seen seen_;
};

TEST_F(ResourceChooser, OpensWithTheKindsTextsInTheNamesDirectory) {
  struct Case {
    int kind;
    const char* name;
    const char* dir;
    const char* left;
    UINT title, filter;
    bool several;
  };
  const Case cases[] = {
      {KV_RES_ICON, "C:\\icons\\app.ico", "C:\\icons", "app.ico", 550, 551, false},
      {KV_RES_POINTER, "Arrow!", "(none)", "", 514, 515, false},
      {KV_RES_DRAGICON, "D:drag.ico", "D:", "drag.ico", 516, 517, false},
      {KV_RES_LIBRARIES, "app.kvl", "(none)", "app.kvl", 560, 561, true},
      {KV_RES_ANSILIBRARIES, "a\\b\\c.kvl", "a\\b", "c.kvl", 560, 570, true},
      {KV_RES_ANSILIBRARY, "", "(none)", "", 560, 570, false},
      {KV_RES_RICHTEXT, "x.rtf", "(none)", "x.rtf", 555, 556, false},
      {3, "pic.bmp", "(none)", "pic.bmp", 552, 553, false},
      {99, "pic.bmp", "(none)", "pic.bmp", 552, 553, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " name " << c.name);
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%s", c.name);
    seen_ = Seen{};
    EXPECT_FALSE(KV_GetResourceName(0, nullptr, c.kind, name, sizeof name, 1));
    ASSERT_EQ(1, seen_.calls);
    EXPECT_EQ(c.dir, seen_.dir);
    EXPECT_EQ(c.left, seen_.name);
    EXPECT_EQ(resource_text(c.title), seen_.title);
    const std::string filter = resource_text(c.filter);
    EXPECT_EQ(filter.substr(0, filter.find('|')), seen_.filter);
    EXPECT_EQ(1u, seen_.filter_index);
    const DWORD always = OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_SHOWHELP | OFN_HIDEREADONLY;
    EXPECT_EQ(always, seen_.flags & always);
    EXPECT_EQ(c.several, (seen_.flags & OFN_ALLOWMULTISELECT) != 0);
  }
}

TEST_F(ResourceChooser, AChosenFileIsTheAnswerAndFillsTheBuffer) {
  char name[MAX_PATH] = "C:\\old\\pic.bmp";
  seen_.answer = "C:\\new\\other.bmp";
  EXPECT_TRUE(KV_GetResourceName(0, nullptr, 11, name, sizeof name, 1));
  EXPECT_STREQ("C:\\new\\other.bmp", name);
}

// The help library is found only where the platform's search looks; it is
// loaded for the call and freed after it.
TEST_F(ResourceChooser, TheHelpCallReachesTheLibraryOnlyWhereTheSearchFindsIt) {
  kvdt_help(7, 234);
  EXPECT_EQ("", helped()) << "not on the search path";
  setenv("KVPATH", KV_HELP_LIBRARY_DIR, 1);
  kvdt_help(0, 234);
  EXPECT_EQ("", helped()) << "no help owner";
  kvdt_help(7, 234);
  EXPECT_EQ("7 234\n", helped());
  EXPECT_EQ(nullptr, GetModuleHandleA("kvsys70j.dll"));
}

// The Help button of the dialog itself (old style) and of the Explorer
// dialog whose hook is a child of it.
TEST_F(ResourceChooser, TheHelpButtonCallsTheHelpOfTheCallersIdInEitherStyle) {
  setenv("KVPATH", KV_HELP_LIBRARY_DIR, 1);
  for (DWORD version : {3u, 4u}) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    remove(log_.c_str());
    kvplat_set_major_version(version);
    seen_ = Seen{};
    seen_.press_help = true;
    char name[MAX_PATH] = "";
    EXPECT_FALSE(KV_GetResourceName(9, nullptr, KV_RES_POINTER, name, sizeof name, 234));
    EXPECT_EQ(version >= 4, (seen_.flags & OFN_EXPLORER) != 0);
    EXPECT_EQ("9 234\n", helped());
  }
}

}  // namespace
