// Check-out records: out and back in, registration, listings with status.
#include <cstring>
#include <map>

#include <fileapi.h>

#include "lmitest.h"

namespace {

using namespace lmitest;

std::string norm(const std::string& p) {
  char full[MAX_PATH];
  GetFullPathNameA(p.c_str(), sizeof full, full, nullptr);
  std::string s = full;
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

struct Status {
  int code;
  std::string user, other;
  BYTE status;
};

Status status_of(const std::string& lib_path, const char* entry) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), lib_path.c_str(), LM_MODE_READ, 0);
  EXPECT_NE(lib, nullptr);
  char user[MAX_PATH] = "junk", other[MAX_PATH] = "junk";
  BYTE st = 'q';
  int r = LMI_IsEntryCheckedOut(lib, entry, user, &st, other);
  LMI_CloseLibrary(lib);
  return {r, user, other, st};
}

int KVAPI collect_status(LMI_ENTRY_INFO_EX* info, void* arg) {
  (*static_cast<std::map<std::string, char>*>(arg))[info->name] = static_cast<char>(info->status);
  return 1;
}

std::map<std::string, char> statuses(const std::string& lib_path) {
  std::map<std::string, char> out;
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), lib_path.c_str(), LM_MODE_READ, 0);
  EXPECT_NE(lib, nullptr);
  EXPECT_EQ(LMI_ListEntriesExtended(lib, ".*", collect_status, &out), 0);
  LMI_CloseLibrary(lib);
  return out;
}

TEST(CheckOut, RoundTrip) {
  std::string src = fresh_library("cosrc.kvl");
  std::string dst = fresh_library("codst.kvl");
  put(src, {{"form.srw", "f"}, {"other.srw", "o"}});
  put(dst, {{"form.srw", "copy"}});

  Status none = status_of(src, "form.srw");
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.user, "");
  EXPECT_EQ(none.status, 0) << "outputs are cleared";

  ASSERT_EQ(LMI_CheckOutEntry(pool(), "Form.srw", src.c_str(), dst.c_str(), "hana"), 0);
  Status out = status_of(src, "form.srw");
  EXPECT_EQ(out.code, LMI_E_CHECKEDOUT);
  EXPECT_EQ(out.status, 'd');
  EXPECT_EQ(out.user, "hana");
  EXPECT_EQ(out.other, norm(dst));
  Status copy = status_of(dst, "form.srw");
  EXPECT_EQ(copy.code, LMI_E_CHECKEDOUT);
  EXPECT_EQ(copy.status, 's');
  EXPECT_EQ(copy.other, norm(src));
  EXPECT_EQ(statuses(src), (std::map<std::string, char>{{"form.srw", 'd'}, {"other.srw", 'x'}}));
  EXPECT_EQ(statuses(dst), (std::map<std::string, char>{{"form.srw", 's'}}));

  char source[MAX_PATH] = "";
  ASSERT_EQ(LMI_CheckInEntry(pool(), "form.srw", dst.c_str(), source, "hana", 0), 0);
  EXPECT_EQ(std::string(source), norm(src));
  EXPECT_EQ(status_of(src, "form.srw").code, 0);
  EXPECT_EQ(status_of(dst, "form.srw").code, 0);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), src.c_str(), LM_MODE_READ, 0);
  LMI_LIBRARY_INFO info;
  ASSERT_EQ(LMI_LibraryInformation(lib, &info), 0);
  EXPECT_EQ(info.checkout_length, 0u) << "an emptied list leaves the header fields 0";
  char raw[16];
  EXPECT_EQ(LMI_GetCheckOutEntries(lib, raw), LMI_E_IO);
  LMI_CloseLibrary(lib);
}

TEST(CheckOut, DeletingACheckedOutEntryClearsBothLists) {
  std::string src = fresh_library("codelsrc.kvl");
  std::string dst = fresh_library("codeldst.kvl");
  put(src, {{"gone", "g"}});
  ASSERT_EQ(LMI_CheckOutEntry(pool(), "gone", src.c_str(), dst.c_str(), "u"), 0);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), src.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(LMI_DeleteEntry(lib, "gone"), 0);
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
  EXPECT_EQ(status_of(src, "gone").code, 0);
  EXPECT_EQ(status_of(dst, "gone").code, 0) << "the other library's record goes too";
}

