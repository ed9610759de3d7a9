// The choice of the cheapest candidate among the routines of one name: per
// argument the best score so far, the tie-breaks between candidates and the
// reason given when none fits.
#include <string.h>
#include <strings.h>

#include "core/api/obclassref.h"
#include "overload_local.h"

namespace {

// Routines whose by-reference parameters take any array and the any type.
bool takes_any_reference(const char* name) {
  // For these names score_reference skips the comparison of array bounds and also accepts a score
  // of OB_MATCH_ANY.
  return !strcasecmp(name, "lowerBound") || !strcasecmp(name, "upperBound") || !strcasecmp(name, "setNull");
}

bool is_bound_pseudo_function(const char* name) {
  static const char* const kNames[] = {"get1dlowerbound", "getindirectarrayupperbound",
                                       "getindirectarray2upperbound", "getindirectarray3upperbound"};
  for (const char* n : kNames)
    if (!strcasecmp(name, n)) return true;
  return false;
}

// The array parameter's declared shape equals the argument's: bounded or
// not, dimension count and bounds.
bool same_bounds(const OB_MATCH_CANDIDATE* c, const OB_PARAM_DESC* p, const OB_ARG_DESC* a) {
  const OB_CONPOOL* pool = c->group ? c->group->type_table->proto_names : nullptr;
  const uint32_t offset = p->array & OB_CONST_OFFSET_MASK;
  // The four bytes of the descriptor's head must lie within the used part of the pool before they
  // are read.
  if (!pool || offset + 4 > pool->data_used) return false;
  const uint8_t* desc = OB_CONST_ADDR(pool, offset);
  uint16_t word;
  // Copied bytewise, so the offset needs no alignment.
  memcpy(&word, desc, 2);
  const bool bounded = (word & OB_ARRAY_BOUNDED_MASK) != 0;
  if (bounded != ((a->dims & OB_ARRAY_BOUNDED_MASK) != 0)) return false;
  // Two unbounded arrays count as equal whatever their dimension counts.
  if (!bounded) return true;
  const uint32_t dims = word & OB_ARRAY_DIMS_MASK;
  if (dims != (a->dims & OB_ARRAY_DIMS_MASK)) return false;
  // The bounds follow the four-byte head, one OB_ARRAY_DIM per dimension, and their full length is
  // checked before the comparison reads them.
  if (offset + 4 + dims * sizeof(OB_ARRAY_DIM) > pool->data_used || (dims && !a->bounds)) return false;
  return memcmp(desc + 4, a->bounds, dims * sizeof(OB_ARRAY_DIM)) == 0;
}

// The score of an argument for a by-reference parameter; the reason of a
// rejection in *reason.
uint16_t score_reference(obThis* ctx, const OB_MATCH_CANDIDATE* c, const OB_PARAM_DESC* p, const OB_ARG_DESC* a,
                         uint32_t* reason) {
  if (!a->by_ref) {
    *reason = OB_REASON_REF_VALUE;
    return OB_MATCH_NOFIT;
  }
  const uint16_t score = ob_arg_match(ctx, c->group, p, a);
  const bool lenient = takes_any_reference(c->name);
  // An exact type is not enough for an array: its shape must match too, unless the routine is a
  // lenient one.
  if (score == OB_MATCH_EXACT && (!a->array || lenient || same_bounds(c, p, a))) return score;
  if (score == OB_MATCH_ANY && lenient) return score;
  if (a->category == OB_ARGCAT_CLASS && score < OB_MATCH_NARROW) return score;
  // A class score from OB_MATCH_NARROW up to below OB_MATCH_ANY gets its own reason; what remains
  // falls through to the general type reason.
  if (a->category == OB_ARGCAT_CLASS && score >= OB_MATCH_NARROW && score < OB_MATCH_ANY && !a->array) {
    *reason = OB_REASON_REF_DESCENDANT;
    return OB_MATCH_NOFIT;
  }
  *reason = OB_REASON_REF_TYPE;
  return OB_MATCH_NOFIT;
}

bool is_reference_reason(uint32_t r) {
  return r == OB_REASON_REF_VALUE || r == OB_REASON_REF_TYPE || r == OB_REASON_REF_DESCENDANT;
}

}  // namespace

// Must run before the first ob_match_candidate, with ob_match_end after the last. The arrays are
// kept by pointer: args, best and scores need arg_count elements each and must live until the end.
OBEXPORT void OBAPI ob_match_begin(OB_MATCH* m, const char* name, int event, int access_type,
                                   const OB_ARG_DESC* args, uint32_t arg_count, uint16_t* best, uint16_t* scores) {
  m->name = name;
  m->event = event;
  m->access_type = access_type;
  m->pseudo = !event && is_bound_pseudo_function(name);
  m->args = args;
  m->arg_count = arg_count;
  m->best = best;
  m->scores = scores;
  for (uint32_t i = 0; i < arg_count; i++) best[i] = OB_MATCH_UNSET;
  m->best_slot = OB_SLOT_NONE;
  m->reason = OB_REASON_NONE;
  m->done = 0;
}

