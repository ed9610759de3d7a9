// A URL text built from the parts stored in a string dictionary, each part
// escaped by its kind.
#include <string.h>

#include "foundation/dictvalues/dictobject.h"
#include "foundation/api/fdhooks.h"
#include "kvurl.h"
#include "urlescape.h"

namespace {

const char* const kFixedKeys[] = {"service", "user", "password", "host", "port", "path"};

// The first item under the key as a string holder; empty when there is none
// or it is no string.
void lookup_item(IValueStringDictionary* dict, IValueString* key, ValuePtr* item) {
  item->p = nullptr;
  IUnknown* found = nullptr;
  if (FAILED(dict->lpVtbl->Lookup(dict, key, &found)) || !found) return;
  void* s = nullptr;
  if (SUCCEEDED(found->lpVtbl->QueryInterface(found, &IID_IValueString, &s))) item->p = static_cast<IValueString*>(s);
  found->lpVtbl->Release(found);
}

// The text of the item under a fixed key in holder (released by the caller),
// or null when the part is not present.
const char* fixed_part(IValueStringDictionary* dict, const char* key, ValuePtr* holder) {
  holder->p = nullptr;
  ValuePtr k;
  ValuePtr_FromText(&k, key);
  if (k.p) lookup_item(dict, k.p, holder);
  ValuePtr_Release(&k);
  return fd_holder_text(holder);
}

bool is_fixed_key(const char* text) {
  for (const char* key : kFixedKeys)
    if (strcmp(text, key) == 0) return true;
  return false;
}

void append_text(UrlText* out, const char* text) { url_text_append(out, text, strlen(text)); }

// A part, then ":" and a second part when that is present (user and
// password, host and port).
void append_with_second(UrlText* out, const char* first, UrlPart first_kind, const char* second,
                        UrlPart second_kind) {
  url_escape(first_kind, first, out);
  if (second) {
    url_text_append_char(out, ':');
    url_escape(second_kind, second, out);
  }
}

// "?name=value&name..." for every key that is none of the fixed keys, in
// the dictionary's enumeration order.
void append_query(IValueStringDictionary* dict, UrlText* out) {
  IEnumUnknown* keys = nullptr;
  if (FAILED(dict->lpVtbl->EnumerateKeys(dict, &keys))) return;
  bool first = true;
  IUnknown* item = nullptr;
  ULONG fetched = 0;
  while (keys->lpVtbl->Next(keys, 1, &item, &fetched) == S_OK && fetched == 1) {
    void* s = nullptr;
    if (SUCCEEDED(item->lpVtbl->QueryInterface(item, &IID_IValueString, &s))) {
      ValuePtr key{static_cast<IValueString*>(s)};
      const char* name = fd_holder_text(&key);
      if (name && !is_fixed_key(name)) {
        url_text_append_char(out, first ? '?' : '&');
        first = false;
        url_escape(URL_QUERY_NAME, name, out);
        ValuePtr value;
        lookup_item(dict, key.p, &value);
        const char* text = fd_holder_text(&value);
        if (text && *text) {
          url_text_append_char(out, '=');
          url_escape(URL_QUERY_VALUE, text, out);
        }
        ValuePtr_Release(&value);
      }
      ValuePtr_Release(&key);
    }
    item->lpVtbl->Release(item);
  }
  keys->lpVtbl->Release(keys);
}

}  // namespace

HRESULT KVAPI URLFromStringDictionary(IValueStringDictionary* dict, IValueString** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!dict || dict->lpVtbl != &kStringDictTable) return E_INVALIDARG;
  ValuePtr parts[6];
  const char* text[6];
  for (int i = 0; i < 6; ++i) text[i] = fixed_part(dict, kFixedKeys[i], &parts[i]);
  const char *service = text[0], *user = text[1], *password = text[2], *host = text[3], *port = text[4],
             *path = text[5];

  UrlText url{};
  if (service) url_escape(URL_SERVICE, service, &url);
  append_text(&url, "://");
  if (user) {
    append_with_second(&url, user, URL_USER, password, URL_PASSWORD);
    url_text_append_char(&url, '@');
  }
  if (host) append_with_second(&url, host, URL_HOST, port, URL_PORT);
  if (path) {
    url_text_append_char(&url, '/');
    url_escape(URL_PATH, path, &url);
  }
  append_query(dict, &url);
  for (ValuePtr& p : parts) ValuePtr_Release(&p);
  return url_text_finish(&url, out);
}
