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

}  // namespace

extern "C" void rzGridColsStorePositions(RZ_INSTANCE* in, int16_t gap) {
  RZ_GRID_COLUMNS* t = table(in);
  if (!t) return;
  int32_t content = 0;
  const Pages pg = pages_of(in);
  const int32_t margins_units = rzPixelsToUnitsX(in, pg.margins);
  int32_t limit = pg.width, page_count = 0, x = gap;
  for (int32_t i = 0; i < t->visible_count; ++i) {
    RZ_GRID_COLUMN& c = t->entries[i];
    RZ_STATEMENT** ws = rzgrid::width_slot(c.object);
    const int32_t w = ws ? rzgrid::pixels(in, *ws) : 0;
    bool placed = false;
    for (void* item = shlist_get_first(c.objects); item; item = shlist_get_next(c.objects)) {
      RZ_OBJECT* o = static_cast<RZ_OBJECT*>(item);
      if (!written(o)) continue;
      if (pg.on && x + w > limit && i > 0 && !placed) {
        // The column starts the next page.
        if (pg.printing) {
          limit += pg.margins;
          page_count += (w + pg.width - 1) / pg.width;
        }
        x = gap + limit;
        limit += pg.width;
      }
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
      if (rzgrid::shown(in, o) && xs && *xs) {
        const int32_t right = rzgrid::units(in, *xs) - page_count * margins_units +
                              (wn ? rzgrid::units(in, &wn->h) : 0);
        if (right > content) content = right;
      }
      placed = true;
    }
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
    }
    x += rest + gap;
  }
  in->widest_right_edge = content;
  rzgrid::renumber_tab_order(in);
}
