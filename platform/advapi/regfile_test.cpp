/*
 * Checks the export and import of registry files against a live registry, through files named
 * after the running test. A recursive dump turns a key and what lies below it into text in
 * enumeration order, with paths relative to the start, so two states of a tree can be compared as
 * strings. The fixture lets its base class create the test's key first, and its helpers then fill
 * values and build full key paths for the files. The tests cover the exact exported text, a round
 * trip through deletion, hand-written input, and malformed input that must change nothing.
 */
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

#include "registry_fixture.h"
#include "hostfile.h"

namespace {

// Every key below key (path relative to it) with its values, as text.
std::string dump(HKEY key, const std::string& path = "") {
  std::string out = "[" + path + "]\n";
  char name[512];
  BYTE data[512];
  for (DWORD i = 0;; ++i) {
    // Set anew in each round, because the call replaces the buffer sizes with the lengths it
    // found.
    DWORD n = sizeof name, size = sizeof data, type = 0;
    // Any failure ends the list, a value over 512 bytes included, so test data must stay below
    // that; the longest here has 300.
    if (RegEnumValueA(key, i, name, &n, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    out += std::string(name) + " " + std::to_string(type) + ":";
    for (DWORD b = 0; b < size; ++b) out += " " + std::to_string(data[b]);
    out += "\n";
  }
  for (DWORD i = 0;; ++i) {
    DWORD n = sizeof name;
    if (RegEnumKeyExA(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub;
    if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) break;
    out += dump(sub, path + "\\" + name);
    RegCloseKey(sub);
  }
  return out;
}

class RegFile : public RegistryTest {
 protected:
  void SetUp() override {
    // Must come first: it creates key_ and path_, which the helpers below rely on.
    RegistryTest::SetUp();
    file_ = std::string(kvplat_root()) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".reg";
  }
  // data is a std::string so that it can hold zero bytes, but a plain literal ends at its first
  // NUL; contents with zeros need the constructor that takes a length.
  void set(HKEY key, const char* name, DWORD type, const std::string& data) {
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), data.size()));
  }
  std::string read_file() { return kvtest::read_file(file_); }
  void write_file(const std::string& text) { kvtest::write_file(file_, text); }
  std::string full(const std::string& rest = "") { return "HKEY_CURRENT_USER\\" + path_ + rest; }

  std::string file_;
};

TEST_F(RegFile, ExportsTheTextForm) {
  HKEY sub;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(key_, "Sub", &sub));
  set(key_, nullptr, REG_SZ, std::string("default", 8));
  set(key_, "n", REG_DWORD, std::string("\x0a\0\0\0", 4));
  set(key_, "b", REG_BINARY, "\x01\x02");
  set(key_, "q", REG_SZ, std::string("say \"hi\" c:\\dir", 16));
  set(key_, "e", REG_EXPAND_SZ, std::string("%A%", 4));
  set(key_, "m", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
  set(key_, "lines", REG_SZ, std::string("1\r\n2", 5));
  set(sub, "\x83\x5C", REG_SZ, std::string("\x83\x5C", 3));  // a trail byte '\' is no escape
  RegCloseKey(sub);
  ASSERT_EQ(ERROR_SUCCESS, kvplat_reg_export(HKEY_CURRENT_USER, path_.c_str(), file_.c_str()));
  // Values come in the order they were set, then the sub-key. "lines" holds a line break, so
  // although it is REG_SZ it leaves as hex(1).
  EXPECT_EQ("REGEDIT4\r\n\r\n"
            "[" + full() + "]\r\n"
            "@=\"default\"\r\n"
            "\"n\"=dword:0000000a\r\n"
            "\"b\"=hex:01,02\r\n"
            "\"q\"=\"say \\\"hi\\\" c:\\\\dir\"\r\n"
            "\"e\"=hex(2):25,41,25,00\r\n"
            "\"m\"=hex(7):61,00,62,00,00\r\n"
            "\"lines\"=hex(1):31,0d,0a,32,00\r\n"
            "\r\n"
            "[" + full("\\Sub") + "]\r\n"
            "\"\x83\x5C\"=\"\x83\x5C\"\r\n"
            "\r\n",
            read_file());
}

// The values are chosen to reach different export forms: four bytes of REG_DWORD become
// dword:12345678, while the two-byte one has to go out as hex(4):01,02 to keep its size.
TEST_F(RegFile, RoundTripRestoresTheTree) {
  HKEY a, b;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(key_, "A\\Deep\\Deeper", &a));
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(key_, "\x83\x5C\x83\x41", &b));
  set(a, "bin", REG_BINARY, std::string("\0\xff\x10", 3));
  set(a, nullptr, REG_SZ, "x");
  set(b, "dw", REG_DWORD, "\x78\x56\x34\x12");
  set(b, "short dword", REG_DWORD, "\x01\x02");
  set(b, "none", REG_NONE, "");
  set(b, "big", REG_DWORD_BIG_ENDIAN, "\x12\x34\x56\x78");
  set(b, "\x83\x5C", REG_SZ, std::string("\x83\x5C\"\\", 5));  // trail byte '\', then an escaped quote
  set(key_, "multi", REG_MULTI_SZ, std::string("one\0two\0\0", 9));
  set(key_, "long", REG_BINARY, std::string(300, '\x5a'));
  RegCloseKey(a);
  RegCloseKey(b);
  std::string before = dump(key_);
  ASSERT_EQ(ERROR_SUCCESS, kvplat_reg_export(key_, nullptr, file_.c_str()));
  // The handle would refer to a deleted key after the import below, so it is closed here and key_
  // is opened again later; TearDown then closes a live handle.
  RegCloseKey(key_);
  // The name is kept because file_ moves to the deleting file, and write_file would otherwise
  // overwrite the export.
  std::string exported = file_;
  file_ += ".delete";
  write_file("REGEDIT4\r\n\r\n[-" + full() + "]\r\n");
  ASSERT_EQ(ERROR_SUCCESS, kvplat_reg_import(file_.c_str()));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key_));
  ASSERT_EQ(ERROR_SUCCESS, kvplat_reg_import(exported.c_str()));
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key_));
  // The dump follows the order of first setting, so equality also shows that the import set the
  // values in their old order.
  EXPECT_EQ(before, dump(key_));
}

