// Opening, streaming, closing, describing, changing and deleting entries.
#include <cstring>
#include <vector>

#include "fjstr.h"
#include "lmiint.h"

namespace {

// A handle has at most one open entry, and entry_mode is zero when there is none. The open
// functions set it and LMI_CloseEntry clears it. Calls that search the directory test it first,
// because a search moves the current record that LMI_CloseEntry later fills in.
bool entry_open(const LMI_LIBRARY* lib) { return lib->entry_mode != 0; }

// Reads the open record's comment into the comment buffer through the chain.
int read_comment(LMI_LIBRARY* lib, const LM_ENTRY* rec) {
  lib->comment[0] = 0;
  // The comment lies at the head of the chain, ahead of the data. Reading it to its end therefore
  // leaves the chain at the first data byte, where LMI_ReadEntry and LMI_ModifyEntry carry on.
  LM_ChainStartRead(lib, rec->first, rec->length);
  // The buffer needs one byte more than LMI_COMMENT_MAX for the terminating zero.
  DWORD n = rec->comment_length > LMI_COMMENT_MAX ? LMI_COMMENT_MAX : rec->comment_length;
  if (n == 0) return 0;
  int got = LM_ChainRead(lib, lib->comment, n);
  if (got < 0) return got;
  lib->comment[got] = 0;
  // A longer comment than the buffer holds is skipped, never copied.
  for (DWORD rest = rec->comment_length - n; rest > 0;) {
    char skip[64];
    int k = LM_ChainRead(lib, skip, rest < sizeof skip ? rest : sizeof skip);
    // Zero means the chain has ended. Without this exit rest would stop shrinking and the loop
    // would not finish.
    if (k <= 0) return k;
    rest -= static_cast<DWORD>(k);
  }
  return 0;
}

void fill_info(const LM_ENTRY* rec, LMI_ENTRY_INFO* info) {
  info->time = rec->time;
  // The recorded length covers comment and data together: 1006 with a 6-byte comment is reported
  // as 1000.
  info->length = rec->length - rec->comment_length;
  // This points at the record's own name and is no copy, so it must not be used once the record is
  // gone.
  info->name = rec->name;
}

// The record named, without disturbing an open entry: that entry's own
// record when one is open (the name must be its name), else a search.
int find_record(LMI_LIBRARY* lib, const char* name, LM_ENTRY** rec) {
  std::string n;
  if (!lmi::entry_name(name, n)) return LMI_E_NAME;
  // LM_DirSearch would move the current record away from the open entry, so the name is only
  // compared with it here.
  if (entry_open(lib)) {
    LM_ENTRY* open = LM_DirRecord(lib);
    if (!open || strcmp(open->name, n.c_str()) != 0) return LMI_E_BUSY;
    *rec = open;
    return 0;
  }
  int r = LM_DirSearch(lib, n.c_str());
  if (r < 0) return r;
  if (r != LM_FOUND) return LMI_E_NOTFOUND;
  *rec = LM_DirRecord(lib);
  return *rec ? 0 : LMI_E_IO;
}

}  // namespace

namespace lmi {
// Expects that LM_DirSearch has just answered LM_FOUND, as it works on the current record. The
// mode is set last, so a failure leaves no entry open.
int open_found_for_read(LMI_LIBRARY* lib) {
  const LM_ENTRY* rec = LM_DirRecord(lib);
  if (!rec) return LMI_E_IO;
  int r = read_comment(lib, rec);
  if (r < 0) return r;
  lib->entry_mode = LM_ENTRY_READ;
  return 0;
}

// search is the answer of the LM_DirSearch just made for name: a found entry is emptied and
// reused, otherwise a new record is placed.
int open_write(LMI_LIBRARY* lib, const std::string& name, int search, const char* comment, bool replace) {
  int r;
  lib->comment[0] = 0;
  if (search == LM_FOUND) {
    LM_ENTRY* rec = LM_DirRecord(lib);
    if (!rec) return LMI_E_IO;
    // The old comment must be fetched before its chain is released, since it is kept when the
    // caller gives no new one.
    if ((r = read_comment(lib, rec)) < 0) return r;
    if (rec->first && (r = LM_ReleaseChain(lib, rec->first, rec->length)) < 0) return r;
    rec = LM_DirRecord(lib);
    // The old blocks are already released, so the record must name none until LMI_CloseEntry
    // stores the new chain.
    rec->first = 0;
    rec->length = 0;
    rec->comment_length = 0;
    rec->time = lmi::now();
  } else if ((r = LM_DirPlace(lib, name.c_str())) < 0) {
    return r;
  }
  // For an entry commented "remark", an empty or null comment leaves "remark" in place when
  // replace is false. With replace true the caller's comment is taken even when empty.
  if (replace || (comment && *comment)) copy_comment(lib->comment, comment, true);
  LM_ChainStartWrite(lib);
  lib->entry_mode = LM_ENTRY_WRITE;
  DWORD clen = static_cast<DWORD>(strlen(lib->comment));
  WORD recorded = 0;
  // The comment is written ahead of any data, where read_comment looks for it. Its length is
  // recorded only if all of it was written.
  if (clen && LM_ChainWrite(lib, lib->comment, clen) == static_cast<int>(clen)) recorded = static_cast<WORD>(clen);
  LM_DirRecord(lib)->comment_length = recorded;
  return 0;
}
}  // namespace lmi

