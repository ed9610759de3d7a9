// Host-variable binding: each "?" outside single-quoted literals takes the
// next input variable, as a parameter of the driver's list (with a marker in
// the text) or, for drivers that bind no parameters, as an SQL literal.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <windows.h>

#include "dbi_request_codes.h"
#include "esql_local.h"
#include "shdec.h"
#include "shdt.h"
#include "shlist.h"

namespace esql {
namespace {

// Substitutes host variables in one pass over the text, in the order of the markers. In mode 0
// append_literal writes each value into the text, sending numbers through one NumberRules per
// statement and dates through the driver. In the other modes parameter copies the value into an
// entry of the connection's pending list and a marker stands in the text. Both paths read small
// values from the item's own value word and larger ones through data_of. count_placeholders
// follows the same quote rule, so its count can serve as n, and free_inputs releases the variables
// once binding has copied them.
template <typename T>
const T* data_of(obThis* ctx, const OT_DATA_NODE& item) {
  return static_cast<const T*>(ot_get_valptr(ctx, &item));
}

bool is_null(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_NULL) != 0; }

// The text of a string or character value ("" for none).
std::string text_of(obThis* ctx, const OT_DATA_NODE& item) {
  // A character travels in the low byte of the value word, so there is no pointer to follow.
  if (item.type == OT_CHARACTER) return std::string(1, static_cast<char>(item.value & 0xFF));
  const char* text = data_of<char>(ctx, item);
  return text ? text : "";
}

void append_quoted(std::string* out, const std::string& text) {
  *out += '\'';
  for (char ch : text) {
    // An embedded quote is doubled so that it does not end the literal: O'Brien becomes
    // 'O''Brien'.
    if (ch == '\'') *out += '\'';
    *out += ch;
  }
  *out += '\'';
}

// How numbers are written as literals on this connection, asked once per
// statement and only when a number is bound: through the driver's numeric
// text when the locale's decimal separator is not "." or the driver asks
// for it (250), a decimal also through the driver's decimal text (221).
class NumberRules {
 public:
  explicit NumberRules(DBI_TRANSACTION* t) : t_(t) {}
  void rewrite(std::string* text, const SH_DEC* decimal) {
    if (!asked_) learn();
    if (separator_ != '.' || numeric_) {
      const size_t point = text->find_first_of(".,");
      // The scale is the number of characters after the separator: "-123.45" has it at index 4 of
      // 7, which gives 2, and a number without one gives 0.
      const short scale = static_cast<short>(point == std::string::npos ? 0 : text->size() - point - 1);
      std::vector<char> buf(text->begin(), text->end());
      // The driver rewrites the text in place, so the buffer needs spare room; the zero filling
      // also ends the string.
      buf.resize(text->size() + kDriverRoom, '\0');
      DBI_NumericString(t_, buf.data(), scale, separator_, numeric_ ? 1 : 0, 0);
      text->assign(buf.data());
    }
    // The decimal text is asked for last and replaces the numeric rewrite above; when the driver
    // answers with null, the earlier text stays.
    if (decimal && decimal_) {
      DBI_DecimalString(t_, decimal);
      if (const char* own = reinterpret_cast<const char*>(static_cast<uintptr_t>(t_->result))) text->assign(own);
    }
  }

