/*
 * Keeps one null-terminated string in a malloc buffer, whose null pointer doubles as the mark that
 * no search runs. Beginning frees the earlier text first, so the struct has to start out zeroed.
 */
#include "own_search.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kStep = 32;
}

bool own_search_begin(OwnSearch* s, char c) {
  own_search_clear(s);
  s->text = (char*)malloc(kStep);
  if (s->text == nullptr) return false;
  s->capacity = kStep;
  s->text[0] = c;
  s->text[1] = 0;
  return true;
}

bool own_search_add(OwnSearch* s, char c) {
  if (s->text == nullptr) return false;
  const int length = (int)strlen(s->text);
  // Room is needed for c and the terminator: at capacity 32 a length of 30 still fits, 31 grows
  // it.
  if (length + 2 > s->capacity) {
    char* grown = (char*)realloc(s->text, s->capacity + kStep);
    if (grown == nullptr) return false;
    s->text = grown;
    s->capacity += kStep;
  }
  s->text[length] = c;
  s->text[length + 1] = 0;
  return true;
}

void own_search_clear(OwnSearch* s) {
  free(s->text);
  s->text = nullptr;
  s->capacity = 0;
}

LRESULT own_search_string(const OwnSearch* s, bool running, char* out) {
  if (!running || s->text == nullptr) return 0;
  if (out != nullptr) strcpy(out, s->text);
  return (LRESULT)strlen(s->text);
}
