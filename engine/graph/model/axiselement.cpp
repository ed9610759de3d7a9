// The axis element: its settings with their defaults by axis and family,
// its title and tick-label attributes, the data-type rule, the settings
// exchange and scaling from the data's extremes.
#include <string.h>

#include <initializer_list>

#include "graph/api/bgrgraph.h"

namespace {

const uint32_t kTransparent = BGR_COLOR_TRANSPARENT;

// A null element, or one for which OwnStyle answers null, is passed over, so callers need not
// check their allocations first.
void transparent(BgrElement* e) {
  if (BgrStyle* own = e ? e->OwnStyle() : nullptr) own->background->SetColor(kTransparent);
}

void place(BgrDisplayAttributes* a, uint32_t h, uint32_t v, int32_t escapement) {
  if (!a) return;
  a->horizontalAlignment = h;
  a->verticalAlignment = v;
  // lfEscapement is in tenths of a degree, so 900 is a quarter turn.
  a->fontRecord.lfEscapement = escapement;
}

// The title and tick labels of an axis across the plot's side: the title
// turned a quarter, labels right-aligned on their baseline; or along it:
// both centred, top-aligned and upright.
void place_across(BgrDisplayAttributes* title, BgrDisplayAttributes* labels, bool across) {
  if (across) {
    place(title, 1, 2, 900);
    place(labels, 2, 2, 0);
  } else {
    place(title, 1, 0, 0);
    place(labels, 1, 0, 0);
  }
}

// The axis defaults: every line but frame and primary none, ticks outside.
void set_defaults(BgrAxis* a) {
  // Reads axisId, so the constructor has to set it first. Fields not named here keep the zeros of
  // the constructor, among them the value axis's minimum, which makes its first range 0 to 100.
  BgrAxisScale& s = a->scale;
  s.autoScale = 1;
  s.dataType = BGR_KIND_TEXT;
  a->secondaryLine = a->majorGridLine = a->minorGridLine = a->dropLines = a->originLine = 5;
  a->majorTic = 2;
  if (s.axisId == BGR_AXIS_CATEGORY) a->shadeBackEdge = 1;
  if (s.axisId == BGR_AXIS_VALUE) {
    s.maximum = 100.0;
    s.dataType = BGR_KIND_NUMBER;
    a->originLine = 0;
  }
}

}  // namespace

// Builds a fresh axis. The labels and title must exist before ApplyOrientation, which aligns them,
// and set_defaults must run before it too: a scatter category axis is first given the text kind
// and then turned into a number axis.
BgrAxis::BgrAxis(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner, uint32_t id, BgrStyle* shared,
                 BgrDisplayAttributes* defaults)
    : BgrElement(p, s, shared), graph(owner), title(nullptr), scale{}, valueType(0), frame(0), primaryLine(0),
      secondaryLine(0), majorGridLine(0), minorGridLine(0), dropLines(0), originLine(0), majorTic(0), minorTic(0),
      majorTicLength(0), minorTicLength(0), shadeBackEdge(0), labels(nullptr), ownsLabels(0),
      minimumValue(nullptr), maximumValue(nullptr), labelEveryN(0) {
  OwnStyle();
  scale.axisId = id;
  if (defaults) {
    labels = BgrNew<BgrDisplayAttributes>(*this, *defaults, nullptr);
    // The flag follows the allocation, so the destructor deletes just the labels made here.
    ownsLabels = labels != nullptr;
    transparent(labels);
  }
  title = BgrNew<BgrTextValue>(*this, defaults, "");
  if (title && title->OwnAttributes()) transparent(title->attributes);
  set_defaults(this);
  ApplyOrientation();
}

// Copies an axis into another graph: plain settings and the whole scale, stored bounds included,
// by value, while the title, labels and bound values are made anew for this axis.
BgrAxis::BgrAxis(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner, BgrAxis& source)
    : BgrElement(p, s, source, owner->style), graph(owner), scale(source.scale), valueType(source.valueType),
      frame(source.frame), primaryLine(source.primaryLine), secondaryLine(source.secondaryLine),
      majorGridLine(source.majorGridLine), minorGridLine(source.minorGridLine), dropLines(source.dropLines),
      originLine(source.originLine), majorTic(source.majorTic), minorTic(source.minorTic),
      majorTicLength(source.majorTicLength), minorTicLength(source.minorTicLength),
      shadeBackEdge(source.shadeBackEdge), labels(nullptr), ownsLabels(0), minimumValue(nullptr),
      maximumValue(nullptr), labelEveryN(source.labelEveryN) {
  title = source.title ? BgrNew<BgrTextValue>(*this, *source.title) : nullptr;
  if (source.labels) {
    labels = BgrNew<BgrDisplayAttributes>(*this, *source.labels, owner->style);
    ownsLabels = labels != nullptr;
  }
  if (source.minimumValue) minimumValue = source.minimumValue->CloneInto(*this);
  if (source.maximumValue) maximumValue = source.maximumValue->CloneInto(*this);
  if (labels) BgrMoveToScene(labels, owner->scene);
  // Runs after the labels are copied, since each value is given both the source's labels and the
  // new ones, along with the new graph's scene.
  for (BgrValue* v : {(BgrValue*)title, minimumValue, maximumValue})
    if (v) v->MoveToGraph(source.labels, labels, owner->scene);
}

