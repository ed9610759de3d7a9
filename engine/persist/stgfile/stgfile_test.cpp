// The storage file: trees written and read back here and by an independent
// reader (tools/txrcheck), files it writes opened here, damaged input
// refused, element lifetimes past replacement and past the root, the
// memory block, copies to and from compound files.
#include <gtest/gtest.h>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "command_output.h"
#include "kvplat_base.h"
#include "kvstgfile.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
const OLECHAR* w(const std::u16string& s) { return s.c_str(); }

std::vector<uint8_t> pattern(size_t n, unsigned seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return v;
}

std::string hex(const std::vector<uint8_t>& v) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : v) out += {kDigits[b >> 4], kDigits[b & 15]};
  return out;
}

// Writes data in pieces of at most 700 bytes.
void put(IStorage* stg, const std::u16string& name, const std::vector<uint8_t>& data) {
  IStream* s = nullptr;
  ASSERT_EQ(S_OK, stg->lpVtbl->CreateStream(stg, w(name), 0x1012, 0, 0, &s));
  for (size_t at = 0; at < data.size(); at += 700) {
    ULONG n = static_cast<ULONG>(std::min<size_t>(700, data.size() - at)), done = 0;
    ASSERT_EQ(S_OK, s->lpVtbl->Write(s, data.data() + at, n, &done));
    ASSERT_EQ(n, done);
  }
  s->lpVtbl->Release(s);
}

std::vector<uint8_t> get(IStorage* stg, const std::u16string& name) {
  IStream* s = nullptr;
  std::vector<uint8_t> out;
  if (stg->lpVtbl->OpenStream(stg, w(name), nullptr, 0x10, 0, &s) != S_OK) return {0xEE};
  uint8_t buf[333];
  ULONG got = 0;
  while (s->lpVtbl->Read(s, buf, sizeof buf, &got) == S_OK && got > 0) out.insert(out.end(), buf, buf + got);
  s->lpVtbl->Release(s);
  return out;
}

IStorage* sub(IStorage* stg, const std::u16string& name, bool create) {
  IStorage* out = nullptr;
  HRESULT hr = create ? stg->lpVtbl->CreateStorage(stg, w(name), 0x1012, 0, 0, &out)
                      : stg->lpVtbl->OpenStorage(stg, w(name), nullptr, 0x10, nullptr, 0, &out);
  return hr == S_OK ? out : nullptr;
}

// A tree with streams at two levels, an empty stream, an empty storage and
// names in code page 932 (the katakana so, whose second byte is a
// backslash, and the kanji hyo).
const std::u16string kSo = u"\u30bd\u8868";
void fill(IStorage* root) {
  put(root, u"source", pattern(5000, 1));
  put(root, u"empty", {});
  IStorage* a = sub(root, u"rzstg", true);
  ASSERT_NE(a, nullptr);
  put(a, kSo, pattern(70, 2));
  IStorage* b = sub(a, u"neststg", true);
  put(b, u"data", pattern(3, 3));
  IStorage* c = sub(root, u"olestg", true);
  c->lpVtbl->Release(c);
  b->lpVtbl->Release(b);
  a->lpVtbl->Release(a);
}
const std::string kListing = "S source 5000 " + hex(pattern(5000, 1)) + "\nS empty 0 \nD rzstg\nS rzstg/" +
                             "\xe3\x82\xbd\xe8\xa1\xa8 70 " + hex(pattern(70, 2)) + "\nD rzstg/neststg\nS rzstg/neststg/data 3 " +
                             hex(pattern(3, 3)) + "\nD olestg\n";

void check_filled(IStorage* root) {
  EXPECT_EQ(pattern(5000, 1), get(root, u"source"));
  EXPECT_TRUE(get(root, u"empty").empty());
  IStorage* a = sub(root, u"rzstg", false);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pattern(70, 2), get(a, kSo));
  IStorage* b = sub(a, u"neststg", false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pattern(3, 3), get(b, u"data"));
  b->lpVtbl->Release(b);
  a->lpVtbl->Release(a);
  IStorage* c = sub(root, u"olestg", false);
  ASSERT_NE(c, nullptr);
  c->lpVtbl->Release(c);
}

