// The re-evaluation lists: the objects to repaint when an item of a column,
// the data as a whole, the row count, the clock or the current row change.
// Registering an object walks its attribute statements through the opcode
// table's families and operand walk, binding the statements it meets.
#include <string.h>

#include <initializer_list>

#include "core/api/rzexprtree.h"
#include "core/api/rzobjects.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"
#include "shhash.h"
#include "shlist.h"

namespace {

// One registration: the object, and while a compute's expression is walked
// the computes seen (ending a circle of computed-field references); while
// a table column's compute is walked, the column object's number and
// whether an aggregate was met.
struct Walk {
  RZ_INSTANCE* in;
  RZ_OBJECT* object;
  SH_LIST* visited;
  uint16_t computing_column;
  bool aggregate_seen;
};

template <typename T>
T* field(void* record, uint32_t offset) {
  return reinterpret_cast<T*>(static_cast<unsigned char*>(record) + offset);
}

bool in_header_list(const RZ_INSTANCE* in, const RZ_BAND* band) {
  for (const RZ_BAND* b = in->header_bands; b; b = b->next)
    if (b == band) return true;
  return false;
}

bool in_header_or_footer(const RZ_INSTANCE* in, const RZ_BAND* band) {
  return band && (in_header_list(in, band) || band == in->footer_band);
}

int32_t column_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->cellCount - 1 : 0; }

void add(Walk& w, RZ_EXPR_LIST_NODE** list, uint16_t flags) {
  if (!list) return;
  RZ_INSTANCE* in = w.in;
  RZ_EXPR_LIST_NODE* first = *list;
  uint16_t column = w.computing_column && w.object->kind == RZ_OBJ_COLUMN ? w.computing_column : 0;
  if (first && first->object == w.object) {
    if (column) first->column = column;
    first->flags |= flags;
    return;
  }
  RZ_EXPR_LIST_NODE* node =
      static_cast<RZ_EXPR_LIST_NODE*>(kvstg_alc(in->pool, sizeof(RZ_EXPR_LIST_NODE), in->sub));
  if (!node) return;
  memset(node, 0, sizeof *node);
  node->object = w.object;
  node->column = column;
  node->flags = flags;
  node->next = first;
  if (first) first->previous = node;
  *list = node;
}

void add_to(Walk& w, int list) { add(w, rzExprList(w.in, list), 0); }

void add_to_every_column(Walk& w) {
  for (int32_t k = 1; k <= column_count(w.in); ++k) add(w, rzColumnDependents(w.in, k), 0);
}

void walk(Walk& w, void* node);

// Every node pointer of the node, single operands and array elements, in
// the table's walk order.
void walk_operands(Walk& w, void* node, const RZ_OPCODE_INFO* info) {
  for (uint8_t i = 0; i < info->operand_count; ++i) {
    const RZ_EXPR_OPERAND& operand = info->operands[i];
    if (operand.form == RZ_OPERAND_NODE) {
      walk(w, *field<void*>(node, operand.offset));
    } else if (operand.form == RZ_OPERAND_NODES) {
      void** slots = field<void*>(node, operand.offset);
      uint32_t n = static_cast<uint32_t>(*field<uint16_t>(node, operand.count_offset)) * operand.stride;
      for (uint32_t k = 0; k < n; ++k) walk(w, slots[k]);
    }
  }
}

// The aggregate list of the range code: the table's, the page's, the
// object ranges', or that of the (n+1)-th group for level n.
RZ_AGGR_LIST* aggregate_list(const RZ_INSTANCE* in, uint16_t range) {
  switch (range) {
    case 0xFFFFu: return in->row_store ? in->row_store->aggrList : nullptr;
    case 0xFFFEu: return in->page_aggr_list;
    case 0xFFFDu: return in->object_aggr_list;
    default: {
      const RZ_GROUP* g = in->groups;
      for (uint16_t n = 0; g && n < range; ++n) g = g->next;
      return g ? g->aggr_list : nullptr;
    }
  }
}

void walk_aggregate_ref(Walk& w, const RZ_AGGR_REF* ref) {
  add_to(w, RZ_EXPR_LIST_ROW_COUNT);
  RZ_AGGR_LIST* list = aggregate_list(w.in, ref->range);
  if (list && ref->index < list->count) walk(w, list->entries[ref->index]);
  if (ref->range == 0xFFFEu) add_to(w, RZ_EXPR_LIST_DATA_CHANGE);
}