BgrAxis::~BgrAxis() {
  BgrDelete(title);
  if (ownsLabels) BgrDelete(labels);
  BgrDelete(minimumValue);
  BgrDelete(maximumValue);
}

// Bar graphs swap the sides: there the category axis takes the turned title and right-aligned
// labels, which the value axis has in the other families. It also puts the data type back to the
// family's default, so a date-time category axis becomes text, or number on a scatter graph.
void BgrAxis::ApplyOrientation() {
  BgrDisplayAttributes* t = title ? title->attributes : nullptr;
  const bool bar = graph->family == BGR_FAMILY_BAR;
  switch (scale.axisId) {
    case BGR_AXIS_SERIES:
      place(t, 1, 0, 0);
      place(labels, 0, 2, 0);
      if (labels) labels->formatKind = 1;
      break;
    case BGR_AXIS_CATEGORY:
      place_across(t, labels, bar);
      if (graph->family == BGR_FAMILY_SCATTER) {
        scale.maximum = 100.0;
        scale.dataType = BGR_KIND_NUMBER;
        scale.majorDivisions = 0;
        originLine = 0;
        if (labels) labels->ChangeKind(2);
      } else {
        scale.dataType = BGR_KIND_TEXT;
        if (labels) labels->ChangeKind(1);
      }
      break;
    default:
      scale.dataType = BGR_KIND_NUMBER;
      if (labels) labels->ChangeKind(2);
      place_across(t, labels, !bar);
  }
}

// This goes one way: a date-time axis takes dates and times, but a date axis does not take
// date-times. A kind of 0 or below gets no default here, unlike in SetDataType.
bool BgrAxis::Accepts(int32_t kind) const {
  if ((uint32_t)kind == scale.dataType) return true;
  // Dates and times stand on a date-time axis.
  return scale.dataType == BGR_KIND_DATETIME && (kind == BGR_KIND_DATE || kind == BGR_KIND_TIME);
}

// Kind 0 asks for the axis's default. Answers 1 when the kind is already set, -1 when it is
// refused and 0 when changed. All refusals come before graph->Reset, so a refused kind leaves the
// graph and the axis untouched.
int32_t BgrAxis::SetDataType(uint32_t kind) {
  const uint32_t family = graph->family;
  switch (scale.axisId) {
    case BGR_AXIS_SERIES:
      if (kind == 0) kind = BGR_KIND_TEXT;
      if (kind == scale.dataType) return 1;
      if (kind != BGR_KIND_TEXT) return -1;
      graph->Reset(0);
      break;
    case BGR_AXIS_CATEGORY:
      if (kind == 0) kind = family == BGR_FAMILY_SCATTER ? BGR_KIND_NUMBER : BGR_KIND_TEXT;
      if (kind == scale.dataType) return 1;
      // A scatter graph needs positions on its category axis, so text is refused there; other
      // families take all five kinds.
      if (kind < 1 || kind > 5 || (family == BGR_FAMILY_SCATTER && kind == BGR_KIND_TEXT)) return -1;
      graph->Reset(2);
      break;
    default:
      if (kind == 0) kind = BGR_KIND_NUMBER;
      if (kind == scale.dataType) return 1;
      if (kind < 2 || kind > 5) return -1;
      // Pie and stacked graphs take numbers only on the value axis.
      if ((family == BGR_FAMILY_PIE || graph->stacked) && kind != BGR_KIND_NUMBER) return -1;
      graph->Reset(3);
  }
  scale.dataType = kind;
  // The old rounding unit belongs to the old kind, so it goes back to one that suits the new kind.
  scale.roundToUnit = kind == BGR_KIND_TEXT ? BGR_UNIT_TEXT_DEFAULT : kind == BGR_KIND_NUMBER ? BGR_UNIT_UNITS : 0;
  if (labels) labels->ChangeKind(kind);
  graph->MarkDirty();
  graph->RefreshSampleData();
  return 0;
}

