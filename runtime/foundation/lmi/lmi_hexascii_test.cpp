// Entries exported as binary data sections of text and imported again.
#include <cstring>

#include "lmitest.h"

namespace {

using namespace lmitest;

std::string export_entry(LMI_LIBRARY* lib, const char* name) {
  char* text = nullptr;
  LMI_GetHexAsciiForEntry(lib, name, pool(), &text);
  EXPECT_NE(text, nullptr);
  std::string out = text ? text : "";
  if (text) kvstg_fee(pool(), text);
  return out;
}

TEST(HexAscii, ExportGivesTheSectionOfTheEntry) {
  std::string p = fresh_library("hexout.kvl");
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(write_entry(lib, "Pic.BIN", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), "comment"), 0);
  LMI_ENTRY_INFO info;
  ASSERT_EQ(LMI_EntryInformation(lib, "pic.bin", &info), 0);
  unsigned sum = 0;
  for (char c : std::string("pic.bin")) sum += static_cast<unsigned char>(c);
  std::string check(1, "0123456789ABCDEF"[sum % 16]);
  std::string t = std::to_string(info.time);
  EXPECT_EQ(export_entry(lib, "PIC.bin"),
            "\r\nStart of Korvanthemis Binary Data Section : Do NOT Edit\r\n0" + check + "pic.bin 8 " + t +
                "\r\n200403020108070605\r\n1" + check + "pic.bin 8 " + t +
                "\r\nEnd of Korvanthemis Binary Data Section : No Source Expected After This Point\r\n");
  EXPECT_EQ(export_entry(lib, "absent"), "") << "an entry that cannot be read gives an empty text";
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
}

TEST(HexAscii, RoundTripKeepsEveryLength) {
  std::string p = fresh_library("hexround.kvl");
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  for (size_t n : {0u, 1u, 5u, 1996u, 1997u, 5000u}) {
    std::string data(n, '\0');
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<char>(i * 13 + n);
    std::string name = "src" + std::to_string(n);
    ASSERT_EQ(write_entry(lib, name, data), 0);
    std::string text = export_entry(lib, name.c_str());
    ASSERT_EQ(write_entry(lib, "dst", "old contents", "old comment"), 0);
    ASSERT_EQ(LMI_EntryFromHexAscii(lib, "dst", text.data(), static_cast<DWORD>(text.size())), 0);
    EXPECT_EQ(read_entry(lib, "dst"), data) << n << " bytes, no filler appended";
    LMI_ENTRY_INFO_EX ex;
    ASSERT_EQ(LMI_EntryInfoExtended(lib, "dst", &ex), 0);
    EXPECT_STREQ(ex.comment, "") << "an imported entry has no comment";
    EXPECT_EQ(ex.length, n);
  }
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
}

TEST(HexAscii, TextWithoutStartMarkerChangesNothing) {
  std::string p = fresh_library("hexbad.kvl");
  put(p, {{"keep", "kept"}});
  std::vector<unsigned char> before = file_bytes(p);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr);
  std::string text = "2001020304\r\n";
  EXPECT_EQ(LMI_EntryFromHexAscii(lib, "keep", text.data(), static_cast<DWORD>(text.size())), LMI_E_NULLBUF);
  EXPECT_EQ(LMI_EntryFromHexAscii(lib, "new", text.data(), static_cast<DWORD>(text.size())), LMI_E_NULLBUF);
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
  EXPECT_EQ(file_bytes(p), before);
  lib = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  std::string section = "Start of Korvanthemis Binary Data Section : Do NOT Edit\r\n00k 0 0\r\n10k 0 0\r\n";
  EXPECT_EQ(LMI_EntryFromHexAscii(lib, "k", section.data(), static_cast<DWORD>(section.size())), LMI_E_NOWRITE);
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
}

}  // namespace
