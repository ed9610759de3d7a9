/* Where an object is and how large it is: in its design, for one row
 * (expression attributes, slide-left and slide-up, height autosizing,
 * nested reports) and as a rectangle in document pixels; the autosized
 * height of a detail row, border allowances, band-list heights and the
 * widest right edge of the whole object. */
#ifndef KV_RZGEOMETRY_H
#define KV_RZGEOMETRY_H

#include <stdint.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_FONT;

/* The layout cache every installed object has: cached sizes in pixels
 * with their valid bits, the label number of an n-up clone (k + 1 for
 * label cell k, 0 for a design object), and the presentation's slide
 * lists and cached positions. */
typedef struct RZ_LAYOUT_CACHE {
  uint16_t state; /* RZ_LC_* */
  uint16_t label;
  int32_t width;
  int32_t height;
  int32_t x;
  int32_t y;
  int32_t composite_top; /* a report object's slid-up top in a composite */
  void* slide_up;   /* the objects above that push this one up */
  void* slide_left; /* the objects left of it that push it left */
  /* A crosstab's regeneration: on a model object the list (SH_LIST) of the
   * objects cloned from it by the last regeneration; on a clone the model
   * object it was made from. */
  struct SH_LIST* clones;
  struct RZ_OBJECT* model;
} RZ_LAYOUT_CACHE;

#define RZ_LC_ENABLED 0x8000u
#define RZ_LC_TOP_VALID 0x1000u
#define RZ_LC_WIDTH_VALID 0x0800u
#define RZ_LC_HEIGHT_VALID 0x0400u
#define RZ_LC_X_VALID 0x0200u
#define RZ_LC_Y_VALID 0x0100u

/* A zeroed layout cache for the object from the instance's pool, set as
 * its cache; 0 without memory. */
int rzLayoutCacheMake(RZ_INSTANCE* instance, RZ_OBJECT* object);

/* The position slots of an object by its kind: x, y, width and height (a
 * line: x1, y1, x2, y2), and where its kind keeps alignment, border and
 * font (null when it has none). 0 for kinds without geometry (crosstab
 * definitions and unknown kinds), with every field null. */
typedef struct RZ_OBJECT_SLOTS {
  RZ_STATEMENT** position[4];
  RZ_STATEMENT** alignment;
  RZ_STATEMENT** border;
  struct RZ_FONT** font;
} RZ_OBJECT_SLOTS;
int rzObjectSlots(RZ_OBJECT* object, RZ_OBJECT_SLOTS* slots);

/* Design geometry in pixels. */
int32_t rzObjectLeft(RZ_INSTANCE* instance, RZ_OBJECT* object);
int32_t rzObjectTop(RZ_INSTANCE* instance, RZ_OBJECT* object);
int32_t rzObjectWidth(RZ_INSTANCE* instance, RZ_OBJECT* object);

/* Geometry for one row (0-based) in pixels. */
int32_t rzObjectRowLeft(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row);
int32_t rzObjectRowTop(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row);
int32_t rzObjectRowHeight(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row,
                          int autosize);
int32_t rzObjectTextWidth(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row,
                          int32_t unused);
int32_t rzObjectAutoHeight(RZ_INSTANCE* instance, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row);

/* Nonzero for a null or empty text or one of blanks only. */
int rzIsBlankText(const char* text);

/* The object's rectangle in document pixels for the instance's
 * evaluation row, moved down by the offset. */
void rzObjectRect(RZ_INSTANCE* instance, RZ_OBJECT* object, RECT* rect, int16_t offset);
/* Widens the rectangle by the object's border. */
void rzInflateByBorder(RZ_INSTANCE* instance, RZ_OBJECT* object, RECT* rect);

/* The detail height of the row in pixels. */
int32_t rzAutoSizeRowHeight(RZ_INSTANCE* instance, int32_t row, RZ_DRAW_CONTEXT* context);

/* Band lists (linked by next): heights in pixels plus one per band. */
int32_t rzBandListHeight(RZ_INSTANCE* instance, RZ_BAND* first);
int32_t rzBandListOffset(RZ_INSTANCE* instance, RZ_BAND* first, RZ_BAND* stop);
int32_t rzBandEntryOffset(RZ_INSTANCE* instance, RZ_BAND* first, RZ_BAND* band);
RZ_BAND* rzFindGroupBand(RZ_BAND* first, int32_t level);
/* 1 and the level for a name holding a number in square brackets. */
int rzParseBandName(const char* name, uint16_t* level);
int rzIsInHeaderList(RZ_INSTANCE* instance, RZ_BAND* band);
int rzRectsOverlap(const RECT* a, const RECT* b);

/* Recomputes the instance's widest right edge (units) and answers it. */
int32_t rzComputeContentWidth(RZ_INSTANCE* instance);
/* The crosstab definition object of a crosstab presentation, or null. */
RZ_OBJECT* rzFindCrosstabObject(RZ_INSTANCE* instance);

#ifdef __cplusplus
}
#endif

#endif
