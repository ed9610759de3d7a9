// The host program, its prefix and product word, and the program directory.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "fjstr.h"
#include "libloaderapi.h"
#include "foundation/api/rtentry.h"
#include "settings.h"

namespace kvprof {

namespace {

// Hosts in the order they are recognised; yq70j.exe counts as lq70j.exe.
struct HostName {
  const char* file;
  const char* as;
};
const HostName kHosts[] = {
    {"kv70j.exe", "kv70j.exe"}, {"lq70j.exe", "lq70j.exe"}, {"yq70j.exe", "lq70j.exe"}, {"rz70j.exe", "rz70j.exe"}};

// String table entries "prefix word" that name the product of a prefix.
const unsigned kFirstProductString = 29;
const unsigned kLastProductString = 31;

// Offset of the last path separator (a single-byte "\" or "/"), -1 for none.
int last_separator(const char* path) {
  int last = -1;
  for (int i = 0; path[i]; ++i) {
    if (fmbsbtype(path, i) == FMBS_SINGLE && (path[i] == '\\' || path[i] == '/')) last = i;
  }
  return last;
}

void product_word(const char* prefix, char* word, int size) {
  word[0] = '\0';
  for (unsigned id = kFirstProductString; id <= kLastProductString; ++id) {
    char entry[96];
    if (LoadStringA(rt_lib_instance(), id, entry, sizeof entry) <= 0) continue;
    const char* blank = strchr(entry, ' ');
    size_t n = blank ? (size_t)(blank - entry) : strlen(entry);
    if (blank && n == strlen(prefix) && strncasecmp(entry, prefix, n) == 0) {
      copy_text(word, size, blank + 1);
      return;
    }
  }
}

}  // namespace

void host_program(Host* host) {
  char module[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  if (n == 0 || n >= sizeof module) module[0] = '\0';
  int sep = last_separator(module);
  const char* file = module + sep + 1;

  const char* name = "kv70j.exe";
  for (const HostName& h : kHosts) {
    if (strcasecmp(file, h.file) == 0) {
      name = h.as;
      break;
    }
  }
  size_t len = strcspn(name, "0123456789.");
  memcpy(host->prefix, name, len);
  host->prefix[len] = '\0';
  product_word(host->prefix, host->word, sizeof host->word);

  int dir_len = sep < 0 ? 0 : sep;
  memcpy(host->program_dir, module, dir_len);
  host->program_dir[dir_len] = '\0';
}

void registry_key(const Host& host, char* key, int size) {
  snprintf(key, size, "Software\\Tamrel\\%s\\7.0", host.word);
}

int copy_text(char* buffer, int size, const char* text) {
  if (size <= 0) return 0;
  int len = (int)strlen(text);
  if (len > size - 1) len = fmbsnbcnt(text, fmbsnccnt(text, size - 1));
  memcpy(buffer, text, len);
  buffer[len] = '\0';
  return len;
}

}  // namespace kvprof
