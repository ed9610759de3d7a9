/* The layout grid: the objects of a report as rectangles in grid units,
 * moved apart where they overlap within a band, one set of table columns
 * from the left and right edges of all of them, and per band the table rows
 * from its top and bottom edges and a matrix of cells in which every object
 * holds one origin cell spanning the columns and rows it covers. */
#ifndef RZ_HTML_API_RZHTMLGRID_H
#define RZ_HTML_API_RZHTMLGRID_H

#include <stdint.h>

#include "html/api/rzhtmlwriter.h"
#include "shgrwblk.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_OBJECT;

/* One placed object: right and bottom exclusive; columns and rows from
 * start up to, not including, end. */
typedef struct RZ_GRID_ELEMENT {
  int32_t left, top, right, bottom;
  int32_t column_start, column_end;
  int32_t row_start, row_end;
  int32_t sequence; /* 1 upwards in its band's object order; 0 before overlaps are removed */
  int32_t active;   /* 0 once found lying inside another */
  struct RZ_OBJECT* object;
} RZ_GRID_ELEMENT;

typedef struct RZ_GRID_COLUMN {
  int32_t start, end; /* grid units */
  int32_t width;      /* output pixels */
} RZ_GRID_COLUMN;

/* The start (side 0) or end (side 1) edge of an element. */
typedef struct RZ_GRID_EVENT {
  int32_t side;
  RZ_GRID_ELEMENT* element;
} RZ_GRID_EVENT;

/* Output pixels of a grid unit in column widths. */
#define RZ_GRID_PIXELS 11

/* The cell words besides empty (0) and an element's origin. */
#define RZ_GRID_COVERED_LEFT ((uintptr_t)0x7FFFFFFF)
#define RZ_GRID_COVERED_ABOVE ((uintptr_t)0x7FFFFFFD)
#define RZ_GRID_EMPTY_ROW ((uintptr_t)0x7FFFFFFB)

/* A band's placed elements, in the band's object order. */
typedef struct RZ_GRID_BAND_ELEMENTS {
  RZ_GRID_ELEMENT** elements;
  int32_t count;
} RZ_GRID_BAND_ELEMENTS;

/* The columns of the whole report; the table-cell generator (html/api/
 * rzhtmlgen.h) drives it band by band and row by row. An element's object
 * is its link to the report. */
typedef struct CrzLayoutGrid {
  uint16_t column_count;
  RZ_GRID_ELEMENT* elements; /* element_count of them, general heap, in collection order */
  int32_t element_count;
  int32_t first_column, last_column;
  RZ_GRID_COLUMN* columns; /* column_count of them, general heap */
  int32_t table_width;     /* output pixels */
  uint16_t cells_x, cells_y;
  uint32_t resolve_overlaps;
} CrzLayoutGrid;

/* The rows and cells of one band. */
typedef struct CrzBandGrid {
  uint16_t row_count;
  uint16_t column_count;
  int32_t matrix_rows, matrix_stride;
  uintptr_t* cells; /* matrix_rows x matrix_stride words, general heap */
} CrzBandGrid;

/* The sweep orders of events (pointers to RZ_GRID_EVENT). */
int KVAPI rzGridCompareX(void* a, void* b);
int KVAPI rzGridCompareY(void* a, void* b);

/* Moves apart (or deactivates) the earlier element and the added one. */
void rzGridResolvePair(RZ_GRID_ELEMENT* earlier, RZ_GRID_ELEMENT* added);
/* Removes the overlaps of one band's elements: 1 when anything changed,
 * -1 when no memory was left (nothing further moved). */
int rzGridResolveBand(const RZ_GRID_BAND_ELEMENTS* band);

void rzLayoutGridInit(CrzLayoutGrid* grid, int32_t firstColumn, int32_t lastColumn, uint16_t cellsX, uint16_t cellsY,
                      uint32_t resolveOverlaps);
void rzLayoutGridFree(CrzLayoutGrid* grid);
/* Overlap removal over the bands (in the order given, when the grid
 * resolves overlaps) and the columns over all elements. 0 when no memory was
 * left. */
int rzLayoutGridComputeLayout(CrzLayoutGrid* grid, RZ_GRID_ELEMENT* elements, int32_t count,
                              const RZ_GRID_BAND_ELEMENTS* bands, int32_t bandCount);

struct RZ_INSTANCE;
struct RZ_BAND;
/* 1 when the grid places the object: bitmaps, computed fields, texts and
 * buttons; column objects within the column range (-1, -1: all). */
int rzLayoutGridAcceptsObject(const CrzLayoutGrid* grid, const struct RZ_OBJECT* object);
/* The instance's placed objects as elements in grid units, each band's
 * positions relative to the band. 0 when no memory was left. */
int rzLayoutGridCollectObjects(CrzLayoutGrid* grid, struct RZ_INSTANCE* instance);
/* The collected elements of one band, in the band's object order; the
 * caller frees the list's array. */
int rzLayoutGridBandElements(const CrzLayoutGrid* grid, const struct RZ_BAND* band, RZ_GRID_BAND_ELEMENTS* out);
/* The layout of the collected elements, overlaps removed in the header
 * bands, the detail, footer and summary bands and each group's header and
 * trailer. 0 when no memory was left. */
int rzLayoutGridComputeInstance(CrzLayoutGrid* grid, struct RZ_INSTANCE* instance);

/* What the generator's HTML context gives the table. */
typedef struct RZ_GRID_TABLE_OPTIONS {
  int32_t default_border;
  int32_t border, cell_spacing, cell_padding; /* -1: not written */
  int32_t no_wrap;
} RZ_GRID_TABLE_OPTIONS;

/* The object writers of the generator: the cell style of an object for a
 * row (its band's colour given), and the object's contents in its cell. */
typedef struct RZ_GRID_OBJECT_WRITER {
  void (*fill_style)(void* context, struct RZ_OBJECT* object, RZ_HTML_ITEM* style, int32_t row, uint32_t bandColor);
  void (*write_object)(void* context, struct RZ_OBJECT* object, RZ_HTML_ITEM* style, int32_t row);
  void* context;
} RZ_GRID_OBJECT_WRITER;

/* The table's start with the instance's background and the row of column
 * widths. */
void rzLayoutGridWriteTableStart(const CrzLayoutGrid* grid, RZ_HTML_WRITER* writer, struct RZ_INSTANCE* instance,
                                 const RZ_GRID_TABLE_OPTIONS* options);
/* The band's rows for one data row: heading cells (TH) when heading is
 * set, else data cells. */
void rzBandGridWriteRows(const CrzBandGrid* band, RZ_HTML_WRITER* writer, struct RZ_INSTANCE* instance,
                         const struct RZ_BAND* source, int32_t row, int heading, const RZ_GRID_TABLE_OPTIONS* options,
                         const RZ_GRID_OBJECT_WRITER* objects);

/* The band's rows and cells; a band without placed elements or of height 1
 * or less gets no rows. 0 when no memory was left. */
int rzBandGridPrepare(CrzBandGrid* band, const CrzLayoutGrid* grid, const RZ_GRID_BAND_ELEMENTS* elements,
                      int32_t bandHeight);
void rzBandGridFree(CrzBandGrid* band);
/* The cell word of (row, column). */
uintptr_t rzBandGridCell(const CrzBandGrid* band, int32_t row, int32_t column);

#ifdef __cplusplus
}
#endif

#endif
