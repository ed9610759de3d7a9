// The exports of the three axes: fields read and stored as given, the
// numeric and date-time bounds through the axis scale, the label through
// the axis title (and the expression anchor's row when the graph has its
// own). Another axis number than 0-2 is refused (-1, 0.0 or null).
#include "graph/api/bgraxisexports.h"
#include "graph/api/bgrgraph.h"

namespace {

// Every export finds its axis through here or through a helper that does, so a null graph is
// answered like an unknown axis number.
BgrAxis* axis_of(BgrGraph* g, int32_t n) { return g ? g->Axis(n) : nullptr; }

// change(axis) on the numbered axis, the graph marked changed first: its
// answer, or -1 without the axis.
template <class Change>
int32_t marked(BgrGraph* g, int32_t n, Change change) {
  // The graph is marked before the change runs, so it counts as changed even if the change then
  // answers with an error.
  BgrAxis* a = axis_of(g, n);
  if (!a) return -1;
  g->MarkDirty();
  return change(a);
}

// The member pointer picks the field, so one body serves all the plain getters. The unsigned value
// comes back as signed, with -1 for a missing axis.
int32_t get_field(BgrGraph* g, int32_t n, uint32_t BgrAxis::*field) {
  BgrAxis* a = axis_of(g, n);
  return a ? (int32_t)(a->*field) : -1;
}

// Stored as given, the graph marked changed: 0.
int32_t set_field(BgrGraph* g, int32_t n, uint32_t BgrAxis::*field, uint32_t value) {
  return marked(g, n, [&](BgrAxis* a) {
    a->*field = value;
    return 0;
  });
}

// The same as get_field, but for fields that sit in the axis's scale.
int32_t get_scale(BgrGraph* g, int32_t n, uint32_t BgrAxisScale::*field) {
  BgrAxis* a = axis_of(g, n);
  return a ? (int32_t)(a->scale.*field) : -1;
}

int32_t set_scale(BgrGraph* g, int32_t n, uint32_t BgrAxisScale::*field, uint32_t value) {
  return marked(g, n, [&](BgrAxis* a) {
    a->scale.*field = value;
    return 0;
  });
}

bool is_date_kind(uint32_t kind) { return kind >= 3 && kind <= 5; }

// A date-time bound made the axis's own: 0, -1 no memory.
int32_t store_bound(BgrAxis* a, BgrValue** slot, const SH_TIME& t) {
  // The new value is made before the old one is deleted, so when memory runs out the axis still
  // has its former bound.
  BgrValue* value = BgrNew<BgrDateTimeValue>(*a, a->labels, &t);
  if (!value) return -1;
  BgrDelete(*slot);
  *slot = value;
  return 0;
}

// Copies the value objects into the scale, which is what BgrAxisScaleDates reads. It has to follow
// every store_bound. With just one bound set, hasBounds stays 0 and the pair is not used.
void note_bounds(BgrAxis* a) {
  a->scale.hasBounds = 0;
  if (!a->minimumValue || !a->maximumValue) return;
  a->minimumValue->GetDateTime(&a->scale.minValue);
  a->maximumValue->GetDateTime(&a->scale.maxValue);
  a->scale.hasBounds = 1;
}

// Two temporary values do the comparing, so the exports order times just as SetExchange does.
// Below 0 means lo is earlier, and 0 means they are equal.
int32_t compare_times(BgrAxis* a, const SH_TIME& lo, const SH_TIME& hi) {
  BgrDateTimeValue x(a->pool, a->subPool, nullptr, &lo), y(a->pool, a->subPool, nullptr, &hi);
  return x.Compare(y);
}

// Answers -1 when the axis, the target or the bound is missing, and otherwise what GetDateTime
// answers.
int32_t get_bound(BgrGraph* g, int32_t n, bool minimum, SH_TIME* out) {
  BgrAxis* a = axis_of(g, n);
  if (!a || !out) return -1;
  BgrValue* bound = minimum ? a->minimumValue : a->maximumValue;
  return bound ? bound->GetDateTime(out) : -1;
}

// Returns the caller's buffer, or null for bad arguments and for an axis that is neither number
// nor date. A size of at least 1 is needed for the terminating zero.
char* bound_text(BgrGraph* g, int32_t n, bool minimum, char* buffer, int32_t size) {
  BgrAxis* a = axis_of(g, n);
  if (!a || !buffer || size < 1) return nullptr;
  // Terminated at once, so a date axis whose bound is not set returns a readable empty text.
  buffer[0] = 0;
  uint32_t colour = 0;
  if (a->scale.dataType == 2) {
    // A number axis keeps its limits as plain doubles in the scale, so a temporary value is built
    // just to format one with the axis's label settings.
    BgrNumberValue v(a->pool, a->subPool, a->labels, minimum ? a->scale.minimum : a->scale.maximum);
    v.Format(buffer, size, &colour);
    return buffer;
  }
  if (!is_date_kind(a->scale.dataType)) return nullptr;
  BgrValue* bound = minimum ? a->minimumValue : a->maximumValue;
  if (bound) bound->Format(buffer, size, &colour);
  return buffer;
}

}  // namespace

