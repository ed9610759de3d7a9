// The grid's control attributes as Modify sets them and Describe reads
// them: whether columns may be moved, where grid lines are drawn, whether
// the mouse selects cells, and the cell selection and its data.
#include <stdio.h>
#include <string.h>

#include "gridsel_local.h"
#include "kvcrt.h"
#include "kvstg.h"
#include "shtoken.h"

namespace {

// The text of the next token of the type, or false (nothing consumed).
bool token_text(RZ_INSTANCE* in, SH_TOKEN_STATE* tokens, SH_TOKEN_TYPE type, char* out, size_t size) {
  SH_TOKEN_VALUE* v = shtoken(tokens, type);
  if (!v) return false;
  snprintf(out, size, "%s", v->text);
  if (--v->refs == 0) kvstg_fee(in->pool, v);
  return true;
}

// yes/true 1, no/false 0 (any case, quoted or not), -1 otherwise.
int read_boolean(RZ_INSTANCE* in, SH_TOKEN_STATE* tokens) {
  char word[16];
  if (!token_text(in, tokens, SH_TOKEN_NAME, word, sizeof word) &&
      !token_text(in, tokens, SH_TOKEN_STRING, word, sizeof word))
    return -1;
  if (!_stricmp(word, "yes") || !_stricmp(word, "true")) return 1;
  if (!_stricmp(word, "no") || !_stricmp(word, "false")) return 0;
  return -1;
}

int set_flag(uint32_t* word, uint32_t bit, int on) {
  if (on < 0) return 0;
  if (on) *word |= bit;
  else *word &= ~bit;
  return 1;
}

char* pool_copy(RZ_INSTANCE* in, const char* text) { return kvstg_strdup(in->pool, text, in->sub); }

}  // namespace

extern "C" int rzGridModifyAttribute(RZ_INSTANCE* in, const char* path, SH_TOKEN_STATE* tokens) {
  if (!strcmp(path, "grid.columnmove")) return set_flag(&in->state2, RZ_SF2_GRID_COLUMNMOVE, read_boolean(in, tokens));
  if (!strcmp(path, "selected.mouse")) return set_flag(&in->state1, RZ_SF1_SELECTED_MOUSE, read_boolean(in, tokens));
  if (!strcmp(path, "grid.lines")) {
    char number[16];
    if (!token_text(in, tokens, SH_TOKEN_INTEGER, number, sizeof number) &&
        !token_text(in, tokens, SH_TOKEN_STRING, number, sizeof number))
      return 0;
    if (strlen(number) != 1 || number[0] < '0' || number[0] > '3') return 0;
    in->grid_lines = static_cast<int16_t>(number[0] - '0');
    rzInvalidate(in, nullptr, TRUE);
    return 1;
  }
  if (!strcmp(path, "selected")) {
    SH_TOKEN_VALUE* v = shtoken(tokens, SH_TOKEN_STRING);
    if (!v) return 0;
    const int taken = rzGridSelectionSet(in, v->text);
    if (--v->refs == 0) kvstg_fee(in->pool, v);
    return taken;
  }
  return -1;
}

extern "C" char* rzGridDescribeAttribute(RZ_INSTANCE* in, const char* path) {
  if (!strcmp(path, "grid.columnmove")) return pool_copy(in, in->state2 & RZ_SF2_GRID_COLUMNMOVE ? "yes" : "no");
  if (!strcmp(path, "selected.mouse")) return pool_copy(in, in->state1 & RZ_SF1_SELECTED_MOUSE ? "yes" : "no");
  if (!strcmp(path, "grid.lines")) {
    char number[16];
    snprintf(number, sizeof number, "%d", static_cast<int>(in->grid_lines));
    return pool_copy(in, number);
  }
  if (!strcmp(path, "selected")) return rzGridSelectionDescribe(in);
  if (!strcmp(path, "selected.data")) return rzGridSelectionDataDescribe(in);
  return nullptr;
}