TEST_F(RegFile, ImportsHandWrittenFiles) {
  set(key_, "old", REG_SZ, "x");
  // Bare '\n' line ends, blanks around '=', capital hex digits and the deletion of an absent value
  // are all forms the exporter does not write but the importer takes.
  write_file("REGEDIT4\n"
             "; a comment\n"
             "\n"
             "[" + full() + "]\n"
             "@=\"the default\"\n"
             "\"old\"=-\n"
             "\"never there\"=-\n"
             "\"path\" = \"c:\\\\kv\\\\\"\n"
             "\"n\"=dword:FFFFFFFE\n"
             "\"wrapped\"=hex(2):25,00,\\\n"
             "  41,00,\\\n"
             "  00,00\n"
             "\"empty\"=hex:\n"
             "\n"
             "[" + full("\\New\\Key") + "]\n"
             "\"a\"=\"b\"\n");
  ASSERT_EQ(ERROR_SUCCESS, kvplat_reg_import(file_.c_str()));
  // The default value has an empty name, hence the line that starts with a blank. "old" is gone,
  // New exists merely as the parent of Key, and "wrapped" joins three lines into six bytes.
  EXPECT_EQ("[]\n"
            " 1: 116 104 101 32 100 101 102 97 117 108 116 0\n"
            "path 1: 99 58 92 107 118 92 0\n"
            "n 4: 254 255 255 255\n"
            "wrapped 2: 37 0 65 0 0 0\n"
            "empty 3:\n"
            "[\\New]\n"
            "[\\New\\Key]\n"
            "a 1: 98 0\n",
            dump(key_));
}

TEST_F(RegFile, AMalformedFileChangesNothing) {
  // Valid lines that create a key come first, so a later bad line fails after work was done and
  // the test can see that it was undone.
  const std::string good = "REGEDIT4\r\n[" + full("\\Made") + "]\r\n\"v\"=\"1\"\r\n";
  const std::string bad_lines[] = {
      "\"x\"=hex:1",                         // half a byte
      "\"x\"=hex:01,,02",                    // an empty byte
      "\"x\"=\"a\\q\"",                      // an unknown escape
      "\"x\"=\"a\" trailing",                // text after the closing quote
      "\"x\"=dword:123456789",               // more than 32 bits
      "\"x\"=word:1",                        // an unknown kind of data
      "\"x\"=hex:01,\\",                     // a continuation at the end of the file
      "[HKEY_NOWHERE\\x]",                   // an unknown root
      "just text",
  };
  for (const std::string& bad : bad_lines) {
    write_file(good + bad + "\r\n");
    EXPECT_EQ(ERROR_INVALID_DATA, kvplat_reg_import(file_.c_str())) << bad;
    HKEY h;
    // The missing key proves the rollback; the error code alone would not.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(key_, "Made", 0, KEY_READ, &h)) << bad;
  }
  write_file(good + "[-HKEY_CURRENT_USER]\r\n");  // a root cannot go
  EXPECT_EQ(ERROR_ACCESS_DENIED, kvplat_reg_import(file_.c_str()));
  HKEY h;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(key_, "Made", 0, KEY_READ, &h));
  write_file("[" + full() + "]\r\n\"v\"=\"1\"\r\n");  // no REGEDIT4 head
  EXPECT_EQ(ERROR_INVALID_DATA, kvplat_reg_import(file_.c_str()));
  write_file("REGEDIT4\r\n\"v\"=\"1\"\r\n");  // a value outside any key
  EXPECT_EQ(ERROR_INVALID_DATA, kvplat_reg_import(file_.c_str()));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, kvplat_reg_import((file_ + ".none").c_str()));
  // The same prefix imports when it stands alone, so the failures above came from the lines added
  // to it.
  write_file(good);
  EXPECT_EQ(ERROR_SUCCESS, kvplat_reg_import(file_.c_str()));
}

}  // namespace
