/* Event tokens: from an event's name to its token and slot, and from a
 * token to the slot of the class's event bound to it (and whether a routine
 * fills that slot). */
#include "core/api/obevknown.h"
#include "event_local.h"
#include "core/api/obevent.h"
#include "core/api/obinst.h"
#include "core/api/oboverload.h"
#include "overload_local.h"

namespace {
constexpr int kMaxChain = 256;

// The session's kept answers (obevknown.h), registered in the file of the
// functions that every look at them goes through.
const OB_EXT_KIND kKnownAnswers = {sizeof(EvKnownAnswers), nullptr, nullptr};
const OB_EXT_FIXED_KIND kRegistered(OB_EXT_EVENT_ANSWERS, &kKnownAnswers);

// ob_get_event_token_id past the look at the kept answers by the name as
// given: the name's stored form made, looked for among them (a name with a
// double-byte character is kept by that form alone), else the classes
// searched.
[[gnu::noinline]] uint16_t token_found(obThis* ctx, OB_CLASS_HNDL cls, const char* name, uint16_t* slot) {
  const std::string stored = ev_routine_name(name);
  if (const EvKnownName* known = ev_known_name_find(ctx, cls, stored.c_str(), stored.size())) {
    ctx->group_status = 0;
    if (slot) *slot = known->slot;
    return known->token;
  }
  const uint32_t generation = obgroup::generation_now();
  const OB_CLASS_HNDL asked = cls;
  // The answer is kept when every class the search went through resolved
  // directly.
  bool direct = true;
  auto answer = [&](uint16_t token, uint16_t found_slot) {
    if (direct) ev_known_name_keep(ctx, generation, asked, stored.c_str(), stored.size(), token, found_slot);
    if (slot) *slot = found_slot;
    return token;
  };
  for (int k = 0; k < kMaxChain; ++k) {
    EvClass c;
    if (!ev_resolve(ctx, cls, &c)) return OB_NO_TOKEN;
    direct = direct && c.direct;
    uint16_t p = ev_find(ctx, c, stored);
    if (p != OB_NO_INDEX) {
      const OB_PROTOTYPE* rec = c.def->proto_list[p].record;
      return answer(rec->event_no, rec->slot);
    }
    if (c.def->header->ancestor == OB_NO_CLASS) return answer(OB_NO_TOKEN, OB_NO_INDEX);
    cls = OB_HNDL(c.group->group_id, c.def->header->ancestor);
  }
  return OB_NO_TOKEN;
}

}  // namespace

OBEXPORT uint16_t OBAPI ob_get_event_token_id(obThis* ctx, OB_CLASS_HNDL cls, const char* name, uint16_t* slot) {
  if (slot) *slot = OB_NO_INDEX;
  if (const EvKnownName* known = ev_known_name_asked(ctx, cls, name)) {
    ctx->group_status = 0;
    if (slot) *slot = known->slot;
    return known->token;
  }
  return token_found(ctx, cls, name, slot);
}

namespace {

/* The slot the class's event map gives the token, or 0xFFFF. */
uint16_t mapped_slot(const OB_CLASS_DEF* def, uint16_t token) {
  const OB_EVENT_PAIR* map = def->event_map;
  uint16_t n = map ? def->header->event_pairs : 0;
  if (n == 0 || token < map[0].token || token > map[n - 1].token) return OB_NO_INDEX;
  uint16_t i = 0;
  while (i < n && map[i].token < token) ++i;
  return i < n && map[i].token == token ? map[i].slot : (uint16_t)OB_NO_INDEX;
}

// The slot of the class's event bound to the token, as
// ob_get_event_id_from_token answers it, kept or found in one look; *kept
// is cleared unless the answer is kept under the generation given.
uint16_t token_slot(obThis* ctx, OB_CLASS_HNDL cls, uint16_t token, uint32_t generation, bool* kept) {
  return ev_known_lookup(ctx, EvKnown::kTokenSlot, cls, token, generation, kept, [&](bool* direct) {
    EvClass c;
    if (!ev_resolve(ctx, cls, &c)) return (uint16_t)OB_NO_INDEX;
    *direct = c.direct;
    return mapped_slot(c.def, token);
  });
}

}  // namespace

OBEXPORT uint16_t OBAPI ob_get_event_id_from_token(obThis* ctx, OB_CLASS_HNDL cls, uint16_t token) {
  bool kept = true;
  return token_slot(ctx, cls, token, obgroup::generation_now(), &kept);
}

namespace {

// The slot of the token's event in the class when a routine fills it, else
// 0xFFFF; kept stays true only when both answers it joins were kept under
// the generation read before them.
uint16_t scripted_in(obThis* ctx, OB_CLASS_HNDL cls, uint16_t token, uint32_t generation, bool* kept) {
  const uint16_t slot = token_slot(ctx, cls, token, generation, kept);
  if (slot == OB_NO_INDEX) return OB_NO_INDEX;
  return overload::kept_slot_routine(ctx, cls, slot, generation, kept) != OB_NO_INDEX ? slot : (uint16_t)OB_NO_INDEX;
}

}  // namespace

namespace {

// ob_get_scripted_event_slot past the kept answers: found, and kept when
// both answers it joins were; on its own, so that the look at the kept
// answers keeps few registers.
[[gnu::noinline]] uint16_t scripted_slot_found(obThis* ctx, OB_CLASS_HNDL cls, uint16_t token, uint16_t fallback,
                                               uint16_t* fired) {
  const uint32_t generation = obgroup::generation_now();
  bool kept = true;
  uint16_t found = token;
  uint16_t slot = token == OB_NO_TOKEN ? (uint16_t)OB_NO_INDEX : scripted_in(ctx, cls, token, generation, &kept);
  if (slot == OB_NO_INDEX && fallback != OB_NO_TOKEN) {
    found = fallback;
    slot = scripted_in(ctx, cls, fallback, generation, &kept);
  }
  if (slot == OB_NO_INDEX) found = OB_NO_TOKEN;
  if (kept) ev_known_keep(ctx, EvKnown::kScripted, generation, cls, token, slot, fallback, found);
  if (fired) *fired = found;
  return slot;
}

}  // namespace

OBEXPORT uint16_t OBAPI ob_get_scripted_event_slot(obThis* ctx, OB_OBJECT* inst, uint16_t token, uint16_t fallback,
                                                   uint16_t* fired) {
  const OB_RUNTIME_CLASS* rc = ob_inst_runtime_class(inst);
  if (!rc || !rc->group || rc->class_id == OB_NO_CLASS) {
    if (fired) *fired = OB_NO_TOKEN;
    return OB_NO_INDEX;
  }
  if (const EvKnownAnswer* k = ev_known_scripted(ctx, rc, token, fallback)) {
    if (fired) *fired = k->found;
    return k->value;
  }
  return scripted_slot_found(ctx, OB_HNDL(rc->group->group_id, rc->class_id), token, fallback, fired);
}
