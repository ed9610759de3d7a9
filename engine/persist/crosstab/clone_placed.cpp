// Placed clones of a crosstab model's columns, computes and texts for the
// grid columns of a regeneration: one pixel after the previous column of
// the band, or over an anchor, sharing what the model holds as constants
// with the clone of the first column group; texts show their group's
// label in place of their "@" words.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "clone_local.h"
#include "core/api/rzentries.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzunits.h"
#include "present/api/rzlayout.h"
#include "regen_local.h"
#include "rows/api/rzrowstore.h"

using namespace rzclone;

namespace {

// Every "@" word of the text (up to a blank or a double quote) replaced by
// the label; double-byte characters whole.
std::string at_words(const char* text, const std::string& label) {
  std::string out;
  for (size_t i = 0; text && text[i];) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (lead_byte(c) && text[i + 1]) {
      out.append(text + i, 2);
      i += 2;
    } else if (c == '@') {
      out += label;
      ++i;
      while (text[i] && text[i] != ' ' && text[i] != '"') i += lead_byte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return out;
}

void replace_text(RZ_INSTANCE* in, char** slot, const std::string& text) {
  if (!*slot) return;
  kvstg_fee(in->pool, *slot);
  *slot = dup_text(in, text.c_str());
}

// The displayed text of a clone showing a label: a constant text takes
// the label in place of its "@" words (the source's quoted label
// escaped); an expression is copied with each "@" replaced.
RZ_STATEMENT* labelled_text(RZ_INSTANCE* in, RZ_STATEMENT* model, const char* label) {
  if (!model) return nullptr;
  if (model->tree || model->kind != RZX_STMT_STR) {
    void* copy = rzExprCopy(in, model, label);
    return copy ? static_cast<RZ_STATEMENT*>(copy) : rzCloneStatement(in, model);
  }
  RZ_STATEMENT* s = rzCloneStatement(in, model);
  if (!s) return nullptr;
  auto* t = reinterpret_cast<RZ_STMT_STR_T*>(s);
  // A quoted source takes the label escaped, a constant's source as it is.
  const bool quoted = s->source && s->source[0] == '"';
  replace_text(in, &s->source, at_words(s->source, quoted ? rzxtab::tilde_escaped(label) : std::string(label)));
  replace_text(in, &t->constant, at_words(t->constant, label));
  replace_text(in, &t->cached, at_words(t->cached, label));
  return s;
}

// The last column or compute before the object in its band.
RZ_OBJECT* previous_cell(RZ_OBJECT* o) {
  for (RZ_OBJECT* p = o->previous; p; p = p->previous)
    if (p->kind == RZ_OBJ_COLUMN || p->kind == RZ_OBJ_COMPUTE) return p;
  return nullptr;
}

// The x and width slots of a placed column or compute.
void place(RZ_INSTANCE* in, RZ_OBJECT* clone, RZ_STATEMENT** x, RZ_STATEMENT** width, RZ_STATEMENT* model_x,
           RZ_STATEMENT* model_width, RZ_OBJECT* anchor, RZ_STATEMENT* anchor_x, RZ_STATEMENT* anchor_width) {
  RZ_OBJECT* p = previous_cell(clone);
  if (anchor) {
    *x = copy_coordinate(in, p ? anchor_x : model_x, RZ_UNIT_HORIZONTAL);
    *width = copy_coordinate(in, anchor_width, RZ_UNIT_HORIZONTAL);
    return;
  }
  *width = copy_coordinate(in, model_width, RZ_UNIT_HORIZONTAL);
  RZ_STATEMENT *px = nullptr, *pw = nullptr;
  if (p && p->kind == RZ_OBJ_COLUMN) {
    px = reinterpret_cast<RZ_COLUMN_OBJ*>(p)->x;
    pw = reinterpret_cast<RZ_COLUMN_OBJ*>(p)->width;
  } else if (p) {
    px = reinterpret_cast<RZ_COMPUTE_OBJ*>(p)->x;
    pw = reinterpret_cast<RZ_COMPUTE_OBJ*>(p)->width;
  }
  *x = copy_coordinate(in, p ? px : model_x, RZ_UNIT_HORIZONTAL);
  if (p) set_coordinate(in, *x, rzPixelsToUnitsX(in, 1) + units_of(px) + units_of(pw), true);
}

}  // namespace

extern "C" RZ_OBJECT* rzCloneColumn(RZ_INSTANCE* in, RZ_OBJECT* model, RZ_OBJECT* anchor, RZ_OBJECT* first,
                                    RZ_CROSSTAB_DEF*, uint16_t column, int) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_COLUMN_OBJ));
  if (!o) return nullptr;
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(o);
  const auto* m = reinterpret_cast<const RZ_COLUMN_OBJ*>(model);
  const auto* a = reinterpret_cast<const RZ_COLUMN_OBJ*>(anchor);
  place(in, o, &c->x, &c->width, m->x, m->width, anchor, a ? a->x : nullptr, a ? a->width : nullptr);
  c->column = column;
  cell_parts(in, c, m, reinterpret_cast<const RZ_COLUMN_OBJ*>(first));
  c->protect = first ? share_or_copy(in, m->protect, reinterpret_cast<const RZ_COLUMN_OBJ*>(first)->protect)
                     : rzCloneStatement(in, m->protect);
  c->html_link = copy_link(in, m->html_link);
  c->edit_name = dup_text(in, m->edit_name);
  c->style_record = copy_edit_style(in, m->edit_style, m->style_record);
  return o;
}

