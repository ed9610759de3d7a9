// The texts of a regeneration: the label an output column shows at a
// level, a compute's source with its "@" words replaced by a label, and
// the crosstab-data text made ready for the Modify interpreter.
#include <string.h>

#include <string>

#include "clone_local.h"
#include "core/api/rzcrosstab.h"
#include "regen_local.h"

using namespace rzxtab;
using rzclone::lead_byte;

extern "C" char* rzCrosstabColumnLabel(RZ_CROSSTAB_DEF* record, RZ_INSTANCE* in, int16_t column, int16_t level) {
  const RZ_CROSSTAB_COLUMNS* map = in->crosstab_columns;
  const RZ_CROSSTAB_LABELS* labels = map && column > 0 && column < map->count ? map->column[column].labels : nullptr;
  if (!labels || level > labels->count || level < 0) return nullptr;
  std::string text;
  if (labels->count < 3) {
    const int i = labels->count - level;
    if (i < 0 || i >= labels->count || !labels->text[i]) return nullptr;
    text = labels->text[i];
  } else {
    for (int i = 0; i <= labels->count - level && i < labels->count; ++i) text += labels->text[i] ? labels->text[i] : "";
  }
  return kvstg_strdup(record->pool, text.c_str(), record->subPool);
}

// The label goes into a string literal of the expression: its quotes and
// tildes are escaped, double-byte characters whole.
extern "C" char* rzCrosstabSubstituteLabel(RZ_INSTANCE*, RZ_CROSSTAB_DEF* record, RZ_OBJECT* compute,
                                           const char* label) {
  const RZ_STATEMENT* s = rzCrosstabComputeExpression(compute);
  const char* source = s && s->source ? s->source : "";
  const std::string escaped = tilde_escaped(label ? label : "");
  std::string out;
  for (size_t i = 0; source[i];) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    if (lead_byte(c) && source[i + 1]) {
      out.append(source + i, 2);
      i += 2;
      continue;
    }
    if (c != '@') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    out += escaped;
    ++i;
    while (source[i] && source[i] != '"') {
      if (source[i] == '~' && source[i + 1]) ++i;
      ++i;
    }
  }
  return kvstg_strdup(record->pool, out.c_str(), record->subPool);
}

// The crosstab-data text between its first and last double quote: quotes
// inside an assignment's value and tildes get a tilde, so that the Modify
// reads the labels back as they were. The labels of rzCrosstabDataText
// are escaped already as they enter the text; this pass finds nothing
// then.
extern "C" void rzCrosstabEscapeData(RZ_CROSSTAB_DEF* record) {
  char* text = record->text;
  if (!text) return;
  const char* open = strchr(text, '"');
  const char* close = strrchr(text, '"');
  if (!open || close <= open) return;
  auto counted = [&](const char* p) {
    if (*p == '~') return true;
    if (*p != '"') return false;
    const bool closing = strncmp(p + 1, " \r\n\t", 4) == 0;
    const bool opening = p - text >= 2 && p[-1] == '=' && p[-2] == ')';
    return !closing && !opening;
  };
  // Escapes already written stand: a tilde and the byte after it.
  size_t count = 0;
  for (const char* p = open + 1; p < close; ++p) {
    if (*p == '~' && p + 1 < close) {
      ++p;
      continue;
    }
    if (counted(p)) ++count;
  }
  if (count == 0) return;
  std::string out(static_cast<const char*>(text), open + 1);
  for (const char* p = open + 1; p < close; ++p) {
    if (*p == '~' && p + 1 < close) {
      out.append(p, 2);
      ++p;
      continue;
    }
    if (counted(p)) out += '~';
    out += *p;
  }
  out += '"';
  char* copy = kvstg_strdup(record->pool, out.c_str(), record->subPool);
  if (!copy) return;
  kvstg_fee(record->pool, text);
  record->text = copy;
  record->textLength = static_cast<uint32_t>(out.size());
  record->textCapacity = static_cast<uint32_t>(out.size() + 1);
}

