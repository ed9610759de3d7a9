// The table-list cache file of a dialog connection: the last user or system
// table list, kept for "TableListCache" seconds (section "database" of the
// initialization file, default 1800, 0 for none).
//
// The file is made exclusively with mode 0600 under an unpredictable name in
// the temporary directory and kept open for the connection: every rewrite
// and read goes through that descriptor, never through the name again, so a
// link planted in its place in a shared directory redirects nothing.
//
// Record (little-endian): its length (this field included), the table
// record's words at 129, 137, 145, 149, 487, 491, 495, 0, 503, the lengths
// with terminator of the owner (1 when it has none), of the text at 511 (0
// when it has none) and of the name, then those texts.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <windows.h>

#include "dbiint.h"
#include "kvdbicat.h"
#include "kvplat_base.h"
#include "shprofile.h"

namespace {

constexpr DWORD kBuffer = 2762;  // records are built and read in this much
constexpr DWORD kHeader = 52;
constexpr DWORD kNameRoom = 512;

// The block's cache file (offset 587): the host name first, so that the
// field reads as the file's name, then the open descriptor.
struct CacheFile {
  char name[kNameRoom - sizeof(int)];
  int fd;
};
static_assert(sizeof(CacheFile) == kNameRoom, "the cache file's name takes 512 bytes");

CacheFile* file_of(DBI_TRANSACTION* t) { return (CacheFile*)t->tlcachefile; }

// Seconds since system start, rounded.
DWORD now() { return (GetTickCount() + 500) / 1000; }

void put(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = (BYTE)(value >> (8 * i));
}
DWORD get(const BYTE* at) { return at[0] | (DWORD)at[1] << 8 | (DWORD)at[2] << 16 | (DWORD)at[3] << 24; }

// Moves all size bytes at the offset with pread or pwrite; false when fewer
// could be moved.
template <typename Io, typename Byte>
bool all_at(Io io, int fd, Byte* data, DWORD size, off_t at) {
  while (size) {
    const ssize_t n = io(fd, data, size, at);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    data += n, size -= (DWORD)n, at += n;
  }
  return true;
}
bool write_at(int fd, const BYTE* data, DWORD size, off_t at) { return all_at(pwrite, fd, data, size, at); }
bool read_at(int fd, BYTE* data, DWORD size, off_t at) { return all_at(pread, fd, data, size, at); }

// The record of one table in the buffer; its length, or 0 when it would not
// fit the buffer.
DWORD build(const DBI_TABLE* table, BYTE* buffer) {
  const char* owner = table->owner && *table->owner ? table->owner : "";
  const char* text = table->comment && *table->comment ? table->comment : nullptr;
  const DWORD owner_len = (DWORD)strlen(owner) + 1;
  const DWORD text_len = text ? (DWORD)strlen(text) + 1 : 0;
  const DWORD name_len = (DWORD)strnlen(table->name, sizeof table->name - 1) + 1;
  if (owner_len > kBuffer || text_len > kBuffer || kHeader + owner_len + text_len + name_len > kBuffer) return 0;
  const DWORD length = kHeader + owner_len + text_len + name_len;
  const DWORD words[] = {length,           table->word129,    table->word137, table->word145,
                         table->columncount, table->describeonly, table->word491, table->rowidentity,
                         0,                table->word503,    owner_len,      text_len,
                         name_len};
  for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) put(buffer + 4 * i, words[i]);
  BYTE* p = buffer + kHeader;
  memcpy(p, owner, owner_len), p += owner_len;
  if (text) memcpy(p, text, text_len), p += text_len;
  memcpy(p, table->name, name_len - 1), p[name_len - 1] = 0;
  return length;
}

// A text of the record: its length with terminator, which must end it.
bool text_fits(const BYTE* text, DWORD length) { return length == 0 || text[length - 1] == 0; }

// A table record rebuilt from a whole record, or null when the record does
// not hold together.
DBI_TABLE* rebuild(DBI_TRANSACTION* t, const BYTE* r, DWORD length) {
  const DWORD owner_len = get(r + 40), text_len = get(r + 44), name_len = get(r + 48);
  if (owner_len > length || text_len > length || name_len > length) return nullptr;
  if (kHeader + owner_len + text_len + name_len != length) return nullptr;
  if (name_len == 0 || name_len > sizeof(DBI_TABLE::name)) return nullptr;
  const BYTE* owner = r + kHeader;
  const BYTE* text = owner + owner_len;
  const BYTE* name = text + text_len;
  if (!text_fits(owner, owner_len) || !text_fits(text, text_len) || !text_fits(name, name_len)) return nullptr;
  auto* table = (DBI_TABLE*)kvstg_alc(t->pool, sizeof(DBI_TABLE), nullptr);
  if (!table) return nullptr;
  memset(table, 0, sizeof *table);
  table->word129 = get(r + 4);
  table->word137 = get(r + 8);
  table->word145 = get(r + 12);
  table->columncount = get(r + 16);
  table->describeonly = get(r + 20);
  table->word491 = get(r + 24);
  table->rowidentity = get(r + 28);
  table->word503 = get(r + 36);
  table->owner = dbi::copy(t, owner_len ? (const char*)owner : "");
  if (text_len) table->comment = dbi::copy(t, (const char*)text);
  memcpy(table->name, name, name_len);
  return table;
}

