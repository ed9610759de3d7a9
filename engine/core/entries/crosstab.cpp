// The crosstab(...) entry: the columns, rows and values expressions of a
// crosstab presentation, dynamic as the head entry says; and its writer.
#include <stddef.h>

#include "entries_local.h"
#include "rzkeyword_tables.h"

namespace {

constexpr RZ_ATTR_ROW kRows[] = {
    {RZ_KW_CROSSTAB_BAND, RZ_FORM_BAND, 0, 0, 0},
    {RZ_KW_CROSSTAB_COLUMNS, RZ_FORM_UNSHARED, RZX_LIST, offsetof(RZ_CROSSTAB_OBJ, columns), 0},
    {RZ_KW_CROSSTAB_ROWS, RZ_FORM_UNSHARED, RZX_LIST, offsetof(RZ_CROSSTAB_OBJ, rows), 0},
    {RZ_KW_CROSSTAB_VALUES, RZ_FORM_UNSHARED, RZX_LIST, offsetof(RZ_CROSSTAB_OBJ, values), 0},
};

const RZ_OBJECT_KIND_DESC kCrosstab = {
    RZ_OBJ_CROSSTAB, sizeof(RZ_CROSSTAB_OBJ), rzCrosstabKeywords, rzCrosstabKeywordsCount, kRows,
    sizeof kRows / sizeof kRows[0], {RZ_SUB_NONE}, 0, 0, 0, 0, 0, 0};

uint16_t read_other(RZ_OBJECT_READ* read, uint16_t id, void*) {
  RZ_CROSSTAB_OBJ* c = reinterpret_cast<RZ_CROSSTAB_OBJ*>(read->record);
  uint16_t error = 0;
  switch (id) {
    case RZ_KW_CROSSTAB_SOURCENAMES: return rzEntryText(read->cs, &c->source_names, true);
    case RZ_KW_CROSSTAB_CROSSTABONLY:
      c->crosstab_only = static_cast<uint8_t>(rzCompileYesNo(read->cs, &error));
      return error;
    default: return 1;
  }
}

}  // namespace

extern "C" uint16_t rzCompileCrosstab(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) {
  RZ_OBJECT_READ read;
  if (!rzObjectReadBegin(&read, cs, &kCrosstab)) {
    if (place) *place = nullptr;
    return 1;
  }
  if (rzObjectReadAttrs(&read, read_other, nullptr)) return rzObjectReadFail(&read, place);
  RZ_CROSSTAB_OBJ* c = reinterpret_cast<RZ_CROSSTAB_OBJ*>(read.record);
  // As the head entry read so far has it.
  c->dynamic = (cs->crosstab_flags & RZ_CSF_CROSSTAB_DYNAMIC) != 0;
  return rzObjectReadEnd(&read, nullptr, 0, place);
}

extern "C" void rzWriteCrosstab(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) {
  const RZ_CROSSTAB_OBJ* c = reinterpret_cast<const RZ_CROSSTAB_OBJ*>(object);
  rzWriterAppend(w, "crosstab(");
  rzEntryWriteAttrs(w, {{c->columns, "columns"}, {c->rows, "rows"}, {c->values, "values"}});
  if (c->source_names) {
    // Escaped, unlike other names, so that a quote or tilde in a source
    // name reads back.
    rzWriterAppend(w, "sourcenames = \"");
    rzWriterAppendQuoted(w, c->source_names);
    rzWriterAppend(w, "\" ");
  }
  rzWriteYesNo(w, "crosstabonly", c->crosstab_only);
  // Whatever band the record is in, the crosstab belongs to the foreground.
  rzWriterAppend(w, " band=foreground ");
  rzWriteEntryEnd(w);
}
