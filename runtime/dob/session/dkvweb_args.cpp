// The argument lists of a web request: named texts, an argument that comes
// several times under one name gathering its values in one entry, and the
// reading of one name/value pair with its trace line.
#include <kvcrt.h>
#include <stdlib.h>
#include <string.h>

#include "dkvmsg_local.h"
#include "dob/api/dkvweb.h"

namespace {

constexpr int32_t kGrowth = 15;
constexpr uint32_t kTraceArgument = 25331;
constexpr char kHidden[] = "********";

// Grows a vector of pointers by the growth step when it is full.
template <typename T>
bool make_room(T*** data, int32_t count, int32_t* capacity) {
  if (count < *capacity) return true;
  void* grown = realloc(*data, sizeof(T*) * static_cast<size_t>(*capacity + kGrowth));
  if (!grown) return false;
  *data = static_cast<T**>(grown);
  *capacity += kGrowth;
  return true;
}

bool add_value(DKV_WEB_ARG* entry, char* value) {
  if (!make_room(&entry->values, entry->count, &entry->capacity)) return false;
  entry->values[entry->count++] = value;
  return true;
}

void wipe(char* text) {
  if (!text) return;
  volatile char* p = text;
  while (*p) *p++ = 0;
}

void free_entry(DKV_WEB_ARG* entry) {
  const bool secret = dkvweb_is_secret_name(entry->name) != 0;
  for (int32_t i = 0; i < entry->count; ++i) {
    if (secret) wipe(entry->values[i]);
    free(entry->values[i]);
  }
  free(entry->values);
  free(entry->name);
  free(entry);
}

bool named(const char* name) { return name && *name; }

}  // namespace

int32_t dkvweb_is_secret_name(const char* name) {
  if (!name) return 0;
  static const char kWord[] = "password";
  const size_t n = sizeof kWord - 1;
  for (const char* p = name; strlen(p) >= n; ++p)
    if (_strnicmp(p, kWord, n) == 0) return 1;
  return 0;
}

DKV_WEB_ARG* dkvweb_args_find(DKV_WEB_ARGS* args, const char* name) {
  if (!name) return nullptr;
  for (int32_t i = 0; i < args->count; ++i) {
    DKV_WEB_ARG* e = args->data[i];
    if (e->name && _mbsicmp(reinterpret_cast<const unsigned char*>(e->name),
                            reinterpret_cast<const unsigned char*>(name)) == 0)
      return e;
  }
  return nullptr;
}

int32_t dkvweb_args_append(DKV_WEB_ARGS* args, DKV_WEB_ARG* entry) {
  if (!make_room(&args->data, args->count, &args->capacity)) return SMI_E_NOMEMORY;
  args->data[args->count++] = entry;
  if (!named(entry->name)) args->has_unnamed = 1;
  return 0;
}

DKV_WEB_ARG* dkvweb_args_at(DKV_WEB_ARGS* args, int32_t index) {
  return index >= 0 && index < args->count ? args->data[index] : nullptr;
}

void dkvweb_args_free(DKV_WEB_ARGS* args) {
  for (int32_t i = 0; i < args->count; ++i) free_entry(args->data[i]);
  free(args->data);
  *args = DKV_WEB_ARGS{};
}

int32_t DKVWebReadArgument(DKV_WEB_ARGS* args, DataIter* reader, SMI_TRACE* trace) {
  DkvHeapText name, value;
  int32_t result = dkvsess_read_text(reader, &name.text);
  if (result >= 0) result = dkvsess_read_text(reader, &value.text);
  if (result < 0) return result;
  if (trace) {
    const char* shown = !value.text ? "<null>" : dkvweb_is_secret_name(name.text) ? kHidden : value.text;
    trace->Trace(DKV_TRACE_WEBKV, kTraceArgument, named(name.text) ? name.text : "<noName>", shown);
  }
  DKV_WEB_ARG* entry = named(name.text) ? dkvweb_args_find(args, name.text) : nullptr;
  if (entry) {
    if (!add_value(entry, value.text)) return SMI_E_NOMEMORY;
    value.text = nullptr;
    return 0;
  }
  entry = static_cast<DKV_WEB_ARG*>(calloc(1, sizeof(DKV_WEB_ARG)));
  if (!entry) return SMI_E_NOMEMORY;
  entry->name = name.text;
  name.text = nullptr;
  if (!add_value(entry, value.text)) {
    free_entry(entry);
    return SMI_E_NOMEMORY;
  }
  value.text = nullptr;
  if (dkvweb_args_append(args, entry) < 0) {
    free_entry(entry);
    return SMI_E_NOMEMORY;
  }
  return 0;
}
