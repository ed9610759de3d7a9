// Compiling a group from its source entry through the script compiler:
// read the source, split it into blocks, compile them into a new group and
// write the group's entries.
#include <string.h>

#include "groupio_local.h"
#include "lmi.h"
#include "core/api/obentryio.h"
#include "core/api/obglbsym.h"
#include "core/api/oblocks.h"

using namespace obgroupio;

namespace {

// The entry name without its suffix, in out.
void base_name(const char* entry, char* out, size_t size) {
  const char* dot = strrchr(entry, '.');
  size_t n = dot ? (size_t)(dot - entry) : strlen(entry);
  if (n >= size) n = size - 1;
  memcpy(out, entry, n);
  out[n] = 0;
}

// Reads the whole open source entry into a new NUL-terminated text (value
// sub-pool), not counted in the statistics; null when it cannot be read.
char* take_source_text(obThis* ctx, uint32_t* length) {
  *length = ctx->entry_length;
  const void* bytes = *length ? ob_take(ctx, *length, OB_IO_UNCOUNTED) : nullptr;
  if (*length && !bytes) return nullptr;
  char* text = static_cast<char*>(kvstg_alc(ob_pool(ctx), *length + 1, ctx->value_subpool));
  if (!text) return nullptr;
  if (bytes) memcpy(text, bytes, *length);
  text[*length] = 0;
  return text;
}

int compile(obThis* ctx, const char* library, const char* entry, int pass, int write_source) {
  ob_cm_bind_compiler_error(ctx);
  KVSTG_POOL* pool = ob_pool(ctx);

  uint32_t mod_time = 0;
  bool keep_time = false;
  int status = 0;
  if (OB_GROUP* old = ob_read_group_header(ctx, library, entry, &status)) {
    if (old->format_stamp >= OB_GROUP_STAMP) {
      mod_time = old->mod_time;
      keep_time = true;
    }
    kvstg_fee(pool, old);
  }

  int result = 0;
  char* source = nullptr;
  char* text = nullptr;
  uint32_t length = 0;
  OB_GROUP* group = nullptr;
  int rc = ob_open_lib_for_read(ctx, library);
  if (rc != 0) {
    ob_cm_report(ctx, OB_CM_MSG_NO_SOURCE, library);
    OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error %d opening lib %s for source entry %s\n", rc, library, entry);
  } else {
    source = ob_source_entry_name(ctx, entry);
    rc = source ? ob_open_entry_for_read(ctx, source) : OB_IO_FAILED;
    if (rc != 0) {
      ob_close_lib(ctx);
      ob_cm_report(ctx, OB_CM_MSG_NO_SOURCE, source ? source : entry);
      if (rc == OB_IO_NO_ENTRY)
        OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error %d accessing info on source entry %s\n", rc, source);
      else
        OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error %d opening source entry %s\n", rc, source ? source : entry);
    } else {
      group = ob_new_group(ctx, library, entry, OB_LOCK_UNLOCKED,
                           pass == OB_PASS_TYPEDEFS ? OB_LOAD_KIND1 : OB_LOAD_COMPLETE);
      if (!group) {
        ob_cm_report(ctx, OB_CM_MSG_NO_GROUP, nullptr);
        OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Internal Overflow\n");
      } else {
        text = take_source_text(ctx, &length);
      }
      ob_close_entry(ctx);
      ob_close_lib(ctx);
    }
  }

  if (group) {
    if (keep_time) group->mod_time = mod_time;
    uint32_t* records = nullptr;
    uint32_t count = 0;
    char** blocks = text ? ob_scan_source_blocks(ctx, text, length, &records, &count,
                                                 ctx->value_subpool)
                         : nullptr;
    OB_ENTRY_LINE(ctx, OB_TRACE_SOURCE, "Found %d source blocks for %s.\n", (int)count, entry);
    uint16_t id = group->group_id;
    if (blocks) {
      uint32_t* kinds = static_cast<uint32_t*>(kvstg_alc(pool, count * sizeof(uint32_t),
                                                         ctx->value_subpool));
      for (uint32_t i = 0; kinds && i < count; ++i) kinds[i] = records[i * 3];
      if (kinds && ob_cm_src_block_compile(ctx, id, blocks, kinds, count, pass) == 1)
        result = ob_group_write_entries(ctx, library, id, write_source, nullptr) == 0 ? 1 : 0;
      else
        ob_remove_group_from_memory(ctx, group);
      for (uint32_t i = 0; i < count; ++i) kvstg_fee(pool, blocks[i]);
      kvstg_fee(pool, blocks);
      kvstg_fee(pool, records);
      kvstg_fee(pool, kinds);
    } else {
      char name[260];
      base_name(entry, name, sizeof name);
      ob_cm_report(ctx, OB_CM_MSG_NO_BLOCKS, name);
      OB_ENTRY_LINE(ctx, OB_TRACE_ENTRYIO, "Error %d scanning source\n", 0);
      ob_remove_group_from_memory(ctx, group);
    }
  }
  kvstg_fee(pool, text);
  kvstg_fee(pool, source);
  ob_clear_unlocked_groups(ctx);
  return result;
}

}  // namespace

OBEXPORT int OBAPI ob_compile_lib_entry(obThis* ctx, const char* library, const char* entry, int write_source) {
  return compile(ctx, library, entry, OB_PASS_WHOLE, write_source);
}

OBEXPORT int OBAPI ob_compile_lib_typedefs(obThis* ctx, const char* library, const char* entry) {
  return compile(ctx, library, entry, OB_PASS_TYPEDEFS, 0);
}

OBEXPORT int OBAPI ob_compile_lib_scripts(obThis* ctx, const char* library, const char* entry) {
  return compile(ctx, library, entry, OB_PASS_SCRIPTS, 1);
}

OBEXPORT int OBAPI ob_compile_lib_entry_3_pass(obThis* ctx, const char* library, const char* entry) {
  for (int i = 0; i < 2; ++i)
    if (!ob_compile_lib_typedefs(ctx, library, entry)) ob_cm_free_error_list(ctx);
  return ob_compile_lib_entry(ctx, library, entry, 1);
}
