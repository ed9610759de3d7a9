// A compiled mask depends on its kind and text and on the international
// settings read while compiling: the "intl" section of win.ini, whose change
// counter is part of each entry's key, and for date-time masks naming a locale
// keyword ([SHORTDATE], [LONGDATE], [TIME]) the registry, which has no such
// counter: those masks are compiled on every use, as are masks too long for an
// entry. A few entries replaced in turn serve the loops that format many
// values with one mask. The entries live in the session's block, so the cache
// takes nothing from the session's pool.
#include "sfmaskcache.h"

#include <string.h>

#include "core/api/obext.h"
#include "sysfunc/frame/sfhandlers.h"
#include "winprofile.h"

namespace {

constexpr int kEntries = 8;
constexpr size_t kTextRoom = 64;

struct MaskEntry {
  SH_FORMAT fmt[SH_FORMAT_SIZE];
  char text[kTextRoom];  // the mask as compiled; "" with kind 0: a free entry
  int32_t kind;
  DWORD generation;  // of win.ini when compiled
};

struct MaskCache {
  MaskEntry entry[kEntries];
  int next;  // the entry replaced on the next miss
};

const OB_EXT_KIND kMaskCache = {sizeof(MaskCache), nullptr, nullptr};
const int mask_cache_slot = ob_ext_register_fixed(OB_EXT_MASK_CACHE, &kMaskCache);

bool reads_registry(const char* mask, int32_t kind) { return kind == kMaskDateTime && strchr(mask, '['); }

}  // namespace

namespace sf {

bool compile_mask(SH_FORMAT* into, const char* mask, int32_t kind) {
  int(KVAPI * compile)(SH_FORMAT*, const char*, int);
  switch (kind) {
    case kMaskNumeric: compile = shformatCmplNumericMask; break;
    case kMaskDateTime: compile = shformatCmplDateTimeMask; break;
    case kMaskString: compile = shformatCmplStringMask; break;
    default: return false;
  }
  return compile(into, mask ? mask : "", SH_FORMAT_SIZE) == SHFMT_OK;
}

const SH_FORMAT* cached_mask(obThis* ctx, const char* mask, int32_t kind, SH_FORMAT (&spare)[SH_FORMAT_SIZE]) {
  if (!mask) mask = "";
  MaskCache* cache = static_cast<MaskCache*>(ob_ext_block(ctx, mask_cache_slot));
  const size_t n = strlen(mask);
  if (!cache || n >= kTextRoom || reads_registry(mask, kind)) return compile_mask(spare, mask, kind) ? spare : nullptr;

  const DWORD generation = kvplat_profile_generation(nullptr);
  MaskEntry* slot = nullptr;
  for (MaskEntry& e : cache->entry)
    if (e.kind == kind && strcmp(e.text, mask) == 0) {
      if (e.generation == generation) return e.fmt;
      slot = &e;  // compiled under other settings: compiled again in place
      break;
    }
  if (!slot) {
    slot = &cache->entry[cache->next];
    cache->next = (cache->next + 1) % kEntries;
  }
  slot->kind = 0;
  if (!compile_mask(slot->fmt, mask, kind)) return nullptr;
  memcpy(slot->text, mask, n + 1);
  slot->kind = kind;
  slot->generation = generation;
  return slot->fmt;
}

}  // namespace sf
