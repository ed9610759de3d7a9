// The release of report objects: an object leaves its band and gives back
// to the control's pool every statement, attribute set, text and record it
// owns. Statements marked shared (constants and formats interned by the
// compiler, font sets used by several objects) belong to others and stay.
#include <string.h>

#include <initializer_list>

#include "api/api/rzmodify.h"
#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "core/api/rzexpr.h"
#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "core/api/rzshapes.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rznested.h"
#include "present/api/rzole.h"
#include "rows/api/rzrowstore.h"
#include "modify_local.h"

namespace {

void free_all(RZ_MODIFY_CONTEXT* c, std::initializer_list<RZ_STATEMENT*> statements) {
  for (RZ_STATEMENT* s : statements) rzFreeAttrExpr(c, s);
}

void free_block(RZ_MODIFY_CONTEXT* c, void* block) {
  if (block) kvstg_fee(c->target->pool, block);
}

}  // namespace

extern "C" void rzModifyFreeNestArgs(RZ_MODIFY_CONTEXT* c, RZ_NEST_ARGS* args) {
  if (!args) return;
  for (uint16_t i = 0; i < args->count; ++i) rzFreeAttrExpr(c, args->args[i]);
  free_block(c, args);
}

extern "C" void rzFreeHtmlLink(RZ_MODIFY_CONTEXT* c, RZ_HTML_LINK* link) {
  if (!link) return;
  free_all(c, {link->link, link->target});
  for (int16_t i = 0; i < link->arg_count; ++i) {
    free_block(c, link->args[i].name);
    rzFreeAttrExpr(c, link->args[i].value);
  }
  free_block(c, link->args_text);
  free_block(c, link);
}