namespace lmi {
int open_entry(LMI_LIBRARY* lib, const char* name, int mode, const char* comment, bool replace) {
  if (!lib) return LMI_E_NULLLIB;
  // These checks come before the search, so a refused call neither moves the current record nor
  // touches the file.
  if (entry_open(lib)) return LMI_E_BUSY;
  std::string n;
  if (!lmi::entry_name(name, n)) return LMI_E_NAME;
  if (mode != LM_ENTRY_READ && mode != LM_ENTRY_WRITE) return LMI_E_ENTRYMODE;
  // An update open passes both mode tests. Only a write-only library refuses reading and only a
  // read-only one refuses writing.
  if (mode == LM_ENTRY_READ && lib->mode == LM_MODE_WRITE) return LMI_E_NOREAD;
  if (mode == LM_ENTRY_WRITE && lib->mode == LM_MODE_READ) return LMI_E_NOWRITE;
  int r = LM_DirSearch(lib, n.c_str());
  if (r < 0) return r;
  if (mode == LM_ENTRY_READ) {
    if (r != LM_FOUND) return LMI_E_NOTFOUND;
    return lmi::open_found_for_read(lib);
  }
  return open_write(lib, n, r, comment, replace);
}
}  // namespace lmi

KVEXPORT int KVAPI LMI_OpenEntry(LMI_LIBRARY* lib, const char* name, int mode, const char* comment) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    return lmi::open_entry(lib, name, mode, comment, false);
  });
}

KVEXPORT int KVAPI LMI_ReadEntry(LMI_LIBRARY* lib, void* buffer, DWORD length) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (!buffer) return LMI_E_NULLBUF;
    if (!length) return LMI_E_ZEROLEN;
    // With no entry open the mode is zero, so that case gets this code too.
    if (lib->entry_mode != LM_ENTRY_READ) return LMI_E_NOREAD;
    return LM_ChainRead(lib, buffer, length);
  });
}

KVEXPORT int KVAPI LMI_WriteEntry(LMI_LIBRARY* lib, const void* data, DWORD length) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (!data) return LMI_E_NULLBUF;
    if (!length) return LMI_E_ZEROLEN;
    if (lib->entry_mode != LM_ENTRY_WRITE) return LMI_E_NOWRITE;
    return LM_ChainWrite(lib, data, length);
  });
}

KVEXPORT int KVAPI LMI_CloseEntry(LMI_LIBRARY* lib) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (lib->entry_mode != LM_ENTRY_READ && lib->entry_mode != LM_ENTRY_WRITE) return LMI_E_NOENTRY;
    int mode = lib->entry_mode;
    // Cleared before the work below, so the handle is free for another entry even when a step
    // fails.
    lib->entry_mode = 0;
    if (mode == LM_ENTRY_READ) return 0;
    // The flush comes before write_first and write_length are copied into the record, so that they
    // describe the finished chain.
    int r = LM_ChainFlush(lib);
    LM_ENTRY* rec = LM_DirRecord(lib);
    if (!rec) return r < 0 ? r : LMI_E_IO;
    rec->first = lib->write_first;
    rec->length = lib->write_length;
    int w = LM_DirWriteRecord(lib);
    int f = LM_FlushFreeSpace(lib);
    int s = lib->released ? LM_Shrink(lib) : 0;
    // All steps run even after a failure, and the earliest failure is reported: if the flush
    // succeeds and both the record write and the free-space write fail, the caller gets the
    // record's code.
    return r < 0 ? r : w < 0 ? w : f < 0 ? f : s;
  });
}

KVEXPORT int KVAPI LMI_EntryExists(LMI_LIBRARY* lib, const char* name) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (entry_open(lib)) return LMI_E_BUSY;
    std::string n;
    if (!lmi::entry_name(name, n)) return LMI_E_NAME;
    int r = LM_DirSearch(lib, n.c_str());
    if (r < 0) return r;
    // Zero means the entry exists, so the result must not be read as a truth value.
    return r == LM_FOUND ? 0 : LMI_E_NOTFOUND;
  });
}

KVEXPORT int KVAPI LMI_EntryInformation(LMI_LIBRARY* lib, const char* name, LMI_ENTRY_INFO* info) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (!info) return LMI_E_NULLINFO;
    LM_ENTRY* rec;
    int r = find_record(lib, name, &rec);
    if (r < 0) return r;
    fill_info(rec, info);
    return 0;
  });
}

