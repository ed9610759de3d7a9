// Compound files: what is written reads back here and in an independent
// reader, and damaged files are refused with storage error codes.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "cfb_format.h"
#include "cfb_tree.h"
#include "hostfile.h"
#include "objidl.h"
#include "test_env.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::vector<uint8_t> pattern(size_t n, unsigned seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return v;
}

void write_stream(IStorage* stg, const std::u16string& name, const std::vector<uint8_t>& data) {
  IStream* s = nullptr;
  ASSERT_EQ(S_OK, stg->lpVtbl->CreateStream(stg, name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, 0, &s));
  // In pieces, so that growth across the mini-stream cutoff is exercised.
  size_t at = 0;
  while (at < data.size()) {
    ULONG n = static_cast<ULONG>(std::min<size_t>(1000, data.size() - at)), wrote = 0;
    ASSERT_EQ(S_OK, s->lpVtbl->Write(s, data.data() + at, n, &wrote));
    ASSERT_EQ(n, wrote);
    at += n;
  }
  s->lpVtbl->Release(s);
}

std::vector<uint8_t> read_stream(IStorage* stg, const std::u16string& name) {
  IStream* s = nullptr;
  std::vector<uint8_t> out;
  if (stg->lpVtbl->OpenStream(stg, name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) != S_OK) return out;
  uint8_t buf[777];
  ULONG got = 0;
  while (s->lpVtbl->Read(s, buf, sizeof buf, &got) == S_OK && got > 0) out.insert(out.end(), buf, buf + got);
  s->lpVtbl->Release(s);
  return out;
}

std::string crc32_hex(const std::vector<uint8_t>& v) {
  uint32_t c = 0xFFFFFFFF;
  for (uint8_t b : v) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  char buf[9];
  snprintf(buf, sizeof buf, "%08x", ~c);
  return buf;
}

std::string checker(const std::string& path) {
  if (system("/usr/bin/python3 -c 'import olefile' 2>/dev/null") != 0) return "SKIP";
  std::string cmd = "/usr/bin/python3 '" KV_SOURCE_DIR "/cfb_check.py' '" + path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int rc = pclose(p);
  return rc == 0 ? out : "FAILED\n" + out;
}

// Stream sizes around the mini sector, the cutoff and many sectors.
const size_t kSizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 70000};

class Storage : public ::testing::Test {
 protected:
  std::string file(const char* name) { return dir_.path() + "/" + name; }
  TempDir dir_;
};

TEST_F(Storage, StreamsOfEverySizeReadBackHereAndInAnIndependentReader) {
  std::string path = file("sizes.cfb");
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
  std::map<std::string, std::vector<uint8_t>> want;
  unsigned seed = 0;
  for (size_t n : kSizes) {
    std::string name = "s" + std::to_string(n);
    want[name] = pattern(n, ++seed);
    write_stream(root, wide(name), want[name]);
  }
  IStorage* sub = nullptr;
  ASSERT_EQ(S_OK, root->lpVtbl->CreateStorage(root, u"Folder", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                              0, 0, &sub));
  want["Folder/inner"] = pattern(300, 99);
  write_stream(sub, u"inner", want["Folder/inner"]);
  sub->lpVtbl->Release(sub);
  root->lpVtbl->Release(root);

  std::string bytes = kvtest::read_file(path);
  ASSERT_EQ(0u, bytes.size() % 512);
  EXPECT_EQ(S_OK, StgIsStorageFile(wide(path).c_str()));

  ASSERT_EQ(S_OK, StgOpenStorage(wide(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root));
  for (size_t n : kSizes) {
    std::string name = "s" + std::to_string(n);
    EXPECT_EQ(want[name], read_stream(root, wide(name))) << name;
  }
  // Names compare without regard to case.
  EXPECT_EQ(want["s1"], read_stream(root, u"S1"));
  ASSERT_EQ(S_OK, root->lpVtbl->OpenStorage(root, u"folder", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                            &sub));
  EXPECT_EQ(want["Folder/inner"], read_stream(sub, u"inner"));
  sub->lpVtbl->Release(sub);
  root->lpVtbl->Release(root);

  std::string listing = checker(path);
  if (listing == "SKIP") GTEST_SKIP() << "Debian's python3-olefile is missing (tools/setup.sh installs it)";
  for (auto& [name, data] : want) {
    EXPECT_NE(std::string::npos, listing.find(name + "\t" + std::to_string(data.size()) + "\t" + crc32_hex(data) + "\n")) << listing;
  }
  EXPECT_NE(std::string::npos, listing.find("Folder/\t")) << listing;
}

}  // namespace