namespace {

void free_axis(RZ_MODIFY_CONTEXT* c, RZ_GRAPH_AXIS* axis) {
  for (RZ_STATEMENT* s : axis->slots) rzFreeAttrExpr(c, s);
  rzFreeDispAttrExprs(c, &axis->dispattr);
  rzFreeDispAttrExprs(c, &axis->label_dispattr);
}

// A column object showing a table column leaves the tab order and its
// column descriptor. Its edit-style record stays: it may be the record of
// one of the control's named edit styles.
void free_column(RZ_MODIFY_CONTEXT* c, RZ_COLUMN_OBJ* o) {
  RZ_INSTANCE* in = c->target;
  RZ_ROW_STORE* store = in->row_store;
  if (store && o->column >= 1 && o->column < store->cellCount) {
    if (o->tab_sequence != RZ_TAB_NONE && in->window) rzSetTabOrder(in->window, o->column, 0, &o->header);
    if (store->column[o->column].displayObject == &o->header) store->column[o->column].displayObject = nullptr;
  }
  rzFreeFontExprs(c, o->font);
  rzFreeBackgroundExprs(c, &o->background);
  free_all(c, {o->color, o->x, o->y, o->height, o->width, o->alignment, o->border, o->format, o->protect,
               o->value_is_html});
  rzFreeHtmlLink(c, o->html_link);
  free_block(c, o->edit_name);
}

bool is_report(const RZ_OBJECT* o) { return o && o->kind == RZ_OBJ_REPORT; }

int any_report(RZ_INSTANCE*, RZ_OBJECT*, void*) { return 1; }

// A report object: its children are discarded and its entry among the
// control's nested reports goes; the reports left in its band are numbered
// again, and with none left anywhere the control has no nested reports.
void free_report(RZ_MODIFY_CONTEXT* c, RZ_REPORT_OBJ* o, RZ_BAND* band) {
  RZ_INSTANCE* in = c->target;
  rzDiscardNestedChildren(in, &o->h, 1);
  if (RZ_NESTED_CHILD* ctx = in->nested_child) {
    for (RZ_NESTED_REPORT** e = &ctx->reports; *e; e = &(*e)->next) {
      if ((*e)->report != &o->h) continue;
      RZ_NESTED_REPORT* gone = *e;
      *e = gone->next;
      if (gone->child && rzInstanceIsLive(gone->child) && gone->child->window) DestroyWindow(gone->child->window);
      free_block(c, gone);
      break;
    }
  }
  free_all(c, {o->x, o->y, o->height, o->width, o->border});
  rzModifyFreeNestArgs(c, o->nest_args);
  free_block(c, o->criteria);
  free_block(c, o->data_object);
  uint16_t number = 0;
  for (RZ_OBJECT* r = band ? band->first_object : nullptr; r; r = r->next)
    if (is_report(r)) reinterpret_cast<RZ_REPORT_OBJ*>(r)->report_number = ++number;
  if (!rzForEachObject(in, nullptr, any_report, RZ_OBJ_REPORT)) {
    in->state2 &= ~RZ_SF2_HAS_NESTED;
  } else {
    rzMarkNestedChildren(in);
  }
  c->relayout = 1;
}

void free_by_kind(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, RZ_BAND* band) {
  switch (object->kind) {
    case RZ_OBJ_BITMAP: {
      // The painter keeps no picture in the object: there is none to end.
      auto* o = reinterpret_cast<RZ_BITMAP_OBJ*>(object);
      free_all(c, {o->file_name, o->x, o->y, o->height, o->width, o->stretch, o->invert, o->border,
                   o->transparent_color, o->rotation, o->page});
      rzFreeHtmlLink(c, o->html_link);
      return;
    }
    case RZ_OBJ_COLUMN: return free_column(c, reinterpret_cast<RZ_COLUMN_OBJ*>(object));
    case RZ_OBJ_COMPUTE: {
      // UNFINISHED: the aggregate lists keep the entries of an aggregate in
      // a released compute's expression (still computed, read by no one)
      // until a TABLE makes every list again: an entry is shared by the
      // objects whose aggregates merged into it and the others hold theirs
      // by index, so freeing one waits for the lists' entries to count
      // their references (and the groups' cached results in the rows to be
      // released by entry). A graph's object-range entries wait for the
      // graph rebuild (issue 80).
      auto* o = reinterpret_cast<RZ_COMPUTE_OBJ*>(object);
      rzFreeFontExprs(c, o->font);
      rzFreeBackgroundExprs(c, &o->background);
      free_all(c, {o->color, o->x, o->y, o->height, o->width, o->format, o->expression, o->alignment, o->border,
                   o->value_is_html});
      rzFreeHtmlLink(c, o->html_link);
      return;
    }
    case RZ_OBJ_ELLIPSE:
    case RZ_OBJ_RECTANGLE:
    case RZ_OBJ_ROUNDRECTANGLE: {
      auto* o = reinterpret_cast<RZ_SHAPE_OBJ*>(object);
      rzFreePenExprs(c, &o->pen);
      rzFreeBrushExprs(c, &o->brush);
      rzFreeBackgroundExprs(c, &o->background);
      free_all(c, {o->x, o->y, o->height, o->width, o->ellipse_height, o->ellipse_width});
      return;
    }
    case RZ_OBJ_LINE: {
      auto* o = reinterpret_cast<RZ_LINE_OBJ*>(object);
      rzFreeBackgroundExprs(c, &o->background);
      rzFreePenExprs(c, &o->pen);
      free_all(c, {o->x1, o->y1, o->x2, o->y2});
      return;
    }
    case RZ_OBJ_TEXT: {
      auto* o = reinterpret_cast<RZ_TEXT_OBJ*>(object);
      rzFreeFontExprs(c, o->font);
      rzFreeBackgroundExprs(c, &o->background);
      free_all(c, {o->color, o->alignment, o->border, o->x, o->y, o->height, o->width, o->text, o->value_is_html});
      rzFreeHtmlLink(c, o->html_link);
      return;
    }
    case RZ_OBJ_TABLEBLOB: {
      auto* o = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(object);
      free_all(c, {o->x, o->y, o->height, o->width, o->template_name, o->ole_class, o->client_name, o->border});
      free_block(c, o->table);
      free_block(c, o->key_clause);
      return;
    }
    case RZ_OBJ_GRAPH: {
      auto* o = reinterpret_cast<RZ_GRAPH_OBJ*>(object);
      free_all(c, {o->graph_type, o->x, o->y, o->height, o->width, o->color, o->back_color, o->shade_color, o->series,
                   o->series_sort, o->category, o->category_sort, o->values, o->title, o->border, o->perspective,
                   o->rotation, o->elevation, o->depth, o->spacing, o->overlap_percent, o->legend});
      for (RZ_DISPATTR* d : {&o->title_dispattr, &o->pie_dispattr, &o->legend_dispattr}) rzFreeDispAttrExprs(c, d);
      for (RZ_GRAPH_AXIS* a : {&o->category_axis, &o->series_axis, &o->values_axis}) free_axis(c, a);
      return;
    }
    case RZ_OBJ_CROSSTAB: return;
    case RZ_OBJ_REPORT: return free_report(c, reinterpret_cast<RZ_REPORT_OBJ*>(object), band);
    case RZ_OBJ_OLE: {
      auto* o = reinterpret_cast<RZ_OLE_OBJ*>(object);
      rzOleObjectRelease(c->target, o, 1);
      free_all(c, {o->x, o->y, o->height, o->width, o->border, o->group_by, o->target});
      free_block(c, o->client_name);
      return;
    }
    case RZ_OBJ_BUTTON: {
      // As the bitmap, the button keeps no loaded picture.
      auto* o = reinterpret_cast<RZ_BUTTON_OBJ*>(object);
      rzFreeFontExprs(c, o->font);
      rzFreeBackgroundExprs(c, &o->background);
      free_all(c, {o->color, o->action, o->border, o->vtextalign, o->htextalign, o->file_name, o->x, o->y, o->height,
                   o->width, o->text, o->transparent_color, o->rotation, o->page});
      return;
    }
    case RZ_OBJ_GROUPBOX: {
      auto* o = reinterpret_cast<RZ_GROUPBOX_OBJ*>(object);
      rzFreeFontExprs(c, o->font);
      rzFreeBackgroundExprs(c, &o->background);
      free_all(c, {o->color, o->border, o->x, o->y, o->height, o->width, o->text});
      return;
    }
    default: return;
  }
}

}  // namespace