OBEXPORT void OBAPI ob_match_candidate(obThis* ctx, OB_MATCH* m, const OB_MATCH_CANDIDATE* c) {
  // Once an exact fit is found, later candidates are ignored; functions and events never compete.
  if (m->done || (c->event != 0) != (m->event != 0)) return;
  if (strcasecmp(c->name, m->name) != 0) {
    if (m->reason == OB_REASON_NONE) m->reason = OB_REASON_NO_NAME;
    return;
  }
  // The changed access type stays in the match, so it also holds for the candidates that follow.
  if (m->pseudo && c->system_group) m->access_type = OB_ACCESS_NONE;
  if (!ob_is_class_member_accessable(ctx, c->access_level, m->access_type, c->other_group, 0)) {
    if (m->reason <= OB_REASON_NO_NAME) m->reason = OB_REASON_ACCESS;
    return;
  }
  // One missing argument is let through, because the last parameter may be a variable list that
  // receives nothing. With 1 argument, 2 parameters pass this test (2 < 2 is false) and 3 do not.
  if (m->arg_count + 1 < c->param_count) {
    if (m->reason <= OB_REASON_NO_NAME || m->reason == OB_REASON_ACCESS) m->reason = OB_REASON_ARG_COUNT;
    return;
  }
  // With no arguments there is no position to be better at: the first
  // fitting candidate is taken.
  bool better = m->arg_count == 0 && m->best_slot == OB_SLOT_NONE;
  bool exact = true, variadic = false;
  const uint32_t scored = m->arg_count < c->param_count ? m->arg_count : c->param_count;
  for (uint32_t i = 0; i < scored; i++) {
    const OB_PARAM_DESC* p = &c->params[i];
    const OB_ARG_DESC* a = &m->args[i];
    uint16_t score;
    uint32_t reason = OB_REASON_NONE;
    switch (OB_PARM_MODE(p->flags)) {
      case OB_PASS_VARARGS:
        score = OB_MATCH_VARARGS;
        variadic = true;
        break;
      case OB_PASS_REF:
        score = score_reference(ctx, c, p, a, &reason);
        break;
      default:
        score = ob_arg_match(ctx, c->group, p, a);
    }
    if (reason != OB_REASON_NONE) m->reason = reason;
    // Lower scores are better and the leftmost difference decides. Against a best of 2, 0 a
    // candidate scoring 1, 3 goes on, being better at the first argument already, while one
    // scoring 2, 3 is rejected at the second.
    if (score != OB_MATCH_NOFIT && !better && score > m->best[i]) score = OB_MATCH_NOFIT;
    if (score == OB_MATCH_NOFIT) {
      // A by-reference reason is more specific and is not overwritten by the general one.
      if (!is_reference_reason(m->reason)) m->reason = OB_REASON_ARG_TYPES;
      return;
    }
    // Scores are collected apart from best, so a candidate rejected half-way leaves the standing
    // best untouched.
    m->scores[i] = score;
    if (score < m->best[i]) better = true;
    if (score != 0) exact = false;
  }
  if (m->arg_count < c->param_count && OB_PARM_MODE(c->params[m->arg_count].flags) == OB_PASS_VARARGS)
    variadic = true;
  if (!variadic && m->arg_count != c->param_count) {
    m->reason = OB_REASON_ARG_COUNT;
    return;
  }
  // A candidate with a variable list that is not better is taken only while nothing has been
  // chosen. Arguments beyond the scored ones get OB_MATCH_VARARGS: 3 arguments on 2 parameters
  // leave one such position.
  if (better || (variadic && m->best_slot == OB_SLOT_NONE)) {
    m->best_slot = c->slot;
    for (uint32_t i = 0; i < m->arg_count; i++) m->best[i] = i < scored ? m->scores[i] : (uint16_t)OB_MATCH_VARARGS;
    if (m->reason == OB_REASON_AMBIGUOUS) m->reason = OB_REASON_NONE;
    if (better && exact) m->done = 1;
    return;
  }
  // Reached by a candidate that fits but is no better. Without a variable list it makes the call
  // ambiguous until a better one comes; with one, the earlier choice stands.
  if (!variadic) {
    m->best_slot = OB_SLOT_AMBIGUOUS;
    m->reason = OB_REASON_AMBIGUOUS;
  }
}

OBEXPORT int32_t OBAPI ob_match_end(OB_MATCH* m) {
  if (m->best_slot == OB_SLOT_NONE && m->reason == OB_REASON_NONE) m->reason = OB_REASON_NO_NAME;
  // a later rejection does not hide that two candidates fitted equally
  if (m->best_slot == OB_SLOT_AMBIGUOUS) m->reason = OB_REASON_AMBIGUOUS;
  // A slot of 0 or more is a real choice, so reasons left by rejected candidates are dropped.
  if (m->best_slot >= 0) m->reason = OB_REASON_NONE;
  return m->best_slot;
}