extern "C" {

int32_t KVAPI BGR_GetAxisAutoScale(BgrGraph* g, int32_t n) { return get_scale(g, n, &BgrAxisScale::autoScale); }
int32_t KVAPI BGR_GetAxisValueType(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::valueType); }
int32_t KVAPI BGR_GetAxisScaleType(BgrGraph* g, int32_t n) { return get_scale(g, n, &BgrAxisScale::scaleType); }
int32_t KVAPI BGR_GetAxisFrame(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::frame); }
int32_t KVAPI BGR_GetAxisPrimaryLine(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::primaryLine); }
int32_t KVAPI BGR_GetAxisSecondaryLine(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::secondaryLine); }
int32_t KVAPI BGR_GetAxisMajorGridLine(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::majorGridLine); }
int32_t KVAPI BGR_GetAxisMinorGridLine(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::minorGridLine); }
int32_t KVAPI BGR_GetAxisDropLines(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::dropLines); }
int32_t KVAPI BGR_GetAxisOriginLine(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::originLine); }
int32_t KVAPI BGR_GetAxisMajorTic(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::majorTic); }
int32_t KVAPI BGR_GetAxisMinorTic(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::minorTic); }
int32_t KVAPI BGR_GetAxisShadeBackEdge(BgrGraph* g, int32_t n) { return get_field(g, n, &BgrAxis::shadeBackEdge); }

int16_t KVAPI BGR_GetAxisMajorDivs(BgrGraph* g, int32_t n) {
  BgrAxis* a = axis_of(g, n);
  return a ? a->scale.majorDivisions : (int16_t)-1;
}
int16_t KVAPI BGR_GetAxisMinorDivs(BgrGraph* g, int32_t n) {
  BgrAxis* a = axis_of(g, n);
  return a ? a->scale.minorDivisions : (int16_t)-1;
}
// 0.0 is also a valid limit, so the answer alone does not tell a missing axis from a minimum of
// zero; the same goes for the two getters that follow.
double KVAPI BGR_GetAxisMinVal(BgrGraph* g, int32_t n) {
  BgrAxis* a = axis_of(g, n);
  return a ? a->scale.minimum : 0.0;
}
double KVAPI BGR_GetAxisMaxVal(BgrGraph* g, int32_t n) {
  BgrAxis* a = axis_of(g, n);
  return a ? a->scale.maximum : 0.0;
}
double KVAPI BGR_GetAxisRoundTo(BgrGraph* g, int32_t n) {
  BgrAxis* a = axis_of(g, n);
  return a ? a->scale.roundTo : 0.0;
}

// Null when the axis or its title is missing. The text is not copied here, so callers must not
// free it or keep it past a change of the title.
const char* KVAPI BGR_GetAxisLabel(BgrGraph* g, int32_t n) {
  BgrAxis* a = axis_of(g, n);
  const char* text = nullptr;
  if (a && a->title) a->title->GetText(&text);
  return text;
}

// The whole 16-bit range is open to the value, so it goes through a pointer and the return is left
// for the answer: 0, or -1 with the target untouched.
int32_t KVAPI BGR_GetAxisLabelEveryN(BgrGraph* g, int32_t n, uint16_t* every) {
  BgrAxis* a = axis_of(g, n);
  if (!a || !every) return -1;
  *every = a->labelEveryN;
  return 0;
}

int32_t KVAPI BGR_GetAxisRoundToUnit(BgrGraph* g, int32_t n, uint32_t* unit) {
  BgrAxis* a = axis_of(g, n);
  if (!a || !unit) return -1;
  *unit = a->scale.roundToUnit;
  return 0;
}

int32_t KVAPI BGR_GetAxisMinValDateTime(BgrGraph* g, int32_t n, SH_TIME* out) { return get_bound(g, n, true, out); }
int32_t KVAPI BGR_GetAxisMaxValDateTime(BgrGraph* g, int32_t n, SH_TIME* out) { return get_bound(g, n, false, out); }
char* KVAPI BGR_GetAxisMinValString(BgrGraph* g, int32_t n, char* buffer, int32_t size) {
  return bound_text(g, n, true, buffer, size);
}
char* KVAPI BGR_GetAxisMaxValString(BgrGraph* g, int32_t n, char* buffer, int32_t size) {
  return bound_text(g, n, false, buffer, size);
}