// Walks the compute's expression with a visited list: the one of the walk
// when it keeps one, else one for this reference alone.
void walk_compute(Walk& w, RZ_OBJECT* compute) {
  bool own = !w.visited;
  if (own) w.visited = shlist_new(w.in->pool, w.in->sub);
  if (!w.visited) return;  // without memory the reference is not followed
  for (void* seen = shlist_get_first(w.visited); seen; seen = shlist_get_next(w.visited))
    if (seen == compute) return;
  shlist_insert(w.visited, compute);
  walk(w, *field<RZ_STATEMENT*>(compute, RZ_COMPUTE_EXPRESSION_OFFSET));
  if (own) {
    shlist_delete(w.visited);
    w.visited = nullptr;
  }
}

// A computed field named in the expression: its compute's expression, each
// compute once in a walk, so that computes naming each other in a circle
// end the walk from any object.
void walk_compute_ref(Walk& w, const char* name) {
  if (!name || !w.in->name_hash) return;
  RZ_OBJECT* compute = static_cast<RZ_OBJECT*>(shhash_search(w.in->name_hash, name));
  if (compute && compute->kind == RZ_OBJ_COMPUTE) walk_compute(w, compute);
}

void walk_leaf(Walk& w, uint16_t opcode) {
  switch (opcode) {
    case RZX_TODAY:
    case RZX_NOW: add_to(w, RZ_EXPR_LIST_TIMER); break;
    case RZX_GETROW:
    case RZX_PAGE:
      add_to(w, RZ_EXPR_LIST_ROW_COUNT);
      add_to(w, RZ_EXPR_LIST_DATA_CHANGE);
      break;
    case RZX_PAGECOUNT:
    case RZX_ROWCOUNT: add_to(w, RZ_EXPR_LIST_ROW_COUNT); break;
    case RZX_CURRENTROW: add_to(w, RZ_EXPR_LIST_CURRENT_ROW); break;
    default: break;  // gettext, rowheight and the page-across counts repaint with the row
  }
}

// A statement's tree is bound before it is walked; a bitmap statement's
// is walked as it is, and a pointer or default statement is not walked.
void walk_statement(Walk& w, void* node, uint16_t opcode, const RZ_OPCODE_INFO* info) {
  if (opcode == RZX_STMT_POINTER || opcode == RZX_STMT_ANY) return;
  for (uint8_t i = 0; i < info->operand_count; ++i) {
    if (info->operands[i].form != RZ_OPERAND_NODE) continue;
    void** tree = field<void*>(node, info->operands[i].offset);
    if (opcode != RZX_STMT_BITMAP) *tree = rzBindExprIfAny(w.in, *tree);
    walk(w, *tree);
    return;
  }
}

void walk(Walk& w, void* node) {
  if (!node) return;
  uint16_t opcode = *static_cast<const uint16_t*>(node);
  if (opcode >= RZ_EXPR_OPCODE_COUNT) return;
  const RZ_OPCODE_INFO* info = &rzOpcodeInfo[opcode];
  switch (info->family) {
    case RZ_EXPR_FAMILY_COLUMN: {
      const RZ_COLUMN_REF* ref = static_cast<const RZ_COLUMN_REF*>(node);
      add(w, rzColumnDependents(w.in, ref->column), ref->row_offset ? RZ_EXPRF_OTHER_ROW : 0);
      if (in_header_or_footer(w.in, w.object->band) && w.object->kind != RZ_OBJ_GRAPH)
        add_to(w, RZ_EXPR_LIST_DATA_CHANGE);
      return;
    }
    case RZ_EXPR_FAMILY_STATEMENT: return walk_statement(w, node, opcode, info);
    case RZ_EXPR_FAMILY_LIST:
      rzBindExprIfAny(w.in, node);
      return walk_operands(w, node, info);
    case RZ_EXPR_FAMILY_AGGREGATE:
      w.aggregate_seen = true;
      return walk_operands(w, node, info);
    case RZ_EXPR_FAMILY_AGGREF: return walk_aggregate_ref(w, static_cast<const RZ_AGGR_REF*>(node));
    case RZ_EXPR_FAMILY_LEAF: return walk_leaf(w, opcode);
    case RZ_EXPR_FAMILY_CROSSTAB: return add_to_every_column(w);
    case RZ_EXPR_FAMILY_CREF: return walk_compute_ref(w, *field<const char*>(node, info->operands[0].offset));
    case RZ_EXPR_FAMILY_FUNCTION:
      if (opcode == RZX_ISROWMODIFIED) return add_to_every_column(w);
      // What reads the selection is recomputed when it changes.
      if (opcode == RZX_ISSELECTED && w.in->row_store) w.in->row_store->selectionUse |= RZ_SELECTION_READ;
      if (opcode == RZX_DESCRIBE) {
        add_to(w, RZ_EXPR_LIST_ROW_COUNT);
        add_to(w, RZ_EXPR_LIST_DATA_CHANGE);
      }
      return walk_operands(w, node, info);
    case RZ_EXPR_FAMILY_COMPARE:
    case RZ_EXPR_FAMILY_PREDICATE:
    case RZ_EXPR_FAMILY_LOGIC:
    case RZ_EXPR_FAMILY_ARITH:
    case RZ_EXPR_FAMILY_CALL:
    case RZ_EXPR_FAMILY_VALUELIST:
    case RZ_EXPR_FAMILY_CASE:
    case RZ_EXPR_FAMILY_WHEN: return walk_operands(w, node, info);
    default: return;  // constants, argument references and what is never a node read nothing
  }
}

