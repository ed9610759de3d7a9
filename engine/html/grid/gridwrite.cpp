// The layout grid as HTML: one table for the whole report, a first row that
// fixes the column widths, and per band and data row the band's grid rows,
// each element in its origin cell spanning its columns and rows.
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "grid_local.h"
#include "rows/api/rzrowstore.h"

namespace {

// The defaults of a style record: no position, no tab, no font and no
// class (the texts' bytes after their ends are never read).
void default_style(RZ_HTML_ITEM* style) {
  memset(style, 0, offsetof(RZ_HTML_ITEM, font));
  style->font[0] = style->class_name[0] = 0;
  style->left = style->top = style->width = style->height = -1;
  style->tab_index = RZ_HTML_NO_TAB;
  style->class_number = sh_get_next_sequence_number();
}

// A colour attribute for the row: nothing set is 0.
uint32_t band_color(RZ_INSTANCE* in, const RZ_BAND* band, int32_t row) {
  if (!band->color) return 0;
  RzEvalRow at(in, row);
  return static_cast<uint32_t>(rzEvalAttrLong(in, static_cast<RZ_STATEMENT*>(band->color)));
}

// Four blanks, a cell start with nothing (no style, span, width or
// no-wrap: "<TD>" from every writer kind), its end and the line end, as
// one text.
void empty_cell(RZ_HTML_WRITER* w) { rzHtmlWriteRaw(w, "    <TD></TD>\r\n"); }

// A column object whose row offset points past the last row has no cell.
bool past_last_row(RZ_INSTANCE* in, const RZ_OBJECT* object, int32_t row) {
  if (object->kind != RZ_OBJ_COLUMN || !in->row_store) return false;
  const int32_t offset = reinterpret_cast<const RZ_COLUMN_OBJ*>(object)->row_in_detail;
  return row + offset >= in->row_store->primaryCount;
}

}  // namespace

extern "C" void rzLayoutGridWriteTableStart(const CrzLayoutGrid* grid, RZ_HTML_WRITER* w, RZ_INSTANCE* in,
                                            const RZ_GRID_TABLE_OPTIONS* o) {
  RZ_HTML_ITEM table;
  default_style(&table);
  table.back_color = static_cast<uint32_t>(in->background_color);
  table.transparent = (table.back_color & 0x60000000u) != 0;
  rzHtmlTagTABLE(w, o->default_border, &table, o->border, o->cell_spacing, o->cell_padding, grid->table_width);
  rzHtmlNewLine(w);
  // The first row fixes each column at its width in output pixels. The
  // tag's own width is a percent of the table, so the pixels go in as its
  // extra text.
  rzHtmlTagTR(w, nullptr, nullptr);
  for (uint16_t c = 0; c < grid->column_count; ++c) {
    char width[24];
    snprintf(width, sizeof width, " WIDTH=%ld", static_cast<long>(grid->columns[c].width));
    rzHtmlTagTD(w, width, nullptr, 0, 0, 0, o->no_wrap);
  }
  rzHtmlTagTREnd(w);
  rzHtmlNewLine(w);
}

extern "C" void rzBandGridWriteRows(const CrzBandGrid* b, RZ_HTML_WRITER* w, RZ_INSTANCE* in, const RZ_BAND* band,
                                    int32_t row, int heading, const RZ_GRID_TABLE_OPTIONS* o,
                                    const RZ_GRID_OBJECT_WRITER* objects) {
  if (b->row_count == 0) return;
  RZ_HTML_ITEM row_style;
  default_style(&row_style);
  row_style.back_color = band_color(in, band, row);
  row_style.transparent = (row_style.back_color & 0x20000000u) != 0;
  for (int32_t r = 0; r < b->matrix_rows; ++r) {
    rzHtmlTagTR(w, nullptr, &row_style);
    rzHtmlNewLine(w);
    for (int32_t c = 0; c < b->matrix_stride; ++c) {
      const uintptr_t word = rzBandGridCell(b, r, c);
      if (word == 0 || word == RZ_GRID_EMPTY_ROW) {
        empty_cell(w);
        continue;
      }
      if (word == RZ_GRID_COVERED_LEFT || word == RZ_GRID_COVERED_ABOVE) {
        rzHtmlNewLine(w);
        continue;
      }
      const RZ_GRID_ELEMENT* e = reinterpret_cast<const RZ_GRID_ELEMENT*>(word);
      if (!heading && past_last_row(in, e->object, row)) continue;
      RZ_HTML_ITEM style;
      default_style(&style);
      objects->fill_style(objects->context, e->object, &style, row, row_style.back_color);
      RZ_HTML_ITEM* shown = e->object->kind == RZ_OBJ_BUTTON ? nullptr : &style;
      const int columns = e->column_end - e->column_start, rows = e->row_end - e->row_start;
      rzHtmlWriteRaw(w, "    ");
      if (heading)
        rzHtmlTagTH(w, nullptr, shown, columns, rows, 0);
      else
        rzHtmlTagTD(w, nullptr, shown, columns, rows, 0, o->no_wrap);
      objects->write_object(objects->context, e->object, &style, row);
      if (heading)
        rzHtmlTagTHEnd(w);
      else
        rzHtmlTagTDEnd(w);
      rzHtmlNewLine(w);
    }
    rzHtmlTagTREnd(w);
    rzHtmlNewLine(w);
  }
}
