// The text export of a control: its bands' lines, each cell the display
// text of the object placed there, written through a line buffer into the
// file; and the entry that makes the file.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>

#include "exporter.h"
#include "kvrzentries.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"

namespace {

// One band's cell grid: lines by the distinct top edges of its objects,
// columns by the export's column ranges, widened where two objects of a
// line fall in one range.
struct TextBandRenderer : RZ_BAND_RENDERER {
  RZ_TEXT_EXPORTER* exporter;
  RZ_BAND* band;
  int32_t lines = 0, columns = 0, last_used = -1;
  std::vector<RZ_GRID_ELEMENT*> cells;  // lines x columns
  std::vector<char> text;

  TextBandRenderer(RZ_TEXT_EXPORTER* x, RZ_BAND* b) : exporter(x), band(b) {
    text.resize(static_cast<size_t>(rzTextScratchSize(x->instance)) + 1);
    build();
  }

  RZ_GRID_ELEMENT*& cell(int32_t l, int32_t c) { return cells[static_cast<size_t>(l * columns + c)]; }

  // Moves every cell from the column on one to the right, the grid growing
  // by a column.
  void shift_right(int32_t from) {
    std::vector<RZ_GRID_ELEMENT*> wider(static_cast<size_t>(lines * (columns + 1)), nullptr);
    for (int32_t l = 0; l < lines; ++l)
      for (int32_t c = 0; c < columns; ++c)
        wider[static_cast<size_t>(l * (columns + 1) + (c < from ? c : c + 1))] = cell(l, c);
    cells.swap(wider);
    ++columns;
  }

  // A label's cells are the layout grid's: its rows and columns, each
  // object in its origin cell (covered cells count as empty).
  void build_label() {
    RZ_GRID_BAND_ELEMENTS elements{};
    CrzBandGrid grid{};
    if (rzLayoutGridBandElements(&exporter->grid, band, &elements) &&
        rzBandGridPrepare(&grid, &exporter->grid, &elements, band->height)) {
      lines = grid.matrix_rows, columns = grid.matrix_stride;
      cells.assign(static_cast<size_t>(lines * columns), nullptr);
      for (int32_t l = 0; l < lines; ++l)
        for (int32_t c = 0; c < columns; ++c) {
          const uintptr_t word = rzBandGridCell(&grid, l, c);
          if (word && word != RZ_GRID_COVERED_LEFT && word != RZ_GRID_COVERED_ABOVE && word != RZ_GRID_EMPTY_ROW)
            cell(l, c) = reinterpret_cast<RZ_GRID_ELEMENT*>(word);
        }
      last_used = columns - 1;
      rzBandGridFree(&grid);
    }
    free(elements.elements);
  }

  void build() {
    if (exporter->instance->presentation_style == RZ_STYLE_LABEL) return build_label();
    std::vector<RZ_GRID_ELEMENT*> entries;
    for (int32_t i = 0; i < exporter->grid.element_count; ++i) {
      RZ_GRID_ELEMENT* e = &exporter->grid.elements[i];
      if (e->object->band == band && e->column_start >= 0 && exporter->placeable(e)) entries.push_back(e);
    }
    // The grid's elements follow the band's object order.
    std::vector<int32_t> tops;
    for (RZ_GRID_ELEMENT* e : entries) tops.push_back(e->top);
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    lines = static_cast<int32_t>(tops.size());
    columns = std::max<int32_t>(exporter->grid.column_count, static_cast<int32_t>(entries.size()));
    cells.assign(static_cast<size_t>(lines * columns), nullptr);
    std::vector<int32_t> column(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) column[k] = entries[k]->column_start;
    for (size_t k = 0; k < entries.size(); ++k) {
      RZ_GRID_ELEMENT* e = entries[k];
      const int32_t l = static_cast<int32_t>(std::lower_bound(tops.begin(), tops.end(), e->top) - tops.begin());
      int32_t at = column[k];
      if (cell(l, at)) {
        // The entry goes right of the occupants further left than itself.
        int32_t c = at;
        while (c >= 0 && cell(l, c) && cell(l, c)->left > e->left) --c;
        at = c + 1;
        shift_right(at);
        for (size_t j = k + 1; j < entries.size(); ++j)
          if (column[j] > at) ++column[j];
        ++last_used;
      }
      cell(l, at) = e;
      last_used = std::max(last_used, at);
    }
  }

