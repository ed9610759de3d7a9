// Compound files: what is written reads back here and in an independent
// reader, and damaged files are refused with storage error codes.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cfb_format.h"
#include "cfb_listing_test.h"
#include "cfb_tree.h"
#include "hostfile.h"
#include "kvplat_base.h"
#include "globalmem.h"
#include "ole2.h"
#include "test_env.h"

namespace {

// Widens char by char without decoding, so it suits only ASCII names and paths.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Repeatable test bytes. The i >> 8 term makes neighbouring blocks of 256 differ, since i * 131
// alone repeats every 256 bytes: with seed 1, byte 0 is 7 and byte 256 is 8. A sector read from
// the wrong place therefore shows up as a mismatch.
std::vector<uint8_t> pattern(size_t n, unsigned seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return v;
}

// Creates the stream and fills it; empty data still leaves an empty stream. A failing ASSERT
// leaves only this helper, so the calling test carries on with the failure recorded.
void write_stream(IStorage* stg, const std::u16string& name, const std::vector<uint8_t>& data) {
  IStream* s = nullptr;
  ASSERT_EQ(S_OK, stg->lpVtbl->CreateStream(stg, name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           0, 0, &s));
  // In pieces, so that growth across the mini-stream cutoff is exercised.
  size_t at = 0;
  while (at < data.size()) {
    // 4097 bytes go out as four pieces of 1000 and one of 97, so the last piece is the one that
    // crosses 4096.
    ULONG n = static_cast<ULONG>(std::min<size_t>(1000, data.size() - at)), wrote = 0;
    ASSERT_EQ(S_OK, s->lpVtbl->Write(s, data.data() + at, n, &wrote));
    ASSERT_EQ(n, wrote);
    at += n;
  }
  s->lpVtbl->Release(s);
}

// Gives an empty vector both for an empty stream and for one that cannot be opened. Tests that use
// it to show a stream is absent therefore need a source stream that had bytes.
std::vector<uint8_t> read_stream(IStorage* stg, const std::u16string& name) {
  IStream* s = nullptr;
  std::vector<uint8_t> out;
  if (stg->lpVtbl->OpenStream(stg, name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) != S_OK) return out;
  // A size that is no multiple of 64 or 512, so reads straddle sector borders. A stream of 4096
  // bytes takes five full reads, one of 211 bytes, and a last one that returns 0 and ends the
  // loop.
  uint8_t buf[777];
  ULONG got = 0;
  while (s->lpVtbl->Read(s, buf, sizeof buf, &got) == S_OK && got > 0) out.insert(out.end(), buf, buf + got);
  s->lpVtbl->Release(s);
  return out;
}

// The common reflected CRC-32, the one zlib computes, so the sums can be compared as text with
// those of the Python reader. Empty input gives "00000000".
std::string crc32_hex(const std::vector<uint8_t>& v) {
  uint32_t c = 0xFFFFFFFF;
  for (uint8_t b : v) {
    c ^= b;
    // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  char buf[9];
  // Eight digits with leading zeros and the terminator fill buf exactly.
  snprintf(buf, sizeof buf, "%08x", ~c);
  return buf;
}

// Stream sizes around the mini sector, the cutoff and many sectors.
const size_t kSizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 70000};

// The test framework builds a new fixture object for each test, so each has its own directory and
// the file names used in one cannot clash with those of another.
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
  // The seed goes up with each size, so two streams whose contents were swapped would not compare
  // equal over their common length.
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
  // There is no Commit before this: the test relies on the last release to write the file. The
  // storage below is released first.
  root->lpVtbl->Release(root);

  std::string bytes = kvtest::read_file(path);
  // The header takes 512 bytes and is followed by sectors of 512, so a file of any other length
  // was cut or padded wrongly.
  ASSERT_EQ(0u, bytes.size() % 512);
  EXPECT_EQ(S_OK, StgIsStorageFile(wide(path).c_str()));

  // Opened afresh, so the comparisons below use what was parsed from disk and not the tree that
  // was built in memory.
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

  // Asked last, because a missing Python reader skips the rest of the test and our own checks
  // should have run by then.
  std::string listing = cfb_listing(path);
  if (listing == "SKIP") GTEST_SKIP() << "Debian's python3-olefile is missing (tools/setup.sh installs it)";
  for (auto& [name, data] : want) {
    // A row is the path, the size and the CRC, separated by tabs. The closing newline in the
    // search text ties the match to the end of the row.
    EXPECT_NE(std::string::npos, listing.find(name + "\t" + std::to_string(data.size()) + "\t" + crc32_hex(data) + "\n")) << listing;
  }
  // A storage is listed with a trailing slash, which keeps it apart from a stream of the same
  // name.
  EXPECT_NE(std::string::npos, listing.find("Folder/\t")) << listing;
}

}  // namespace

