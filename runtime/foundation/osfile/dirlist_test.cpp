#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "osfile.h"
#include "osfile_fixture.h"
#include "winuser.h"

namespace {

class OsDirListTest : public OsFileTest {};

TEST_F(OsDirListTest, ExistsTable) {
  mkdir(host("d").c_str(), 0755);
  mkdir(host("d/inner").c_str(), 0755);
  mkdir(host("e").c_str(), 0755);
  mkdir(host("f").c_str(), 0755);
  write_host("d/a.txt", "a");
  write_host("d/.h.txt", "h");  // names with a leading dot are hidden
  write_host("f/.h.dat", "h");
  write_host("d/r.txt", "r");
  ASSERT_TRUE(SetFileAttributesA("C:\\d\\r.txt", FILE_ATTRIBUTE_READONLY));
  const struct {
    const char* wanted;
    UINT flags;
    int result;
    const char* pattern;  // wanted afterwards (unchanged on failure)
    const char* cwd;
  } cases[] = {
      {"C:\\d\\*.txt", 0, 1, "*.txt", "C:\\d"},
      {"C:\\d", 0, 1, "*.*", "C:\\d"},
      {"C:\\e\\*.*", 0, 0, "*.*", "C:\\e"},
      {"C:\\e\\*.*", OS_DDL_DIRECTORY, 0, "*.*", "C:\\e"},
      {"C:\\d\\*.zzz", 0, 0, "*.zzz", "C:\\d"},
      {"C:\\d\\*.zzz", OS_DDL_DIRECTORY, 1, "*.zzz", "C:\\d"},
      {"C:\\f\\*.*", 0, 0, "*.*", "C:\\f"},
      {"C:\\f\\*.*", OS_DDL_HIDDEN, 1, "*.*", "C:\\f"},
      {"C:\\d\\a*.txt", OS_DDL_EXCLUSIVE | OS_DDL_READONLY, 0, "a*.txt", "C:\\d"},
      {"C:\\d\\?.txt", OS_DDL_EXCLUSIVE | OS_DDL_READONLY, 1, "?.txt", "C:\\d"},
      {"C:\\d\\.h*", OS_DDL_EXCLUSIVE | OS_DDL_READONLY, 0, ".h*", "C:\\d"},
      {"C:\\d\\.*", OS_DDL_EXCLUSIVE | OS_DDL_HIDDEN, 1, ".*", "C:\\d"},
      {"C:\\d\\a.*", OS_DDL_EXCLUSIVE, 0, "a.*", "C:\\d"},
      {"C:\\e\\", OS_DDL_DRIVES, 1, "*.*", "C:\\e"},
      {"C:\\d\\*.txt", OS_DDL_DRIVES, 1, "*.txt", "C:\\d"},
      {"C:\\nodir\\*.*", 0, 0, "C:\\nodir\\*.*", "C:\\"},
      {"C:\\nodir", OS_DDL_DRIVES, 0, "C:\\nodir", "C:\\"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    char wanted[MAX_PATH];
    strcpy(wanted, c.wanted);
    EXPECT_EQ(osDlgDirListExists(nullptr, wanted, c.flags), c.result) << c.wanted << " " << c.flags;
    EXPECT_STREQ(wanted, c.pattern) << c.wanted;
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    EXPECT_STREQ(cwd, c.cwd) << c.wanted;
  }
}

// A combo box stand-in that keeps the messages a listing sends it.
std::vector<std::string>* g_combo = nullptr;

LRESULT CALLBACK combo_proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == CB_RESETCONTENT) g_combo->push_back("reset");
  if (msg == CB_ADDSTRING) g_combo->push_back((const char*)l);
  return DefWindowProcA(h, msg, w, l);
}

// 0 for a file, 1 for a directory, 2 for a drive entry.
int group_of(const std::string& entry) { return entry.rfind("[-", 0) == 0 ? 2 : entry[0] == '[' ? 1 : 0; }

