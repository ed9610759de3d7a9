// Writing the grid back: each column in grid order gets its place across,
// gap pixels after the one before (flowing onto the next page width when
// printing or previewing), and the objects over it take its x and width,
// in pixels, in their units and as their attribute text.
#include <string.h>

#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"
#include "gridcols_local.h"

namespace {

using rzgrid::table;

bool written(const RZ_OBJECT* o) {
  return o->kind == RZ_OBJ_COLUMN || o->kind == RZ_OBJ_COMPUTE || o->kind == RZ_OBJ_TEXT ||
         o->kind == RZ_OBJ_TABLEBLOB;
}

RZ_STMT_INT_T* int_of(RZ_STATEMENT* s) {
  return s && s->kind == RZX_STMT_INT ? reinterpret_cast<RZ_STMT_INT_T*>(s) : nullptr;
}

// The header list's bands but its last keep their objects' widths.
bool keeps_width(const RZ_INSTANCE* in, const RZ_OBJECT* o) {
  for (const RZ_BAND* b = in->header_bands; b; b = b->next)
    if (b == o->band) return b->next != nullptr;
  return false;
}

struct Pages {
  bool on = false;
  bool printing = false;
  int32_t width = 0;    // W
  int32_t margins = 0;  // left + right, pixels
};

Pages pages_of(const RZ_INSTANCE* in) {
  Pages p;
  const int32_t left = rzUnitsToPixelsX(in, in->print.margin_left);
  const int32_t right = rzUnitsToPixelsX(in, in->print.margin_right);
  p.margins = left + right;
  if (in->state1 & RZ_SF1_PRINT_PREVIEW) {
    p.width = in->page_width - left - right;
  } else if (in->state1 & RZ_SF1_PRINTER_DC) {
    p.width = in->client_width - left;
    p.printing = true;
  }
  p.on = p.width > 0;
  return p;
}

// How a nested child's grid lies on its parent's pages: rem pixels of
// the first page lie left of it; shift, the pixels the whole report moves
// right to the next page when its first column does not fit there.
struct Nest {
  bool on = false;
  int32_t rem = 0;
  int32_t shift = 0;
};

// Writes the column's objects at x; the content width grows by what they
// reach (a nested child's counts every object but the defining one).
void write_column(RZ_INSTANCE* in, RZ_GRID_COLUMN& c, int32_t x, int32_t w, int32_t page_count,
                  int32_t margins_units, bool nested, int32_t* content) {
  for (void* item = shlist_get_first(c.objects); item; item = shlist_get_next(c.objects)) {
    RZ_OBJECT* o = static_cast<RZ_OBJECT*>(item);
    if (!written(o)) continue;
    RZ_STATEMENT** xs = rzgrid::x_slot(o);
    if (RZ_STMT_INT_T* n = xs ? int_of(*xs) : nullptr) {
      n->cached = x;
      n->constant = rzPixelsToUnitsX(in, x);
      rzgrid::set_text(in, *xs, n->constant, false);
    }
    RZ_STMT_INT_T* wn = rzgrid::width_slot(o) ? int_of(*rzgrid::width_slot(o)) : nullptr;
    if (keeps_width(in, o)) continue;
    if (wn) {
      wn->cached = w;
      if (o == c.object) {
        // The defining object keeps a width expression behind its tab.
        const int32_t u = rzPixelsToUnitsX(in, w);
        RZ_STATEMENT* slot = &wn->h;
        if (slot->source && strchr(slot->source, '\t')) {
          wn->constant = u;
          rzgrid::set_text(in, slot, u, true);
        }
      } else {
        wn->constant = rzPixelsToUnitsX(in, w);
        rzgrid::set_text(in, &wn->h, wn->constant, false);
      }
    }
    const bool counts = nested ? o != c.object : rzgrid::shown(in, o);
    if (counts && xs && *xs) {
      const int32_t right =
          rzgrid::units(in, *xs) - page_count * margins_units + (wn ? rzgrid::units(in, &wn->h) : 0);
      if (right > *content) *content = right;
    }
  }
}

bool writes_any(RZ_GRID_COLUMN& c) {
  for (void* item = shlist_get_first(c.objects); item; item = shlist_get_next(c.objects))
    if (written(static_cast<RZ_OBJECT*>(item))) return true;
  return false;
}

void store(RZ_INSTANCE* in, int16_t gap, const Pages& pg, Nest* nest) {
  RZ_GRID_COLUMNS* t = table(in);
  if (!t) return;
  int32_t content = 0;
  const int32_t margins_units = rzPixelsToUnitsX(in, pg.margins);
  const bool nested = nest && nest->on;
  int32_t limit = pg.width, page_count = 0, x = gap;
  // While the first page lasts a nested grid starts rem into it; after a
  // break its columns are written back by rem to land on the new page.
  bool first_page = true;
  for (int32_t i = 0; i < t->visible_count; ++i) {
    RZ_GRID_COLUMN& c = t->entries[i];
    RZ_STATEMENT** ws = rzgrid::width_slot(c.object);
    const int32_t w = ws ? rzgrid::pixels(in, *ws) : 0;
    const int32_t rem = nested && first_page ? nest->rem : 0;
    if (pg.on && writes_any(c) && x + rem + w > limit) {
      if (i == 0 && nested && nest->rem > 0) {
        // The first column does not fit: the whole report moves on.
        nest->shift = pg.width - nest->rem;
        nest->rem = 0;
        x = gap;
      } else if (i > 0) {
        // The column starts the next page.
        if (pg.printing) {
          limit += pg.margins;
          page_count += (w + pg.width - 1) / pg.width;
        }
        x = gap + limit;
        limit += pg.width;
        first_page = false;
      }
    }
    const int32_t shown_at = nested && !first_page ? x - nest->rem : x;
    write_column(in, c, shown_at, w, page_count, margins_units, nested, &content);
    // Advance past the column, page by page when pages apply.
    if (w <= 0) continue;
    if (!pg.on) {
      x += w + gap;
      continue;
    }
    int32_t rest = w;
    while (rest > pg.width) {
      const int32_t step = pg.printing ? pg.width + pg.margins : pg.width;
      x += step;
      limit += step;
      rest -= pg.width;
      first_page = false;
    }
    x += rest + gap;
  }
  in->widest_right_edge = content;
  rzgrid::renumber_tab_order(in);
}

}  // namespace

extern "C" void rzGridColsStorePositions(RZ_INSTANCE* in, int16_t gap) { store(in, gap, pages_of(in), nullptr); }

extern "C" int32_t rzGridColsStoreNested(RZ_INSTANCE* child, int32_t page_width, int32_t margins, int printing,
                                         int32_t rem) {
  Pages pg;
  pg.width = page_width;
  pg.margins = margins;
  pg.printing = printing != 0;
  pg.on = page_width > 0;
  Nest nest;
  nest.on = true;
  nest.rem = rem;
  store(child, 2, pg, &nest);
  return nest.shift;
}
