// Reads the text form into declarations; checks the statement structure and
// the opcode names, leaving the operands to the encoder.
#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

#include "pasm_internal.h"
#include "pasm_source.h"

namespace pasm {

// Turns an assembly text into a GroupDecl in a single pass, line by line. parse_source cuts the
// text at newlines and hands each line to Parser::line, which picks a handler by the first word
// and by what is open at that point: nothing yet, the group, a class or a routine. The handlers
// append to the declaration that the caller owns, and the first error ends the run with a message
// that at_line gives its line number. After the last line, finish checks that nothing was left
// open, and expand_controls then works on the result.
std::string at_line(int line, const std::string& message) { return "line " + std::to_string(line) + ": " + message; }

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

// The white space words() splits at, all of it.
constexpr const char* kSpace = " \t\r\n\v\f";

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(kSpace);
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(kSpace);
  return s.substr(b, e - b + 1);
}

// The line without its comment (a ';' outside quotes).
std::string strip_comment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // An escaped character inside quotes is skipped, so in "a\";b" ; note the quote after the
    // backslash does not close the text and the cut falls at the second semicolon.
    if (quoted && line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && line[i] == ';') {
      return line.substr(0, i);
    }
  }
  // A quote that is never closed hides the semicolons after it, and the line comes back whole.
  return line;
}