// The cache is off for the connection from now on; the file stays until
// the disconnect deletes it.
void switch_off(DBI_TRANSACTION* t) {
  t->tlcachelifetime = 0;
  t->tlcacheuser = t->tlcachesystem = 0;
}

}  // namespace

SH_LIST* KVAPI dbi_table_list_read(DBI_TRANSACTION* t, int fd) {
  SH_LIST* list = shlist_new(t->pool, nullptr);
  if (!list) return nullptr;
  BYTE buffer[kBuffer];
  off_t at = 0;
  for (;;) {
    if (!read_at(fd, buffer, 4, at)) break;
    const DWORD length = get(buffer);
    if (length < kHeader || length > kBuffer || !read_at(fd, buffer + 4, length - 4, at + 4)) break;
    DBI_TABLE* table = rebuild(t, buffer, length);
    if (!table) break;
    shlist_insert(list, table);
    at += length;
  }
  return list;
}

namespace dbi {

void table_list_cache_open(DBI_TRANSACTION* t) {
  t->tlcachelifetime = (DWORD)OS_UtilGetProfInt("database", "TableListCache", 1800);
  t->tlcacheuser = t->tlcachesystem = 0;
  if (!t->tlcachelifetime) return;
  char dir[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof dir, dir);
  char host[kNameRoom];
  std::string pattern;
  if (n == 0 || n > MAX_PATH - 1 || kvplat_path_to_host(dir, host, sizeof host) < 0) return switch_off(t);
  pattern = host;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += "dbiXXXXXX";
  if (pattern.size() >= sizeof(CacheFile::name)) return switch_off(t);
  auto* file = (CacheFile*)kvstg_alc(t->pool, sizeof(CacheFile), nullptr);
  if (!file) return switch_off(t);
  memset(file, 0, sizeof *file);
  memcpy(file->name, pattern.c_str(), pattern.size() + 1);
  // mkstemp: an unpredictable name, created exclusively, mode 0600.
  file->fd = mkostemp(file->name, O_CLOEXEC);
  if (file->fd < 0) {
    kvstg_fee(t->pool, file);
    return switch_off(t);
  }
  t->tlcachefile = file->name;
}

void table_list_cache_close(DBI_TRANSACTION* t) {
  CacheFile* file = file_of(t);
  if (!file) return;
  unlink(file->name);
  close(file->fd);
  kvstg_fee(t->pool, file);
  t->tlcachefile = nullptr;
  switch_off(t);
}

void table_list_cache_write(DBI_TRANSACTION* t, TableList which, SH_LIST* list) {
  CacheFile* file = file_of(t);
  if (!file || !t->tlcachelifetime) return;
  if (ftruncate(file->fd, 0) != 0) return switch_off(t);
  t->tlcachetime = now();
  t->tlcacheuser = which == kUserTables;
  t->tlcachesystem = which == kSystemTables;
  BYTE buffer[kBuffer];
  off_t at = 0;
  for (SH_LIST_NODE* n = list ? list->first : nullptr; n; n = n == list->last ? nullptr : n->next) {
    // A table too large for a record cannot be kept: the list would be short.
    const DWORD length = build((const DBI_TABLE*)n->item, buffer);
    if (!length || !write_at(file->fd, buffer, length, at)) return switch_off(t);
    at += length;
  }
}

bool table_list_cache_read(DBI_TRANSACTION* t, TableList which, SH_LIST** out) {
  CacheFile* file = file_of(t);
  const DWORD time = now();
  if (!file || !t->tlcachelifetime || time < t->tlcachetime) return false;
  if (!(which == kUserTables ? t->tlcacheuser : t->tlcachesystem)) return false;
  if (time - t->tlcachetime >= t->tlcachelifetime) {
    t->tlcacheuser = t->tlcachesystem = 0;
    return false;
  }
  *out = dbi_table_list_read(t, file->fd);
  t->message[0] = 0;
  t->error = 0;
  return true;
}

}  // namespace dbi