extern "C" void rzFreeBackgroundExprs(RZ_MODIFY_CONTEXT* c, RZ_BACKGROUND* set) {
  free_all(c, {set->mode, set->color});
  set->mode = set->color = nullptr;
}

extern "C" void rzFreeBrushExprs(RZ_MODIFY_CONTEXT* c, RZ_BRUSH* set) {
  free_all(c, {set->hatch, set->color});
  set->hatch = set->color = nullptr;
}

extern "C" void rzFreePenExprs(RZ_MODIFY_CONTEXT* c, RZ_PEN* set) {
  free_all(c, {set->style, set->width, set->color});
  set->style = set->width = set->color = nullptr;
}

extern "C" void rzFreeFontExprs(RZ_MODIFY_CONTEXT* c, RZ_FONT* set) {
  if (!set || set->shared) return;
  free_all(c, {set->charset, set->face, set->family, set->height, set->italic, set->pitch, set->strikethrough,
               set->weight, set->width, set->underline, set->orientation, set->escapement});
  free_block(c, set);
}

extern "C" void rzFreeDispAttrExprs(RZ_MODIFY_CONTEXT* c, RZ_DISPATTR* group) {
  RZ_FONT& f = group->font;
  free_all(c, {f.charset, f.face, f.family, f.height, f.italic, f.pitch, f.strikethrough, f.weight, f.width,
               f.underline, f.orientation, f.escapement, group->back_color, group->text_color, group->alignment,
               group->format, group->autosize, group->display_expression});
}

extern "C" void rzColumnObjectFreeOwnParts(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  auto* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  for (RZ_STATEMENT** slot : {&o->protect, &o->value_is_html}) {
    rzFreeAttrExpr(c, *slot);
    *slot = nullptr;
  }
  rzFreeHtmlLink(c, o->html_link);
  o->html_link = nullptr;
}

extern "C" void rzObjectFree(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  if (!object) return;
  RZ_INSTANCE* in = c->target;
  rzObjectUnregisterExprs(in, object);
  RZ_BAND* band = object->band;
  if (band) {
    if (band->first_object == object) band->first_object = object->next;
    if (band->last_object == object) band->last_object = object->previous;
  }
  if (object->previous) object->previous->next = object->next;
  if (object->next) object->next->previous = object->previous;
  rzModifyInvalidateObject(c, object);
  if (in->mouse_object == object) in->mouse_object = nullptr;
  if (in->drag_object == object) in->drag_object = nullptr;
  if (object->name) in->named_objects -= 1;
  free_all(c, {object->visible, object->tag, object->pointer});
  free_block(c, object->name);
  free_by_kind(c, object, band);
  free_block(c, object->layout_cache);
  const bool column = object->kind == RZ_OBJ_COLUMN;
  free_block(c, object);
  if (column) rzTabListBuild(in);
}
