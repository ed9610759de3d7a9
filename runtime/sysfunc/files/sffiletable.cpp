// The session's table of script files, kept in the window-layer context so
// that each session has its own numbers.
#include "sffiletable.h"

#include <string.h>

#include "shell/api/fnrtctx.h"
#include "kvstg.h"
#include "shlist.h"

namespace {

// The number map grows by this many numbers when none is free.
constexpr uint32_t kNumberStep = 32;

KVSTG_POOL* pool_of(obThis* C) { return C->pool; }

}  // namespace

FN_FILE_ENTRY* FN_FileFind(obThis* C, int32_t number) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!rt || !rt->script_files) return nullptr;
  for (auto* e = (FN_FILE_ENTRY*)shlist_get_first(rt->script_files); e;
       e = (FN_FILE_ENTRY*)shlist_get_next(rt->script_files))
    if (e->number == number) return e;
  return nullptr;
}

// Number n is held by byte n - 1 of the map, nonzero while in use. When 32 numbers are all taken,
// the map grows to 64 and 33 is returned. The result is 0 when memory runs out, with the old map
// still in place. The caller must have made sure that the session has a context.
int32_t FN_FileNewNumber(obThis* C) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  for (uint32_t i = 0; i < rt->file_number_count; ++i)
    if (!rt->file_numbers[i]) {
      rt->file_numbers[i] = 1;
      return (int32_t)i + 1;
    }
  uint32_t count = rt->file_number_count + kNumberStep;
  auto* map = (uint8_t*)kvstg_alc(pool_of(C), count, nullptr);
  if (!map) return 0;
  memset(map, 0, count);
  if (rt->file_numbers) {
    memcpy(map, rt->file_numbers, rt->file_number_count);
    kvstg_fee(pool_of(C), rt->file_numbers);
  }
  const uint32_t first = rt->file_number_count;
  rt->file_numbers = map;
  rt->file_number_count = count;
  map[first] = 1;
  return (int32_t)first + 1;
}

void FN_FileFreeNumber(obThis* C, int32_t number) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  // The range test also makes number 0 harmless, which FN_FileAddEntry passes on when no number
  // could be had.
  if (rt && number >= 1 && (uint32_t)number <= rt->file_number_count) rt->file_numbers[number - 1] = 0;
}

FN_FILE_ENTRY* FN_FileAddEntry(obThis* C) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!rt) return nullptr;
  if (!rt->script_files) rt->script_files = shlist_new(pool_of(C), nullptr);
  auto* e = (FN_FILE_ENTRY*)kvstg_alc(pool_of(C), sizeof(FN_FILE_ENTRY), nullptr);
  if (!rt->script_files || !e) {
    kvstg_fee(pool_of(C), e);
    return nullptr;
  }
  memset(e, 0, sizeof *e);
  e->number = FN_FileNewNumber(C);
  // Makes the last entry current, so that shlist_addafter appends and the list keeps the order of
  // opening.
  shlist_get_last(rt->script_files);
  if (!e->number || !shlist_addafter(rt->script_files, e)) {
    FN_FileFreeNumber(C, e->number);
    kvstg_fee(pool_of(C), e);
    return nullptr;
  }
  return e;
}

void FN_FileRemoveEntry(obThis* C, int32_t number) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  // The search must come directly before shlist_remove, which takes out the list's current entry.
  FN_FILE_ENTRY* e = FN_FileFind(C, number);  // leaves the entry current
  if (!e) return;
  shlist_remove(rt->script_files);
  kvstg_fee(pool_of(C), e);
  // Uses the parameter, as the entry's own number is gone with its memory.
  FN_FileFreeNumber(C, number);
  if (shlist_get_count(rt->script_files) == 0) {
    shlist_delete(rt->script_files);
    // A null pointer tells FN_FileAddEntry to make a new list and FN_FileFind that there is
    // nothing to search.
    rt->script_files = nullptr;
  }
}

int32_t OBAPI FN_FileGetHandle(obThis* C, int32_t number) {
  FN_FILE_ENTRY* e = FN_FileFind(C, number);
  return e ? (int32_t)e->handle : -1;
}