 private:
  // What a driver may add to a number's text when it rewrites it in place.
  static constexpr size_t kDriverRoom = 64;
  void learn() {
    asked_ = true;
    char sep[8] = ".";
    GetProfileStringA("intl", "sDecimal", ".", sep, sizeof sep);
    // Just the first character of the setting counts, and an empty setting falls back to the
    // point.
    separator_ = sep[0] ? sep[0] : '.';
    numeric_ = ask(t_, DBI_REQ_NUMERIC_LITERALS) != 0;
    decimal_ = ask(t_, DBI_REQ_DECIMAL_LITERALS) != 0;
  }
  DBI_TRANSACTION* t_;
  bool asked_ = false;
  char separator_ = '.';
  bool numeric_ = false, decimal_ = false;
};

// The SQL literal of a value.
void append_literal(obThis* ctx, DBI_TRANSACTION* t, NumberRules* numbers, std::string* out,
                    const OT_DATA_NODE& item) {
  // NULL has to be tested before the type, since the cases below read the value; it is written as
  // a bare word, without quotes.
  if (is_null(item)) {
    *out += "null";
    return;
  }
  char buf[SHDEC_TEXT_SIZE + 32];
  buf[0] = 0;
  switch (item.type) {
    case OT_INTEGER:
    // The value word is cut to 16 bits and read as signed, so 0xFFFF gives -1 here, while the
    // OT_UINT case gives 65535 for the same bits.
    case OT_BOOLEAN: snprintf(buf, sizeof buf, "%i", static_cast<int16_t>(item.value & 0xFFFF)); break;
    case OT_LONG: snprintf(buf, sizeof buf, "%li", static_cast<long>(static_cast<int32_t>(item.value))); break;
    case OT_UINT: snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(item.value & 0xFFFF)); break;
    case OT_ULONG: snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(item.value)); break;
    case OT_REAL: {
      float f = 0;
      // The word holds the bits of the float, so they are copied; a cast would convert the integer
      // instead.
      memcpy(&f, &item.value, sizeof f);
      snprintf(buf, sizeof buf, "%.7g", f);
      break;
    }
    case OT_DOUBLE: snprintf(buf, sizeof buf, "%.15g", *data_of<double>(ctx, item)); break;
    case OT_DECIMAL: ConvDecimalToAscii(buf, data_of<SH_DEC>(ctx, item)); break;
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME: {
      char* text = nullptr;
      // The driver returns the complete literal with its own quoting, so it is neither quoted
      // again nor passed through the number rules.
      DBI_DateString(t, data_of<SH_TIME>(ctx, item), &text);
      *out += text ? text : "null";
      return;
    }
    default:
      append_quoted(out, text_of(ctx, item));
      return;
  }
  std::string number(buf);
  numbers->rewrite(&number, item.type == OT_DECIMAL ? data_of<SH_DEC>(ctx, item) : nullptr);
  *out += number;
}

// A parameter entry of the value in the block's pool.
DP_PARAM* parameter(obThis* ctx, DBI_TRANSACTION* t, const OT_DATA_NODE& item, uint32_t position) {
  // The entry and its value come from the block's pool and belong to the parameter list, which is
  // released as a whole after the statement.
  auto* p = static_cast<DP_PARAM*>(kvstg_alc(t->pool, sizeof(DP_PARAM), nullptr));
  if (!p) return nullptr;
  memset(p, 0, sizeof *p);
  p->type = dbi_type_of(item.type, DBI_TYPE_VARCHAR);
  // The name equals the marker that mode 1 writes into the text, ":1" for the first variable.
  snprintf(p->name, sizeof p->name, ":%u", position);
  std::string bytes;
  const bool null = is_null(item);
  if (!null) {
    switch (item.type) {
      case OT_INTEGER:
      case OT_BOOLEAN:
      case OT_UINT: {
        // Signed and unsigned share the same two bytes; the type code set above tells the driver
        // how to read them.
        const uint16_t v = static_cast<uint16_t>(item.value);
        bytes.assign(reinterpret_cast<const char*>(&v), sizeof v);
        break;
      }
      case OT_LONG:
      case OT_ULONG:
      case OT_REAL: bytes.assign(reinterpret_cast<const char*>(&item.value), 4); break;
      case OT_DOUBLE: bytes.assign(data_of<char>(ctx, item), sizeof(double)); break;
      case OT_DECIMAL: bytes.assign(data_of<char>(ctx, item), sizeof(SH_DEC)); break;
      case OT_DATE:
      case OT_TIME:
      case OT_DATETIME: {
        // Works on a copy, because the unused half is marked as absent and the program's variable
        // must keep its own fields.
        SH_TIME rec = *data_of<SH_TIME>(ctx, item);
        if (item.type == OT_DATE) rec.hour = SH_NO_TIME;
        if (item.type == OT_TIME) rec.year = SH_NO_DATE;
        bytes.assign(reinterpret_cast<const char*>(&rec), sizeof rec);
        break;
      }
      default: {
        const std::string text = text_of(ctx, item);
        // The text length leaves out the closing zero byte while the capacity counts it: "row" has
        // length 3 and capacity 4.
        p->textlength = static_cast<DWORD>(text.size());
        bytes = text;
        bytes += '\0';
        break;
      }
    }
  }
  // NULL has indicator -1, capacity 0 and no value buffer. An empty string differs from it:
  // indicator 0 and a capacity of 1 for its zero byte.
  p->indicator = null ? -1 : 0;
  p->capacity = static_cast<DWORD>(bytes.size());
  if (!bytes.empty()) {
    p->value = static_cast<BYTE*>(kvstg_alc(t->pool, p->capacity, nullptr));
    if (p->value) memcpy(p->value, bytes.data(), bytes.size());
  }
  return p;
}

}  // namespace