std::vector<uint8_t> commit(IStorage* root) {
  DWORD n = 0;
  void* block = KVStgCommitMemory(root, nullptr, nullptr, &n);
  std::vector<uint8_t> out(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + n);
  free(block);
  return out;
}

class StgFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kvtxrXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { kvtest::CommandOutput("rm -rf '" + dir_ + "'"); }
  std::string file(const char* name) { return dir_ + "/" + name; }
  std::string txrcheck(const std::string& args) {
    return kvtest::CommandOutput("/usr/bin/python3 '" KV_TOOLS_DIR "/txrcheck/txrcheck.py' " + args + " 2>&1");
  }
  void save(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  std::vector<std::string> entries() {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') out.push_back(e->d_name);
      closedir(d);
    }
    return out;
  }
  std::string dir_;
};

// The block of a memory storage: exactly the format's bytes, read back as
// the same tree, and by the independent reader as the same listing.
TEST_F(StgFile, MemoryBlockHasTheFormatsBytesAndReadsBack) {
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, KVStgCreateMemory(nullptr, 0, 0, &root));
  put(root, u"s", {1, 2, 3, 4, 5});
  std::vector<uint8_t> want = {65, 0, 0, 0};
  want.insert(want.end(), KVSTG_MAGIC, KVSTG_MAGIC + 65);
  const std::vector<uint8_t> records = {3, 0, 0, 0, 5, 0, 0, 0, 'T', 'e', 'm', 'p', 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 's', 0, 5, 0, 0,
                    0, 1, 2, 3, 4, 5, 0x7E, 0xF1, 0x00, 0xE1};
  want.insert(want.end(), records.begin(), records.end());
  EXPECT_EQ(want, commit(root));
  // A sub-storage has no block.
  IStorage* a = sub(root, u"a", true);
  DWORD n = 99;
  EXPECT_EQ(nullptr, KVStgCommitMemory(a, nullptr, nullptr, &n));
  EXPECT_EQ(0u, n);
  a->lpVtbl->Release(a);
  root->lpVtbl->Release(root);

  ASSERT_EQ(S_OK, KVStgCreateMemory(u"state", 0, 0, &root));
  fill(root);
  std::vector<uint8_t> block = commit(root);
  EXPECT_EQ(block, commit(root));  // committing leaves the tree as it was
  root->lpVtbl->Release(root);
  save(file("block.txr"), block);
  EXPECT_EQ(kListing, txrcheck("list '" + file("block.txr") + "'"));
  IStorage* again = nullptr;
  ASSERT_EQ(S_OK, KVStgOpenMemory(block.data(), static_cast<DWORD>(block.size()), nullptr, 0, nullptr, 0, &again));
  check_filled(again);
  STATSTG st;
  ASSERT_EQ(S_OK, again->lpVtbl->Stat(again, &st, 0));
  EXPECT_EQ(std::u16string(u"Temp"), std::u16string(st.pwcsName));
  EXPECT_EQ(3u, st.type);  // a root held in memory
  CoTaskMemFree(st.pwcsName);
  // The reopened tree writes the same block again, but its own name.
  std::vector<uint8_t> reblock = commit(again);
  again->lpVtbl->Release(again);
  save(file("again.txr"), reblock);
  EXPECT_EQ(kListing, txrcheck("list '" + file("again.txr") + "'"));
}