TEST_F(OsDirListTest, ListsIntoTheDialogsControls) {
  mkdir(host("d").c_str(), 0755);
  mkdir(host("d/inner").c_str(), 0755);
  write_host("d/a.txt", "a");
  write_host("d/.h.txt", "h");
  write_host("d/r.txt", "r");
  write_host("d/b.log", "b");
  ASSERT_TRUE(SetFileAttributesA("C:\\d\\r.txt", FILE_ATTRIBUTE_READONLY));
  HWND parent = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 0, 50, 50, parent, (HMENU)5, nullptr, nullptr);
  CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 50, 50, parent, (HMENU)6, nullptr, nullptr);
  std::vector<std::string> drives;
  for (int d = 0; d < 26; ++d)
    if (GetLogicalDrives() & (1u << d)) drives.push_back(std::string("[-") + (char)('a' + d) + "-]");
  // The drives flag with another lists the files too.
  auto plus_drives = [&](std::vector<std::string> v) {
    v.insert(v.end(), drives.begin(), drives.end());
    return v;
  };
  const struct {
    const char* wanted;
    int list_id;
    UINT flags;
    int result;
    std::vector<std::string> entries;  // files, then directories, then drives
    const char* shown;                 // the static's text
  } cases[] = {
      {"C:\\d\\*.txt", 5, OS_DDL_DIRECTORY, 1, {"a.txt", "r.txt", "[..]", "[inner]"}, "C:\\d"},
      {"C:\\d\\*.txt", 5, OS_DDL_HIDDEN, 1, {".h.txt", "a.txt", "r.txt"}, "C:\\d"},
      {"C:\\d\\*.txt", 5, OS_DDL_EXCLUSIVE | OS_DDL_READONLY, 1, {"r.txt"}, "C:\\d"},
      {"C:\\d", 5, OS_DDL_DRIVES, 1, drives, "C:\\d"},
      {"C:\\d\\*.log", 5, OS_DDL_DRIVES | OS_DDL_ARCHIVE, 1, plus_drives({"b.log"}), "C:\\d"},
      {"C:\\nodir\\*.*", 5, 0, 0, {"kept"}, "before"},
      {"C:\\d", 0, 0, 1, {"kept"}, "C:\\d"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "kept");
    SetDlgItemTextA(parent, 6, "before");
    char wanted[MAX_PATH];
    strcpy(wanted, c.wanted);
    EXPECT_EQ(c.result, osDlgDirList(parent, wanted, c.list_id, 6, c.flags)) << c.wanted << " " << c.flags;
    std::vector<std::string> got;
    for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
      char buf[MAX_PATH];
      SendMessageA(list, LB_GETTEXT, i, (LPARAM)buf);
      got.push_back(buf);
    }
    for (size_t i = 1; i < got.size(); ++i) EXPECT_LE(group_of(got[i - 1]), group_of(got[i])) << c.wanted << " " << i;
    std::vector<std::string> want = c.entries;
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(want, got) << c.wanted << " " << c.flags;
    char shown[MAX_PATH];
    GetDlgItemTextA(parent, 6, shown, sizeof shown);
    EXPECT_STREQ(c.shown, shown) << c.wanted;
  }
  // The combo box form sends the combo box's messages.
  WNDCLASSA wc = {};
  wc.lpfnWndProc = combo_proc;
  wc.lpszClassName = "FakeCombo";
  RegisterClassA(&wc);
  std::vector<std::string> combo;
  g_combo = &combo;
  CreateWindowExA(0, "FakeCombo", "", WS_CHILD, 0, 0, 50, 50, parent, (HMENU)7, nullptr, nullptr);
  char wanted[MAX_PATH] = "C:\\d\\*.log";
  EXPECT_EQ(1, osDlgDirListComboBox(parent, wanted, 7, 0, OS_DDL_DIRECTORY));
  std::sort(combo.begin() + 1, combo.end());
  EXPECT_EQ((std::vector<std::string>{"reset", "[..]", "[inner]", "b.log"}), combo);
  DestroyWindow(parent);
  g_combo = nullptr;
}

}  // namespace