// What a kind registers, in order: statement slots, the ten registered
// font statements behind a font pointer, the two background slots, the
// three pen and two brush slots, the compute's expression (walked with a
// visited list that holds the compute itself), the graph's three axes and
// a nested report's arguments.
enum Part : uint8_t { SLOT, FONT, BACKGROUND, PEN, BRUSH, COMPUTE_EXPR, AXES, NEST_ARGS, END };
struct Registered {
  Part part;
  uint16_t offset;
};

// The offsets are those of each kind's record; x, y, height and width of
// the kinds without a font start at 36.
const Registered kBitmap[] = {{SLOT, 36}, {SLOT, 40}, {SLOT, 44}, {SLOT, 48}, {SLOT, 52},
                              {SLOT, 56}, {SLOT, 72}, {SLOT, 76}, {SLOT, 68}, {END, 0}};
const Registered kCompute[] = {{FONT, 36},  {BACKGROUND, 40}, {SLOT, 48},
                               {SLOT, 52},  {SLOT, 56},       {SLOT, 60},
                               {SLOT, 64},  {SLOT, 68},       {COMPUTE_EXPR, RZ_COMPUTE_EXPRESSION_OFFSET},
                               {SLOT, 76},  {SLOT, 80},       {END, 0}};
const Registered kShape[] = {{PEN, 36},  {BRUSH, 56}, {BACKGROUND, 72}, {SLOT, 80},
                             {SLOT, 84}, {SLOT, 88},  {SLOT, 92},       {END, 0}};
const Registered kRoundRectangle[] = {{PEN, 36},  {BRUSH, 56}, {BACKGROUND, 72}, {SLOT, 80}, {SLOT, 84},
                                      {SLOT, 88}, {SLOT, 92},  {SLOT, 96},       {SLOT, 100}, {END, 0}};
const Registered kLine[] = {{PEN, 44},  {BACKGROUND, 36}, {SLOT, 64}, {SLOT, 68},
                            {SLOT, 72}, {SLOT, 76},       {END, 0}};
const Registered kText[] = {{FONT, 36}, {BACKGROUND, 40}, {SLOT, 48}, {SLOT, 60}, {SLOT, 64}, {SLOT, 68},
                            {SLOT, 72}, {SLOT, 52},       {SLOT, 56}, {SLOT, 76}, {END, 0}};
const Registered kTableBlob[] = {{SLOT, 36}, {SLOT, 40}, {SLOT, 44}, {SLOT, 48},
                                 {SLOT, 60}, {SLOT, 64}, {SLOT, 68}, {END, 0}};
// x, y, height, width, type, title; the axes; rotation, perspective, the
// series, category and values lists, overlap, spacing, depth, colour,
// border, back colour.
const Registered kGraph[] = {{SLOT, 40},   {SLOT, 44},   {SLOT, 48},   {SLOT, 52},   {SLOT, 36},
                             {SLOT, 88},   {AXES, RZ_AXES_OFFSET_GRAPH}, {SLOT, 1048}, {SLOT, 1044},
                             {SLOT, 68},   {SLOT, 76},   {SLOT, 84},   {SLOT, 1064}, {SLOT, 1060},
                             {SLOT, 1056}, {SLOT, 56},   {SLOT, 260},  {SLOT, 60},   {END, 0}};
