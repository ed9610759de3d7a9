// Single characters as one-character texts, and number reading.
#include <stdio.h>
#include <stdlib.h>

#include "kvcrt.h"
#include "kvplat_base.h"
#include "kvstg.h"
#include "winnls.h"

namespace {

// A one-character text.
struct OneChar {
  unsigned char text[2];
  explicit OneChar(int ch) : text{static_cast<unsigned char>(ch), 0} {}
  char* str() { return reinterpret_cast<char*>(text); }
};

// Blanks, the double-byte blank among them, then decimal digits.
DWORD read_decimal(const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (;;) {
    if (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    else if (p[0] == 0x81 && p[1] == 0x40) p += 2;
    else break;
  }
  DWORD v = 0;
  while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
  return v;
}

}  // namespace

// The double-byte-aware case conversions of the C library stand in for the
// system's fjstrlwr and fjstrupr here.
int KVAPI kvstg_ansitolower(int ch) {
  OneChar c(ch);
  _mbslwr(c.text);
  return c.text[0];
}

int KVAPI kvstg_ansitoupper(int ch) {
  OneChar c(ch);
  _mbsupr(c.text);
  return c.text[0];
}

int KVAPI kvstg_lchrcmp(int a, int b) {
  OneChar x(a), y(b);
  return lstrcmpA(x.str(), y.str());
}

int KVAPI kvstg_lchrcmpi(int a, int b) {
  OneChar x(a), y(b);
  return lstrcmpiA(x.str(), y.str());
}

UINT KVAPI kvstg_atou_imp(const char* text) { return read_decimal(text); }

DWORD KVAPI kvstg_atoul_imp(const char* text) { return read_decimal(text); }

LONG KVAPI kvstg_strtol_imp(const char* text, char** end, int base) { return strtol(text, end, base); }

DWORD KVAPI kvstg_strtoul_imp(const char* text, char** end, int base) { return strtoul(text, end, base); }

double KVAPI kvstg_atof_imp(const char* text) { return atof(text); }

double KVAPI kvstg_strtod_imp(const char* text, char** end) { return strtod(text, end); }

int KVAPI kvstg_atoi_imp(const char* text) { return atoi(text); }

LONG KVAPI kvstg_atol_imp(const char* text) { return atol(text); }

int KVAPI kvstg_remove_imp(const char* path) {
  // The name is a Windows path in code page 932.
  char host[4096];
  if (kvplat_path_to_host(path, host, sizeof host) < 0) return -1;
  return remove(host);
}
