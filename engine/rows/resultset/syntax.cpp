// The source syntax of a control made from a result set: a table entry with
// one column definition per result-set column, its type and size from the
// description and its name made fit for the syntax.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "fjstr.h"
#include "kvcrt.h"
#include "rows/api/rzresultset.h"

namespace {

// The longest part of a result-set name the syntax keeps, in bytes.
constexpr size_t kNameKept = 40;

// The type word of a type code; "boolean" and "bad type" are no type words
// of the table entry, so a text holding one does not compile.
const char* type_word(WORD code) {
  switch (code) {
    case KV_RS_TYPE_INTEGER:
    case KV_RS_TYPE_LONG:
    case KV_RS_TYPE_UINT: return "long";
    case KV_RS_TYPE_REAL: return "real";
    case KV_RS_TYPE_NUMBER: return "number";
    case KV_RS_TYPE_DECIMAL: return "decimal";
    case KV_RS_TYPE_CHAR: return "char";
    case KV_RS_TYPE_BOOLEAN: return "boolean";
    case KV_RS_TYPE_ULONG: return "ulong";
    case KV_RS_TYPE_BLOB: return "blob";
    case KV_RS_TYPE_DATE: return "date";
    case KV_RS_TYPE_TIME: return "time";
    case KV_RS_TYPE_DATETIME: return "datetime";
    default: return "bad type";
  }
}

bool double_byte(const unsigned char* p) { return _ismbblead(p[0]) && p[1]; }

}  // namespace

extern "C" void rzResultSetColumnName(char out[RZ_RS_NAME_MAX + 1], const char* name, int32_t number) {
  if (!name || !*name) {
    snprintf(out, RZ_RS_NAME_MAX + 1, "col%d", number);
    return;
  }
  // The part after the first period, cut at a character boundary.
  const char* dot = fjstrchr(name, '.');
  const auto* from = reinterpret_cast<const unsigned char*>(dot ? dot + 1 : name);
  size_t n = 0;
  while (from[n] && n < kNameKept) {
    size_t step = double_byte(from + n) ? 2 : 1;
    if (n + step > kNameKept) break;
    n += step;
  }
  std::string kept(reinterpret_cast<const char*>(from), n);
  if (kept.empty() || (static_cast<unsigned char>(kept[0]) < 128 && !_ismbcalpha(static_cast<unsigned char>(kept[0]))))
    kept = kept.empty() ? "c" : "c" + kept.substr(1);
  if (_stricmp(kept.c_str(), "column") == 0) kept += "_c";
  std::string fit;
  for (size_t i = 0; i < kept.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(kept.c_str()) + i;
    if (double_byte(p)) {
      fit.append(kept, i, 2);
      i += 2;
      continue;
    }
    bool kept_byte = *p >= 128 || *p == '_' || *p == '$' || _ismbcalnum(*p);
    fit += kept_byte ? static_cast<char>(*p) : '_';
    ++i;
  }
  snprintf(out, RZ_RS_NAME_MAX + 1, "%s", fit.c_str());
}

extern "C" char* rzResultSetSyntax(IResultSet* results) {
  std::string text = "release 7;\nrowscriber()\nheader()\nsummary()\nfooter()\ndetail()\ntable(\n";
  ULONG count = 0;
  if (results->lpVtbl->ColumnCount(results, &count) != S_OK) return nullptr;
  for (ULONG c = 1; c <= count; ++c) {
    IValueString* name = nullptr;
    WORD code = 0;
    ULONG size = 0;
    if (results->lpVtbl->DescribeColumn(results, c, &name, nullptr, &code, &size, nullptr) != S_OK) {
      if (name) name->lpVtbl->Release(name);
      return nullptr;
    }
    LPCSTR given = nullptr;
    if (name && name->lpVtbl->GetText(name, &given) != S_OK) given = nullptr;
    text += "column=(type=";
    text += type_word(code);
    if (code == KV_RS_TYPE_CHAR || code == KV_RS_TYPE_DECIMAL) text += "(" + std::to_string(size) + ")";
    char fit[RZ_RS_NAME_MAX + 1];
    rzResultSetColumnName(fit, given, static_cast<int32_t>(c));
    text += " updatewhereclause=yes name=";
    text += fit;
    text += " dbname='";
    text += given ? given : "";
    text += "')\n";
    if (name) name->lpVtbl->Release(name);
  }
  text += ")\nhtmltable()\n";
  return strdup(text.c_str());
}
