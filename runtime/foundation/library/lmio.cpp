// Block input and output of a library file with the operator's retry dialog.
#include <windows.h>

#include "lmint.h"
#include "foundation/api/rtentry.h"

namespace {

bool seek(HANDLE file, DWORD offset) {
  LARGE_INTEGER to;
  to.QuadPart = offset;
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

LONGLONG file_size(HANDLE file) {
  LARGE_INTEGER size;
  return GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

}  // namespace

namespace lmlib {

bool ask_retry(UINT text_id) {
  char caption[128] = "";
  char text[256] = "";
  LoadStringA(rt_lib_instance(), LM_IDS_CAPTION, caption, sizeof caption);
  LoadStringA(rt_lib_instance(), text_id, text, sizeof text);
  MessageBeep(MB_ICONHAND);
  return MessageBoxA(nullptr, text, caption, MB_ICONHAND | MB_RETRYCANCEL) == IDRETRY;
}

int write_file_at(HANDLE file, DWORD offset, const void* data, DWORD length) {
  for (;;) {
    DWORD stored = 0;
    BOOL ok = seek(file, offset) && write_with_faults(file, offset, data, length, &stored);
    if (ok && stored == length) return 0;
    if (!ok) {
      if (!ask_retry(LM_IDS_DISKERR)) return LME_IO;
      continue;
    }
    if (!ask_retry(LM_IDS_DISKFULL)) return LME_NOROOM;
    // The bytes that were stored go again. When they end the file, they are
    // cut off: the repeated write either stores them again or the file does
    // not keep half of them.
    if (stored && file_size(file) == static_cast<LONGLONG>(offset) + stored && seek(file, offset)) SetEndOfFile(file);
  }
}

int read_file_at(HANDLE file, DWORD offset, void* buffer, DWORD length, DWORD* got) {
  for (;;) {
    DWORD n = 0;
    if (seek(file, offset) && ReadFile(file, buffer, length, &n, nullptr)) {
      *got = n;
      return 0;
    }
    if (!ask_retry(LM_IDS_DISKERR)) return LME_IO;
  }
}

int write_trailer(HANDLE file, DWORD at, DWORD start) {
  LM_TRAILER t;
  memset(&t, 0, sizeof t);
  memcpy(t.tag, "TRL*", 4);
  t.start = start;
  return write_file_at(file, at, &t, sizeof t);
}

int cut_file(HANDLE file, DWORD length) { return seek(file, length) && SetEndOfFile(file) ? 0 : LME_IO; }

int flush_handle(HANDLE file) {
  while (!FlushFileBuffers(file))
    if (!ask_retry(LM_IDS_DISKERR)) return LME_IO;
  faults_flushed(file);
  return 0;
}

int sync_file(LMI_LIBRARY* lib) {
  if (lib->unsynced)
    if (int rc = flush_handle(lib->file)) return rc;
  lib->unsynced = 0;
  return 0;
}

int read_library_at(LMI_LIBRARY* lib, DWORD offset, void* buffer, DWORD length, DWORD* got) {
  int rc = read_file_at(lib->file, offset, buffer, length, got);
  if (!rc && lib->txn) *got = txn_overlay(lib, offset, buffer, length, *got);
  return rc;
}

}  // namespace lmlib

using namespace lmlib;

KVEXPORT int KVAPI LM_ReadAt(LMI_LIBRARY* lib, DWORD offset, void* buffer, DWORD length) {
  DWORD got = 0;
  int rc = read_library_at(lib, offset, buffer, length, &got);
  if (rc) return rc;
  return got == length ? 0 : LME_DAMAGED;
}

namespace {

// A carried library keeps its trailer the last block of the file at every
// moment: before the library grows over the old trailer, the trailer is
// written at the new end and flushed to the disk. The blocks wait for the
// commit as pages (lmtxn.cpp), but for data when `keep` is false. An open
// whose blocks disagree writes nothing.
int write_blocks(LMI_LIBRARY* lib, DWORD offset, const void* data, DWORD length, bool keep) {
  if (lib->damaged) return LME_DAMAGED;
  // Below the lowest data offset lie only the header, the first free-space
  // block and the root node.
  if (offset < lib->lowest_data && offset != lib->start && offset != lib->start + 512 &&
      offset != lib->start + LM_ROOT_OFFSET)
    return LME_DAMAGED;
  if (offset + length > lib->end) {
    if (lib->carried) {
      lib->unsynced = 1;
      int rc = write_trailer(lib->file, offset + length, lib->start);
      if (!rc) rc = sync_file(lib);
      if (rc) return rc;
    }
    lib->end = offset + length;
  }
  lib->unsynced = 1;
  return txn_write(lib, offset, data, length, keep);
}

}  // namespace

int lmlib::write_data_at(LMI_LIBRARY* lib, DWORD offset, const void* data, DWORD length) {
  return write_blocks(lib, offset, data, length, false);
}

KVEXPORT int KVAPI LM_WriteAt(LMI_LIBRARY* lib, DWORD offset, const void* data, DWORD length) {
  return write_blocks(lib, offset, data, length, true);
}