// A file root is written when released, through a new file renamed over
// the name; opening it only to read rewrites it whole; files the
// independent reader writes open here.
TEST_F(StgFile, FilesAreWrittenAtReleaseAndReadByBothReaders) {
  const std::string path = file("report.txr");
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, KVStgCreateDocfile(w(wide(path)), 0x1012, 0, &root));
  struct stat made;
  ASSERT_EQ(0, stat(path.c_str(), &made));  // created at once, empty until released
  EXPECT_EQ(0, made.st_size);
  fill(root);
  root->lpVtbl->Release(root);
  EXPECT_EQ(kListing, txrcheck("list '" + path + "'"));
  EXPECT_EQ(std::vector<std::string>{"report.txr"}, entries());

  // A file opened and only read is left as it is; one whose tree changed
  // is rewritten through a temporary renamed over it, keeping the change.
  ASSERT_EQ(S_OK, KVStgOpenStorage(w(wide(path)), nullptr, 0x20, nullptr, 0, &root));
  check_filled(root);
  struct stat before, after;
  ASSERT_EQ(0, stat(path.c_str(), &before));
  root->lpVtbl->Release(root);
  ASSERT_EQ(0, stat(path.c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(kListing, txrcheck("list '" + path + "'"));
  ASSERT_EQ(S_OK, KVStgOpenStorage(w(wide(path)), nullptr, 0x20, nullptr, 0, &root));
  put(root, u"added", {7, 8});
  root->lpVtbl->Release(root);
  ASSERT_EQ(0, stat(path.c_str(), &after));
  EXPECT_NE(before.st_ino, after.st_ino);
  ASSERT_EQ(S_OK, KVStgOpenStorage(w(wide(path)), nullptr, 0x20, nullptr, 0, &root));
  check_filled(root);
  EXPECT_EQ((std::vector<uint8_t>{7, 8}), get(root, u"added"));
  root->lpVtbl->Release(root);

  const std::string theirs = file("theirs.txr");
  std::string desc = "{\"kind\": 1, \"name\": \"x\", \"streams\": [[\"object\", \"00ff10\"]], \"storages\": "
                     "[{\"name\": \"\xe8\xa1\xa8\", \"streams\": [[\"data\", \"41\"]], \"storages\": [{\"name\": \"deep\"}]}]}";
  kvtest::CommandOutput("echo '" + desc + "' | /usr/bin/python3 '" KV_TOOLS_DIR "/txrcheck/txrcheck.py' write '" + theirs + "'");
  ASSERT_EQ(S_OK, KVStgOpenStorage(w(wide(theirs)), nullptr, 0x20, nullptr, 0, &root));
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0xFF, 0x10}), get(root, u"object"));
  IStorage* hyo = sub(root, u"\u8868", false);
  ASSERT_NE(hyo, nullptr);
  EXPECT_EQ(std::vector<uint8_t>{'A'}, get(hyo, u"data"));
  IStorage* deep = sub(hyo, u"deep", false);
  EXPECT_NE(deep, nullptr);
  if (deep) deep->lpVtbl->Release(deep);
  hyo->lpVtbl->Release(hyo);
  root->lpVtbl->Release(root);

  // Damaged, missing and unmakeable files.
  save(file("short.txr"), {65, 0, 0});
  EXPECT_EQ(E_FAIL, KVStgOpenStorage(w(wide(file("short.txr"))), nullptr, 0x20, nullptr, 0, &root));
  EXPECT_EQ(nullptr, root);
  EXPECT_EQ(E_FAIL, KVStgOpenStorage(w(wide(file("none.txr"))), nullptr, 0x20, nullptr, 0, &root));
  EXPECT_EQ(nullptr, root);
  EXPECT_EQ(E_FAIL, KVStgCreateDocfile(w(wide(file("no/such/dir.txr"))), 0x1012, 0, &root));
  EXPECT_EQ(nullptr, root);
}

// A nameless file is the caller's alone while the tree lives and goes with
// it; nothing is written into it.
TEST_F(StgFile, NamelessFileIsPrivateAndDeletedAtRelease) {
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, KVStgCreateDocfile(nullptr, 0x1012, 0, &root));
  STATSTG st;
  ASSERT_EQ(S_OK, root->lpVtbl->Stat(root, &st, 0));
  std::string windows_name;
  for (const OLECHAR* c = st.pwcsName; *c; ++c) windows_name.push_back(static_cast<char>(*c));
  CoTaskMemFree(st.pwcsName);
  char host[4096];
  ASSERT_GT(kvplat_path_to_host(windows_name.c_str(), host, sizeof host), 0);
  const std::string name = host;
  put(root, u"x", pattern(10, 1));
  struct stat info;
  ASSERT_EQ(0, stat(name.c_str(), &info)) << name;
  EXPECT_EQ(0600u, info.st_mode & 0777);
  EXPECT_NE(std::string::npos, name.find("rze"));
  root->lpVtbl->Release(root);
  EXPECT_NE(0, stat(name.c_str(), &info));
}

