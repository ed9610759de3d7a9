// The session's open library and open entry over the library manager.
#include <libloaderapi.h>
#include <winnls.h>

#include "lmi.h"
#include "obentry_trace.h"
#include "core/api/obentryio.h"
#include "core/api/obmgr.h"
#include "foundation/api/rtentry.h"

namespace {

LMI_LIBRARY* lib_of(obThis* ctx) { return ctx->open_library; }

void clear_buffer_fields(obThis* ctx) {
  ctx->entry_buffer = nullptr;
  ctx->entry_buffer2 = nullptr;
  ctx->entry_pos = 0;
  ctx->entry_length = 0;
}

void free_entry_buffer(obThis* ctx) {
  kvstg_fee(ob_pool(ctx), ctx->entry_buffer ? ctx->entry_buffer : ctx->entry_buffer2);
  clear_buffer_fields(ctx);
}

// Reads exactly length bytes at the entry's position; 1 when all came.
bool read_all(LMI_LIBRARY* lib, void* buffer, uint32_t length) {
  uint32_t done = 0;
  while (done < length) {
    int n = LMI_ReadEntry(lib, static_cast<uint8_t*>(buffer) + done, length - done);
    if (n <= 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

// Opens the entry for reading: 0, 6 for a missing entry, 1 otherwise.
int open_for_read(obThis* ctx, const char* entry) {
  int rc = LMI_OpenEntry(lib_of(ctx), entry, LM_ENTRY_READ, nullptr);
  if (rc == 0) return OB_IO_OK;
  if (rc == LMI_E_NOTFOUND) return OB_IO_NO_ENTRY;
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Failure opening library entry for read\n");
  return OB_IO_FAILED;
}

void close_open_library(obThis* ctx) {
  if (lib_of(ctx)) LMI_CloseLibrary(lib_of(ctx));
  ctx->open_library = nullptr;
}

int keep_library(obThis* ctx, const char* library, LMI_LIBRARY* lib) {
  if (!lib) {
    OB_ENTRY_LINE(ctx, 0, "Failure opening library %s\n", library ? library : "");
    return OB_IO_FAILED;
  }
  ctx->open_library = lib;
  return OB_IO_OK;
}

// The file a library name is read from. The system library's bare name
// stands for the runtime library's own file, which carries the system type
// group behind its image; a program that links the runtime's objects
// itself has no such file and searches for the name.
const char* file_to_read(const char* library, char* own, DWORD size) {
  if (!library || lstrcmpiA(library, OB_SYSTEM_LIBRARY) != 0) return library;
  HINSTANCE module = rt_lib_instance();
  DWORD n = module ? GetModuleFileNameA(module, own, size) : 0;
  return n > 0 && n < size ? own : library;
}

}  // namespace

OBEXPORT int OBAPI ob_open_lib_for_read(obThis* ctx, const char* library) {
  ObEntryTrace bracket(ctx, "ob_open_lib_for_read");
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Library: %s\n", library ? library : "");
  close_open_library(ctx);
  char own[MAX_PATH];
  return keep_library(ctx, library, LMI_OpenRuntimeLibrary(ctx, ob_pool(ctx), file_to_read(library, own, sizeof own)));
}

OBEXPORT int OBAPI ob_open_lib_for_write(obThis* ctx, const char* library) {
  ObEntryTrace bracket(ctx, "ob_open_lib_for_write");
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Library: %s\n", library ? library : "");
  close_open_library(ctx);
  return keep_library(ctx, library, LMI_OpenLibrary(ob_pool(ctx), library, LM_MODE_WRITE, 0));
}

OBEXPORT void OBAPI ob_close_lib(obThis* ctx) {
  ObEntryTrace bracket(ctx, "ob_close_lib");
  close_open_library(ctx);
}

OBEXPORT int OBAPI ob_open_entry_for_read(obThis* ctx, const char* entry) {
  ObEntryTrace bracket(ctx, "ob_open_entry_for_read");
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Entry: %s\n", entry ? entry : "");
  LMI_ENTRY_INFO info = {};
  LMI_EntryInformation(lib_of(ctx), entry, &info);
  clear_buffer_fields(ctx);
  int rc = open_for_read(ctx, entry);
  if (rc != OB_IO_OK) return rc;
  if (info.length > 0) {
    ctx->entry_buffer = static_cast<uint8_t*>(
        kvstg_alc(ob_pool(ctx), info.length, ctx->value_subpool));
    if (!ctx->entry_buffer || !read_all(lib_of(ctx), ctx->entry_buffer, info.length)) {
      free_entry_buffer(ctx);
      OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Failure on pre-read of opened library entry\n");
      return OB_IO_FAILED;
    }
  }
  ctx->entry_length = info.length;
  return OB_IO_OK;
}

OBEXPORT int OBAPI ob_open_entry_header_for_read(obThis* ctx, const char* entry, void* header8) {
  ObEntryTrace bracket(ctx, "ob_open_entry_header_for_read");
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Entry: %s\n", entry ? entry : "");
  clear_buffer_fields(ctx);
  int rc = open_for_read(ctx, entry);
  if (rc != OB_IO_OK) return rc;
  if (!header8 || !read_all(lib_of(ctx), header8, 8)) {
    OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Failure on pre-read of opened library entry\n");
    return OB_IO_FAILED;
  }
  return OB_IO_OK;
}

OBEXPORT int OBAPI ob_open_entry_for_write(obThis* ctx, const char* entry, const char* comment) {
  ObEntryTrace bracket(ctx, "ob_open_entry_for_write");
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Entry: %s\n", entry ? entry : "");
  if (LMI_OpenEntry(lib_of(ctx), entry, LM_ENTRY_WRITE, comment) == 0) return OB_IO_OK;
  OB_ENTRY_LINE(ctx, 0, "Failure opening library entry for write\n");
  return OB_IO_FAILED;
}

OBEXPORT void OBAPI ob_close_entry(obThis* ctx) {
  ObEntryTrace bracket(ctx, "ob_close_entry");
  if (lib_of(ctx)) LMI_CloseEntry(lib_of(ctx));
  free_entry_buffer(ctx);
}

OBEXPORT int OBAPI ob_lib_entry_delete(obThis* ctx, const char* entry) {
  ObEntryTrace bracket(ctx, "ob_lib_entry_delete");
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Entry: %s\n", entry ? entry : "");
  if (LMI_DeleteEntry(lib_of(ctx), entry) == 0) return 1;
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Failure deleting library entry %s\n", entry ? entry : "");
  return 0;
}

OBEXPORT void* OBAPI ob_read_entry(obThis* ctx, uint32_t length, KVSTG_SUBPOOL* sub) {
  ObEntryTrace bracket(ctx, "ob_read_entry");
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Record length = %ld\n", (long)length);
  void* block = kvstg_alc(ob_pool(ctx), length, sub);
  if (block && read_all(lib_of(ctx), block, length)) return block;
  kvstg_fee(ob_pool(ctx), block);
  OB_ENTRY_LINE(ctx, 0, "Failure reading library entry\n");
  return nullptr;
}

OBEXPORT int OBAPI ob_read_entry_into_buff(obThis* ctx, void* buffer, uint32_t length) {
  ObEntryTrace bracket(ctx, "ob_read_entry_into_buff");
  int n = buffer && length ? LMI_ReadEntry(lib_of(ctx), buffer, length) : 0;
  if (n < 0) n = 0;
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Bytes read = %ld\n", (long)n);
  return n;
}

OBEXPORT int OBAPI ob_write(obThis* ctx, const void* record, uint32_t length) {
  ObEntryTrace bracket(ctx, "ob_write");
  OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Record length = %ld\n", (long)length);
  if (length == 0) return OB_IO_OK;
  int n = LMI_WriteEntry(lib_of(ctx), record, length);
  if (n >= 0 && static_cast<uint32_t>(n) == length) return OB_IO_OK;
  OB_ENTRY_LINE(ctx, 0, "Failure writing library entry\n");
  return OB_IO_SHORT_WRITE;
}