int32_t BgrAxis::GetExchange(BgrAxisSettings* r) {
  // Clears only the fields before dispattr. The ones from there on are written one by one below,
  // and an attribute block keeps the caller's bytes if the axis has no labels or title attributes.
  memset(r, 0, offsetof(BgrAxisSettings, dispattr));
  const char* t = nullptr;
  if (title) title->GetText(&t);
  // The pointer GetText gave is passed on without a copy here, so it is good only as long as the
  // text behind it.
  r->label = t;
  r->autoscale = scale.autoScale;
  // With automatic scaling, or on an axis that is not numeric, both limits stay at the zeros
  // written above.
  if (!scale.autoScale && scale.dataType == BGR_KIND_NUMBER) {
    r->minimum = scale.minimum;
    r->maximum = scale.maximum;
  }
  r->round_to = scale.roundTo;
  // The signed count passes through an unsigned field and is cast back in SetExchange, so -1
  // travels as 65535 and returns as -1.
  r->major_divisions = (uint16_t)scale.majorDivisions;
  r->minor_divisions = (uint16_t)scale.minorDivisions;
  r->scale_value = valueType;
  r->scale_type = scale.scaleType;
  r->frame = frame;
  r->primary_line = primaryLine;
  r->secondary_line = secondaryLine;
  r->major_grid_line = majorGridLine;
  r->minor_grid_line = minorGridLine;
  r->drop_lines = dropLines;
  r->origin_line = originLine;
  r->major_tic = majorTic;
  r->minor_tic = minorTic;
  r->shade_back_edge = shadeBackEdge;
  if (labels) labels->GetExchange(&r->dispattr);
  if (title && title->attributes) title->attributes->GetExchange(&r->label_dispattr);
  r->data_type = scale.dataType;
  r->round_to_unit = scale.roundToUnit;
  r->display_every_n_labels = labelEveryN;
  memset(r->min_datetime, 0, sizeof r->min_datetime);
  memset(r->max_datetime, 0, sizeof r->max_datetime);
  SH_TIME lo, hi;
  // Both bounds must be readable, or both fields stay zero; a single bound is not reported.
  if (!scale.autoScale && scale.dataType >= 3 && minimumValue && maximumValue &&
      minimumValue->GetDateTime(&lo) == 0 && maximumValue->GetDateTime(&hi) == 0) {
    memcpy(r->min_datetime, &lo, sizeof lo);
    memcpy(r->max_datetime, &hi, sizeof hi);
  }
  return 0;
}

// Takes over a whole settings record. The old bounds go first, so an automatic axis or a rejected
// pair ends up with none.
int32_t BgrAxis::SetExchange(const BgrAxisSettings* r) {
  scale.autoScale = r->autoscale;
  scale.minimum = scale.maximum = 0;
  BgrDelete(minimumValue);
  BgrDelete(maximumValue);
  minimumValue = maximumValue = nullptr;
  scale.hasBounds = 0;
  if (!r->autoscale) {
    // Judged from the record, because the axis's own data type changes only further down. Type 0
    // is resolved as SetDataType does it: number for the value axis and for the category axis of a
    // scatter graph.
    const bool numeric = r->data_type == 2 ||
                         (r->data_type == 0 && (scale.axisId == BGR_AXIS_VALUE ||
                                                (scale.axisId == BGR_AXIS_CATEGORY &&
                                                 graph->family == BGR_FAMILY_SCATTER)));
    if (numeric) BgrAxisSetMinMax(&scale, r->minimum, r->maximum);
    if (r->data_type >= 3 && r->data_type <= 5) {
      SH_TIME lo, hi;
      memcpy(&lo, r->min_datetime, sizeof lo);
      memcpy(&hi, r->max_datetime, sizeof hi);
      BgrDateTimeValue a(pool, subPool, labels, &lo), b(pool, subPool, labels, &hi);
      // Only a rising pair is kept; equal or reversed bounds leave hasBounds at 0.
      if (a.Compare(b) < 0) {
        // The two compared values are locals that end with this block, so the axis keeps clones,
        // and the scale gets the same times for BgrAxisScaleDates.
        minimumValue = a.CloneInto(*this);
        maximumValue = b.CloneInto(*this);
        scale.minValue = lo;
        scale.maxValue = hi;
        scale.hasBounds = 1;
      }
    }
  }
  scale.roundTo = r->round_to;
  labelEveryN = r->display_every_n_labels;
  scale.majorDivisions = (int16_t)r->major_divisions;
  scale.minorDivisions = (int16_t)r->minor_divisions;
  valueType = r->scale_value;
  scale.scaleType = r->scale_type;
  frame = r->frame;
  primaryLine = r->primary_line;
  secondaryLine = r->secondary_line;
  majorGridLine = r->major_grid_line;
  minorGridLine = r->minor_grid_line;
  dropLines = r->drop_lines;
  originLine = r->origin_line;
  majorTic = r->major_tic;
  minorTic = r->minor_tic;
  shadeBackEdge = r->shade_back_edge;
  // Must come before the rounding unit: a change of kind resets that unit, and
  // BgrAxisSetRoundToUnit checks the new one against the kind.
  SetDataType(r->data_type);
  BgrAxisSetRoundToUnit(&scale, r->round_to_unit);
  if (title) title->SetText(r->label ? r->label : "");
  // Labels the axis does not own are replaced by its own copy before they are changed. If the copy
  // fails, labels is null and the block below is skipped.
  if (!ownsLabels && labels) {
    labels = BgrNew<BgrDisplayAttributes>(*this, *labels, nullptr);
    ownsLabels = labels != nullptr;
  }
  if (labels) {
    labels->OwnStyle();
    labels->SetExchange(&r->dispattr, scale.dataType);
  }
  if (title && title->OwnAttributes()) title->attributes->SetExchange(&r->label_dispattr, 1);
  graph->MarkDirty();
  return 0;
}