// Every damaged input is refused with E_FAIL before it is believed: each
// prefix of a good block, each number of the records made too large, a
// nesting deeper than a tree can hold.
TEST_F(StgFile, DamagedInputIsRefused) {
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, KVStgCreateMemory(nullptr, 0, 0, &root));
  fill(root);
  const std::vector<uint8_t> good = commit(root);
  root->lpVtbl->Release(root);
  auto refused = [](const std::vector<uint8_t>& bytes) {
    IStorage* out = reinterpret_cast<IStorage*>(1);
    HRESULT hr = KVStgOpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, 0, nullptr, 0, &out);
    if (out) out->lpVtbl->Release(out);
    return hr == E_FAIL && out == nullptr;
  };
  ASSERT_FALSE(refused(good));
  for (size_t n = 0; n < good.size(); ++n) EXPECT_TRUE(refused(std::vector<uint8_t>(good.begin(), good.begin() + n))) << n;
  auto set32 = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    memcpy(&b[at], &v, 4);
    return b;
  };
  // Offsets in the block: magic length 0, magic 4, root kind 69, root name
  // length 73, "Temp" 77, sub-storage count 82, first stream's kind 86, its
  // name length 90, "source" 94, its data length 101.
  ASSERT_EQ(2u, good[82]);  // rzstg and olestg
  ASSERT_EQ(0, memcmp(&good[94], "source", 7));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"magic length 64", set32(0, 64)},
      {"magic differs in one character", [&] { auto b = good; b[40] ^= 1; return b; }()},
      {"root kind 2", set32(69, 2)},
      {"root name longer than the rest", set32(73, 0x7FFFFFF0)},
      {"root name of length 0", set32(73, 0)},
      {"root name without its NUL", [&] { auto b = good; b[81] = 'x'; return b; }()},
      {"sub-storage count beyond the bytes", set32(82, 0x10000000)},
      {"a third sub-storage that is not there", set32(82, 3)},
      {"stream name longer than the rest", set32(90, 0xFFFFFFFF)},
      {"stream name ending in a lead byte", [&] { auto b = good; b[99] = 0xE5; return b; }()},
      {"stream data longer than the rest", set32(101, 0xFFFFFFF0)},
      {"trailing bytes", [&] { auto b = good; b.push_back(0); return b; }()},
      {"end marker changed", set32(good.size() - 4, 0)},
  };
  for (const Case& c : cases) EXPECT_TRUE(refused(c.bytes)) << c.name;

  // Blocks made number by number: u32 values, and names as {length, bytes}.
  std::vector<uint8_t> deep;
  auto u32 = [&](uint32_t v) { for (int k = 0; k < 4; ++k) deep.push_back(static_cast<uint8_t>(v >> (8 * k))); };
  auto start = [&] {
    deep = {65, 0, 0, 0};
    deep.insert(deep.end(), KVSTG_MAGIC, KVSTG_MAGIC + 65);
  };
  auto name = [&](const char* text) {
    u32(static_cast<uint32_t>(strlen(text)) + 1);
    deep.insert(deep.end(), text, text + strlen(text) + 1);
  };
  // One name twice among a storage's streams, or among its storages; a
  // stream and a storage of one name are allowed.
  for (int twice : {0, 1, 2}) {
    start();
    u32(3), name("Temp"), u32(twice == 1 ? 2 : 1);
    u32(2), name("a"), u32(0);
    if (twice == 0) u32(2), name("a"), u32(0);
    u32(1), name(twice == 2 ? "a" : "b"), u32(0);
    if (twice == 1) u32(1), name("b"), u32(0);
    u32(KVSTG_END_MARKER);
    EXPECT_EQ(twice != 2, refused(deep)) << twice;
  }

  // 300 storages nested, each the only one of its parent.
  start();
  for (int level = 0; level <= 300; ++level) {
    u32(level == 0 ? 3 : 1);
    u32(2);
    deep.push_back('d');
    deep.push_back(0);
    u32(level == 300 ? 0 : 1);
  }
  u32(KVSTG_END_MARKER);
  EXPECT_TRUE(refused(deep));
}

