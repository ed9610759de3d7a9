// Helpers of the URL tests, over those of the value tests: strings and
// dictionaries with their contents as standard strings.
#ifndef KV_URLS_URL_TESTING_H
#define KV_URLS_URL_TESTING_H

#include <string>
#include <utility>
#include <vector>

#include "foundation/values/values_testing.h"
#include "kvurl.h"

using Entries = std::vector<std::pair<std::string, std::string>>;

IValueString* make_string(const std::string& text);
// Every entry of the dictionary as (key, item text), in enumeration order.
Entries entries_of(IValueStringDictionary* d);
// Builds a URL from (key, text) entries added in this order.
std::string build_url(const Entries& entries);

#endif