namespace lmi {
// The comment of a record, read from its first data block.
int record_comment(LMI_LIBRARY* lib, const LM_ENTRY* rec, char* comment) {
  comment[0] = 0;
  if (!rec->comment_length || !rec->first) return 0;
  LM_DATA_BLOCK block;
  // Reads the block directly instead of through LM_ChainRead, which leaves the read position of an
  // open entry and lib->comment alone.
  int r = LM_ReadAt(lib, rec->first, &block, sizeof block);
  if (r < 0) return r;
  DWORD n = rec->comment_length;
  if (n > LMI_COMMENT_MAX) n = LMI_COMMENT_MAX;
  // Only the first block is read, so a comment that ran beyond it would be cut here.
  if (n > block.used) n = block.used;
  memcpy(comment, block.data, n);
  comment[n] = 0;
  return 0;
}
}  // namespace lmi

KVEXPORT int KVAPI LMI_EntryInfoExtended(LMI_LIBRARY* lib, const char* name, LMI_ENTRY_INFO_EX* info) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (!info) return LMI_E_NULLINFO;
    LM_ENTRY* rec;
    int r = find_record(lib, name, &rec);
    if (r < 0) return r;
    LMI_ENTRY_INFO plain;
    fill_info(rec, &plain);
    info->time = plain.time;
    info->length = plain.length;
    info->name = plain.name;
    info->status = LMI_CO_NONE;
    return lmi::record_comment(lib, rec, info->comment);
  });
}

KVEXPORT int KVAPI LMI_DeleteEntry(LMI_LIBRARY* lib, const char* name) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (entry_open(lib)) return LMI_E_BUSY;
    std::string n;
    if (!lmi::entry_name(name, n)) return LMI_E_NAME;
    if (lib->mode == LM_MODE_READ) return LMI_E_NOWRITE;
    // The check-out list is read before the first write: a damaged one
    // refuses the delete with the library unchanged.
    std::string checkouts;
    int r = lmi::read_checkouts(lib, checkouts);
    if (r < 0) return r;
    // The search follows the reading of the check-out list, so that the named entry is the current
    // record when LM_DirRemove, which takes no name, removes it.
    if ((r = LM_DirSearch(lib, n.c_str())) < 0) return r;
    if (r != LM_FOUND) return LMI_E_NOTFOUND;
    LM_ENTRY* rec = LM_DirRecord(lib);
    if (!rec) return LMI_E_IO;
    // An entry without data or comment has no first block and nothing to release.
    if (rec->first && (r = LM_ReleaseChain(lib, rec->first, rec->length)) < 0) return r;
    if ((r = LM_DirRemove(lib)) < 0) return r;
    if ((r = LM_FlushFreeSpace(lib)) < 0) return r;
    if (lib->released && (r = LM_Shrink(lib)) < 0) return r;
    // Uses the list read at the start, and comes last, so a delete that fails earlier keeps the
    // entry's check-out record.
    return lmi::drop_checkout(lib, n, checkouts);
  });
}

KVEXPORT int KVAPI LMI_ModifyEntry(LMI_LIBRARY* lib, const char* name, const char* comment) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!lib) return LMI_E_NULLLIB;
    if (!comment) return LMI_E_NULLINFO;
    std::string n;
    if (!lmi::entry_name(name, n)) return LMI_E_NAME;
    if (lib->mode == LM_MODE_READ) return LMI_E_NOWRITE;
    if (entry_open(lib)) return LMI_E_BUSY;
    int r = LM_DirSearch(lib, n.c_str());
    if (r < 0) return r;
    if (r != LM_FOUND) return LMI_E_NOTFOUND;
    const LM_ENTRY* rec = LM_DirRecord(lib);
    if (!rec) return LMI_E_IO;
    // Called for its side effect: it moves the chain past the old comment, so the loop below
    // collects data only.
    if ((r = read_comment(lib, rec)) < 0) return r;
    std::vector<BYTE> data;
    BYTE piece[4096];
    while ((r = LM_ChainRead(lib, piece, sizeof piece)) > 0) data.insert(data.end(), piece, piece + r);
    if (r < 0) return r;
    // The whole data must be in memory by now, because opening for writing releases the old chain.
    // The reads above did not set entry_mode, so this open is not refused as busy. It also gives
    // the entry a new time.
    if ((r = lmi::open_entry(lib, n.c_str(), LM_ENTRY_WRITE, comment, true)) < 0) return r;
    // An entry may hold no data at all, and then there is nothing to write after the comment.
    int w = data.empty() ? 0 : LM_ChainWrite(lib, data.data(), static_cast<DWORD>(data.size()));
    // The close runs even after a failed write, as the handle would otherwise stay busy. The
    // write's code is the one reported.
    int c = LMI_CloseEntry(lib);
    return w < 0 ? w : c;
  });
}