// A stream written in pieces reads back whole; the storage's errors and the
// operations it does not serve answer their codes and change nothing.
TEST_F(StgFile, StreamsAndStoragesAnswerTheirCodes) {
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, KVStgCreateMemory(nullptr, 0, 0, &root));
  IStream* s = nullptr;
  ASSERT_EQ(S_OK, root->lpVtbl->CreateStream(root, u"s", 0x1012, 0, 0, &s));
  ULONG done = 0;
  for (const char* piece : {"abc", "defg", "h"}) s->lpVtbl->Write(s, piece, static_cast<ULONG>(strlen(piece)), &done);
  ULARGE_INTEGER room;
  room.QuadPart = 100000;
  EXPECT_EQ(S_OK, s->lpVtbl->SetSize(s, room));  // room only
  char buf[64] = {};
  EXPECT_EQ(S_OK, s->lpVtbl->Read(s, buf, sizeof buf, &done));
  EXPECT_EQ(8u, done);
  EXPECT_STREQ("abcdefgh", buf);
  EXPECT_EQ(S_OK, s->lpVtbl->Read(s, buf, sizeof buf, &done));
  EXPECT_EQ(0u, done);
  STATSTG st;
  ASSERT_EQ(S_OK, s->lpVtbl->Stat(s, &st, STATFLAG_NONAME));
  EXPECT_EQ(8u, st.cbSize.QuadPart);
  EXPECT_EQ(STGTY_STREAM, st.type);
  EXPECT_EQ(nullptr, st.pwcsName);
  void* other = nullptr;
  const IID unknown_iid = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}, some_iid = {0x99, 0, 0, {0}};
  EXPECT_EQ(S_OK, s->lpVtbl->QueryInterface(s, &unknown_iid, &other));
  EXPECT_EQ(other, s);
  IStorage* target = nullptr;
  ASSERT_EQ(S_OK, KVStgCreateMemory(nullptr, 0, 0, &target));
  IStorage* none = nullptr;
  IStream* no = nullptr;
  LARGE_INTEGER zero{};
  ULARGE_INTEGER uzero{};
  const CLSID cls = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  struct Case {
    const char* name;
    std::function<HRESULT()> call;
    HRESULT want;
  } cases[] = {
      {"stream QueryInterface of another", [&] { return s->lpVtbl->QueryInterface(s, &some_iid, &other); }, E_NOTIMPL},
      {"storage QueryInterface of another", [&] { return root->lpVtbl->QueryInterface(root, &some_iid, &other); },
       E_NOTIMPL},
      {"Read into null", [&] { return s->lpVtbl->Read(s, nullptr, 1, &done); }, STG_E_INVALIDPOINTER},
      {"Seek", [&] { return s->lpVtbl->Seek(s, zero, 0, nullptr); }, E_NOTIMPL},
      {"LockRegion", [&] { return s->lpVtbl->LockRegion(s, uzero, uzero, 0); }, STG_E_INVALIDFUNCTION},
      {"Clone", [&] { return s->lpVtbl->Clone(s, &no); }, E_NOTIMPL},
      {"CreateStream of null", [&] { return root->lpVtbl->CreateStream(root, nullptr, 0x1012, 0, 0, &no); },
       STG_E_INVALIDPARAMETER},
      {"CreateStream reserved", [&] { return root->lpVtbl->CreateStream(root, u"r", 0x1012, 1, 0, &no); },
       STG_E_INVALIDPARAMETER},
      {"CreateStream of a name outside code page 932",
       [&] { return root->lpVtbl->CreateStream(root, u"caf\u00e9", 0x1012, 0, 0, &no); }, STG_E_INVALIDNAME},
      {"CreateStorage of null", [&] { return root->lpVtbl->CreateStorage(root, nullptr, 0x1012, 0, 0, &none); },
       STG_E_INVALIDNAME},
      {"CreateStorage of an empty name", [&] { return root->lpVtbl->CreateStorage(root, u"", 0x1012, 0, 0, &none); },
       STG_E_INVALIDNAME},
      {"OpenStream missing", [&] { return root->lpVtbl->OpenStream(root, u"S", nullptr, 0x10, 0, &no); },
       STG_E_FILENOTFOUND},
      {"OpenStream of null", [&] { return root->lpVtbl->OpenStream(root, nullptr, nullptr, 0x10, 0, &no); },
       STG_E_INVALIDPARAMETER},
      {"OpenStorage with a priority", [&] { return root->lpVtbl->OpenStorage(root, u"a", root, 0x10, nullptr, 0, &none); },
       STG_E_INVALIDPARAMETER},
      {"OpenStorage missing", [&] { return root->lpVtbl->OpenStorage(root, u"s", nullptr, 0x10, nullptr, 0, &none); },
       STG_E_FILENOTFOUND},
      {"CopyTo itself", [&] { return root->lpVtbl->CopyTo(root, 0, nullptr, nullptr, root); }, E_FAIL},
      {"CopyTo with exclusions", [&] { return root->lpVtbl->CopyTo(root, 1, &some_iid, nullptr, target); },
       STG_E_INVALIDPARAMETER},
      {"CopyTo nowhere", [&] { return root->lpVtbl->CopyTo(root, 0, nullptr, nullptr, nullptr); },
       STG_E_INVALIDPOINTER},
      {"Commit", [&] { return root->lpVtbl->Commit(root, 0); }, E_NOTIMPL},
      {"DestroyElement", [&] { return root->lpVtbl->DestroyElement(root, u"s"); }, E_NOTIMPL},
      {"SetClass", [&] { return root->lpVtbl->SetClass(root, &cls); }, S_OK},
      {"SetStateBits", [&] { return root->lpVtbl->SetStateBits(root, 1, 1); }, S_OK},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.call()) << c.name;
  s->lpVtbl->Release(s);  // the reference QueryInterface added
  s->lpVtbl->Release(s);
  EXPECT_EQ(90u, commit(target).size());  // still the empty "Temp"
  target->lpVtbl->Release(target);
  EXPECT_EQ(nullptr, no);
  EXPECT_EQ(nullptr, none);
  ASSERT_EQ(S_OK, root->lpVtbl->Stat(root, &st, 0));
  EXPECT_EQ(0, memcmp(&st.clsid, &cls, sizeof cls));
  EXPECT_EQ(0u, st.cbSize.QuadPart);
  CoTaskMemFree(st.pwcsName);
  EXPECT_EQ(std::vector<uint8_t>({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}), get(root, u"s"));
  // A stream and a storage may share a name; names differ by case.
  IStorage* same = sub(root, u"s", true);
  ASSERT_NE(same, nullptr);
  same->lpVtbl->Release(same);
  EXPECT_EQ(std::vector<uint8_t>{0xEE}, get(root, u"S"));
  root->lpVtbl->Release(root);
}