DWORD dbi_type_of(uint16_t type, DWORD text) {
  switch (type) {
    case OT_INTEGER:
    case OT_BOOLEAN: return DBI_TYPE_INT;
    case OT_LONG: return DBI_TYPE_LONG4;
    case OT_REAL: return DBI_TYPE_REAL;
    case OT_DOUBLE: return DBI_TYPE_DOUBLE;
    case OT_DECIMAL: return DBI_TYPE_DECIMAL;
    case OT_UINT: return DBI_TYPE_UINT;
    case OT_ULONG: return DBI_TYPE_ULONG;
    case OT_DATE: return DBI_TYPE_DATE;
    case OT_TIME: return DBI_TYPE_TIME;
    case OT_DATETIME: return DBI_TYPE_DATETIME;
    // Types without a code of their own take the caller's choice of text type.
    default: return text;
  }
}

uint32_t count_placeholders(const char* text) {
  uint32_t n = 0;
  bool quoted = false;
  for (const char* s = text ? text : ""; *s; ++s) {
    // A doubled quote flips the state twice, so the marker in 'it''s ?' still counts as quoted.
    if (*s == '\'') quoted = !quoted;
    if (*s == '?' && !quoted) ++n;
  }
  return n;
}

char* bind_host_variables(obThis* ctx, Connection* c, DBI_TRANSACTION* t, const char* text, uint32_t n,
                          OT_DATA_NODE* inputs, int32_t mode) {
  std::string out;
  out.reserve(1000);
  uint32_t next = 0;
  bool quoted = false;
  NumberRules numbers(t);
  for (const char* s = text ? text : ""; *s; ++s) {
    if (*s == '\'') quoted = !quoted;
    // Once the n inputs are used up, further markers are copied unchanged, which keeps the index
    // into inputs in range.
    if (*s != '?' || quoted || next >= n) {
      out += *s;
      continue;
    }
    const OT_DATA_NODE& item = inputs[next++];
    if (mode == 0) {
      // The literal goes to the output and is never scanned, so a "?" inside a value takes no
      // variable.
      append_literal(ctx, t, &numbers, &out, item);
      continue;
    }
    // next has already moved on, so numbering starts at 1: mode 1 writes ":1", ":2", and other
    // nonzero modes keep "?".
    out += mode == 1 ? ":" + std::to_string(next) : std::string("?");
    // The list is created at the first parameter. One that is still pending would be extended, so
    // it must be released between statements.
    if (!c->pending) c->pending = shlist_new(t->pool, nullptr);
    if (DP_PARAM* p = c->pending ? parameter(ctx, t, item, next) : nullptr) shlist_addafter(c->pending, p);
  }
  // The caller owns this copy and gives it back with free_text.
  return copy_text(ctx, out.c_str());
}

void free_inputs(obThis* ctx, uint32_t n, OT_DATA_NODE* inputs) {
  for (uint32_t i = 0; i < n; ++i) ot_free_val_ptr(ctx, &inputs[i]);
}

}  // namespace esql