const Registered kReport[] = {{SLOT, 36}, {SLOT, 40}, {SLOT, 44}, {SLOT, 48},
                              {NEST_ARGS, RZ_NEST_ARGS_OFFSET_REPORT}, {END, 0}};
const Registered kOle[] = {{SLOT, 36}, {SLOT, 40}, {SLOT, 44}, {SLOT, 48}, {SLOT, 56}, {SLOT, 60}, {END, 0}};
const Registered kButton[] = {{FONT, 36}, {BACKGROUND, 40}, {SLOT, 48}, {SLOT, 72}, {SLOT, 76},
                              {SLOT, 80}, {SLOT, 84},       {SLOT, 56}, {SLOT, 88}, {END, 0}};
const Registered kGroupBox[] = {{FONT, 36}, {BACKGROUND, 40}, {SLOT, 48}, {SLOT, 60}, {SLOT, 64},
                                {SLOT, 68}, {SLOT, 72},       {SLOT, 56}, {SLOT, 76}, {END, 0}};
const Registered kNothing[] = {{END, 0}};

const Registered* registered_of(uint16_t kind) {
  switch (kind) {
    case RZ_OBJ_BITMAP: return kBitmap;
    case RZ_OBJ_COMPUTE: return kCompute;
    case RZ_OBJ_ELLIPSE:
    case RZ_OBJ_RECTANGLE: return kShape;
    case RZ_OBJ_ROUNDRECTANGLE: return kRoundRectangle;
    case RZ_OBJ_LINE: return kLine;
    case RZ_OBJ_TEXT: return kText;
    case RZ_OBJ_TABLEBLOB: return kTableBlob;
    case RZ_OBJ_GRAPH: return kGraph;
    case RZ_OBJ_REPORT: return kReport;
    case RZ_OBJ_OLE: return kOle;
    case RZ_OBJ_BUTTON: return kButton;
    case RZ_OBJ_GROUPBOX: return kGroupBox;
    default: return kNothing;  // the crosstab registers nothing; the column has its own
  }
}

// The axis statements registered, by their slot in an axis record: all but
// display-every-n-labels, the two date-time limits and the round-to unit.
const uint8_t kAxisSlots[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22};
enum { kAxisRecordSize = 260 };
// The axis records lie category, series, values; they register series,
// category, values.
const int kAxisOrder[] = {1, 0, 2};

// A nested report's arguments: their count, then one statement each.
struct NestArgs {
  uint16_t count;
  uint16_t pad;
  RZ_STATEMENT* args[1];
};

void walk_font(Walk& w, const RZ_FONT* font) {
  if (!font) return;
  RZ_STATEMENT* const slots[] = {font->charset, font->face,          font->family, font->height,
                                 font->italic,  font->pitch,         font->strikethrough,
                                 font->weight,  font->width,         font->underline};
  for (RZ_STATEMENT* s : slots) walk(w, s);
}

void walk_part(Walk& w, const Registered& r) {
  RZ_OBJECT* o = w.object;
  switch (r.part) {
    case SLOT: return walk(w, *field<RZ_STATEMENT*>(o, r.offset));
    case FONT: return walk_font(w, *field<RZ_FONT*>(o, r.offset));
    case BACKGROUND: {
      RZ_BACKGROUND* b = field<RZ_BACKGROUND>(o, r.offset);
      walk(w, b->mode);
      return walk(w, b->color);
    }
    case PEN: {
      RZ_PEN* p = field<RZ_PEN>(o, r.offset);
      walk(w, p->style);
      walk(w, p->width);
      return walk(w, p->color);
    }
    case BRUSH: {
      RZ_BRUSH* b = field<RZ_BRUSH>(o, r.offset);
      walk(w, b->hatch);
      return walk(w, b->color);
    }
    case COMPUTE_EXPR: return walk_compute(w, o);
    case AXES:
      for (int a : kAxisOrder) {
        RZ_STATEMENT** slots = field<RZ_STATEMENT*>(o, r.offset + a * kAxisRecordSize);
        for (uint8_t s : kAxisSlots) walk(w, slots[s]);
      }
      return;
    case NEST_ARGS: {
      const NestArgs* args = *field<const NestArgs*>(o, r.offset);
      if (args)
        for (uint16_t i = 0; i < args->count; ++i) walk(w, args->args[i]);
      return;
    }
    case END: return;
  }
}