namespace {

// Lists what our reader sees, in the checker's format.
void list_storage(IStorage* stg, const std::string& prefix, std::vector<std::string>& rows) {
  IEnumSTATSTG* e = nullptr;
  ASSERT_EQ(S_OK, stg->lpVtbl->EnumElements(stg, 0, nullptr, 0, &e));
  STATSTG st;
  ULONG got = 0;
  // The loop asks for one element at a time and stops at the first call that does not deliver one.
  while (e->lpVtbl->Next(e, 1, &st, &got) == S_OK && got == 1) {
    // Copied before the free in the next step, because the name was allocated for the caller and
    // is needed again to open the element.
    std::u16string w(st.pwcsName);
    CoTaskMemFree(st.pwcsName);
    std::string name(w.begin(), w.end());
    if (st.type == STGTY_STORAGE) {
      // Storages have no bytes of their own to sum, so the row has size 0 and a dash where a
      // stream has its CRC.
      rows.push_back(prefix + name + "/\t0\t-");
      IStorage* sub = nullptr;
      ASSERT_EQ(S_OK, stg->lpVtbl->OpenStorage(stg, w.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                               &sub));
      list_storage(sub, prefix + name + "/", rows);
      sub->lpVtbl->Release(sub);
    } else {
      std::vector<uint8_t> data = read_stream(stg, w);
      // The size given by the enumeration must agree with the number of bytes that can really be
      // read.
      EXPECT_EQ(st.cbSize.QuadPart, data.size());
      rows.push_back(prefix + name + "\t" + std::to_string(data.size()) + "\t" + crc32_hex(data));
    }
  }
  e->lpVtbl->Release(e);
}

// Returns one sorted text for the whole file. A failed open becomes the text "open failed",
// because ASSERT cannot be used in a function that returns a value; the caller's comparison then
// fails and shows it.
std::string our_listing(const std::string& path) {
  IStorage* root = nullptr;
  HRESULT hr = StgOpenStorage(wide(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root);
  if (hr != S_OK) return "open failed";
  std::vector<std::string> rows;
  list_storage(root, "", rows);
  root->lpVtbl->Release(root);
  // Sorted by whole row, so the result does not depend on the order in which the directory hands
  // out its elements.
  std::sort(rows.begin(), rows.end());
  std::string out;
  for (auto& r : rows) out += r + "\n";
  return out;
}

TEST_F(Storage, AnyNumberOfElementsFormsAValidDirectoryTree) {
  // The counts lie around the points where a binary tree fills a level: 3 and 7 fill two and three
  // levels, 4 and 8 begin the next one.
  for (int count : {1, 2, 3, 4, 7, 8, 9, 20, 41}) {
    SCOPED_TRACE(count);
    std::string path = file(("tree" + std::to_string(count) + ".cfb").c_str());
    IStorage* root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
    for (int i = 0; i < count; ++i) {
      // Names of different lengths and cases, so both keys of the order count.
      std::string name = std::string(1 + (i * 7) % 5, static_cast<char>((i % 2 ? 'a' : 'A') + i % 26)) + std::to_string(i);
      // The first names are "A0", "bbb1" and "CCCCC2"; the number at the end keeps them distinct
      // even without regard to case. Sizes run from 0 to 2000 bytes, all below the cutoff of 4096,
      // so these streams share the mini stream.
      write_stream(root, wide(name), pattern(static_cast<size_t>(i * 50), i));
    }
    root->lpVtbl->Release(root);
    std::string listing = cfb_listing(path);
    if (listing == "SKIP") GTEST_SKIP() << "Debian's python3-olefile is missing (tools/setup.sh installs it)";
    // The whole listings are compared, so an element that is lost, doubled or unreachable in the
    // tree fails the test as well as one with wrong bytes.
    EXPECT_EQ(listing, our_listing(path));
  }
}

TEST_F(Storage, AFileOfMoreThan109AllocationSectorsGetsDifatSectors) {
  std::string path = file("big.cfb");
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
  // The data alone takes 18432 sectors of 512 bytes. An allocation sector holds 128 entries of 4
  // bytes, so 144 of them are needed. The 109 that the header can list cover 13952 sectors, a
  // little under 7 MiB.
  std::vector<uint8_t> big = pattern(9 * 1024 * 1024, 5);
  write_stream(root, u"Big", big);
  write_stream(root, u"Small", pattern(10, 6));
  root->lpVtbl->Release(root);
  std::string bytes = kvtest::read_file(path);
  cfb::Header h;
  // The header structure mirrors the first bytes of the file, so it can be copied straight out of
  // them.
  memcpy(&h, bytes.data(), sizeof h);
  EXPECT_GT(h.fat_sectors, 109u);
  // The sector numbers that do not fit in the header go here. One such sector holds 127 of them
  // and a link to the next, which is enough for this file.
  EXPECT_GE(h.difat_sectors, 1u);
  // Our own reader is checked before the independent one is asked, so this half also runs where
  // Python's reader is missing.
  std::string ours = our_listing(path);
  EXPECT_NE(std::string::npos, ours.find("Big\t" + std::to_string(big.size()) + "\t" + crc32_hex(big)));
  std::string listing = cfb_listing(path);
  if (listing == "SKIP") GTEST_SKIP() << "Debian's python3-olefile is missing (tools/setup.sh installs it)";
  EXPECT_EQ(listing, ours);
}

TEST_F(Storage, ElementsAreRenamedDestroyedResizedAndTheChangesKept) {
  std::string path = file("edit.cfb");
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
  write_stream(root, u"one", pattern(5000, 1));
  write_stream(root, u"two", pattern(20, 2));
  write_stream(root, u"three", pattern(30, 3));
  IStream* s = nullptr;
  // An existing name without STGM_CREATE is refused; a bad name too.
  EXPECT_EQ(STG_E_FILEALREADYEXISTS,
            root->lpVtbl->CreateStream(root, u"ONE", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s));
  // A slash is one of the characters that the format forbids in names.
  EXPECT_EQ(STG_E_INVALIDNAME, root->lpVtbl->CreateStream(root, u"a/b", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s));
  // This name has 32 characters, one more than the limit: the directory entry has room for 32
  // units, and one is the terminator.
  EXPECT_EQ(STG_E_INVALIDNAME, root->lpVtbl->CreateStream(root, u"abcdefghijklmnopqrstuvwxyz012345",
                                                          STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s));
  EXPECT_EQ(S_OK, root->lpVtbl->RenameElement(root, u"two", u"deux"));
  // The new name is taken by "three", as case does not count. The refusal must leave both elements
  // in place, which the next steps rely on.
  EXPECT_EQ(STG_E_ACCESSDENIED, root->lpVtbl->RenameElement(root, u"deux", u"THREE"));
  // The old name must be gone after the rename, not kept as a second way to the same stream.
  EXPECT_EQ(STG_E_FILENOTFOUND, root->lpVtbl->RenameElement(root, u"two", u"x"));
  // Destroyed under another spelling; the second attempt then finds nothing.
  EXPECT_EQ(S_OK, root->lpVtbl->DestroyElement(root, u"Three"));
  EXPECT_EQ(STG_E_FILENOTFOUND, root->lpVtbl->DestroyElement(root, u"three"));
  // A large stream cut below the cutoff moves back into the mini stream.
  ASSERT_EQ(S_OK, root->lpVtbl->OpenStream(root, u"one", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &s));
  ULARGE_INTEGER size;
  // The stream had 5000 bytes, above the cutoff of 4096, and is now well below it.
  size.QuadPart = 100;
  EXPECT_EQ(S_OK, s->lpVtbl->SetSize(s, size));
  LARGE_INTEGER to;
  // Ten bytes before the end of 100 gives position 90.
  to.QuadPart = -10;
  ULARGE_INTEGER pos;
  EXPECT_EQ(S_OK, s->lpVtbl->Seek(s, to, STREAM_SEEK_END, &pos));
  EXPECT_EQ(90u, pos.QuadPart);
  // From 90 this would lead to -910. A place before the start is refused.
  to.QuadPart = -1000;
  EXPECT_EQ(STG_E_INVALIDFUNCTION, s->lpVtbl->Seek(s, to, STREAM_SEEK_CUR, &pos));
  STATSTG st;
  ASSERT_EQ(S_OK, s->lpVtbl->Stat(s, &st, STATFLAG_DEFAULT));
  EXPECT_EQ(std::u16string(u"one"), std::u16string(st.pwcsName));
  EXPECT_EQ(STGTY_STREAM, st.type);
  EXPECT_EQ(100u, st.cbSize.QuadPart);
  // The name returned by Stat belongs to the caller, who has to free it.
  CoTaskMemFree(st.pwcsName);
  // Slots of transacted mode and moving are not served; a copy into itself
  // is refused.
  EXPECT_EQ(STG_E_INVALIDFUNCTION, s->lpVtbl->Revert(s));
  EXPECT_EQ(STG_E_INVALIDFUNCTION, root->lpVtbl->Revert(root));
  EXPECT_EQ(STG_E_ACCESSDENIED, root->lpVtbl->CopyTo(root, 0, nullptr, nullptr, root));
  EXPECT_EQ(STG_E_INVALIDFUNCTION, root->lpVtbl->MoveElementTo(root, u"one", root, u"x", 0));
  // Committed while the stream is still open, so the shortened size must come from the shared tree
  // and not wait for the stream's release.
  EXPECT_EQ(S_OK, root->lpVtbl->Commit(root, STGC_DEFAULT));
  s->lpVtbl->Release(s);
  root->lpVtbl->Release(root);

  // Cutting keeps the front, so the expected content is the first 100 bytes of the original
  // pattern.
  std::vector<uint8_t> cut = pattern(5000, 1);
  cut.resize(100);
  std::string want = "deux\t20\t" + crc32_hex(pattern(20, 2)) + "\none\t100\t" + crc32_hex(cut) + "\n";
  EXPECT_EQ(want, our_listing(path));
  std::string listing = cfb_listing(path);
  // No skip here, unlike in the tests above: the read-only and read-write checks that follow do
  // not need the Python reader.
  if (listing != "SKIP") {
    EXPECT_EQ(want, listing);
  }

  // Read-only: every change is refused; read-write: changes are kept.
  ASSERT_EQ(S_OK, StgOpenStorage(wide(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root));
  // Even STGM_CREATE, which elsewhere allows an element to be made, does not help in a storage
  // opened for reading.
  EXPECT_EQ(STG_E_ACCESSDENIED, root->lpVtbl->CreateStream(root, u"x", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                           0, 0, &s));
  EXPECT_EQ(STG_E_ACCESSDENIED, root->lpVtbl->DestroyElement(root, u"one"));
  ASSERT_EQ(S_OK, root->lpVtbl->OpenStream(root, u"one", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s));
  ULONG wrote = 0;
  // The stream opens for reading without trouble; it is the write that is refused, because of the
  // mode the stream was opened with.
  EXPECT_EQ(STG_E_ACCESSDENIED, s->lpVtbl->Write(s, "x", 1, &wrote));
  s->lpVtbl->Release(s);
  root->lpVtbl->Release(root);
  ASSERT_EQ(S_OK, StgOpenStorage(wide(path).c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root));
  // Not committed: the release that follows must be enough to write the change, as the listing
  // after it shows.
  EXPECT_EQ(S_OK, root->lpVtbl->DestroyElement(root, u"one"));
  root->lpVtbl->Release(root);
  EXPECT_EQ("deux\t20\t" + crc32_hex(pattern(20, 2)) + "\n", our_listing(path));
}

// A storage copies its tree into another file's storage through that
// storage's interface: exclusions by name and by kind at the top level,
// streams replaced, storages merged, classes kept; never into itself or a
// storage below it. A stream copies from its position.
TEST_F(Storage, CopyToWritesTheTreeIntoAnotherStorage) {
  std::string from_path = file("from.cfb"), to_path = file("to.cfb");
  IStorage* from = nullptr;
  IStorage* to = nullptr;
  const DWORD rw = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  ASSERT_EQ(S_OK, StgCreateDocfile(wide(from_path).c_str(), rw, 0, &from));
  ASSERT_EQ(S_OK, StgCreateDocfile(wide(to_path).c_str(), rw, 0, &to));
  write_stream(from, u"big", pattern(9000, 4));
  write_stream(from, u"skip", pattern(10, 5));
  IStorage* sub = nullptr;
  ASSERT_EQ(S_OK, from->lpVtbl->CreateStorage(from, u"sub", rw, 0, 0, &sub));
  // An arbitrary class with distinct fields, so that a field lost or swapped in the copy shows in
  // the byte comparison below.
  const CLSID cls = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  ASSERT_EQ(S_OK, sub->lpVtbl->SetClass(sub, &cls));
  write_stream(sub, u"inner", pattern(70, 6));
  // sub lies inside from, so the copy would become part of its own source.
  EXPECT_EQ(STG_E_ACCESSDENIED, from->lpVtbl->CopyTo(from, 0, nullptr, nullptr, sub));
  // The destination already holds a stream of a copied name and one of its own.
  write_stream(to, u"big", pattern(3, 7));
  write_stream(to, u"own", pattern(4, 8));
  OLECHAR skip[] = u"skip";
  // The list of excluded names ends with a null pointer.
  OLECHAR* names[] = {skip, nullptr};
  // The source has not been committed, so the copy has to come from its tree in memory.
  ASSERT_EQ(S_OK, from->lpVtbl->CopyTo(from, 0, nullptr, names, to));
  // All 9000 bytes must replace the 3 that the destination held under this name, while "own",
  // unknown to the source, stays.
  EXPECT_EQ(pattern(9000, 4), read_stream(to, u"big"));
  EXPECT_EQ(pattern(4, 8), read_stream(to, u"own"));
  // The source stream has 10 bytes, so an empty result means that it was not copied.
  EXPECT_TRUE(read_stream(to, u"skip").empty());
  IStorage* copied = nullptr;
  ASSERT_EQ(S_OK, to->lpVtbl->OpenStorage(to, u"sub", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          &copied));
  EXPECT_EQ(pattern(70, 6), read_stream(copied, u"inner"));
  STATSTG st;
  // Without the name there is nothing to free afterwards.
  ASSERT_EQ(S_OK, copied->lpVtbl->Stat(copied, &st, STATFLAG_NONAME));
  EXPECT_EQ(0, memcmp(&st.clsid, &cls, sizeof cls));
  copied->lpVtbl->Release(copied);
  // Streams excluded by kind: only the storage is copied again, merging.
  const IID stream_iid = {0x0C, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  IStorage* third = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(wide(file("third.cfb")).c_str(), rw, 0, &third));
  // One interface id is excluded, that of streams, and no names are.
  ASSERT_EQ(S_OK, from->lpVtbl->CopyTo(from, 1, &stream_iid, nullptr, third));
  EXPECT_TRUE(read_stream(third, u"big").empty());
  ASSERT_EQ(S_OK, third->lpVtbl->OpenStorage(third, u"sub", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                             &copied));
  // "inner" is a stream too, yet it arrives: the exclusion does not reach into storages below the
  // top level.
  EXPECT_EQ(pattern(70, 6), read_stream(copied, u"inner"));
  copied->lpVtbl->Release(copied);
  third->lpVtbl->Release(third);

  // Stream to stream, from the position on, at most the count asked.
  IStream* src = nullptr;
  IStream* dst = nullptr;
  ASSERT_EQ(S_OK, from->lpVtbl->OpenStream(from, u"big", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &src));
  ASSERT_EQ(S_OK, to->lpVtbl->CreateStream(to, u"part", rw, 0, 0, &dst));
  LARGE_INTEGER at;
  at.QuadPart = 8000;
  ASSERT_EQ(S_OK, src->lpVtbl->Seek(src, at, STREAM_SEEK_SET, nullptr));
  ULARGE_INTEGER count, got, put;
  // More than is left on purpose: from position 8000 of 9000 only 1000 bytes remain, so both
  // counts must be 1000.
  count.QuadPart = 5000;
  ASSERT_EQ(S_OK, src->lpVtbl->CopyTo(src, dst, count, &got, &put));
  EXPECT_EQ(1000u, got.QuadPart);
  EXPECT_EQ(1000u, put.QuadPart);
  EXPECT_EQ(STG_E_INVALIDPOINTER, src->lpVtbl->CopyTo(src, nullptr, count, &got, &put));
  src->lpVtbl->Release(src);
  dst->lpVtbl->Release(dst);
  // The last 1000 bytes of the pattern, built independently of the copy.
  std::vector<uint8_t> tail = pattern(9000, 4);
  tail.erase(tail.begin(), tail.begin() + 8000);
  EXPECT_EQ(tail, read_stream(to, u"part"));
  // sub was kept open until here as the storage below from; the roots are released after it, and
  // the file of to must be written before the listing reads it.
  sub->lpVtbl->Release(sub);
  from->lpVtbl->Release(from);
  to->lpVtbl->Release(to);
  std::string listing = cfb_listing(to_path);
  if (listing != "SKIP") {
    EXPECT_NE(std::string::npos, listing.find("part\t1000\t" + crc32_hex(tail))) << listing;
  }
}

// The file is replaced through a new file beside it: its permissions are
// kept, nothing is left behind, and a replacement that cannot be made keeps
// the tree in memory and reports the fault.
TEST_F(Storage, WritingReplacesTheFileThroughASiblingTemporary) {
  std::string path = file("kept.cfb");
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
  // Set after creation, so the mode found later can only have been carried over from the file
  // being replaced, or happen to match the default.
  ASSERT_EQ(0, chmod(path.c_str(), 0640));
  struct stat before, after;
  ASSERT_EQ(0, stat(path.c_str(), &before));
  write_stream(root, u"s", pattern(100, 9));
  ASSERT_EQ(S_OK, root->lpVtbl->Commit(root, STGC_DEFAULT));
  ASSERT_EQ(0, stat(path.c_str(), &after));
  // Both files exist at the time of the replacement, so they cannot share an inode number; an
  // overwrite in place would keep the old one.
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the name
  EXPECT_EQ(0640u, after.st_mode & 07777);
  // A directory in the file's place: the rename fails, the temporary goes.
  ASSERT_EQ(0, unlink(path.c_str()));
  ASSERT_EQ(0, mkdir(path.c_str(), 0755));
  // A fresh change, so that the next Commit has something to write.
  write_stream(root, u"t", pattern(10, 9));
  EXPECT_EQ(STG_E_WRITEFAULT, root->lpVtbl->Commit(root, STGC_DEFAULT));
  ASSERT_EQ(0, rmdir(path.c_str()));
  // With the obstacle gone the same tree is written. This works only if the failed Commit did not
  // count the changes as saved; "t" in the listing below proves that they were kept.
  EXPECT_EQ(S_OK, root->lpVtbl->Commit(root, STGC_DEFAULT));
  root->lpVtbl->Release(root);
  EXPECT_EQ("s\t100\t" + crc32_hex(pattern(100, 9)) + "\nt\t10\t" + crc32_hex(pattern(10, 9)) + "\n",
            our_listing(path));
  std::vector<std::string> left;
  if (DIR* d = opendir(dir_.path().c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) left.push_back(e->d_name);
    closedir(d);
  }
  // Only the compound file may remain, so neither the successful commits nor the failed one left a
  // temporary file in the directory.
  EXPECT_EQ(std::vector<std::string>{"kept.cfb"}, left);
}

// A valid file of a directory sector, a mini stream and one large stream,
// damaged in one place for each case.
TEST_F(Storage, DamagedFilesAreRefusedWithStorageCodes) {
  std::string path = file("good.cfb");
  IStorage* root = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
  write_stream(root, u"small", pattern(100, 1));
  write_stream(root, u"large", pattern(6000, 2));
  root->lpVtbl->Release(root);
  // Kept in memory as the starting point of every case, so that the damage does not add up.
  const std::string good = kvtest::read_file(path);
  cfb::Header h;
  memcpy(&h, good.data(), sizeof h);
  // The header's first entry names the sector that holds the start of the allocation table.
  const uint32_t fat_sector = h.difat[0];
  // Byte offset of the allocation entry of sector s. The header fills the first 512 bytes, so
  // sector n starts at 512 + n * 512. If the table were in sector 0, the entry of sector 3 would
  // be at 512 + 12 = 524.
  auto fat_entry = [&](uint32_t s) { return 512 + size_t{fat_sector} * 512 + 4 * s; };
  auto put32 = [](std::string& b, size_t at, uint32_t v) { memcpy(&b[at], &v, 4); };
  // Byte offset of a directory entry of 128 bytes. Four fit in a sector, so the root and the two
  // streams all lie in the first one, and no chain has to be followed.
  auto dir_entry = [&](uint32_t id) { return 512 + size_t{h.first_dir_sector} * 512 + 128 * id; };
  struct Case {
    const char* what;
    HRESULT want;
    // A plain function pointer, so the cases cannot capture anything; the header and the three
    // helpers are passed in instead.
    void (*damage)(std::string&, const cfb::Header&, decltype(put32), decltype(fat_entry), decltype(dir_entry));
  };
  // The expected codes fall into groups. A file without a usable signature or full header is no
  // compound file and gives STG_E_FILEALREADYEXISTS, a wrong byte order gives STG_E_INVALIDHEADER,
  // and broken sectors, chains or links give STG_E_DOCFILECORRUPT. Apart from the two cuts and the
  // plain text, a case changes only the fields it names, so the refusal comes from the check under
  // test.
  const Case cases[] = {
      {"not a compound file", STG_E_FILEALREADYEXISTS,
       [](std::string& b, const cfb::Header&, auto, auto, auto) { b = "just some text, long enough to be read"; }},
      {"cut inside the header", STG_E_FILEALREADYEXISTS, [](std::string& b, const cfb::Header&, auto, auto, auto) { b.resize(300); }},
      {"cut before its last sectors", STG_E_DOCFILECORRUPT,
       [](std::string& b, const cfb::Header&, auto, auto, auto) { b.resize(b.size() - 3 * 512); }},
      {"wrong byte order", STG_E_INVALIDHEADER,
       [](std::string& b, const cfb::Header&, auto, auto, auto) { b[28] = 0x01; }},
      {"directory sector past the end", STG_E_DOCFILECORRUPT,
       [](std::string& b, const cfb::Header&, auto p, auto, auto) { p(b, 48, 100000); }},
      {"allocation sector past the end", STG_E_DOCFILECORRUPT,
       [](std::string& b, const cfb::Header&, auto p, auto, auto) { p(b, 76, 0x00FFFFFF); }},
      {"more allocation sectors than the file holds", STG_E_DOCFILECORRUPT,
       [](std::string& b, const cfb::Header&, auto p, auto, auto) { p(b, 44, 5000); }},
      {"directory chain loops", STG_E_DOCFILECORRUPT,
       [](std::string& b, const cfb::Header& h, auto p, auto fe, auto) { p(b, fe(h.first_dir_sector), h.first_dir_sector); }},
      {"stream chain leads past the end", STG_E_DOCFILECORRUPT,
       [](std::string& b, const cfb::Header&, auto p, auto fe, auto de) {
         // Entries 1 and 2 are the two streams; the large one starts in a
         // regular sector, the small one in the mini stream at 0.
         uint32_t a, c;
         // The two start sectors are read without assuming which entry is which.
         memcpy(&a, &b[de(1) + 116], 4);
         memcpy(&c, &b[de(2) + 116], 4);
         // The small stream starts at 0, so the larger number is the start of the large one. Its
         // first sector now links to sector 90000, far beyond this small file.
         p(b, fe(std::max(a, c)), 90000);
       }},
      {"element link to a missing entry", STG_E_DOCFILECORRUPT,
       [](std::string& b, const cfb::Header&, auto p, auto, auto de) { p(b, de(0) + 76, 77); }},
      {"element linked twice", STG_E_DOCFILECORRUPT,
       [](std::string& b, const cfb::Header&, auto p, auto, auto de) {
         // The root's child entry is the top of the tree of elements.
         uint32_t child;
         memcpy(&child, &b[de(0) + 76], 4);
         // The child's own sibling link now points back at itself, so a walk without a check on
         // visited entries would not end.
         p(b, de(child) + 68, child);
       }},
      {"stream larger than its chain", STG_E_DOCFILECORRUPT,
       [](std::string& b, const cfb::Header&, auto p, auto, auto de) {
         // Set on both entries, so it does not matter which is the small stream. 4000 is below the
         // cutoff, so the size calls for 63 mini sectors of 64 bytes, while the small stream's 100
         // bytes have a chain of 2.
         for (uint32_t id = 1; id <= 2; ++id) p(b, de(id) + 120, 4000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.damage(bytes, h, put32, fat_entry, dir_entry);
    std::string bad = file("bad.cfb");
    kvtest::write_file(bad, bytes);
    // A pointer that is not null to begin with, so the check below shows that a failed open clears
    // it.
    IStorage* stg = reinterpret_cast<IStorage*>(1);
    EXPECT_EQ(c.want, StgOpenStorage(wide(bad).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &stg));
    EXPECT_EQ(nullptr, stg);
  }
  // A missing file is reported as such, and not as one that exists but is no compound file.
  EXPECT_EQ(STG_E_FILENOTFOUND, StgIsStorageFile(wide(file("missing.cfb")).c_str()));
  EXPECT_EQ(STG_E_FILENOTFOUND,
            StgOpenStorage(wide(file("missing.cfb")).c_str(), nullptr, STGM_READ, nullptr, 0, &root));
}

TEST_F(Storage, CreationRefusesAnExistingFileWithoutCreateAndUnservedModes) {
  std::string path = file("exists.cfb");
  // A single byte is enough to see below whether the refused creation touched the file.
  kvtest::write_file(path, "x");
  IStorage* root = nullptr;
  EXPECT_EQ(STG_E_FILEALREADYEXISTS, StgCreateDocfile(wide(path).c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
  EXPECT_EQ("x", kvtest::read_file(path));
  // An existing file that is no compound file is an answer, not an error, hence S_FALSE. Callers
  // must compare with S_OK, as SUCCEEDED would accept both.
  EXPECT_EQ(S_FALSE, StgIsStorageFile(wide(path).c_str()));
  // Transacted mode is refused even with STGM_CREATE given.
  EXPECT_EQ(STG_E_INVALIDFUNCTION,
            StgCreateDocfile(wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_TRANSACTED, 0, &root));
  // The directory is missing here, which has a code different from that of a missing file.
  EXPECT_EQ(STG_E_PATHNOTFOUND,
            StgCreateDocfile(wide(file("no/such/dir.cfb")).c_str(), STGM_CREATE | STGM_READWRITE, 0, &root));
  // Three refused creations, and none may have left a storage behind.
  EXPECT_EQ(nullptr, root);
}

// A compound file in global memory: written through the byte array, read
// back from it, and the block itself is a file the independent reader reads.
TEST_F(Storage, ACompoundFileInGlobalMemoryReadsBackAndIsAWholeFile) {
  ILockBytes* bytes = nullptr;
  // With no handle given, the byte array makes its own memory block, and TRUE has that block freed
  // with the array's last release.
  ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes));
  // An array that is still empty is simply not a compound file.
  EXPECT_EQ(S_FALSE, StgIsStorageILockBytes(bytes));
  IStorage* root = nullptr;
  const DWORD create = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes, create, 0, &root));
  const CLSID clsid = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(S_OK, root->lpVtbl->SetClass(root, &clsid));
  std::map<std::string, std::vector<uint8_t>> want;
  unsigned seed = 0;
  for (size_t n : kSizes) {
    std::string name = "m" + std::to_string(n);
    want[name] = pattern(n, ++seed);
    write_stream(root, wide(name), want[name]);
  }
  // As with a file on disk, the release without a Commit must write the tree into the bytes, which
  // the next check looks at.
  root->lpVtbl->Release(root);
  EXPECT_EQ(S_OK, StgIsStorageILockBytes(bytes));
  // Without STGM_CREATE the file the bytes hold is kept.
  EXPECT_EQ(STG_E_FILEALREADYEXISTS, StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root));
  EXPECT_EQ(nullptr, root);

  HGLOBAL block = nullptr;
  ASSERT_EQ(S_OK, GetHGlobalFromILockBytes(bytes, &block));
  STATSTG st;
  ASSERT_EQ(S_OK, bytes->lpVtbl->Stat(bytes, &st, STATFLAG_NONAME));
  ASSERT_EQ(0u, st.cbSize.QuadPart % 512);
  // The length comes from Stat, as the block may be larger than the data in it. The bytes are
  // copied while the block is locked, and before the array that owns the block is released.
  std::string image(static_cast<const char*>(GlobalLock(block)), static_cast<size_t>(st.cbSize.QuadPart));
  GlobalUnlock(block);

  // Read back through the same array, but with a new root, so the tree is parsed again from the
  // bytes.
  ASSERT_EQ(S_OK, StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root));
  for (auto& [name, data] : want) EXPECT_EQ(data, read_stream(root, wide(name))) << name;
  ASSERT_EQ(S_OK, root->lpVtbl->Stat(root, &st, STATFLAG_NONAME));
  // The class set on the root before the streams were written must survive the round trip.
  EXPECT_EQ(0, memcmp(&clsid, &st.clsid, sizeof clsid));
  root->lpVtbl->Release(root);
  bytes->lpVtbl->Release(bytes);

  // The independent reader takes a path, so the image goes to disk unchanged, without any
  // conversion.
  const std::string path = file("memory.cfb");
  kvtest::write_file(path, image);
  std::string listing = cfb_listing(path);
  if (listing == "SKIP") GTEST_SKIP() << "Debian's python3-olefile is missing (tools/setup.sh installs it)";
  for (auto& [name, data] : want)
    EXPECT_NE(std::string::npos, listing.find(name + "\t" + std::to_string(data.size()) + "\t" + crc32_hex(data) + "\n"))
        << listing;
}

TEST_F(Storage, MemoryThatHoldsNoCompoundFileIsRefusedAndKept) {
  // Long enough for the signature to be compared, so the refusal is due to the content and not to
  // the length.
  const char junk[] = "not a compound file, but longer than a signature";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof junk);
  memcpy(GlobalLock(block), junk, sizeof junk);
  GlobalUnlock(block);
  ILockBytes* bytes = nullptr;
  ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(block, FALSE, &bytes));
  EXPECT_EQ(S_FALSE, StgIsStorageILockBytes(bytes));
  IStorage* root = nullptr;
  // Any failure code will do here; what matters is that no storage comes back.
  EXPECT_TRUE(FAILED(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root)));
  EXPECT_EQ(nullptr, root);
  EXPECT_EQ(STG_E_INVALIDPOINTER, StgOpenStorageOnILockBytes(nullptr, nullptr, STGM_READ, nullptr, 0, &root));
  // Released before the block is looked at again, since the point is what this release does to it.
  bytes->lpVtbl->Release(bytes);
  // Not freed with the array (fDeleteOnRelease FALSE): the caller's block is intact.
  EXPECT_EQ(0, memcmp(GlobalLock(block), junk, sizeof junk));
  GlobalUnlock(block);
  // The array was not made the owner, so freeing the block is left to the test.
  GlobalFree(block);
}

