#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "osfile.h"

namespace {

struct Seen {
  int kind = -1;
  DWORD flags = 0;
  const char* answer = nullptr;  // null declines
};

BOOL CALLBACK respond(int kind, LPOPENFILENAMEA ofn, void* ctx) {
  auto* seen = (Seen*)ctx;
  seen->kind = kind;
  seen->flags = ofn->Flags;
  if (seen->answer == nullptr) return FALSE;
  strncpy(ofn->lpstrFile, seen->answer, ofn->nMaxFile);
  return TRUE;
}

TEST(OsFileDialog, ResponderAnswersOpenAndSave) {
  const struct {
    bool save;
    const char* answer;
    int result;
    WORD offset;
    WORD ext;
    const char* title;
  } cases[] = {
      {false, "C:\\dir\\name.txt", 1, 7, 12, "name.txt"},
      {true, "C:\\out", 1, 3, 6, "out"},
      {false, nullptr, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    Seen seen;
    seen.answer = c.answer;
    kvplat_set_file_dialog_responder(respond, &seen);
    char file[MAX_PATH] = "", title[64] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.Flags = OFN_FILEMUSTEXIST;
    int r = c.save ? osFileGetSaveFileName(&ofn) : osFileGetOpenFileName(&ofn);
    kvplat_set_file_dialog_responder(nullptr, nullptr);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(seen.kind, c.save ? KVPLAT_FILE_SAVE : KVPLAT_FILE_OPEN);
    EXPECT_EQ(seen.flags, (DWORD)(OFN_FILEMUSTEXIST | OFN_EXPLORER));
    EXPECT_EQ(ofn.nFileOffset, c.offset);
    EXPECT_EQ(ofn.nFileExtension, c.ext);
    EXPECT_STREQ(title, c.title);
  }
}

TEST(OsFileDialog, NoResponderCancels) {
  char file[16] = "keep";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  EXPECT_EQ(osFileGetOpenFileName(&ofn), 0);
  EXPECT_STREQ(file, "keep");
}

}  // namespace