void register_chain(RZ_INSTANCE* in, const RZ_BAND* band) {
  if (!band) return;
  for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
    rzBindObjectExprs(in, o);
    rzObjectRegisterExprs(in, o);
  }
}

void remove_object(RZ_INSTANCE* in, RZ_EXPR_LIST_NODE** list, const RZ_OBJECT* object) {
  if (!list) return;
  for (RZ_EXPR_LIST_NODE* n = *list; n;) {
    RZ_EXPR_LIST_NODE* next = n->next;
    if (n->object == object) rzExprListRemove(in, list, n);
    n = next;
  }
}

// A statement bound in its place.
void bind_slot(RZ_INSTANCE* in, RZ_OBJECT* object, uint32_t offset) {
  RZ_STATEMENT** slot = field<RZ_STATEMENT*>(object, offset);
  *slot = static_cast<RZ_STATEMENT*>(rzBindExprIfAny(in, *slot));
}

uint32_t object_range_count(const RZ_INSTANCE* in) {
  return in->object_aggr_list ? static_cast<uint32_t>(in->object_aggr_list->count) : 0u;
}

// A list statement bound in its place, the object range's aggregate count
// noted in the two words at noted before and after.
void bind_noted(RZ_INSTANCE* in, RZ_OBJECT* object, uint32_t offset, uint32_t noted) {
  field<uint32_t>(object, noted)[0] = object_range_count(in);
  bind_slot(in, object, offset);
  field<uint32_t>(object, noted)[1] = object_range_count(in);
}

}  // namespace

extern "C" RZ_EXPR_LIST_NODE** rzExprList(RZ_INSTANCE* in, int list) {
  return reinterpret_cast<RZ_EXPR_LIST_NODE**>(&in->expr_registrations[list]);
}

extern "C" void rzExprListAdd(RZ_INSTANCE* in, RZ_EXPR_LIST_NODE** list, RZ_OBJECT* object, uint16_t flags) {
  Walk w = {in, object, nullptr, 0, false};
  add(w, list, flags);
}

extern "C" void rzExprListRemove(RZ_INSTANCE* in, RZ_EXPR_LIST_NODE** list, RZ_EXPR_LIST_NODE* node) {
  if (*list == node) *list = node->next;
  if (node->previous) node->previous->next = node->next;
  if (node->next) node->next->previous = node->previous;
  kvstg_fee(in->pool, node);
}

extern "C" RZ_EXPR_LIST_NODE** rzColumnDependents(RZ_INSTANCE* in, int32_t column) {
  int32_t count = column_count(in);
  if (column < 1 || column > count) return nullptr;
  if (in->column_dependents_count <= count) {
    size_t bytes = sizeof(RZ_EXPR_LIST_NODE*) * static_cast<size_t>(count + 1);
    void* grown = in->column_dependents ? kvstg_realc(in->pool, in->column_dependents, bytes, in->sub)
                                        : kvstg_alc(in->pool, bytes, in->sub);
    if (!grown) return nullptr;
    RZ_EXPR_LIST_NODE** heads = static_cast<RZ_EXPR_LIST_NODE**>(grown);
    for (int32_t k = in->column_dependents ? in->column_dependents_count : 0; k <= count; ++k) heads[k] = nullptr;
    in->column_dependents = heads;
    in->column_dependents_count = count + 1;
  }
  return &in->column_dependents[column];
}

extern "C" void rzRegisterExpr(RZ_INSTANCE* in, RZ_OBJECT* object, void* node) {
  if (!object) return;
  Walk w = {in, object, nullptr, 0, false};
  walk(w, node);
}