TEST_F(Storage, AStreamInGlobalMemorySeeksResizesAndSharesItsBlockWithClones) {
  IStream* s = nullptr;
  ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &s));
  ULONG n = 0;
  ASSERT_EQ(S_OK, s->lpVtbl->Write(s, "abcdef", 6, &n));
  EXPECT_EQ(6u, n);
  LARGE_INTEGER to{};
  ULARGE_INTEGER pos{};
  to.QuadPart = -4;
  // Four before the end of 6 bytes is position 2.
  ASSERT_EQ(S_OK, s->lpVtbl->Seek(s, to, STREAM_SEEK_END, &pos));
  EXPECT_EQ(2u, pos.QuadPart);
  IStream* clone = nullptr;
  ASSERT_EQ(S_OK, s->lpVtbl->Clone(s, &clone));
  // The clone starts at 2 as well, so the shared block becomes "abXYef".
  ASSERT_EQ(S_OK, clone->lpVtbl->Write(clone, "XY", 2, &n));
  char buf[16] = {};
  ASSERT_EQ(S_OK, s->lpVtbl->Read(s, buf, sizeof buf, &n));  // the stream's own position is still 2
  EXPECT_EQ(std::string("XYef"), std::string(buf, n));
  to.QuadPart = -1;
  // This kind of stream has its own code for a place before the start; streams of a compound file
  // give STG_E_INVALIDFUNCTION.
  EXPECT_EQ(STG_E_SEEKERROR, s->lpVtbl->Seek(s, to, STREAM_SEEK_SET, &pos));
  // Shrinking then growing again gives zeros, not the old bytes.
  ULARGE_INTEGER size{};
  // Cut to "abX", which drops the "Y", then grown to 5 bytes: two zeros must follow.
  size.QuadPart = 3;
  ASSERT_EQ(S_OK, s->lpVtbl->SetSize(s, size));
  size.QuadPart = 5;
  ASSERT_EQ(S_OK, s->lpVtbl->SetSize(s, size));
  HGLOBAL block = nullptr;
  // Asked of the clone, although the sizes were set through the first stream, so it also shows
  // that both use one block.
  ASSERT_EQ(S_OK, GetHGlobalFromStream(clone, &block));
  EXPECT_EQ(0, memcmp(GlobalLock(block), "abX\0\0", 5));
  GlobalUnlock(block);
  EXPECT_EQ(E_INVALIDARG, GetHGlobalFromStream(nullptr, &block));
  clone->lpVtbl->Release(clone);
  s->lpVtbl->Release(s);
}