// A replaced element and the elements of a released root stay valid for
// whoever holds them, answer STG_E_REVERTED, and go with their last release.
TEST_F(StgFile, ReplacedAndOrphanedElementsAnswerReverted) {
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, KVStgCreateMemory(nullptr, 0, 0, &root));
  put(root, u"one", pattern(10, 1));
  put(root, u"two", pattern(10, 2));
  IStream* held = nullptr;
  ASSERT_EQ(S_OK, root->lpVtbl->OpenStream(root, u"one", nullptr, 0x10, 0, &held));
  put(root, u"one", pattern(20, 3));  // replaces it; the count stays
  char buf[4];
  ULONG done = 7;
  EXPECT_EQ(STG_E_REVERTED, held->lpVtbl->Read(held, buf, sizeof buf, &done));
  EXPECT_EQ(0u, done);
  held->lpVtbl->Release(held);
  EXPECT_EQ(pattern(20, 3), get(root, u"one"));
  IStorage* a = sub(root, u"a", true);
  put(a, u"inner", pattern(5, 4));
  IStream* inner = nullptr;
  ASSERT_EQ(S_OK, a->lpVtbl->OpenStream(a, u"inner", nullptr, 0x10, 0, &inner));
  IStorage* a2 = sub(root, u"a", true);  // replaces the storage with its subtree
  IStorage* none = nullptr;
  EXPECT_EQ(STG_E_REVERTED, a->lpVtbl->CreateStorage(a, u"x", 0x1012, 0, 0, &none));
  EXPECT_EQ(STG_E_REVERTED, inner->lpVtbl->Read(inner, buf, 1, &done));
  a->lpVtbl->Release(a);
  inner->lpVtbl->Release(inner);
  IStream* kept = nullptr;
  ASSERT_EQ(S_OK, root->lpVtbl->OpenStream(root, u"two", nullptr, 0x10, 0, &kept));
  std::vector<uint8_t> block = commit(root);
  root->lpVtbl->Release(root);  // ends the tree; two is still held
  EXPECT_EQ(STG_E_REVERTED, kept->lpVtbl->Read(kept, buf, 1, &done));
  EXPECT_EQ(STG_E_REVERTED, a2->lpVtbl->OpenStream(a2, u"inner", nullptr, 0x10, 0, &inner));
  a2->lpVtbl->Release(a2);
  kept->lpVtbl->Release(kept);  // the last object: the tree's pool goes
  save(file("after.txr"), block);
  // The new "one" was appended after "two".
  EXPECT_EQ("S two 10 " + hex(pattern(10, 2)) + "\nS one 20 " + hex(pattern(20, 3)) + "\nD a\n",
            txrcheck("list '" + file("after.txr") + "'"));
}

