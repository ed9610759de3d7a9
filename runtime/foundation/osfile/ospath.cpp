// OS_PATH: a parsed path with its name, extension and caller data.
#include <string.h>

#include "osfile.h"
#include "osfile_internal.h"

namespace {

// Index of the '.' that starts the extension of p->path, or -1.
int extension_dot(const char* path) {
  int sep = os_last_separator(path);
  const char* dot = strrchr(path + sep + 1, '.');
  return dot ? (int)(dot - path) : -1;
}

void parse(OS_PATH* p) {
  int dot = extension_dot(p->path);
  p->ext[0] = '\0';
  if (dot >= 0 && strlen(p->path + dot + 1) <= 3) strcpy(p->ext, p->path + dot + 1);
  int start = 0;
  for (int i = 0; p->path[i] != '\0'; i++)
    if (p->path[i] == '\\' || p->path[i] == ':' || p->path[i] == '/') start = i + 1;
  strncpy(p->name, p->path + start, 254);
  p->name[254] = '\0';
  p->parsed = 1;
}

}  // namespace

OS_PATH* KVAPI osPathCreate(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text) {
  OS_PATH* p = (OS_PATH*)kvstg_alc(pool, sizeof(OS_PATH), sub);
  if (p == nullptr) return nullptr;
  memset(p, 0, sizeof *p);
  p->pool = pool;
  p->sub = sub;
  p->one = 1;
  p->sep = '\\';
  if (text == nullptr || text[0] == '\0') return p;
  if (os_search_file(text, p->path) != 0) {
    strncpy(p->path, text, MAX_PATH - 1);
    p->path[MAX_PATH - 1] = '\0';
  }
  parse(p);
  return p;
}

int KVAPI osPathAddExtension(OS_PATH* p, const char* ext) {
  if (!p->parsed || ext == nullptr || strlen(ext) > 3) return 0;
  int dot = extension_dot(p->path);
  size_t base = dot >= 0 ? (size_t)dot : strlen(p->path);
  if (base + 1 + strlen(ext) >= MAX_PATH) return 0;
  p->path[base] = '.';
  strcpy(p->path + base + 1, ext);
  parse(p);
  return 1;
}

int KVAPI osPathRemExtension(OS_PATH* p) {
  if (!p->parsed) return 0;
  int dot = extension_dot(p->path);
  if (dot >= 0) p->path[dot] = '\0';
  parse(p);
  return 1;
}

void* KVAPI osPathGetAttrs(OS_PATH* p) { return p->attrs; }

DWORD KVAPI osPathGetAttrSize(OS_PATH* p) {
  return p->attrs ? kvstg_sz(p->pool, p->attrs) : 0;
}

int KVAPI osPathSetAttrs(OS_PATH* p, const void* data, DWORD size) {
  if (p == nullptr || data == nullptr || size == 0) return 0;
  void* copy = kvstg_alc(p->pool, size, p->sub);
  if (copy == nullptr) return 0;
  memcpy(copy, data, size);
  if (p->attrs) kvstg_fee(p->pool, p->attrs);
  p->attrs = copy;
  return 1;
}

int KVAPI osPathResolve(OS_PATH*, void*) { return 0; }

int KVAPI osPathDestroy(OS_PATH* p) {
  if (p->attrs) kvstg_fee(p->pool, p->attrs);
  kvstg_fee(p->pool, p);
  return 1;
}
