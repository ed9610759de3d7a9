// The table-cell generator: the report's objects placed into the cells of
// one table (the layout grid), each band's rows written per data row with
// every object in its origin cell; and its preset for the grid and
// crosstab presentations.
#include <stdlib.h>

#include <new>
#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "html/api/rzhtmlgen.h"
#include "html/api/rzhtmltable.h"
#include "present/api/rzlookup.h"

namespace {

// The cell style and contents of the generator's objects.
struct CellWriter {
  RZ_HTML_GENERATOR* generator;
  // Carries one object's text between the two callbacks: fill_style writes it and write_object
  // reads it, so an object must be written before the next one is filled.
  std::vector<char> text;
};

void fill_style(void* context, RZ_OBJECT* object, RZ_HTML_ITEM* item, int32_t row, uint32_t color) {
  auto* c = static_cast<CellWriter*>(context);
  // Without this, an object whose fill stores no text would be written with the text of the object
  // before it.
  c->text[0] = 0;
  rzHtmlFillItem(c->generator, object, item, c->text.data(), row, color);
}

void write_object(void* context, RZ_OBJECT* object, RZ_HTML_ITEM* item, int32_t) {
  auto* c = static_cast<CellWriter*>(context);
  c->generator->renderObject(object, item, c->text.data());
}

// The band's cells, prepared once, written for each row.
struct GridBandRenderer : RZ_BAND_RENDERER {
  RZ_HTML_GRID_GENERATOR* generator;
  RZ_BAND* band;
  RZ_GRID_BAND_ELEMENTS elements{};
  CrzBandGrid cells{};
  CellWriter writer;
  bool ready = false;

  GridBandRenderer(RZ_HTML_GRID_GENERATOR* g, RZ_BAND* b) : generator(g), band(b) {
    writer.generator = g;
    // The extra byte keeps text[0] valid even when the scratch size is 0.
    writer.text.resize(static_cast<size_t>(rzTextScratchSize(g->instance)) + 1);
    // The cells are prepared from the gathered elements, so a failure of the first step skips the
    // second; either failure leaves ready false, and Generate then writes nothing.
    ready = rzLayoutGridBandElements(&g->grid, b, &elements) &&
            rzBandGridPrepare(&cells, &g->grid, &elements, b->height);
  }
  ~GridBandRenderer() override {
    if (ready) rzBandGridFree(&cells);
    // Released even when ready is false, because the elements may have been gathered before the
    // preparation failed; the struct starts zeroed, so free gets a null pointer if nothing was
    // allocated.
    free(elements.elements);
  }
  void Generate(int32_t row, int32_t, int32_t) override {
    if (!ready) return;
    RZ_INSTANCE* in = generator->instance;
    const RZ_HTML_CONTEXT* c = generator->context;
    const RZ_GRID_TABLE_OPTIONS options{0, c->border, c->cell_spacing, c->cell_padding, c->no_wrap};
    const RZ_GRID_OBJECT_WRITER objects{fill_style, write_object, &writer};
    rzBandGridWriteRows(&cells, generator->writer(), in, band, row, band == in->header_bands, &options, &objects);
  }
};

}  // namespace

RZ_HTML_GRID_GENERATOR::RZ_HTML_GRID_GENERATOR(RZ_HTML_CONTEXT* context, int32_t firstColumn, int32_t lastColumn,
                                               uint16_t cellWidth, uint16_t cellHeight, uint32_t flag)
    : RZ_HTML_GENERATOR(context) {
  rzLayoutGridInit(&grid, firstColumn, lastColumn, cellWidth, cellHeight, flag);
  if (context) context->positioned = 0;
}

RZ_HTML_GRID_GENERATOR::~RZ_HTML_GRID_GENERATOR() { rzLayoutGridFree(&grid); }

void RZ_HTML_GRID_GENERATOR::Begin(RZ_INSTANCE* in) {
  RZ_HTML_GENERATOR::Begin(in);
  // Cleared again after the base Begin, so the 0 set in the constructor holds whatever that call
  // does to the context.
  if (context) context->positioned = 0;
}

int RZ_HTML_GRID_GENERATOR::ComputeLayout() {
  // Success is remembered, so later calls do not collect the objects into the grid a second time.
  if (laid_out) return 1;
  laid_out = rzLayoutGridCollectObjects(&grid, instance) && rzLayoutGridComputeInstance(&grid, instance);
  return laid_out;
}

void RZ_HTML_GRID_GENERATOR::Prepare() {
  RZ_HTML_GENERATOR::Prepare();
  // Must come before the table start, which is written from the grid, and before
  // CreateBandGenerator, which returns null while laid_out is 0.
  ComputeLayout();
  const RZ_GRID_TABLE_OPTIONS options{0, context->border, context->cell_spacing, context->cell_padding,
                                      context->no_wrap};
  rzLayoutGridWriteTableStart(&grid, writer(), instance, &options);
}

RZ_BAND_RENDERER* RZ_HTML_GRID_GENERATOR::CreateBandGenerator(RZ_BAND* band) {
  if (!band || !laid_out) return nullptr;
  return new (std::nothrow) GridBandRenderer(this, band);
}

void RZ_HTML_GRID_GENERATOR::Finish(void* out) {
  // Closes the table that Prepare opened; the tag has to be in the writer before the base Finish
  // runs.
  rzHtmlTagTABLEEnd(writer());
  RZ_HTML_GENERATOR::Finish(out);
}

void RZ_HTML_GRID_GENERATOR::writeDataTable() { rzHtmlGridDataTable(writer(), instance); }

RZ_HTML_GRID_STYLE_GENERATOR::RZ_HTML_GRID_STYLE_GENERATOR(RZ_HTML_CONTEXT* context)
    : RZ_HTML_GRID_GENERATOR(context, -1, -1, 8, 8, 1) {}

RZ_HTML_GRID_STYLE_GENERATOR::~RZ_HTML_GRID_STYLE_GENERATOR() = default;
