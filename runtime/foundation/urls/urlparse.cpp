// A URL text split into its parts, unescaped and stored in a new string
// dictionary under the parts' keys.
#include <string.h>

#include "kvurl.h"
#include "urlescape.h"

namespace {

// Adds the count bytes at text, unescaped as kind, under the key; a part
// that cannot be made is left out.
void add_part(IValueStringDictionary* dict, IValueString* key, UrlPart kind, const char* text, size_t count) {
  IValueString* item = nullptr;
  if (SUCCEEDED(url_unescape(kind, text, count, &item))) {
    dict->lpVtbl->Add(dict, key, reinterpret_cast<IUnknown*>(item));
    item->lpVtbl->Release(item);
  }
}

void add_fixed(IValueStringDictionary* dict, const char* key, UrlPart kind, const char* text, size_t count) {
  IValueString* k = nullptr;
  if (FAILED(CreateString(key, &k))) return;
  add_part(dict, k, kind, text, count);
  k->lpVtbl->Release(k);
}

void add_parameter(IValueStringDictionary* dict, const char* name, size_t name_count, const char* value,
                   size_t value_count) {
  IValueString* key = nullptr;
  if (FAILED(url_unescape(URL_QUERY_NAME, name, name_count, &key))) return;
  add_part(dict, key, URL_QUERY_VALUE, value, value_count);
  key->lpVtbl->Release(key);
}

const char kPartEnd[] = ":/@?&";

// The URL after its scheme and "//": user information, host and
// port, path, query.
void parse_after_scheme(IValueStringDictionary* dict, const char* p) {
  // The user information runs up to an "@" before any of "/?&"; the host
  // starts behind that "@" also when the password is empty or holds a ":",
  // and an empty user is taken as one (a built URL writes it as "@").
  size_t m = url_span(p, "/@?&");
  if (p[m] == '@') {
    size_t u = url_span(p, kPartEnd);
    add_fixed(dict, "user", URL_USER, p, u);
    if (p[u] == ':') {
      size_t k = url_span(p + u + 1, kPartEnd);
      if (k > 0) add_fixed(dict, "password", URL_PASSWORD, p + u + 1, k);
    }
    p += m + 1;
  }
  size_t h = url_span(p, kPartEnd);
  if (h > 0) {
    add_fixed(dict, "host", URL_HOST, p, h);
    p += h;
    if (*p == ':') {
      size_t k = url_span(p + 1, kPartEnd);
      if (k > 0) {
        add_fixed(dict, "port", URL_PORT, p + 1, k);
        p += 1 + k;
      }
    }
  }
  if (*p == '/') {
    ++p;
    size_t k = url_span(p, ":@?&");
    add_fixed(dict, "path", URL_PATH, p, k);
    p += k;
  }
  while (*p == '?' || *p == '&') {
    ++p;
    size_t k = url_span(p, "=&?");
    if (k == 0) continue;
    const char* name = p;
    p += k;
    const char* value = p;
    size_t value_count = 0;
    if (*p == '=') {
      ++p;
      value = p;
      value_count = url_span(p, "=&?");
      p += value_count;
    }
    add_parameter(dict, name, k, value, value_count);
  }
}

}  // namespace

HRESULT KVAPI StringDictionaryFromURL(IValueString* url, IValueStringDictionary** out) {
  if (!out) return E_INVALIDARG;
  LPCSTR text = nullptr;
  // The URL is read through its GetText alone, so any string will do; a
  // failing GetText counts as an empty text.
  if (!url || FAILED(url->lpVtbl->GetText(url, &text)) || !text) text = "";
  size_t n = url_span(text, kPartEnd);
  if (n == 0 || text[n] != ':') return E_FAIL;
  IValueStringDictionary* dict = nullptr;
  HRESULT hr = CreateStringDictionaryWithFlags(KV_DICT_DEFAULT_SIZE, 0, &dict);
  if (FAILED(hr)) return hr;
  add_fixed(dict, "service", URL_SERVICE, text, n);
  const char* p = text + n + 1;
  if (p[0] == '/' && p[1] == '/') p += 2;
  parse_after_scheme(dict, p);
  *out = dict;
  return S_OK;
}
