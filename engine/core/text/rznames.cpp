// Unique names against a name hash, and valid column and computed-field
// names made from the description of a result column.
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/api/rztext.h"
#include "fjstr.h"
#include "windows.h"

namespace {

// The longest generated name in bytes.
constexpr size_t kNameLimit = 261;

bool alphabetic(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool name_byte(unsigned char c) {
  return alphabetic(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 128;
}

char* lowered_copy(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const std::string& name) {
  char* copy = kvstg_strdup(pool, name.c_str(), sub);
  if (copy) fjstrlwr(copy);
  return copy;
}

// The first part of a database name after its last ".", the whole name
// without one.
std::string last_part(const char* name) {
  const char* dot = strrchr(name, '.');
  return dot ? dot + 1 : name;
}

std::string base_name(const RZ_COLUMN_DESC* desc, int16_t qualify, int16_t number) {
  char numbered[32];
  if (desc->expression) {
    snprintf(numbered, sizeof numbered, "compute_%4.4d", number);
    return numbered;
  }
  if (!desc->db_name || !*desc->db_name) {
    snprintf(numbered, sizeof numbered, "column_%4.4d", number);
    return numbered;
  }
  if (qualify < 2) return last_part(desc->db_name);
  std::string name = desc->table_name ? desc->table_name : "";
  if (!name.empty()) name += '_';
  return name + last_part(desc->db_name);
}

}  // namespace

char* rzUniqueName(KVSTG_POOL* pool, SH_HASH* names, KVSTG_SUBPOOL* sub, const char* base, int header_text) {
  std::string stem = std::string(base ? base : "").substr(0, kNameLimit);
  for (;;) {
    for (int i = 1;; ++i) {
      char suffix[24];
      snprintf(suffix, sizeof suffix, header_text ? "_%d_t" : "_%d", i);
      const std::string candidate = stem + suffix;
      if (candidate.size() > kNameLimit) break;
      if (!shhash_search(names, candidate.c_str())) return lowered_copy(pool, sub, candidate);
    }
    // Too long with this number: a shorter base, numbered from 1 again.
    if (stem.size() <= 2) return nullptr;
    stem.pop_back();
  }
}

KVEXPORT char* KVAPI rzGenTableName(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int header_text, int32_t duplicate_index,
                                    int32_t duplicate_count, const RZ_COLUMN_DESC* desc, int16_t qualify,
                                    int32_t /*reserved*/, int16_t number) {
  if (!desc) return nullptr;
  std::string name = base_name(desc, qualify, number);
  if (header_text) name += "_t";
  if (duplicate_count != 1 && duplicate_index >= 0) name += "_" + std::to_string(duplicate_index + 1);
  if (name.size() > kNameLimit) name.resize(kNameLimit);
  if (name.empty()) return nullptr;
  if (!alphabetic(name[0]) && static_cast<unsigned char>(name[0]) < 128) name[0] = 'c';
  if (strcasecmp(name.c_str(), "column") == 0) name += "_c";
  // Invalid bytes become "_"; a double-byte character is kept whole, and a
  // lead byte left without its second byte at the end is dropped.
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsDBCSLeadByte(c)) {
      if (i + 1 == name.size()) {
        name.pop_back();
        break;
      }
      ++i;
    } else if (!name_byte(c)) {
      name[i] = '_';
    }
  }
  return lowered_copy(pool, sub, name);
}
