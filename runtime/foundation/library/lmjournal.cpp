// The commit of an update open and its journal. A commit writes the pages
// of blocks allocated since the last commit (no committed block names them
// yet), saves the committed images of the blocks it is about to overwrite
// in a journal file beside the library (its path with "-journal" appended)
// and flushes the journal to the disk; then it writes its pages in place,
// flushes the library (the data written since the last commit with them)
// and makes the journal invalid on the disk before it removes it: three
// flushes. Until the journal is invalid it puts the committed library back,
// so the new blocks need not be on the disk before the pages in place.
// A journal that is whole (its check word agrees) names a library whose
// in-place writes may have broken off: the next update open writes its
// images back, a read-only open reads through them, and the independent
// checker does the same. Readers keep out of the file while its pages are
// written: both hold the commit lock for that time (lmfile.cpp).
//
// Journal layout (little-endian): "JNL*", u32 library start, u32 the
// header's creation time, u32 page count n, u32 CRC-32 of what follows,
// then n times a u32 block offset and the block's 512 committed bytes.
#include <windows.h>

#include <string>
#include <vector>

#include "lmint.h"

namespace {

using namespace lmlib;

constexpr DWORD kHead = 20;
constexpr DWORD kPage = 4 + 512;

DWORD crc32(const BYTE* p, size_t n) {
  static const auto table = [] {
    std::vector<DWORD> t(256);
    for (DWORD i = 0; i < 256; ++i) {
      DWORD c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  DWORD c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put32(std::vector<BYTE>& b, DWORD at, DWORD v) { memcpy(b.data() + at, &v, 4); }
DWORD get32(const std::vector<BYTE>& b, DWORD at) {
  DWORD v;
  memcpy(&v, b.data() + at, 4);
  return v;
}

std::string journal_path(const LMI_LIBRARY* lib) { return std::string(lib->path) + "-journal"; }

// The whole journal of this library, or an empty vector: none, unreadable,
// broken off before it was complete, or another library's.
std::vector<BYTE> read_journal(LMI_LIBRARY* lib) {
  std::vector<BYTE> j;
  HANDLE h = CreateFileA(journal_path(lib).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return j;
  LARGE_INTEGER size;
  DWORD got = 0;
  if (GetFileSizeEx(h, &size) && size.QuadPart >= kHead && size.QuadPart < LM_OFFSET_LIMIT) {
    j.resize(static_cast<size_t>(size.QuadPart));
    if (read_file_at(h, 0, j.data(), static_cast<DWORD>(j.size()), &got) || got != j.size()) j.clear();
  }
  CloseHandle(h);
  if (j.empty()) return j;
  DWORD created = 0;
  bool ok = tag_is(j.data(), "JNL*") && get32(j, 4) == lib->start && (j.size() - kHead) % kPage == 0 &&
            get32(j, 12) == (j.size() - kHead) / kPage && get32(j, 16) == crc32(j.data() + kHead, j.size() - kHead) &&
            !read_file_at(lib->file, lib->start + 22, &created, 4, &got) && got == 4 && get32(j, 8) == created;
  for (DWORD at = kHead; ok && at < j.size(); at += kPage) {
    DWORD off = get32(j, at);
    ok = off >= lib->start && (off - lib->start) % 512 == 0 && off < LM_OFFSET_LIMIT - 512;
  }
  if (!ok) j.clear();
  return j;
}

// Makes the journal invalid on the disk, then removes it.
int drop_journal(HANDLE h, const std::string& path) {
  const BYTE none[4] = {};
  int rc = write_file_at(h, 0, none, sizeof none);
  if (!rc) rc = flush_handle(h);
  close_file(h);
  if (!rc) DeleteFileA(path.c_str());
  return rc;
}

bool in_place(LMI_LIBRARY* lib, DWORD off) { return !txn_fresh(lib, block_of(lib, off)); }

int count_in_place(LMI_LIBRARY* lib, DWORD off, const BYTE*, void* arg) {
  *static_cast<DWORD*>(arg) += in_place(lib, off);
  return 0;
}

struct Builder {
  std::vector<BYTE>* journal;
  DWORD at;
};

int add_committed_image(LMI_LIBRARY* lib, DWORD off, const BYTE*, void* arg) {
  if (!in_place(lib, off)) return 0;
  Builder* b = static_cast<Builder*>(arg);
  BYTE* image = b->journal->data() + b->at;
  memcpy(image, &off, 4);
  DWORD got = 0;
  int rc = read_file_at(lib->file, off, image + 4, 512, &got);
  if (rc) return rc;
  memset(image + 4 + got, 0, 512 - got);
  b->at += kPage;
  return 0;
}

// Writes pages, consecutive ones in one write: those of new blocks, or the
// others (in place).
struct Run {
  bool in_place;
  DWORD off = 0, length = 0;
  std::vector<BYTE> bytes;
};

int write_run(LMI_LIBRARY* lib, Run& r) {
  if (!r.length) return 0;
  lib->unsynced = 1;
  int rc = write_file_at(lib->file, r.off, r.bytes.data(), r.length);
  r.length = 0;
  r.bytes.clear();
  return rc;
}

int add_to_run(LMI_LIBRARY* lib, DWORD off, const BYTE* image, void* arg) {
  Run* r = static_cast<Run*>(arg);
  if (in_place(lib, off) != r->in_place) return 0;
  if (r->length && (off != r->off + r->length || r->length + 512 > LM_MAX_IO))
    if (int rc = write_run(lib, *r)) return rc;
  if (!r->length) r->off = off;
  r->bytes.insert(r->bytes.end(), image, image + 512);
  r->length += 512;
  return 0;
}

int write_pages(LMI_LIBRARY* lib, bool in_place) {
  Run run;
  run.in_place = in_place;
  int rc = txn_each_page(lib, add_to_run, &run);
  return rc ? rc : write_run(lib, run);
}

}  // namespace

namespace lmlib {

int commit_changes(LMI_LIBRARY* lib) {
  DWORD n = 0;
  txn_each_page(lib, count_in_place, &n);
  if (n == 0) {
    // Nothing the committed library names has changed.
    txn_clear(lib);
    return lib->released ? shrink_now(lib) : 0;
  }
  if (int rc = write_pages(lib, false)) return rc;
  std::vector<BYTE> j(kHead + n * kPage);
  memcpy(j.data(), "JNL*", 4);
  put32(j, 4, lib->start);
  put32(j, 8, header(lib)->created);
  put32(j, 12, n);
  Builder b{&j, kHead};
  if (int rc = txn_each_page(lib, add_committed_image, &b)) return rc;
  put32(j, 16, crc32(j.data() + kHead, j.size() - kHead));

  std::string path = journal_path(lib);
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LME_IO;
  int rc = write_file_at(h, 0, j.data(), static_cast<DWORD>(j.size()));
  if (!rc) rc = flush_handle(h);
  if (!rc) rc = commit_lock(lib);
  if (rc) {
    // Nothing was written in place: the journal is not needed.
    close_file(h);
    DeleteFileA(path.c_str());
    return rc;
  }
  rc = write_pages(lib, true);
  if (!rc) rc = sync_file(lib);
  if (!rc) rc = drop_journal(h, path);
  else
    close_file(h);
  commit_unlock(lib);
  if (rc) return rc;
  txn_clear(lib);
  return lib->released ? shrink_now(lib) : 0;
}

int journal_recover(LMI_LIBRARY* lib) {
  std::vector<BYTE> j = read_journal(lib);
  if (lib->mode == LM_MODE_READ) {
    txn_clear(lib);
    for (DWORD at = kHead; at < j.size(); at += kPage) txn_put_page(lib, get32(j, at), j.data() + at + 4);
    return 0;
  }
  std::string path = journal_path(lib);
  if (j.empty()) {
    DeleteFileA(path.c_str());
    return 0;
  }
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LME_IO;
  int rc = commit_lock(lib);
  if (rc) {
    close_file(h);
    return rc;
  }
  for (DWORD at = kHead; !rc && at < j.size(); at += kPage) rc = write_file_at(lib->file, get32(j, at), j.data() + at + 4, 512);
  lib->unsynced = 1;
  if (!rc) rc = sync_file(lib);
  if (!rc) rc = drop_journal(h, path);
  else
    close_file(h);
  commit_unlock(lib);
  return rc;
}

}  // namespace lmlib
