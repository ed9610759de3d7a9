// The text exporter: a table-cell generator that places the report's
// objects into lines and columns and writes each cell's display text
// between the caller's quotes and separators, line by line, into a file.
#ifndef RZ_HTML_TEXT_EXPORTER_H
#define RZ_HTML_TEXT_EXPORTER_H

#include <map>
#include <vector>

#include "html/api/rzhtmlgen.h"
#include "osfile.h"

// One column of the export: its edges and the entries placed in it.
struct RZ_TEXT_COLUMN_RANGE {
  int32_t left, right;
  std::vector<RZ_GRID_ELEMENT*> entries;
};

struct RZ_TEXT_EXPORTER : RZ_HTML_GRID_GENERATOR {
  RZ_TEXT_EXPORTER(const char* separator, const char* quote, const char* lineEnd, OS_FILE* file);
  ~RZ_TEXT_EXPORTER() override;
  void GetRowRange(int32_t* first, int32_t* last, int32_t* rowsPerBand) override;
  /* The layout alone: the export writes no table. */
  void Prepare() override;
  RZ_BAND_RENDERER* CreateBandGenerator(RZ_BAND* band) override;
  void Finish(void* outBuffer) override;
  /* The layout: the grid's, then the columns of the export. */
  int ComputeLayout() override;

  /* Appends the line buffer to the file and empties it; false when the
   * write failed (the failure is kept). */
  bool flushLine();
  /* Whether the entry takes part: visible and of some width. */
  bool placeable(RZ_GRID_ELEMENT* entry);

  const char* separator;
  const char* quote;
  const char* line_end;
  OS_FILE* file;
  RZ_HTML_BUFFER line{};
  int32_t write_failed = 0;
  std::vector<RZ_TEXT_COLUMN_RANGE> ranges;
};

#endif
