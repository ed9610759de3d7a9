// The property list of connections and listeners, with compound values
// (assignment lists) and the broker's command-line arguments.
#include <stdlib.h>
#include <string.h>

#include "dob/api/smi.h"
#include "shtoken.h"
#include "smi_local.h"

namespace {

// One fixed text for each secret, so the trace shows neither the value nor its length.
constexpr char kHidden[] = "********";

void free_entry(SMI_PROPERTY_LIST::Entry* e) {
  free(e->name);
  smi_free_wiped(e->value);
  delete e;
}

// Takes null, so the parser can pass on the result of a failed shtoken unchecked.
void release_token(KVSTG_POOL* pool, SH_TOKEN_VALUE* v) {
  if (v && --v->refs == 0) kvstg_fee(pool, v);
}

}  // namespace

// Bit 0 of flags also frees the object; without it the list is only emptied.
void SMI_PROPERTY_LIST::DeletingDestructor(uint32_t flags) {
  while (first) Remove(first);
  if (flags & 1) delete this;
}

SMI_PROPERTY_LIST::Entry* SMI_PROPERTY_LIST::Find(const char* name) {
  for (Entry* e = first; e; e = e->next)
    if (smi_names_equal(e->name, name)) return e;
  return nullptr;
}

// The entry must belong to this list. At either end, first or last is changed in place of the
// missing neighbour.
void SMI_PROPERTY_LIST::Remove(Entry* e) {
  (e->previous ? e->previous->next : first) = e->next;
  (e->next ? e->next->previous : last) = e->previous;
  free_entry(e);
}

// The result points into the entry and is valid only until that property is set again or removed.
const char* SMI_PROPERTY_LIST::GetString(const char* name, const char* defaultValue) {
  Entry* e = name ? Find(name) : nullptr;
  return e ? e->value : defaultValue;
}

// The default serves only a missing property: a value that doesn't start with a number gives 0.
int32_t SMI_PROPERTY_LIST::GetLong(const char* name, int32_t defaultValue) {
  Entry* e = name ? Find(name) : nullptr;
  return e ? static_cast<int32_t>(atol(e->value)) : defaultValue;
}

// A null value removes the property. A changed one keeps its place in the list, a new one goes to
// the end.
void SMI_PROPERTY_LIST::SetString(const char* name, const char* value) {
  if (!name) return;
  Entry* e = Find(name);
  if (!value) {
    if (e) Remove(e);
    return;
  }
  if (e) {
    // The old value is freed (wiped) only once the new copy exists.
    char* fresh = strdup(value);
    smi_free_wiped(e->value);
    e->value = fresh;
    return;
  }
  e = new Entry{nullptr, last, strdup(name), strdup(value)};
  (last ? last->next : first) = e;
  last = e;
}

// name "=" value {"," name "=" value}; a value is an integer, a name or a
// quoted string. Parsing ends quietly at the first syntax error.
void SMI_PROPERTY_LIST::SetAssignments(const char* list, bool remove) {
  KVSTG_POOL* pool = kvstg_begin(0);
  if (!pool) return;
  SH_TOKEN_STATE* tokens = shtokenInit(pool, nullptr, list);
  while (tokens && !shtokenCheck(tokens, SH_TOKEN_END)) {
    SH_TOKEN_VALUE* name = shtoken(tokens, SH_TOKEN_NAME);
    if (!name) break;
    SH_TOKEN_VALUE* eq = shtoken(tokens, SH_TOKEN_OTHER);
    const bool isEq = eq && strcmp(eq->text, "=") == 0;
    release_token(pool, eq);
    if (!isEq) {
      release_token(pool, name);
      break;
    }
    // The kinds are tried in turn, which relies on a failed shtoken leaving the token unread.
    SH_TOKEN_VALUE* value = shtoken(tokens, SH_TOKEN_INTEGER);
    if (!value) value = shtoken(tokens, SH_TOKEN_NAME);
    if (!value) value = shtoken(tokens, SH_TOKEN_STRING);
    // Removal needs only the name. When setting, a missing value leaves the property as it was.
    if (remove)
      SetString(name->text, nullptr);
    else if (value)
      SetString(name->text, value->text);
    release_token(pool, name);
    release_token(pool, value);
    if (shtokenCheck(tokens, SH_TOKEN_END)) break;
    SH_TOKEN_VALUE* sep = shtoken(tokens, SH_TOKEN_OTHER);
    const bool comma = sep && strcmp(sep->text, ",") == 0;
    release_token(pool, sep);
    if (!comma) break;
  }
  if (tokens) shtokenEnd(tokens);
  kvstg_end(pool);
}

// Properties set by the old value go first: changing "A=1,B=2" to "A=3" removes A and B, then sets
// A to 3, so no stale B remains.
void SMI_PROPERTY_LIST::SetCompound(const char* name, const char* value) {
  if (!name) return;
  if (Entry* e = Find(name)) {
    // A copy is parsed because an assignment may name this very property, and removing it would
    // free the text being read.
    char* old = strdup(e->value);
    SetAssignments(old, true);
    smi_free_wiped(old);
  }
  SetString(name, value);
  if (value) SetAssignments(value, false);
}

void SMI_PROPERTY_LIST::Dump(SMI_TRACE* trace) {
  for (Entry* e = first; e; e = e->next)
    trace->Trace(SMI_TRACE_PROPERTIES, 26306, e->name, smi_is_secret(e->name) ? kHidden : e->value);
}

int32_t SMI_PROPERTY_LIST::MakeOrbArguments(int32_t* count, char*** arguments) {
  int32_t n = 0;
  for (Entry* e = first; e; e = e->next) ++n;
  *count = 0;
  *arguments = nullptr;
  if (n == 0) return 0;
  // Sized for the case that each property matches: two slots apiece, with the zeroed rest ending
  // the array.
  auto** out = static_cast<char**>(calloc(2 * n + 2, sizeof(char*)));
  int32_t filled = 0;
  for (Entry* e = first; e; e = e->next) {
    if (strncasecmp(e->name, "ORB", 3) != 0) continue;
    // Room for the added dash and the terminator: "orbX" becomes "-ORBX", 6 bytes.
    const size_t size = strlen(e->name) + 2;
    char* option = static_cast<char*>(malloc(size));
    memcpy(option, "-ORB", 4);
    strcpy(option + 4, e->name + 3);
    out[filled++] = option;
    // Borrowed from the list, so the arguments must not outlive a change to this property.
    out[filled++] = e->value;
  }
  *count = filled;
  *arguments = out;
  return 0;
}

void SMI_PROPERTY_LIST::FreeOrbArguments(char** arguments) {
  if (!arguments) return;
  // Steps over the values, which the list owns, and frees only the option names.
  for (int32_t i = 0; arguments[i]; i += 2) free(arguments[i]);
  free(arguments);
}

SMI_STATISTICS::SMI_STATISTICS() { InitializeCriticalSection(&lock); }
SMI_STATISTICS::~SMI_STATISTICS() { DeleteCriticalSection(&lock); }
void SMI_STATISTICS::Enter() { EnterCriticalSection(&lock); }
void SMI_STATISTICS::Leave() { LeaveCriticalSection(&lock); }
// The lock keeps concurrent additions from being lost; counter must be a valid index.
void SMI_STATISTICS::Add(int counter, uint32_t n) {
  Enter();
  counters[counter] += n;
  Leave();
}
