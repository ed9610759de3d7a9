// The text form of binary data sections, without a library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lmihex.h"

namespace {

const char* kStart = "Start of Korvanthemis Binary Data Section : Do NOT Edit";
const char* kEnd = "End of Korvanthemis Binary Data Section : No Source Expected After This Point";

std::string section(const std::string& name, const std::vector<BYTE>& data, DWORD time) {
  std::string out;
  lmi::hex_begin(out, name, static_cast<DWORD>(data.size()), time);
  for (size_t i = 0; i < data.size(); i += lmi::kHexPiece) {
    size_t n = data.size() - i < lmi::kHexPiece ? data.size() - i : lmi::kHexPiece;
    lmi::hex_data_line(out, data.data() + i, static_cast<DWORD>(n));
  }
  lmi::hex_end(out, name, static_cast<DWORD>(data.size()), time);
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find("\r\n", p);
    EXPECT_NE(e, std::string::npos) << "every line ends with CR LF";
    if (e == std::string::npos) break;
    out.push_back(text.substr(p, e - p));
    p = e + 2;
  }
  return out;
}

TEST(HexSection, EightBytesGiveTwoLittleEndianWords) {
  // "ab": 0x61 + 0x62 = 195, 195 % 16 = 3.
  std::string text = section("ab", {1, 2, 3, 4, 5, 6, 7, 8}, 1234567890);
  EXPECT_EQ(text, std::string("\r\n") + kStart + "\r\n03ab 8 1234567890\r\n2004030201" + "08070605\r\n" +
                      "13ab 8 1234567890\r\n" + kEnd + "\r\n");
}

TEST(HexSection, EmptyEntryHasNoDataLine) {
  std::vector<std::string> l = lines(section("x.srj", {}, 7));
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], kStart);
  EXPECT_EQ(l[2].substr(0, 1), "0");
  EXPECT_EQ(l[3].substr(0, 1), "1");
  EXPECT_EQ(l[4], kEnd);
}

TEST(HexSection, FullPieceIsOneLineOf3996Characters) {
  std::vector<BYTE> data(1996 + 3);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7 + 1);
  std::string text = section("big", data, 0);
  std::vector<std::string> l = lines(text);
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[3].size() + 2, 3996u);
  EXPECT_EQ(l[4], "20" + std::string("00") + [&] {
    char w[7];
    snprintf(w, sizeof w, "%02x%02x%02x", data[1998], data[1997], data[1996]);
    return std::string(w);
  }()) << "the last word is completed with zero filler bytes";
  std::vector<BYTE> back;
  ASSERT_TRUE(lmi::hex_decode(text.data(), static_cast<DWORD>(text.size()), back));
  EXPECT_EQ(back, data);
}

TEST(HexSection, DecodeRestoresTheRecordedLength) {
  for (std::vector<BYTE> data : {std::vector<BYTE>{}, std::vector<BYTE>{9, 8, 7, 6, 5},
                                 std::vector<BYTE>{0xff, 0xab, 0xcd, 0xef}}) {
    std::string text = "leading source\r\n" + section("name with blank", data, 99) + "tail";
    std::vector<BYTE> back{1, 2, 3};
    ASSERT_TRUE(lmi::hex_decode(text.data(), static_cast<DWORD>(text.size()), back));
    EXPECT_EQ(back, data) << "size " << data.size();
  }
}

TEST(HexSection, DigitsOfEitherCaseAreRead) {
  std::string text = std::string(kStart) + "\r\n00n 4 0\r\n20ABCDEF01\r\n10n 4 0\r\n";
  std::vector<BYTE> back;
  ASSERT_TRUE(lmi::hex_decode(text.data(), static_cast<DWORD>(text.size()), back));
  EXPECT_EQ(back, (std::vector<BYTE>{0x01, 0xef, 0xcd, 0xab}));
}

TEST(HexSection, TextWithoutStartMarkerIsRefused) {
  std::string text = "Start of Korvanthemis Binary Data\r\n2001020304\r\n";
  std::vector<BYTE> back;
  EXPECT_FALSE(lmi::hex_decode(text.data(), static_cast<DWORD>(text.size()), back));
  EXPECT_FALSE(lmi::hex_decode(nullptr, 0, back));
}

}  // namespace
