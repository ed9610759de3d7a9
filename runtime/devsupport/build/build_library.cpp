// Compiled libraries from a source library: the entries copied as they are,
// or the groups' machine code generated through the compiler library.
#include <stdio.h>
#include <string.h>

#include "build_local.h"
#include "core/api/obgroup.h"
#include "core/api/oblocks.h"
#include "core/api/rterror.h"
#include "lmi.h"

using namespace obbuild;

namespace {

// Entries whose suffix marks a compiled object.
bool compiled_entry(const char* entry) {
  // "st" is spelled out because a lone "s" would also take in source suffixes: "srw" and "srp"
  // match nothing here, nor does "bmp".
  for (const char* start : {"a", "f", "g", "m", "u", "w", "x", "st"})
    if (suffix_begins(entry, start)) return true;
  return false;
}

// Adds the duplicate's line to the warning buffer: the heading first, then
// "<entry> (<library>)" CR LF while it fits.
void note_duplicate(obThis* ctx, char* messages, uint32_t size, const char* entry, const char* library) {
  // An empty string means no heading yet, so the caller must pass a terminated buffer, empty
  // before the first duplicate.
  if (!messages[0]) {
    char* heading = rt_load_error_text(ctx, OB_MSG_DUPLICATES, "ob_copy_lib_entries");
    if (heading) {
      snprintf(messages, size, "%s\r\n", heading);
      kvstg_fee(ob_pool(ctx), heading);
    }
  }
  const size_t used = strlen(messages);
  // Space, parentheses, CR LF and the terminator take 6 bytes. With size 1024, used 1000 and names
  // of 7 and 8, 1022 passes and the text ends at 1020. A line too long is dropped whole, though a
  // shorter one may still follow.
  if (used + strlen(entry) + strlen(library) + 7 < size)
    snprintf(messages + used, size - used, "%s (%s)\r\n", entry, library);
}

// The groups' machine code into the request's target: set-up, one step per
// compiled entry, the close. false when a step failed.
bool generate_library(obThis* ctx, OB_BUILD_REQUEST* request, SH_LIST* names) {
  step_line(ctx, "Starting .dll generation");
  const int mode = ob_set_mode(ctx, kBuildMode);
  bool failed = false;
  if (!ob_cm_gen_exe_setup(ctx, request)) {
    ob_link_error(ctx, (int)request->failure_message, nullptr, (const char*)(uintptr_t)request->failure_argument);
    failed = true;
  }
  // A failed set-up skips the walk but not the close below, which is why nothing here returns
  // early: the saved mode must also be restored.
  for (char* entry = failed ? nullptr : static_cast<char*>(shlist_get_first(names)); entry;
       entry = static_cast<char*>(shlist_get_next(names))) {
    if (!compiled_entry(entry)) continue;
    OB_GROUP* group = ob_load_group_by_name(ctx, request->source, entry, OB_LOCK_READ, 0);
    if (!group) {
      failed = true;
      break;
    }
    if (!ob_cm_gen_group_code(ctx, request, group->group_id)) {
      ob_link_error(ctx, (int)request->failure_message, nullptr, (const char*)(uintptr_t)request->failure_argument);
      failed = true;
      break;
    }
  }
  if (ctx->build_library) {
    LMI_CloseExecutable(ctx->build_library);
    ctx->build_library = nullptr;
  }
  // Runs after a failure too, with 1 as the flag. If it fails as well, a second message is
  // reported.
  if (!ob_cm_gen_finish_up(ctx, request, failed ? 1 : 0)) {
    ob_link_error(ctx, (int)request->failure_message, nullptr, (const char*)(uintptr_t)request->failure_argument);
    failed = true;
  }
  ob_set_mode(ctx, mode);
  ob_clear_unlocked_groups(ctx);
  step_line(ctx, "Finished .dll generation");
  return !failed;
}

}  // namespace

OBEXPORT int OBAPI ob_copy_lib_entries(obThis* ctx, OB_BUILD_REQUEST* request, SH_LIST* names, char* messages,
                                       uint32_t size) {
  KVSTG_POOL* pool = ob_pool(ctx);
  for (char* entry = static_cast<char*>(shlist_get_first(names)); entry;
       entry = static_cast<char*>(shlist_get_next(names))) {
    // Of the "sr" suffixes only "srp" passes: "u_x.srp" is copied, "u_x.sru" is not.
    if (suffix_begins(entry, "pr")) continue;
    if (suffix_begins(entry, "sr") && !suffix_begins(entry, "srp")) continue;
    // 0 means the target already holds the name. The first copy stays, and a duplicate is neither
    // announced nor counted as a failure.
    if (LMI_LibraryEntryExists(pool, entry, request->target) == 0) {
      if (messages && size) note_duplicate(ctx, messages, size, entry, request->source);
      continue;
    }
    // Asked before the copy, so a 0 answer leaves this entry out while earlier ones stay in the
    // target.
    if (!progress(request, entry, request->source)) return 0;
    if (LMI_CopyEntry(pool, entry, entry, request->source, request->target) != 0) return 0;
  }
  return 1;
}

OBEXPORT int OBAPI ob_create_library(obThis* ctx, OB_BUILD_REQUEST* request) {
  if (!ctx || !request || !request->target) return 0;
  progress(request, nullptr, nullptr);
  SH_LIST* names = entry_names(ctx, request->source);
  if (!names) return 0;
  int result = 0;
  // Either branch must succeed before entries are copied. LMI_CreateLibrary reports success as 0,
  // unlike generate_library.
  if (request->machine_code ? generate_library(ctx, request, names)
                            : LMI_CreateLibrary(ob_pool(ctx), request->target, nullptr) == 0)
    result = ob_copy_lib_entries(ctx, request, names, nullptr, 0);
  // Reached on success and failure alike, since the list belongs to this function.
  ob_free_name_list(ctx, names);
  return result;
}