// Copies between the storage file and compound files go through the
// destination's interface alone, in both directions.
TEST_F(StgFile, CopiesToAndFromCompoundFiles) {
  IStorage* mem = nullptr;
  ASSERT_EQ(S_OK, KVStgCreateMemory(nullptr, 0, 0, &mem));
  fill(mem);
  const std::string cfb = file("copy.cfb");
  IStorage* compound = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(w(wide(cfb)), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &compound));
  ASSERT_EQ(S_OK, mem->lpVtbl->CopyTo(mem, 0, nullptr, nullptr, compound));
  IStorage* rz = sub(mem, u"rzstg", false);
  EXPECT_EQ(E_FAIL, mem->lpVtbl->CopyTo(mem, 0, nullptr, nullptr, rz));  // into its own subtree
  rz->lpVtbl->Release(rz);
  mem->lpVtbl->Release(mem);
  compound->lpVtbl->Release(compound);
  // The compound file opens through the storage file's entry, and copies
  // back into a memory tree.
  IStorage* opened = nullptr;
  ASSERT_EQ(S_OK, KVStgOpenStorage(w(wide(cfb)), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &opened));
  DWORD n = 1;
  EXPECT_EQ(nullptr, KVStgCommitMemory(opened, nullptr, nullptr, &n));  // the platform's storage, no memory root
  check_filled(opened);
  IStorage* back = nullptr;
  ASSERT_EQ(S_OK, KVStgCreateMemory(nullptr, 0, 0, &back));
  ASSERT_EQ(S_OK, opened->lpVtbl->CopyTo(opened, 0, nullptr, nullptr, back));
  opened->lpVtbl->Release(opened);
  check_filled(back);
  std::vector<uint8_t> block = commit(back);
  back->lpVtbl->Release(back);
  save(file("back.txr"), block);
  // The compound file keeps its elements in name order; the listing's
  // lines are the same.
  std::string listing = txrcheck("list '" + file("back.txr") + "'");
  for (size_t at = 0, next; at < kListing.size(); at = next + 1) {
    next = kListing.find('\n', at);
    EXPECT_NE(std::string::npos, listing.find(kListing.substr(at, next - at + 1))) << kListing.substr(at, next - at);
  }
  EXPECT_EQ(std::count(kListing.begin(), kListing.end(), '\n'), std::count(listing.begin(), listing.end(), '\n'));
}

}  // namespace