// Leaves the bounds alone. Once a date axis has been scaled automatically, hasBounds is 1, so
// switching this off freezes the range last worked out until other bounds are set.
int32_t KVAPI BGR_SetAxisAutoScale(BgrGraph* g, int32_t n, uint32_t v) {
  return set_scale(g, n, &BgrAxisScale::autoScale, v);
}
int32_t KVAPI BGR_SetAxisValueType(BgrGraph* g, int32_t n, uint32_t v) { return set_field(g, n, &BgrAxis::valueType, v); }
int32_t KVAPI BGR_SetAxisScaleType(BgrGraph* g, int32_t n, uint32_t v) {
  return set_scale(g, n, &BgrAxisScale::scaleType, v);
}
int32_t KVAPI BGR_SetAxisFrame(BgrGraph* g, int32_t n, uint32_t v) { return set_field(g, n, &BgrAxis::frame, v); }
int32_t KVAPI BGR_SetAxisPrimaryLine(BgrGraph* g, int32_t n, uint32_t v) {
  return set_field(g, n, &BgrAxis::primaryLine, v);
}
int32_t KVAPI BGR_SetAxisSecondaryLine(BgrGraph* g, int32_t n, uint32_t v) {
  return set_field(g, n, &BgrAxis::secondaryLine, v);
}
int32_t KVAPI BGR_SetAxisMajorGridLine(BgrGraph* g, int32_t n, uint32_t v) {
  return set_field(g, n, &BgrAxis::majorGridLine, v);
}
int32_t KVAPI BGR_SetAxisMinorGridLine(BgrGraph* g, int32_t n, uint32_t v) {
  return set_field(g, n, &BgrAxis::minorGridLine, v);
}
int32_t KVAPI BGR_SetAxisDropLines(BgrGraph* g, int32_t n, uint32_t v) { return set_field(g, n, &BgrAxis::dropLines, v); }
int32_t KVAPI BGR_SetAxisOriginLine(BgrGraph* g, int32_t n, uint32_t v) {
  return set_field(g, n, &BgrAxis::originLine, v);
}
int32_t KVAPI BGR_SetAxisMajorTic(BgrGraph* g, int32_t n, uint32_t v) { return set_field(g, n, &BgrAxis::majorTic, v); }
int32_t KVAPI BGR_SetAxisMinorTic(BgrGraph* g, int32_t n, uint32_t v) { return set_field(g, n, &BgrAxis::minorTic, v); }
int32_t KVAPI BGR_SetAxisShadeBackEdge(BgrGraph* g, int32_t n, uint32_t v) {
  return set_field(g, n, &BgrAxis::shadeBackEdge, v);
}

// The comma expression stores the count and then answers 0. A count other than zero replaces the
// one BgrAxisScaleDates would work out from the span.
int32_t KVAPI BGR_SetAxisMajorDivs(BgrGraph* g, int32_t n, int16_t v) {
  return marked(g, n, [&](BgrAxis* a) { return (a->scale.majorDivisions = v), 0; });
}
int32_t KVAPI BGR_SetAxisMinorDivs(BgrGraph* g, int32_t n, int16_t v) {
  return marked(g, n, [&](BgrAxis* a) { return (a->scale.minorDivisions = v), 0; });
}
int32_t KVAPI BGR_SetAxisLabelEveryN(BgrGraph* g, int32_t n, uint16_t v) {
  BgrAxis* a = axis_of(g, n);
  if (!a) return -1;
  a->labelEveryN = v;
  return 0;
}
// For date axes a value under 1 means that the step is chosen from the span, and a fraction is cut
// off: 2.7 steps by 2.
int32_t KVAPI BGR_SetAxisRoundTo(BgrGraph* g, int32_t n, double v) {
  return marked(g, n, [&](BgrAxis* a) { return (a->scale.roundTo = v), 0; });
}

// The unit has to suit the axis's present data type, so the type must be set first; a later change
// of type resets the unit.
int32_t KVAPI BGR_SetAxisRoundToUnit(BgrGraph* g, int32_t n, uint32_t unit) {
  BgrAxis* a = axis_of(g, n);
  return a ? BgrAxisSetRoundToUnit(&a->scale, unit) : -1;
}

// Answers -1 without an axis or title, and otherwise what the title's SetText answers.
int32_t KVAPI BGR_SetAxisLabel(BgrGraph* g, int32_t n, const char* text) {
  BgrAxis* a = axis_of(g, n);
  if (!a || !a->title) return -1;
  g->MarkDirty();
  const int32_t answer = a->title->SetText(text);
  // The anchor window is updated only if the title took the text and the graph owns the anchor.
  // Axes 0, 1 and 2 go to 2, 3 and 4 there, and a null text is written as an empty one.
  if (answer >= 0 && g->anchorOwned && g->anchorWindow)
    rzSetItemString(g->anchorWindow, 1, (int16_t)(2 + n), text ? text : "");
  return answer;
}

