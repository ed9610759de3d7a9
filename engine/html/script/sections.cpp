// The list of the script library sections a translation requires.
#include <stdlib.h>

#include "html/api/rzexprscript.h"

extern "C" void rzScriptSectionsFree(RZ_SCRIPT_SECTION_LIST* list) {
  for (RZ_SCRIPT_SECTION* s = list->head; s;) {
    RZ_SCRIPT_SECTION* next = s->next;
    free(s);
    s = next;
  }
  list->head = list->tail = nullptr;
}
