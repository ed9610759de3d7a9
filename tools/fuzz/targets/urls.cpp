// URLs: the input split into a string dictionary and built back into a URL.
#include "../fuzz_target.h"
#include "kvurl.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  IValueString* url = nullptr;
  if (FAILED(CreateString(in.get(), &url))) return 0;
  IValueStringDictionary* dict = nullptr;
  if (SUCCEEDED(StringDictionaryFromURL(url, &dict))) {
    IValueString* back = nullptr;
    if (SUCCEEDED(URLFromStringDictionary(dict, &back))) back->lpVtbl->Release(back);
    dict->lpVtbl->Release(dict);
  }
  url->lpVtbl->Release(url);
  return 0;
}