// A null pointer is refused before the graph is marked. Otherwise the answer is that of the
// scale's own check.
int32_t KVAPI BGR_SetAxisMinVal(BgrGraph* g, int32_t n, const double* v) {
  return v ? marked(g, n, [&](BgrAxis* a) { return BgrAxisSetMin(&a->scale, *v); }) : -1;
}
int32_t KVAPI BGR_SetAxisMaxVal(BgrGraph* g, int32_t n, const double* v) {
  return v ? marked(g, n, [&](BgrAxis* a) { return BgrAxisSetMax(&a->scale, *v); }) : -1;
}
int32_t KVAPI BGR_SetAxisMinMaxVal(BgrGraph* g, int32_t n, const double* lo, const double* hi) {
  return lo && hi ? marked(g, n, [&](BgrAxis* a) { return BgrAxisSetMinMax(&a->scale, *lo, *hi); }) : -1;
}

// May be called before a maximum exists. Answers -1 for no axis or no memory, -2 for a null time
// and -3 when the time is not before the present maximum.
int32_t KVAPI BGR_SetAxisMinValDateTime(BgrGraph* g, int32_t n, const SH_TIME* v) {
  BgrAxis* a = axis_of(g, n);
  if (!a) return -1;
  if (!v) return -2;
  SH_TIME hi;
  if (a->maximumValue && a->maximumValue->GetDateTime(&hi) == 0 && compare_times(a, *v, hi) >= 0) return -3;
  if (store_bound(a, &a->minimumValue, *v) != 0) return -1;
  note_bounds(a);
  return 0;
}

// Needs a minimum first, so on a fresh axis the minimum has to be set before this. Its answers
// differ from the minimum's: -1 no axis or minimum, -2 no memory, -3 null time, -4 not after the
// minimum.
int32_t KVAPI BGR_SetAxisMaxValDateTime(BgrGraph* g, int32_t n, const SH_TIME* v) {
  BgrAxis* a = axis_of(g, n);
  if (!a || !a->minimumValue) return -1;
  if (!v) return -3;
  SH_TIME lo;
  if (a->minimumValue->GetDateTime(&lo) == 0 && compare_times(a, lo, *v) >= 0) return -4;
  if (store_bound(a, &a->maximumValue, *v) != 0) return -2;
  note_bounds(a);
  return 0;
}

// Compares only the new pair. To go from 1-10 March to 20-30 March with the single setters, the
// maximum must be moved first, as a minimum of 20 March is refused against 10 March; here the
// order does not matter.
int32_t KVAPI BGR_SetAxisMinMaxValDateTime(BgrGraph* g, int32_t n, const SH_TIME* lo, const SH_TIME* hi) {
  BgrAxis* a = axis_of(g, n);
  if (!a) return -1;
  if (!lo) return -1;
  if (!hi) return -2;
  // Checked before anything is stored, so a pair that is equal or reversed leaves the old bounds
  // in place.
  if (compare_times(a, *lo, *hi) >= 0) return -3;
  if (store_bound(a, &a->minimumValue, *lo) != 0) return -5;
  if (store_bound(a, &a->maximumValue, *hi) != 0) return -6;
  note_bounds(a);
  return 0;
}

// Reads both texts by the axis's data type and answers -2 if the first cannot be read, -3 if the
// second cannot, and -1 for a text axis or a missing argument.
int32_t KVAPI BGR_SetAxisMinMaxValString(BgrGraph* g, int32_t n, const char* lo, const char* hi) {
  BgrAxis* a = axis_of(g, n);
  if (!a || !lo || !hi) return -1;
  g->MarkDirty();
  if (a->scale.dataType == 2) {
    BgrNumberValue x(a->pool, a->subPool, a->labels, 0), y(a->pool, a->subPool, a->labels, 0);
    if (x.SetText(lo) != 0) return -2;
    if (y.SetText(hi) != 0) return -3;
    // Any refusal of the pair itself is folded into -4, for numbers here and for dates below, so
    // callers see one code for limits that could be read but not used.
    return BgrAxisSetMinMax(&a->scale, x.value, y.value) == 0 ? 0 : -4;
  }
  if (!is_date_kind(a->scale.dataType)) return -1;
  // The values start without a time; SetText fills them in, and their times are used only after
  // both texts were read.
  BgrDateTimeValue x(a->pool, a->subPool, a->labels, nullptr), y(a->pool, a->subPool, a->labels, nullptr);
  if (x.SetText(lo) != 0) return -2;
  if (y.SetText(hi) != 0) return -3;
  const int32_t answer = BGR_SetAxisMinMaxValDateTime(g, n, &x.time, &y.time);
  return answer == 0 ? 0 : -4;
}

}  // extern "C"
