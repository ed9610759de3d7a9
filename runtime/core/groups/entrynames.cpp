// Names of a group's library entries by the kind of its main class.
#include <string.h>

#include "fjstr.h"
#include "core/api/obglbsym.h"

// Builds entry names in two ways: by adding the suffix that belongs to a system class, or by
// replacing an entry's suffix with .sr and a kind letter. Both go through concat, which allocates
// the result in the context's value sub-pool and answers null when that fails.
struct KindSuffix {
  uint16_t system_class;
  const char* suffix;
};

static const KindSuffix kSuffixes[] = {
    {OB_SYS_FUNCTION, ".fun"}, {OB_SYS_STRUCTURE, ".str"},   {OB_SYS_USEROBJECT, ".udo"},
    {OB_SYS_APPLICATION, ".apl"}, {OB_SYS_ROWSCRIBER, ".rzo"}, {OB_SYS_WINDOW, ".win"},
    {OB_SYS_MENU, ".men"},     {OB_SYS_PROXY, ".xxy"},
};

static const char* suffix_of(uint16_t system_class) {
  for (const KindSuffix& k : kSuffixes)
    if (k.system_class == system_class) return k.suffix;
  // Classes outside the table, 0 included, count as plain groups.
  return ".grp";
}

// name followed by tail, a new string in the value sub-pool.
static char* concat(obThis* ctx, const char* name, size_t name_length, const char* tail) {
  size_t tail_length = strlen(tail);
  char* out = (char*)kvstg_alc(ctx->pool, (DWORD)(name_length + tail_length + 1),
                               ctx->value_subpool);
  if (!out) return nullptr;
  // Only name_length bytes are taken, so a caller can cut a suffix off by passing a shorter
  // length. The terminator comes with the tail.
  memcpy(out, name, name_length);
  memcpy(out + name_length, tail, tail_length + 1);
  return out;
}

OBEXPORT char* OBAPI ob_get_qualified_name(obThis* ctx, const char* name, uint16_t system_class) {
  return concat(ctx, name, strlen(name), suffix_of(system_class));
}

OBEXPORT char* OBAPI ob_source_entry_name(obThis* ctx, const char* entry) {
  const char* dot = fjstrrchr(entry, '.');
  size_t base = dot ? (size_t)(dot - entry) : strlen(entry);
  // Without a dot, or with nothing after it, the letter is g: both "x" and "x." become "x.srg".
  char letter = dot && dot[1] ? dot[1] : 'g';
  // The first letter would give .srr here, so this suffix is set apart.
  if (dot && strcmp(dot, ".rzo") == 0) letter = 'd';
  const char tail[] = {'.', 's', 'r', letter, '\0'};
  return concat(ctx, entry, base, tail);
}
