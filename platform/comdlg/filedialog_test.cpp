/*
 * Feeds raw bytes to the file dialogs through a responder in place of a user and checks the name,
 * nFileOffset and nFileExtension that come back. write_answer copies an Answer into lpstrFile, and
 * the test bodies compare what the dialog call left in the record. The responder holds a pointer
 * to a local Answer, so it is taken away again right after the call.
 */
#include <string.h>

#include <gtest/gtest.h>

#include "commdlg.h"

namespace {

struct Answer {
  const char* bytes;
  size_t size;
};

BOOL CALLBACK write_answer(int, LPOPENFILENAMEA ofn, void* ctx) {
  auto* a = (Answer*)ctx;
  memcpy(ofn->lpstrFile, a->bytes, a->size < ofn->nMaxFile ? a->size : ofn->nMaxFile);
  return TRUE;
}

TEST(FileDialog, OffsetsOfTheAnswer) {
  const struct {
    Answer answer;
    DWORD max;
    WORD offset;
    WORD ext;
    const char* file;
  } cases[] = {
      {{"C:\\dir\0a.txt\0b.txt\0", 20}, 64, 7, 0, "C:\\dir"},  // multiple selection
      {{"C:\\d\\name", 10}, 64, 5, 9, "C:\\d\\name"},          // no extension
      {{"C:\\d\\\x95\x5C.txt", 12}, 64, 5, 8, "C:\\d\\\x95\x5C.txt"},
      {{"C:\\long\\name.txt", 17}, 8, 3, 7, "C:\\long"},       // cut to nMaxFile - 1
  };
  for (const auto& c : cases) {
    Answer a = c.answer;
    kvplat_set_file_dialog_responder(write_answer, &a);
    char file[64] = {};
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = c.max;
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    EXPECT_TRUE(GetOpenFileNameA(&ofn));
    kvplat_set_file_dialog_responder(nullptr, nullptr);
    EXPECT_EQ(ofn.nFileOffset, c.offset) << c.file;
    EXPECT_EQ(ofn.nFileExtension, c.ext) << c.file;
    EXPECT_STREQ(file, c.file);
  }
}

TEST(FileDialog, SingleSelectionIgnoresBytesBehindTheName) {
  // Size 14 covers the name's 8 characters, its NUL, the four junk bytes and the literal's own
  // NUL.
  Answer a = {"C:\\a.txt\0junk", 14};
  kvplat_set_file_dialog_responder(write_answer, &a);
  char file[64] = {};
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  EXPECT_TRUE(GetSaveFileNameA(&ofn));
  kvplat_set_file_dialog_responder(nullptr, nullptr);
  EXPECT_EQ(ofn.nFileOffset, 3);
  EXPECT_EQ(ofn.nFileExtension, 5);
}

}  // namespace