extern "C" RZ_OBJECT* rzCloneCompute(RZ_INSTANCE* in, RZ_OBJECT* model, RZ_OBJECT* anchor, RZ_OBJECT* first,
                                     RZ_CROSSTAB_DEF*, const char* name, int number, int) {
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_COMPUTE_OBJ));
  if (!o) return nullptr;
  auto* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(o);
  const auto* m = reinterpret_cast<const RZ_COMPUTE_OBJ*>(model);
  const auto* a = reinterpret_cast<const RZ_COMPUTE_OBJ*>(anchor);
  RZ_STATEMENT *ax = nullptr, *aw = nullptr;
  if (anchor && anchor->kind == RZ_OBJ_COLUMN) {
    ax = reinterpret_cast<const RZ_COLUMN_OBJ*>(anchor)->x;
    aw = reinterpret_cast<const RZ_COLUMN_OBJ*>(anchor)->width;
  } else if (a) {
    ax = a->x;
    aw = a->width;
  }
  place(in, o, &c->x, &c->width, m->x, m->width, anchor, ax, aw);
  cell_parts(in, c, m, reinterpret_cast<const RZ_COMPUTE_OBJ*>(first));
  // The expression is set when the regeneration ends (its compute list).
  c->expression = rzCloneStatement(in, m->expression);
  c->html_link = copy_link(in, m->html_link);
  const char* base = name ? name : model->name;
  o->name = number >= 1 ? rzCrosstabUniqueName(in, base, number) : dup_text(in, base);
  return o;
}

extern "C" RZ_OBJECT* rzCloneText(RZ_INSTANCE* in, RZ_OBJECT* model, RZ_OBJECT* anchor, RZ_OBJECT* counterpart,
                                  const char* label, int group) {
  if (!anchor) return nullptr;
  RZ_OBJECT* o = clone_base(in, model, sizeof(RZ_TEXT_OBJ));
  if (!o) return nullptr;
  auto* t = reinterpret_cast<RZ_TEXT_OBJ*>(o);
  const auto* m = reinterpret_cast<const RZ_TEXT_OBJ*>(model);
  o->name = group == 0 ? dup_text(in, model->name) : rzCrosstabUniqueName(in, model->name, group);
  RZ_STATEMENT* anchor_x = anchor->kind == RZ_OBJ_COLUMN    ? reinterpret_cast<RZ_COLUMN_OBJ*>(anchor)->x
                           : anchor->kind == RZ_OBJ_COMPUTE ? reinterpret_cast<RZ_COMPUTE_OBJ*>(anchor)->x
                           : anchor->kind == RZ_OBJ_TEXT    ? reinterpret_cast<RZ_TEXT_OBJ*>(anchor)->x
                                                            : m->x;
  t->x = copy_coordinate(in, anchor_x, RZ_UNIT_HORIZONTAL);
  t->y = copy_coordinate(in, m->y, RZ_UNIT_VERTICAL);
  t->height = copy_coordinate(in, m->height, RZ_UNIT_VERTICAL);
  t->width = copy_coordinate(in, m->width, RZ_UNIT_HORIZONTAL);
  const auto* cp = reinterpret_cast<const RZ_TEXT_OBJ*>(counterpart);
  if (cp) {
    t->font = share_font(cp->font);
    share_background(in, &t->background, m->background, cp->background);
    t->color = share_or_copy(in, m->color, cp->color);
    t->alignment = share_or_copy(in, m->alignment, cp->alignment);
    t->border = share_or_copy(in, m->border, cp->border);
    t->value_is_html = share_or_copy(in, m->value_is_html, cp->value_is_html);
  } else {
    t->font = copy_font(in, m->font);
    copy_background(in, &t->background, m->background);
    t->color = rzCloneStatement(in, m->color);
    t->alignment = rzCloneStatement(in, m->alignment);
    t->border = rzCloneStatement(in, m->border);
    t->value_is_html = rzCloneStatement(in, m->value_is_html);
  }
  t->html_link = copy_link(in, m->html_link);
  t->text = label ? labelled_text(in, m->text, label) : rzCloneStatement(in, m->text);
  return o;
}

extern "C" RZ_OBJECT* rzCrosstabHeadingText(RZ_INSTANCE* in, RZ_OBJECT* model, RZ_BAND* band, const char* text) {
  if (!model || model->kind != RZ_OBJ_TEXT || !band || !in->parse_context) return nullptr;
  // A constant text, as the generator writes headings.
  std::string shown = text ? text : "";
  std::replace(shown.begin(), shown.end(), '\t', ' ');
  char error[256] = "";
  in->parse_context->text = const_cast<char*>(shown.c_str());
  RZ_STATEMENT* statement = rzParseStatement(in->parse_context, RZX_STMT_STR, 1, error);
  if (!statement) return nullptr;
  RZ_OBJECT* o = copy_into(in, model, band, sizeof(RZ_TEXT_OBJ));
  if (!o) {
    rzExprFree(in, statement);
    return nullptr;
  }
  fill_plain_text(in, o, model);
  rzExprFree(in, reinterpret_cast<RZ_TEXT_OBJ*>(o)->text);
  reinterpret_cast<RZ_TEXT_OBJ*>(o)->text = statement;
  rzCloneCommonSlots(in, o, model, nullptr);
  return o;
}