// A compound file without a name lives in a new file of its own in the
// temporary directory, private to its owner, and STGM_DELETEONRELEASE takes
// it away with the last interface.
TEST_F(Storage, ATemporaryCompoundFileIsPrivateAndGoesWithItsLastRelease) {
  for (bool delete_on_release : {true, false}) {
    IStorage* root = nullptr;
    // The two rounds differ only in this flag, so the different outcome at the end must come from
    // it.
    const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | (delete_on_release ? STGM_DELETEONRELEASE : 0);
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, mode, 0, &root));
    write_stream(root, u"data", pattern(5000, 3));
    STATSTG st;
    // The caller gave no name, so Stat is the way to learn which file was made.
    ASSERT_EQ(S_OK, root->lpVtbl->Stat(root, &st, STATFLAG_DEFAULT));
    ASSERT_NE(nullptr, st.pwcsName);
    std::string winpath;
    for (const OLECHAR* c = st.pwcsName; *c; ++c) winpath.push_back(static_cast<char>(*c));
    CoTaskMemFree(st.pwcsName);
    char host[4096];
    // Stat gives the path in Windows form; the system calls below need the host's. A result above
    // 0 means that it was converted.
    ASSERT_GT(kvplat_path_to_host(winpath.c_str(), host, sizeof host), 0) << winpath;
    struct stat info;
    ASSERT_EQ(0, ::stat(host, &info)) << host;
    // Checked while the storage is open: the owner may read and write, and nobody else may do
    // anything.
    EXPECT_EQ(0600u, info.st_mode & 0777);
    ASSERT_EQ(S_OK, root->lpVtbl->Commit(root, STGC_DEFAULT));
    // After the Commit the name must hold a finished compound file, even though it is to be
    // deleted later.
    EXPECT_EQ(S_OK, StgIsStorageFile(std::u16string(winpath.begin(), winpath.end()).c_str()));
    root->lpVtbl->Release(root);
    // stat returns -1 once the file is gone and 0 while it is there. The file that stays in the
    // second round is removed by the test itself.
    EXPECT_EQ(delete_on_release ? -1 : 0, ::stat(host, &info)) << host;
    ::unlink(host);
  }
}

}  // namespace