extern "C" void rzRegisterColumnObjectExprs(RZ_INSTANCE* in, RZ_OBJECT* object, uint16_t column) {
  Walk w = {in, object, nullptr, 0, false};
  if (in_header_or_footer(in, object->band)) add_to(w, RZ_EXPR_LIST_DATA_CHANGE);
  add(w, rzColumnDependents(in, column), 0);
  if (in->row_store && column >= 1 && column <= column_count(in)) {
    RZ_COLUMN* c = &in->row_store->column[column];
    if (c->compute.statement) {
      w.computing_column = column;
      walk(w, c->compute.statement);
      if (w.aggregate_seen) c->flags |= RZ_COL_AGGREGATE;
      w.computing_column = 0;
      w.aggregate_seen = false;
    }
  }
  RZ_COLUMN_OBJ* o = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  RZ_STATEMENT* const slots[] = {o->color, o->x,      o->y,      o->height, o->width,
                                 o->alignment, o->border, o->protect, o->format};
  for (RZ_STATEMENT* s : slots) walk(w, s);
  if (in->row_store && column >= 1 && column <= column_count(in))
    walk(w, in->row_store->column[column].validation.statement);
  walk_font(w, o->font);
  walk(w, o->background.mode);
  walk(w, o->background.color);
}

extern "C" void rzObjectRegisterExprs(RZ_INSTANCE* in, RZ_OBJECT* object) {
  if (!object) return;
  Walk w = {in, object, nullptr, 0, false};
  walk(w, object->visible);
  walk(w, object->tag);
  if (object->kind == RZ_OBJ_COLUMN) {
    rzRegisterColumnObjectExprs(in, object, reinterpret_cast<RZ_COLUMN_OBJ*>(object)->column);
  } else {
    if (object->kind == RZ_OBJ_GRAPH) {
      add_to(w, RZ_EXPR_LIST_ROW_COUNT);
      if (*field<int16_t>(object, RZ_RANGE_OFFSET_GRAPH)) add_to(w, RZ_EXPR_LIST_DATA_CHANGE);
    }
    for (const Registered* r = registered_of(object->kind); r->part != END; ++r) walk_part(w, *r);
  }
  if (object->band && object->band == in->background_band) add_to(w, RZ_EXPR_LIST_DATA_CHANGE);
}

extern "C" void rzObjectUnregisterExprs(RZ_INSTANCE* in, RZ_OBJECT* object) {
  if (!object) return;
  for (int32_t k = 1; k < in->column_dependents_count; ++k) remove_object(in, &in->column_dependents[k], object);
  for (int list : {RZ_EXPR_LIST_DATA_CHANGE, RZ_EXPR_LIST_TIMER, RZ_EXPR_LIST_CURRENT_ROW, RZ_EXPR_LIST_ROW_COUNT})
    remove_object(in, rzExprList(in, list), object);
}

extern "C" void rzBindObjectExprs(RZ_INSTANCE* in, RZ_OBJECT* object) {
  switch (object->kind) {
    case RZ_OBJ_COMPUTE: return bind_slot(in, object, RZ_COMPUTE_EXPRESSION_OFFSET);
    case RZ_OBJ_GRAPH: return bind_noted(in, object, RZ_VALUES_OFFSET_GRAPH, RZ_NOTED_OFFSET_GRAPH);
    case RZ_OBJ_CROSSTAB:
      if (!*field<uint8_t>(object, RZ_ONLY_OFFSET_CROSSTAB)) bind_slot(in, object, RZ_VALUES_OFFSET_CROSSTAB);
      return;
    case RZ_OBJ_OLE: return bind_noted(in, object, RZ_TARGET_OFFSET_OLE, RZ_NOTED_OFFSET_OLE);
    case RZ_OBJ_COLUMN: {
      uint16_t k = reinterpret_cast<RZ_COLUMN_OBJ*>(object)->column;
      if (!in->row_store || k < 1 || k > column_count(in)) return;
      RZ_TEXT_OR_STATEMENT& compute = in->row_store->column[k].compute;
      compute.statement = static_cast<RZ_STATEMENT*>(rzBindExprIfAny(in, compute.statement));
      return;
    }
    default: return;
  }
}

extern "C" void rzBindBandObjects(RZ_INSTANCE* in) {
  register_chain(in, in->background_band);
  for (const RZ_BAND* b = in->header_bands; b; b = b->next) register_chain(in, b);
  register_chain(in, in->detail_band);
  register_chain(in, in->footer_band);
  register_chain(in, in->summary_band);
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    register_chain(in, g->header);
    register_chain(in, g->trailer);
  }
  register_chain(in, in->foreground_band);
}