// Turns the data's extremes into the axis range, by one of three ways: numbers, a first label for
// text, or dates. Answers 0 when done, 1 when bounds are missing, and a negative value when the
// axis cannot be scaled.
int32_t BgrAxis::Scale(BgrValue* minimum, BgrValue* maximum) {
  const bool numeric = scale.dataType == BGR_KIND_NUMBER &&
                       (scale.axisId == BGR_AXIS_VALUE ||
                        (scale.axisId == BGR_AXIS_CATEGORY && graph->family == BGR_FAMILY_SCATTER));
  if (numeric) {
    // An extreme that is not given counts as 0.
    double lo = 0, hi = 0;
    if (minimum) minimum->GetDouble(&lo);
    if (maximum) maximum->GetDouble(&hi);
    return BgrAxisScaleNumbers(&scale, lo, hi);
  }
  if (scale.autoScale) {
    if (!minimum || !maximum) return 1;
    BgrDelete(minimumValue);
    BgrDelete(maximumValue);
    minimumValue = maximumValue = nullptr;
  }
  // Text has no range, so the axis just keeps a copy of its first label, counted from 1, as
  // minimumValue. The answers tell what was missing: -2 no series, -3 no series label or no
  // categories, -4 no first category.
  if (scale.axisId == BGR_AXIS_SERIES || (scale.axisId == BGR_AXIS_CATEGORY && scale.dataType == BGR_KIND_TEXT)) {
    BgrValue* first = nullptr;
    if (scale.axisId == BGR_AXIS_SERIES) {
      BgrSeries* s = graph->SeriesAt(1);
      if (!s) return -2;
      if (!s->label) return -3;
      first = s->label;
    } else {
      if (!graph->categories) return -3;
      if (!(first = graph->categories->At(1))) return -4;
    }
    BgrDelete(minimumValue);
    minimumValue = first->CloneInto(*this);
    // A clone without attributes of its own uses the axis's labels, so it is shown with their
    // settings.
    if (minimumValue && labels && !minimumValue->ownsAttributes) minimumValue->attributes = labels;
    return 0;
  }
  if (scale.dataType < 3 || scale.dataType > 5) return -1;
  SH_TIME lo, hi;
  // If either extreme is missing or unreadable, both come from the stored bounds, so a new limit
  // is never paired with an old one.
  if (!minimum || !maximum || minimum->GetDateTime(&lo) != 0 || maximum->GetDateTime(&hi) != 0) {
    if (!scale.hasBounds) return 1;
    lo = scale.minValue;
    hi = scale.maxValue;
  }
  const int32_t answer = BgrAxisScaleDates(&scale, &lo, &hi);
  if (answer == 0) {
    BgrDelete(minimumValue);
    BgrDelete(maximumValue);
    // Rebuilt from the scale and not from lo and hi, since BgrAxisScaleDates may have moved the
    // bounds to whole steps.
    minimumValue = BgrNew<BgrDateTimeValue>(*this, labels, &scale.minValue);
    maximumValue = BgrNew<BgrDateTimeValue>(*this, labels, &scale.maxValue);
  }
  return answer;
}