namespace {

// A workbook saved by an office suite reads back as olefile reads it.
TEST_F(Storage, AWorkbookSavedByAnOfficeSuiteReadsAsTheIndependentReaderReadsIt) {
  // The suite is optional on a test machine, so its absence skips the test instead of failing it.
  if (system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "soffice is missing (tools/setup.sh installs libreoffice-calc-nogui when it can)";
  kvtest::write_file(file("book.csv"), "name,qty\nabc,5\ndef,6\n");
  // HOME and the suite's profile are both pointed into the test's directory, so the run neither
  // depends on the user's settings nor changes them.
  std::string cmd = "cd '" + dir_.path() + "' && HOME='" + dir_.path() +
                    "' soffice -env:UserInstallation=file://" + dir_.path() +
                    "/profile --headless --convert-to xls:'MS Excel 97' --outdir '" + dir_.path() +
                    "' book.csv >/dev/null 2>&1";
  ASSERT_EQ(0, system(cmd.c_str()));
  std::string path = file("book.xls");
  ASSERT_EQ(S_OK, StgIsStorageFile(wide(path).c_str()));
  std::string ours = our_listing(path);
  // Makes sure that the listing has the main stream of such a workbook before the two readers are
  // compared; two empty texts would be equal as well.
  EXPECT_NE(std::string::npos, ours.find("Workbook\t")) << ours;
  if (system("/usr/bin/python3 -c 'import olefile' 2>/dev/null") != 0) GTEST_SKIP() << "python3-olefile is missing";
  // The listing part of the checker only: files of other writers need not
  // meet every rule this system's writer keeps.
  std::string list = "/usr/bin/python3 -c \"import olefile,sys,zlib\no=olefile.OleFileIO(sys.argv[1])\n"
                     "r=['%s\\t%d\\t%08x'%('/'.join(p),len(b),zlib.crc32(b)) for p in o.listdir() for b in [o.openstream(p).read()]]\n"
                     "r+=['%s/\\t0\\t-'%'/'.join(p) for p in o.listdir(streams=False,storages=True)]\n"
                     "print('\\n'.join(sorted(r)))\" '" + path + "'";
  FILE* p = popen(list.c_str(), "r");
  std::string theirs;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) theirs += buf;
  // The exit status is tested before the text, so a Python error shows up as such and not as a
  // puzzling difference.
  ASSERT_EQ(0, pclose(p));
  EXPECT_EQ(theirs, ours);
}

}  // namespace