// Splits at commas outside quotes and brackets; trimmed parts (none for an
// empty text).
std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> parts;
  if (trim(text).empty()) return parts;
  std::string cur;
  bool quoted = false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both characters of an escape are copied as they stand: the parts keep their quotes and
    // escapes, and unquote decodes them later.
    if (quoted && c == '\\' && i + 1 < text.size()) {
      cur += c;
      cur += text[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '[') ++depth;
    // A stray closing bracket must not take the depth below zero, or the commas after it would no
    // longer split.
    if (!quoted && c == ']' && depth) --depth;
    if (c == ',' && !quoted && !depth) {
      parts.push_back(trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last part is pushed even when it is empty, so "a," gives "a" and "". Callers that expect
  // names refuse the empty one through is_name.
  parts.push_back(trim(cur));
  return parts;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (isspace((unsigned char)c)) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// An empty text is no name, so callers test for a missing name and a misspelt one with the same
// call. A dot, a brace or a bracket is refused too, which is why places and array bounds are cut
// off before the test.
bool is_name(const std::string& s) {
  if (s.empty() || !(isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
  for (char c : s)
    if (!(isalnum((unsigned char)c) || c == '_' || c == '$' || c == '#' || c == '%')) return false;
  return true;
}

// A word or a quoted text of the group statement.
bool take_path(const std::string& text, size_t* pos, std::string* out) {
  while (*pos < text.size() && isspace((unsigned char)text[*pos])) ++*pos;
  // Nothing left is a failure, so a group statement with a library alone is refused at the second
  // call.
  if (*pos >= text.size()) return false;
  if (text[*pos] == '"') return unquote(text, pos, out);
  size_t b = *pos;
  while (*pos < text.size() && !isspace((unsigned char)text[*pos])) ++*pos;
  *out = text.substr(b, *pos - b);
  return true;
}

// The most places a decimal declares.
constexpr long kMaxPlaces = 18;

const char* const kRoutineForm = "a routine is declared as: function|event <type> <name>(<arguments>)";

// The state is three members: have_group_, cls_ and rt_. rt_ is set only while cls_ is, because a
// routine opens inside a class and end_class refuses to close one around an open routine. Handlers
// that use cls_ or rt_ without a test rely on the checks that line makes before it calls them.
class Parser {
 public:
  Parser(GroupDecl* out, std::string* error) : g_(out), error_(error) {}

  bool line(int no, const std::string& raw) {
    no_ = no;
    // Trimming puts the first word at offset 0, so the substr calls below can drop it by its
    // length alone. Only head is lowered; text keeps its case for paths and quoted literals.
    std::string text = trim(strip_comment(raw));
    if (text.empty()) return true;
    std::vector<std::string> w = words(text);
    std::string head = lower(w[0]);
    // Blank and comment lines returned above, so they may stand before the group statement.
    if (!have_group_) {
      if (head != "group") return fail("the text must start with a group statement");
      return group(text.substr(5));
    }
    if (head == "group") return fail("a second group statement");
    if (head == "class") return class_decl(text.substr(5));
    if (head == "endclass") return w.size() == 1 ? end_class() : fail("endclass takes nothing");
    // Inside a class the word is not taken as a declaration and falls through to the checks below.
    if (head == "global" && !cls_) return declarations(text.substr(6), "global", &g_->globals);
    if (!cls_) return fail("'" + w[0] + "' outside a class");
    // An open routine is not tested here, since routine reports the missing end itself.
    if (head == "function" || head == "event") return routine(head == "event", text.substr(head.size()));
    if ((head == "private" || head == "protected") && w.size() > 1 && lower(w[1]) == "function") {
      // Finds the word "function" after the access word; the 8 added below is its length. The test
      // for a second word guarantees that it is found.
      const size_t at = text.find_first_not_of(" \t", head.size());
      if (!routine(false, text.substr(at + 8))) return false;
      // Set only after routine has succeeded, when rt_ points to the record just added.
      rt_->access = head == "private" ? 1 : 2;
      return true;
    }
    if (head == "external")
      return rt_ ? fail("an external function is declared outside the routines") : external(text.substr(8));
    // Within a routine, field, init and control are not statements; they pass on to body, which
    // reads them as instruction text.
    if (head == "field" && !rt_) return fields(text.substr(5));
    if (head == "init" && !rt_) return init(text.substr(4));
    if (head == "control" && !rt_) return controls(text.substr(7));
    if (!rt_) return fail("'" + w[0] + "' outside a routine");
    if (head == "end") return w.size() == 1 ? end_routine() : fail("end takes nothing");
    if (head == "local") return declarations(text.substr(5), "local", &rt_->locals);
    if (head == "sql") return statement(text.substr(3));
    if (head == "cursor" || head == "procedure") return declaration(head == "procedure", w);
    return body(text);
  }

  // The routine is tested before the class so that the message names the innermost open block. The
  // line number reported is that of the last line read.
  bool finish() {
    if (!have_group_) return fail("no group statement");
    if (rt_) return fail("routine " + rt_->name + " has no end");
    if (cls_) return fail("class " + cls_->name + " has no endclass");
    return true;
  }

 private:
  // Returns false so that a handler can report and leave in one statement.
  bool fail(const std::string& message) {
    *error_ = at_line(no_, message);
    return false;
  }

  bool group(const std::string& rest) {
    size_t pos = 0;
    // The second call goes on where the first left pos, and only white space may follow the two
    // names.
    if (!take_path(rest, &pos, &g_->library) || !take_path(rest, &pos, &g_->entry) || !trim(rest.substr(pos)).empty())
      return fail("group takes a library and an entry name");
    g_->line = no_;
    have_group_ = true;
    return true;
  }

  bool class_decl(const std::string& rest) {
    if (cls_) return fail("class " + cls_->name + " has no endclass");
    ClassDecl c;
    c.line = no_;
    size_t colon = rest.find(':');
    // Without a colon the length is npos and the whole rest is the name.
    c.name = lower(trim(rest.substr(0, colon)));
    if (colon != std::string::npos) {
      c.ancestor = lower(trim(rest.substr(colon + 1)));
      // A colon demands an ancestor: "class a :" leaves it empty and is refused.
      if (!is_name(c.ancestor)) return fail("bad ancestor name");
    }
    if (!is_name(c.name)) return fail("bad class name");
    g_->classes.push_back(c);
    // The pointer goes into the vector and would dangle if another class were pushed. That cannot
    // happen while it is in use, because a class is added only when cls_ is null. rt_ follows the
    // same rule for the routines of the class.
    cls_ = &g_->classes.back();
    return true;
  }

  bool end_class() {
    if (!cls_) return fail("endclass without class");
    if (rt_) return fail("routine " + rt_->name + " has no end");
    cls_ = nullptr;
    return true;
  }

  bool routine(bool event, const std::string& rest) {
    if (rt_) return fail("routine " + rt_->name + " has no end");
    RoutineDecl r;
    std::string tail;
    if (!signature(rest, &r, &tail)) return false;
    // What follows the parenthesis must be empty, except that an event may have exactly two words
    // there, "system" and the event's name.
    const std::vector<std::string> bound = words(tail);
    if (event && bound.size() == 2 && lower(bound[0]) == "system")
      r.system_event = lower(bound[1]);
    else if (!bound.empty())
      return fail(event ? "an event is bound to a system event as: event <type> <name>(<arguments>) system <event>"
                        : kRoutineForm);
    r.event = event;
    cls_->routines.push_back(r);
    rt_ = &cls_->routines.back();
    return true;
  }

  // "function <type> <name>(<arguments>) library "<file>" [alias "<name>"]":
  // a function of a library that the class's scripts call by its slot.
  bool external(const std::string& rest) {
    static const char* const kForm =
        "an external function is declared as: external function <type> <name>(<arguments>) library \"<file>\" "
        "[alias \"<name>\"]";
    std::vector<std::string> w = words(rest);
    if (w.empty() || lower(w[0]) != "function") return fail(kForm);
    RoutineDecl r;
    std::string tail;
    // The 8 is the length of "function", which trim has put at offset 0.
    if (!signature(trim(rest).substr(8), &r, &tail)) return false;
    std::vector<std::string> t;
    // Two tokens are a library and its file, four add the alias and its name.
    if (!tokens(tail, &t) || (t.size() != 2 && t.size() != 4)) return fail(kForm);
    for (size_t i = 0; i < t.size(); i += 2) {
      const std::string key = lower(t[i]);
      // The position is fixed as well as the word: library comes first and alias second, so the
      // reverse order gives null and is refused.
      std::string* value = key == "library" && i == 0 ? &r.library : key == "alias" && i == 2 ? &r.alias : nullptr;
      // A quoted token keeps its opening quote, so a size of 1 is an empty text, which is not
      // accepted.
      if (!value || t[i + 1][0] != '"' || t[i + 1].size() == 1) return fail(kForm);
      *value = t[i + 1].substr(1);
    }
    cls_->externals.push_back(r);
    return true;
  }

  // "<type> <name>(<arguments>)" of a routine or an external function into
  // r; what follows the closing parenthesis in tail.
  bool signature(const std::string& rest, RoutineDecl* r, std::string* tail) {
    // Without an opening parenthesis close becomes npos too, so the one test below covers both.
    size_t open = rest.find('('), close = open == std::string::npos ? open : rest.find(')', open);
    if (close == std::string::npos) return fail(kRoutineForm);
    std::vector<std::string> head = words(rest.substr(0, open));
    if (head.size() != 2 || !is_name(head[0]) || !is_name(head[1])) return fail("a routine needs a type and a name");
    r->line = no_;
    r->ret = lower(head[0]);
    r->name = lower(head[1]);
    // An empty list gives no parts and so no arguments, while "(long a,)" gives an empty second
    // part that fails the form check.
    for (const std::string& a : split_commas(rest.substr(open + 1, close - open - 1))) {
      std::vector<std::string> p = words(a);
      ArgDecl arg;
      if (!p.empty() && (lower(p[0]) == "ref" || lower(p[0]) == "readonly")) {
        // Mode 1 is by reference and 3 is read-only; an argument without either word keeps the
        // default of ArgDecl.
        arg.mode = lower(p[0]) == "ref" ? 1 : 3;
        p.erase(p.begin());
      }
      // The brackets must touch the name: "long ids[]" becomes the array ids, while "long ids []"
      // has three words and is refused.
      if (p.size() == 2 && p[1].size() > 2 && p[1].compare(p[1].size() - 2, 2, "[]") == 0) {
        arg.array = true;
        p[1].resize(p[1].size() - 2);
      }
      if (p.size() != 2 || !is_name(p[0]) || !is_name(p[1]))
        return fail("an argument is: [ref|readonly] <type> <name>[[]]");
      arg.type = lower(p[0]);
      arg.name = lower(p[1]);
      r->args.push_back(arg);
    }
    *tail = rest.substr(close + 1);
    return true;
  }

  bool end_routine() {
    rt_ = nullptr;
    return true;
  }

  // "<type> <name>[, <name>...]" of a local, field or global statement; a
  // decimal's type may carry its places: "decimal{2}".
  bool declarations(const std::string& rest, const std::string& what, std::vector<VarDecl>* out) {
    std::string text = trim(rest);
    // The type ends at the first blank, so "decimal{2} a, b" splits into "decimal{2}" and the
    // names "a, b".
    size_t sp = text.find_first_of(" \t");
    if (sp == std::string::npos) return fail(what + " takes a type and names");
    std::string type = lower(text.substr(0, sp));
    uint16_t places = kNoPlaces;
    // The places have to go first, as is_name would refuse the braces.
    if (!type_places(&type, &places)) return false;
    std::vector<std::string> names = split_commas(text.substr(sp));
    if (!is_name(type) || names.empty()) return fail(what + " takes a type and names");
    for (const std::string& n : names) {
      if (!is_name(n)) return fail("bad " + what + " name '" + n + "'");
      out->push_back(plain_var(no_, type, lower(n), places));
    }
    return true;
  }

  // "field [public|private|protected] [privateread|protectedread]
  // [privatewrite|protectedwrite] [constant] <type> <field>[, <field>...]",
  // each field "<name>[<bounds>] [= <literal>]": bounds "[]" (unbounded),
  // "[n]" (1 to n) or "[a to b, ...]", one pair a dimension; a constant
  // needs a value, an array takes none.
  bool fields(const std::string& rest) {
    VarDecl common;
    common.line = no_;
    std::string text = trim(rest);
    // Public is stored as 0, the same as no access word, so a second access word can only be
    // noticed through this flag.
    bool access = false;
    // Takes modifiers off the front until a word is none of them, which is then the type. "private
    // constant long a = 1" sets access to 1 and constant to true, and leaves "long a = 1".
    for (size_t sp = text.find_first_of(" \t"); sp != std::string::npos; sp = text.find_first_of(" \t")) {
      const std::string w = lower(text.substr(0, sp));
      uint16_t* modifier = w == "privateread" || w == "protectedread"     ? &common.read
                           : w == "privatewrite" || w == "protectedwrite" ? &common.write
                                                                          : nullptr;
      if (w == "public" || w == "private" || w == "protected") {
        if (access) return fail("a field takes one access level");
        access = true;
        common.access = w == "private" ? 1 : w == "protected" ? 2 : 0;
      } else if (modifier) {
        // The values stored are 1 and 2, so anything but 0 means the modifier was already given.
        if (*modifier) return fail(std::string("a field takes one ") + (modifier == &common.read ? "read" : "write") + " modifier");
        *modifier = w.compare(0, 7, "private") == 0 ? 1 : 2;
      } else if (w == "constant") {
        common.constant = true;
      } else {
        break;
      }
      text = trim(text.substr(sp));
    }
    const size_t sp = text.find_first_of(" \t");
    if (sp == std::string::npos) return fail("field takes a type and names");
    common.type = lower(text.substr(0, sp));
    if (!type_places(&common.type, &common.places)) return false;
    // Commas inside brackets do not split, so "grid[1 to 3, 0 to 4], n" gives two fields.
    const std::vector<std::string> items = split_commas(text.substr(sp));
    if (!is_name(common.type) || items.empty()) return fail("field takes a type and names");
    for (const std::string& item : items) {
      // Each field starts from the shared modifiers, type and places, and adds its own name, value
      // and bounds.
      VarDecl v = common;
      std::string name = item;
      const size_t eq = item.find('=');
      // The first equals sign divides name and value, so the literal in a = "x=y" stays whole.
      // When a quote comes before it, nothing is divided and the item fails as a bad name.
      if (eq != std::string::npos && item.find('"') > eq) {
        v.value = trim(item.substr(eq + 1));
        name = trim(item.substr(0, eq));
        if (v.value.empty()) return fail("'" + name + "' = takes a value");
      }
      // Bounds are looked for after the value has been cut off, so a bracket inside a literal is
      // not mistaken for them.
      const size_t open = name.find('[');
      if (open != std::string::npos) {
        if (!array_bounds(name.substr(open), &v)) return false;
        name = trim(name.substr(0, open));
      }
      if (!is_name(name)) return fail("bad field name '" + name + "'");
      if (v.constant && v.value.empty()) return fail("constant '" + name + "' needs a value");
      if (v.array && !v.value.empty()) return fail("array '" + name + "' takes no value");
      v.name = lower(name);
      cls_->fields.push_back(v);
    }
    return true;
  }

  // "[]", "[n]" or "[a to b, ...]" into the field.
  bool array_bounds(const std::string& text, VarDecl* v) {
    const char* const kForm = "bounds are written [], [n] or [a to b, ...] with a <= b";
    // The caller passes the text from its opening bracket on, so it has at least one character and
    // back() is valid.
    if (text.back() != ']') return fail(kForm);
    v->array = true;
    // "[]" gives no parts, so an unbounded array is one with array set and bounds empty.
    for (const std::string& dim : split_commas(text.substr(1, text.size() - 2))) {
      const std::vector<std::string> w = words(dim);
      // A single number is the upper bound with 1 below it: "[5]" becomes 1 and 5, and "[0]" is
      // refused because 1 is above 0.
      long low = 1, high = 0;
      const bool one = w.size() == 1 && bound(w[0], &high);
      const bool pair = w.size() == 3 && lower(w[1]) == "to" && bound(w[0], &low) && bound(w[2], &high);
      if ((!one && !pair) || low > high) return fail(kForm);
      // Bounds are stored flat, low then high for each dimension: "[1 to 3, 0 to 4]" gives 1, 3,
      // 0, 4.
      v->bounds.push_back((int32_t)low);
      v->bounds.push_back((int32_t)high);
    }
    return true;
  }

  static bool bound(const std::string& text, long* out) {
    char* end = nullptr;
    errno = 0;
    *out = strtol(text.c_str(), &end, 10);
    // errno catches a number too large for long; the INT32 limits matter where long is wider,
    // since array_bounds casts the result to 32 bits.
    return !text.empty() && !*end && errno == 0 && *out >= INT32_MIN && *out <= INT32_MAX;
  }

  // The places of a type written "<type>{n}", n from 0 to 18 as a decimal
  // holds them; the type without them stays in type. A type without braces
  // leaves places as they are.
  bool type_places(std::string* type, uint16_t* places) {
    const size_t open = type->find('{');
    if (open == std::string::npos) return true;
    // For "decimal{2}" open is 7 and the size 10, so one character, "2", is taken. For "decimal{"
    // the length wraps round to npos, digits is empty and the test below refuses the type.
    const std::string digits = type->substr(open + 1, type->size() - open - 2);
    char* end = nullptr;
    const long n = strtol(digits.c_str(), &end, 10);
    // The digit test keeps out a sign or a leading blank, which strtol would accept.
    if (type->back() != '}' || digits.empty() || !isdigit((unsigned char)digits[0]) || *end || n > kMaxPlaces)
      return fail("places are written <type>{n} with n from 0 to " + std::to_string(kMaxPlaces));
    *type = type->substr(0, open);
    *places = (uint16_t)n;
    return true;
  }

  // "<field> = <literal>"; the literal is read with the field's type.
  bool init(const std::string& rest) {
    const size_t eq = rest.find('=');
    InitDecl d;
    d.line = no_;
    d.name = lower(trim(rest.substr(0, eq)));
    // The value may itself hold an equals sign, as only the first one divides. It is kept as
    // written, since the field's type is not looked up here.
    if (eq == std::string::npos || !is_name(d.name) || trim(rest.substr(eq + 1)).empty())
      return fail("init takes a field and its value: init <field> = <value>");
    d.value = trim(rest.substr(eq + 1));
    cls_->inits.push_back(d);
    return true;
  }

  bool controls(const std::string& rest) {
    const std::vector<std::string> names = split_commas(rest);
    if (names.empty()) return fail("control takes the names of control classes");
    for (const std::string& n : names) {
      if (!is_name(n)) return fail("bad control name '" + n + "'");
      cls_->controls.push_back({no_, lower(n)});
    }
    return true;
  }

  // The words and quoted texts of a statement (a quoted one keeps its
  // quotes so that it can be told from a word).
  bool tokens(const std::string& text, std::vector<std::string>* out) {
    size_t pos = 0;
    while (true) {
      while (pos < text.size() && isspace((unsigned char)text[pos])) ++pos;
      if (pos >= text.size()) return true;
      if (text[pos] == '"') {
        std::string s;
        if (!unquote(text, &pos, &s)) return false;
        // The closing quote is dropped and the opening one kept: name "a b" gives the tokens name
        // and "a b. Even an empty quoted text is one character long, so callers may look at the
        // first character of each token.
        out->push_back("\"" + s);
        continue;
      }
      size_t b = pos;
      while (pos < text.size() && !isspace((unsigned char)text[pos])) ++pos;
      out->push_back(text.substr(b, pos - b));
    }
  }

  static bool number(const std::string& text, unsigned long max, unsigned long* out) {
    char* end = nullptr;
    // The first character must be a digit because strtoul would accept a minus sign and wrap the
    // value. Base 0 below reads 0x10 as 16 and 010 as 8.
    if (text.empty() || !isdigit((unsigned char)text[0])) return false;
    *out = strtoul(text.c_str(), &end, 0);
    return !*end && *out <= max;
  }

  bool statement(const std::string& rest) {
    static const char* const kForm =
        "sql <id> \"<text>\" [name \"<name>\"] [select <id>] [vars <flags>,...] [staging] [direction <n>] "
        "[columns <n>] [scope <n>]";
    std::vector<std::string> t;
    if (!tokens(rest, &t) || t.size() < 2 || !is_name(t[0]) || t[1][0] != '"') return fail(std::string("a statement is: ") + kForm);
    SqlDecl d;
    d.line = no_;
    d.id = lower(t[0]);
    d.text = t[1].substr(1);
    // The options may come in any order. A repeated one replaces the earlier value, except vars,
    // which adds to the list.
    for (size_t i = 2; i < t.size(); ++i) {
      const std::string key = lower(t[i]);
      unsigned long n = 0;
      // The one option without a value, so it is handled before a following token is demanded.
      if (key == "staging") {
        d.staging = true;
        continue;
      }
      if (i + 1 >= t.size()) return fail("'" + key + "' takes a value");
      const std::string& v = t[++i];
      if (key == "name" && v[0] == '"') {
        d.name = v.substr(1);
      } else if (key == "select" && is_name(v)) {
        d.select = lower(v);
      } else if (key == "vars") {
        // The list is a single token and may hold no blanks: in "vars 1, 2" the token is "1,",
        // whose empty second part fails as a number.
        for (const std::string& f : split_commas(v)) {
          if (!number(f, 0xFFFF, &n)) return fail("bad host-variable flags '" + v + "'");
          d.vars.push_back((uint16_t)n);
        }
      } else if ((key == "direction" || key == "columns") && number(v, 0xFFFF, &n)) {
        (key == "direction" ? d.direction : d.columns) = (uint16_t)n;
      } else if (key == "scope" && number(v, 0xFFFFFFFFul, &n)) {
        d.scope = (uint32_t)n;
      } else {
        return fail("bad '" + key + "' in: " + kForm);
      }
    }
    // Ids were lowered above, so two that differ only in case are duplicates. The check covers the
    // open routine alone.
    for (const SqlDecl& other : rt_->statements)
      if (other.id == d.id) return fail("statement '" + d.id + "' declared twice");
    rt_->statements.push_back(d);
    return true;
  }

  bool declaration(bool procedure, const std::vector<std::string>& w) {
    // Only the count and the spelling are tested; neither the local nor the statement is looked up
    // here.
    if (w.size() != 3 || !is_name(w[1]) || !is_name(w[2]))
      return fail(std::string(procedure ? "procedure" : "cursor") + " takes a local's name and a statement id");
    rt_->declarations.push_back({no_, procedure, lower(w[1]), lower(w[2])});
    return true;
  }

  bool body(std::string text) {
    std::vector<std::string> w = words(text);
    if (lower(w[0]) == ".line") {
      char* end = nullptr;
      // A wrong number of words gives -1 and leaves end null, hence the test of end before it is
      // read.
      long n = w.size() == 2 ? strtol(w[1].c_str(), &end, 10) : -1;
      if (n < 0 || n > 0xFFFF || (end && *end)) return fail(".line takes a line number");
      return line_item((uint16_t)n);
    }
    // "<label>:" or "<line>:" before the instruction
    size_t colon = text.find(':');
    size_t quote = text.find('"');
    // Only a colon before the first quote can end a tag, so one inside a quoted operand is left
    // alone.
    if (colon != std::string::npos && (quote == std::string::npos || colon < quote)) {
      std::string tag = trim(text.substr(0, colon));
      bool digits = !tag.empty() && tag.find_first_not_of("0123456789") == std::string::npos;
      // Other text before a colon is no tag: with an operand such as time 10:20:30 it contains
      // blanks, so the whole line goes on as an instruction.
      if (digits || is_name(tag)) {
        if (digits) {
          long n = strtol(tag.c_str(), nullptr, 10);
          // A number too long for strtol comes back as the largest long and is refused here as
          // well.
          if (n > 0xFFFF) return fail("line number out of range");
          if (!line_item((uint16_t)n)) return false;
        } else {
          BodyItem l;
          l.kind = BodyItem::Label;
          l.line = no_;
          // The encoder lowers a label operand before looking it up, so the stored label has to be
          // in lower case.
          l.label = lower(tag);
          rt_->body.push_back(l);
        }
        text = trim(text.substr(colon + 1));
        // A tag may stand alone on its line; a label then marks the offset of the next instruction
        // in the body.
        if (text.empty()) return true;
      }
    }
    size_t sp = text.find_first_of(" \t");
    std::string name = text.substr(0, sp);
    int op = opcode_by_name(name);
    if (op < 0) return fail("unknown opcode '" + name + "'");
    BodyItem ins;
    ins.line = no_;
    ins.op = (uint16_t)op;
    // Operands stay as text, empty parts included. Their number and meaning are checked in
    // Encoder::encode, once the labels are known.
    ins.operands = split_commas(sp == std::string::npos ? "" : text.substr(sp));
    rt_->body.push_back(ins);
    return true;
  }

  bool line_item(uint16_t n) {
    BodyItem l;
    l.kind = BodyItem::Line;
    // line is the position in the assembly text, used in messages; source_line is the number that
    // goes into the routine's line table.
    l.line = no_;
    l.source_line = n;
    rt_->body.push_back(l);
    return true;
  }

  GroupDecl* g_;
  std::string* error_;
  // Copied into each declaration and body item, so that errors found after parsing can still name
  // the line.
  int no_ = 0;
  bool have_group_ = false;
  ClassDecl* cls_ = nullptr;
  RoutineDecl* rt_ = nullptr;
};

}  // namespace

bool parse_source(const std::string& text, GroupDecl* out, std::string* error) {
  Parser p(out, error);
  size_t start = 0;
  int no = 0;
  // The test includes the end of the text: an empty text is read as one blank line, and a final
  // newline adds one more, which line ignores but which counts in the number finish reports.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    if (!p.line(++no, text.substr(start, nl - start))) return false;
    start = nl + 1;
  }
  // Controls are expanded only when the text is complete. On a failure out keeps what was read up
  // to that point.
  return p.finish() && expand_controls(out, error);
}

}  // namespace pasm
