// The text of a view's incremental search: the characters typed while its
// timer runs, in a buffer that grows by 32 bytes.
#ifndef KV_CONTROLS_OWN_SEARCH_H
#define KV_CONTROLS_OWN_SEARCH_H

#include <windows.h>

struct OwnSearch {
  char* text;  // null: no search
  int capacity;
};

// Begins the text anew with c; false when there is no memory (no search).
bool own_search_begin(OwnSearch* s, char c);
// Adds c to a begun text; false when there is none or no memory.
bool own_search_add(OwnSearch* s, char c);
void own_search_clear(OwnSearch* s);
// The answer to a search-string request: the text's length, the text copied
// to out when given; 0 while no search runs.
LRESULT own_search_string(const OwnSearch* s, bool running, char* out);

#endif
