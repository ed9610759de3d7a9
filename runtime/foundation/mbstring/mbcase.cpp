// Case changes of the single-byte letters of a double-byte text; double-byte
// characters (and so their trail bytes) stay as they are.
#include "fjstr.h"
#include "mbwalk.h"

using kvmbs::char_size;

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Converts the single-byte characters of the first count bytes (all when
// count is negative); returns the number of bytes walked.
int convert(char* text, int count, char (*change)(char)) {
  if (!text) return 0;
  int done = 0;
  for (int n; (count < 0 || done < count) && (n = char_size(text + done)) != 0; done += n)
    if (n == 1) text[done] = change(text[done]);
  return count >= 0 && done > count ? count : done;
}

}  // namespace

char* KVAPI fjstrupr(char* text) {
  convert(text, -1, upper);
  return text;
}

char* KVAPI fjstrlwr(char* text) {
  convert(text, -1, lower);
  return text;
}

int KVAPI fjstrnupr(char* text, int count) { return convert(text, count < 0 ? 0 : count, upper); }

int KVAPI fjstrnlwr(char* text, int count) { return convert(text, count < 0 ? 0 : count, lower); }