TEST(CheckOut, CheckInWithoutTheOtherLibraryNeedsForce) {
  std::string src = path("missing-source.kvl");
  unlink(src.c_str());
  std::string dst = fresh_library("coorphan.kvl");
  put(dst, {{"e", "1"}});
  ASSERT_EQ(LMI_CheckOutWithMode(pool(), dst.c_str(), "e", "u", 's'), 0);
  // The record names the library itself; point it at a missing one instead.
  std::string raw = norm(src) + std::string(1, '\0') + "e" + std::string(1, '\0') + "u" + std::string(1, '\0') + "s";
  ASSERT_EQ(LMI_SetCheckOutEntries(pool(), dst.c_str(), raw.data(), static_cast<DWORD>(raw.size())), 0);
  char source[MAX_PATH];
  EXPECT_EQ(LMI_CheckInEntry(pool(), "e", dst.c_str(), source, "u", 0), LMI_E_IO);
  Status back = status_of(dst, "e");
  EXPECT_EQ(back.code, LMI_E_CHECKEDOUT) << "the record is put back";
  EXPECT_EQ(back.other, norm(src));
  EXPECT_EQ(LMI_CheckInEntry(pool(), "e", dst.c_str(), source, "u", 1), 0);
  EXPECT_EQ(status_of(dst, "e").code, 0);
}

int KVAPI collect_records(LMI_CHECKOUT_INFO* info, void* arg) {
  auto* out = static_cast<std::vector<std::string>*>(arg);
  out->push_back(std::string(1, static_cast<char>(info->status)) + ":" + info->entry + ":" + info->other + ":" +
                 info->user);
  return 1;
}

TEST(CheckOut, RegistrationAndRawList) {
  std::string p = fresh_library("coreg.kvl");
  put(p, {{"reg", "r"}, {"mine", "m"}});
  EXPECT_EQ(LMI_ListCheckOutEntries(pool(), p.c_str(), collect_records, nullptr), LMI_E_IO) << "no list yet";
  ASSERT_EQ(LMI_CheckRegisterEntry(pool(), p.c_str(), "REG"), 0);
  ASSERT_EQ(LMI_CheckOutWithMode(pool(), p.c_str(), "mine", "me", 'z'), 0);
  EXPECT_EQ(status_of(p, "reg").code, LMI_E_REGISTERED);
  EXPECT_EQ(status_of(p, "mine").status, 'z');
  std::vector<std::string> records;
  ASSERT_EQ(LMI_ListCheckOutEntries(pool(), p.c_str(), collect_records, &records), 0);
  EXPECT_EQ(records, (std::vector<std::string>{"r:reg::", "z:mine:" + norm(p) + ":me"}));

  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(lib, nullptr);
  LMI_LIBRARY_INFO info;
  ASSERT_EQ(LMI_LibraryInformation(lib, &info), 0);
  std::string expected = std::string("\0reg\0\0r", 7) + norm(p) + std::string("\0mine\0me\0z", 10);
  ASSERT_EQ(info.checkout_length, expected.size());
  std::string raw(info.checkout_length, '?');
  ASSERT_EQ(LMI_GetCheckOutEntries(lib, raw.data()), 0);
  EXPECT_EQ(raw, expected);
  LMI_CloseLibrary(lib);
  lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  EXPECT_EQ(LMI_GetCheckOutEntries(lib, raw.data()), LMI_E_NOREAD) << "only a read-only open";
  EXPECT_EQ(LMI_DeleteEntry(lib, "reg"), 0);
  LMI_CloseLibrary(lib);
  records.clear();
  ASSERT_EQ(LMI_ListCheckOutEntries(pool(), p.c_str(), collect_records, &records), 0);
  EXPECT_EQ(records, (std::vector<std::string>{"z:mine:" + norm(p) + ":me"})) << "deleting drops the record";
  ASSERT_EQ(LMI_CheckClearRegEntry(pool(), p.c_str(), "mine"), 0);
  EXPECT_EQ(status_of(p, "mine").code, 0);
  EXPECT_EQ(LMI_SetCheckOutEntries(pool(), p.c_str(), nullptr, 3), LMI_E_NULLBUF);
  EXPECT_EQ(LMI_SetCheckOutEntries(pool(), p.c_str(), "x", 0), LMI_E_ZEROLEN);
}

}  // namespace