  void append_text(const char* t) { rzHtmlBufferAppendText(&exporter->line, t); }

  // The value between quotes: line breaks as one blank, a quote inside
  // doubled so that a reader gets the text back.
  void append_value(const char* value) {
    const char* quote = exporter->quote;
    const size_t q = quote ? strlen(quote) : 0;
    if (q) append_text(quote);
    for (const char* p = value; *p;) {
      if (*p == '\r' || *p == '\n') {
        rzHtmlBufferAppendChar(&exporter->line, ' ');
        p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
      } else if (q && strncmp(p, quote, q) == 0) {
        append_text(quote), append_text(quote);
        p += q;
      } else {
        rzHtmlBufferAppendChar(&exporter->line, *p++);
      }
    }
    if (q) append_text(quote);
  }

  void Generate(int32_t row, int32_t flag, int32_t) override {
    if (exporter->write_failed) return;
    for (int32_t l = 0; l < lines; ++l) {
      for (int32_t c = 0; c <= last_used; ++c) {
        RZ_GRID_ELEMENT* e = cell(l, c);
        text[0] = 0;
        if (e) {
          RZ_HTML_ITEM item{};
          rzHtmlFillItem(exporter, e->object, &item, text.data(), row, 0);
        }
        if (!flag && !e) continue;
        append_value(text.data());
        if (exporter->separator) append_text(exporter->separator);
      }
      if (exporter->line_end) append_text(exporter->line_end);
      if (!exporter->flushLine()) return;
    }
  }
};

}  // namespace

RZ_TEXT_EXPORTER::RZ_TEXT_EXPORTER(const char* sep, const char* q, const char* end, OS_FILE* f)
    : RZ_HTML_GRID_GENERATOR(nullptr, -1, -1, 8, 6, 1), separator(sep), quote(q), line_end(end), file(f) {}

RZ_TEXT_EXPORTER::~RZ_TEXT_EXPORTER() { rzHtmlBufferFree(&line); }

void RZ_TEXT_EXPORTER::GetRowRange(int32_t* first, int32_t* last, int32_t* rowsPerBand) {
  *first = 0;
  *last = instance->row_store ? instance->row_store->primaryCount : 0;
  *rowsPerBand = instance->rows_per_detail > 0 ? instance->rows_per_detail : 1;
  first_row = *first, last_row = *last;
}

void RZ_TEXT_EXPORTER::Prepare() { ComputeLayout(); }

RZ_BAND_RENDERER* RZ_TEXT_EXPORTER::CreateBandGenerator(RZ_BAND* band) {
  if (!band || !laid_out) return nullptr;
  return new (std::nothrow) TextBandRenderer(this, band);
}

void RZ_TEXT_EXPORTER::Finish(void*) {}

bool RZ_TEXT_EXPORTER::flushLine() {
  if (line.length && osFileWrite(file, line.text, line.length) != line.length) write_failed = 1;
  line.length = 0;
  if (line.text) line.text[0] = 0;
  return !write_failed;
}

extern "C" int32_t KVAPI rzSaveAsAscii(HWND window, const char* name, const char* separator, const char* quote,
                                       const char* lineEnd) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  if (!name) return -1;
  const uint16_t before = in->output_flags;
  in->output_flags |= RZ_OUT_SAVING_TEXT;
  OS_FILE file;
  int32_t result = -1;
  if (osFileOpenNew(in->pool, in->sub, &file, name, 0)) {
    bool ok;
    {
      RZ_TEXT_EXPORTER exporter(separator, quote, lineEnd, &file);
      RZ_GEN_RUN run;
      rzGenRunnerInit(&run, &exporter, in);
      rzRunGenerator(&run, nullptr);
      rzGenRunnerDone(&run);
      ok = !exporter.write_failed;
    }
    // The waiting bytes are written at the close, which commits only a
    // whole file.
    result = osFileClose(&file, ok) && ok ? 1 : -1;
  }
  in->output_flags = before;
  return result;
}
