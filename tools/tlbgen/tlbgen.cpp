// tlbgen: a type library in the platform's binary form from a text.
//
//   tlbgen <text> <library file>
//
// The text, one statement a line ('#' starts a comment; texts in double
// quotes):
//   library <name> <{guid}> <major>.<minor> [lcid <hex>] [doc "<text>"] [helpfile "<text>"]
//   extern <name> <{library guid}> <{type guid}>     a type of another library
//   interface|dispatch|coclass|enum|record|alias <name> <{guid}> [flags <n>] [doc "<text>"] [is <type>]
//     func <id> method|get|put|putref <type> <name>(<param>, ...) [flags <n>]
//          a param: [in] [out] [retval] [opt] <type> <name>
//     var <id> <type> <name> [= <integer>]
//     impl <type name> [default] [source]
//   end
// A type is a VT name (long, short, byte, char, ulong, ushort, int, uint,
// hyper, uhyper, float, double, currency, date, BSTR, VARIANT, boolean,
// SCODE, HRESULT, void, IDispatch, IUnknown), a type of the library or an
// extern type; "*" after it makes a pointer, "[]" after it an array. An
// interface's functions get table slots after IUnknown's (three) or, when
// it implements IDispatch first, after IDispatch's (seven).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "oleauto.h"
#include "tlb_model.h"

namespace {

// Compiles a line-based description into a binary type library. main() splits each line into words
// and feeds them to one Builder, which fills a kvtlb::Library and remembers the type currently
// open, so member statements depend on the lines before them. A type may be named ahead of its
// declaration; finish() resolves such references and assigns table offsets, so it must run before
// the library is written. An error in the text is thrown as a Failure with a line number and ends
// the run before any output. The finished bytes must read back before they reach the disk.
struct Failure {
  int line;
  std::string what;
};

[[noreturn]] void fail(int line, const std::string& what) { throw Failure{line, what}; }

// The lead byte gives the sequence length and its own payload bits; each following byte adds six
// more. For example C3 A9 starts with 3, then 3 << 6 | 0x29 gives 0xE9.
std::u16string wide(const std::string& s) {
  std::u16string out;
  // UTF-8 to UTF-16 for the characters of the Basic Multilingual Plane.
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    char32_t cp;
    int n;
    if (c < 0x80) cp = c, n = 1;
    else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, n = 2;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, n = 3;
    else return out;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | ((unsigned char)s[i + k] & 0x3F);
    out.push_back((char16_t)cp);
    i += (size_t)n;
  }
  return out;
}

bool parse_guid(const std::string& t, GUID* g) {
  unsigned d1, d2, d3, b[8];
  // 38 characters are 32 hex digits, four hyphens and two braces. The field widths split the digit
  // pairs that have no separator between them, and all eleven fields must convert before *g is
  // touched.
  if (t.size() != 38 || sscanf(t.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d1, &d2, &d3, &b[0], &b[1], &b[2],
                               &b[3], &b[4], &b[5], &b[6], &b[7]) != 11)
    return false;
  g->Data1 = d1;
  g->Data2 = (WORD)d2;
  g->Data3 = (WORD)d3;
  for (int i = 0; i < 8; ++i) g->Data4[i] = (BYTE)b[i];
  return true;
}

// Words of a line: blanks separate, a quoted text is one word (without its
// quotes), and '(' ')' ',' are words of their own.
std::vector<std::string> words_of(const std::string& line, int n) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '"') {
      // Jumping straight to the closing quote keeps blanks, commas and '#' inside a text from
      // being taken as separators or a comment. There is no escape, so a text cannot contain a
      // double quote.
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) fail(n, "a text without its closing quote");
      // The opening quote stays on the word as a mark, which lets text() tell a quoted text from a
      // bare word and strip it there.
      out.push_back("\"" + line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '(' || c == ')' || c == ',') {
      out.push_back(std::string(1, c));
      ++i;
    } else {
      // The current character is none of these stops, so the word has at least one character and
      // the loop always advances.
      size_t end = line.find_first_of(" \t\r(),#\"", i);
      if (end == std::string::npos) end = line.size();
      out.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

// Spelling is case-sensitive. typedesc() looks here before it considers named types, so a library
// type called "long" could not be reached as a member's type.
const std::map<std::string, uint16_t> kVarTypes = {
    {"long", VT_I4},     {"short", VT_I2},     {"byte", VT_UI1},        {"char", VT_I1},      {"ulong", VT_UI4},
    {"ushort", VT_UI2},  {"int", VT_INT},      {"uint", VT_UINT},       {"hyper", VT_I8},     {"uhyper", VT_UI8},
    {"float", VT_R4},    {"double", VT_R8},    {"currency", VT_CY},     {"date", VT_DATE},    {"BSTR", VT_BSTR},
    {"VARIANT", VT_VARIANT}, {"boolean", VT_BOOL}, {"SCODE", VT_ERROR}, {"HRESULT", VT_HRESULT}, {"void", VT_VOID},
    {"IDispatch", VT_DISPATCH}, {"IUnknown", VT_UNKNOWN},
};

// Takes the statements in file order through line(), then finish() once; lib is complete only
// after that. References are indexes into lib.refs, one for each name, shared by all its uses.
class Builder {
 public:
  kvtlb::Library lib;

  void line(const std::vector<std::string>& w, int n) {
    // Kept for the helpers, which report errors without being handed the line number.
    line_ = n;
    if (w.empty()) return;
    const std::string& k = w[0];
    if (k == "library") return library(w);
    if (k == "extern") return external(w);
    if (k == "end") {
      if (!current_) fail(n, "end without a type");
      current_ = nullptr;
      return;
    }
    if (k == "func" || k == "var" || k == "impl") {
      // This check is what allows func(), var() and impl() to use current_ without testing it.
      if (!current_) fail(n, k + " outside a type");
      if (k == "func") return func(w);
      if (k == "var") return var(w);
      return impl(w);
    }
    static const std::map<std::string, uint16_t> kinds = {{"enum", TKIND_ENUM},         {"record", TKIND_RECORD},
                                                          {"interface", TKIND_INTERFACE}, {"dispatch", TKIND_DISPATCH},
                                                          {"coclass", TKIND_COCLASS},   {"alias", TKIND_ALIAS}};
    auto kind = kinds.find(k);
    if (kind == kinds.end()) fail(n, "unknown statement " + k);
    type(w, kind->second);
  }

  // Runs after the last statement, because only then are all the library's own types known. Errors
  // found here carry the number of the last line read, not of the line that used the name.
  void finish() {
    if (current_) fail(line_, "the last type has no end");
    if (!have_library_) fail(line_, "no library statement");
    // Types named before they were declared.
    for (auto& [ref, name] : pending_) {
      auto it = local_.find(name);
      if (it == local_.end()) fail(line_, "no type " + name);
      lib.refs[ref].index = it->second;
    }
    for (kvtlb::Type& t : lib.types) {
      if (t.kind != TKIND_INTERFACE) continue;
      // Offsets are in bytes, four to a slot: three inherited slots give 12, seven give 28. Only
      // the first impl is looked at, and it counts as IDispatch by its identifier, not its name,
      // so it has to be an extern type.
      int16_t slot = 12;
      if (!t.impls.empty()) {
        const kvtlb::Ref& r = lib.refs[t.impls[0].ref];
        if (r.external && memcmp(&r.type, &IID_IDispatch, sizeof(GUID)) == 0) slot = 28;
      }
      for (kvtlb::Func& f : t.funcs) {
        f.vtable_offset = slot;
        slot = (int16_t)(slot + 4);
      }
    }
  }

 private:
  std::string need(const std::vector<std::string>& w, size_t i, const char* what) {
    if (i >= w.size()) fail(line_, std::string("missing ") + what);
    return w[i];
  }
  GUID guid(const std::string& t) {
    GUID g;
    if (!parse_guid(t, &g)) fail(line_, "no braced identifier: " + t);
    return g;
  }
  std::u16string text(const std::string& t) {
    if (t.empty() || t[0] != '"') fail(line_, "no quoted text: " + t);
    return wide(t.substr(1));
  }

  void library(const std::vector<std::string>& w) {
    if (have_library_) fail(line_, "a second library statement");
    have_library_ = true;
    lib.name = wide(need(w, 1, "the library's name"));
    lib.guid = guid(need(w, 2, "the library's identifier"));
    unsigned major = 0, minor = 0;
    if (sscanf(need(w, 3, "the version").c_str(), "%u.%u", &major, &minor) != 2) fail(line_, "no version");
    lib.major = (uint16_t)major;
    lib.minor = (uint16_t)minor;
    // Settings come in pairs of keyword and value, so a keyword at the end of the line fails in
    // need().
    for (size_t i = 4; i < w.size(); i += 2) {
      const std::string value = need(w, i + 1, "a value");
      if (w[i] == "lcid") lib.lcid = (uint32_t)strtoul(value.c_str(), nullptr, 16);
      else if (w[i] == "doc") lib.doc = text(value);
      else if (w[i] == "helpfile") lib.help_file = text(value);
      else fail(line_, "unknown library setting " + w[i]);
    }
  }

  // An extern must stand before the first use of its name: ref_of() would otherwise already have
  // made a local reference, which finish() looks up among the library's own types.
  void external(const std::vector<std::string>& w) {
    kvtlb::Ref r;
    r.external = true;
    r.library = guid(need(w, 2, "the library's identifier"));
    r.type = guid(need(w, 3, "the type's identifier"));
    refs_[need(w, 1, "the name")] = (uint32_t)lib.refs.size();
    lib.refs.push_back(r);
  }

  void type(const std::vector<std::string>& w, uint16_t kind) {
    if (current_) fail(line_, "a type inside a type");
    kvtlb::Type t;
    t.kind = kind;
    const std::string name = need(w, 1, "the type's name");
    if (local_.count(name)) fail(line_, "a second type " + name);
    t.name = wide(name);
    t.guid = guid(need(w, 2, "the type's identifier"));
    for (size_t i = 3; i < w.size(); i += 2) {
      const std::string value = need(w, i + 1, "a value");
      if (w[i] == "flags") t.flags = (uint16_t)strtoul(value.c_str(), nullptr, 0);
      else if (w[i] == "doc") t.doc = text(value);
      else if (w[i] == "is" && kind == TKIND_ALIAS) t.alias = typedesc(value);
      else fail(line_, "unknown type setting " + w[i]);
    }
    // The index is taken before the push, so it is that of the new type. Reading the settings
    // first means a faulty statement adds no type.
    local_[name] = (uint32_t)lib.types.size();
    lib.types.push_back(t);
    // Taken after push_back, which may move the whole vector. The pointer stays valid because a
    // further type is refused until "end" clears it.
    current_ = &lib.types.back();
  }

  // The reference of a named type, made on first use.
  uint32_t ref_of(const std::string& name) {
    // A name seen for the first time gets an empty reference that finish() fills in, so types can
    // refer to later ones, to each other or to themselves.
    auto it = refs_.find(name);
    if (it != refs_.end()) return it->second;
    const uint32_t ref = (uint32_t)lib.refs.size();
    lib.refs.push_back(kvtlb::Ref{});
    refs_[name] = ref;
    pending_[ref] = name;
    return ref;
  }

  // Strips one suffix and so makes at most one level: "BSTR*" becomes VT_PTR to VT_BSTR, "Item[]"
  // a VT_SAFEARRAY of a named type. "long**" leaves "long*", which is taken as a type name and
  // fails in finish() unless declared. The suffix must touch the name, since a blank would make it
  // a separate word.
  kvtlb::TypeDesc typedesc(std::string t) {
    kvtlb::TypeDesc d;
    uint16_t wrap = 0;
    if (t.size() > 2 && t.compare(t.size() - 2, 2, "[]") == 0) wrap = VT_SAFEARRAY, t.resize(t.size() - 2);
    else if (t.size() > 1 && t.back() == '*') wrap = VT_PTR, t.pop_back();
    uint16_t vt;
    auto it = kVarTypes.find(t);
    if (it != kVarTypes.end()) {
      vt = it->second;
    } else {
      vt = VT_USERDEFINED;
      d.ref = ref_of(t);
    }
    if (wrap) {
      d.vt = wrap;
      d.pointee = vt;
    } else {
      d.vt = vt;
    }
    return d;
  }

  void func(const std::vector<std::string>& w) {
    kvtlb::Func f;
    // Base 0 lets the number's prefix choose its base: 16, 0x10 and 020 all give the same id.
    // Negative ids are accepted too.
    f.memid = (int32_t)strtol(need(w, 1, "the member id").c_str(), nullptr, 0);
    static const std::map<std::string, uint16_t> invoke = {
        {"method", INVOKE_FUNC}, {"get", INVOKE_PROPERTYGET}, {"put", INVOKE_PROPERTYPUT}, {"putref", INVOKE_PROPERTYPUTREF}};
    auto k = invoke.find(need(w, 2, "the invocation kind"));
    if (k == invoke.end()) fail(line_, "unknown invocation kind " + w[2]);
    f.invkind = k->second;
    f.funckind = current_->kind == TKIND_DISPATCH ? FUNC_DISPATCH : FUNC_PUREVIRTUAL;
    f.callconv = CC_STDCALL;
    f.result.type = typedesc(need(w, 3, "the result type"));
    f.name = wide(need(w, 4, "the name"));
    if (need(w, 5, "(") != "(") fail(line_, "no parameter list");
    size_t i = 6;
    while (need(w, i, ")") != ")") {
      kvtlb::Param p;
      // Modifiers may come in any order and are or-ed together; the first word that is not one is
      // the type. These four words therefore cannot serve as type names in a parameter.
      for (;; ++i) {
        const std::string& m = need(w, i, "a parameter");
        if (m == "in") p.flags |= PARAMFLAG_FIN;
        else if (m == "out") p.flags |= PARAMFLAG_FOUT;
        else if (m == "retval") p.flags |= PARAMFLAG_FRETVAL;
        else if (m == "opt") p.flags |= PARAMFLAG_FOPT;
        else break;
      }
      p.type = typedesc(need(w, i++, "the parameter type"));
      p.name = wide(need(w, i++, "the parameter name"));
      f.params.push_back(p);
      if (need(w, i, ")") == ",") ++i;
    }
    // i stands on the closing parenthesis. In "func 1 method long Go() flags 4" that is word 6 of
    // 9, so the flags form needs exactly i + 3 words.
    if (w.size() > i + 1) {
      if (w[i + 1] != "flags" || w.size() != i + 3) fail(line_, "after the parameters only flags <n>");
      f.flags = (uint16_t)strtoul(w[i + 2].c_str(), nullptr, 0);
    }
    current_->funcs.push_back(f);
  }

  void var(const std::vector<std::string>& w) {
    kvtlb::Var v;
    v.memid = (int32_t)strtol(need(w, 1, "the member id").c_str(), nullptr, 0);
    v.type = typedesc(need(w, 2, "the type"));
    v.name = wide(need(w, 3, "the name"));
    v.varkind = current_->kind == TKIND_DISPATCH ? VAR_DISPATCH : VAR_PERINSTANCE;
    // The '=' must be set off by blanks, because words_of() does not split at it: "var 0 long Red
    // = 1" has six words, and the value turns the member into a constant whatever the type's kind.
    if (w.size() > 4) {
      if (w[4] != "=" || w.size() != 6) fail(line_, "a value is written = <integer>");
      v.varkind = VAR_CONST;
      v.value = (int32_t)strtol(w[5].c_str(), nullptr, 0);
    }
    current_->vars.push_back(v);
  }

  // The name goes to ref_of() and never through kVarTypes, so even IDispatch needs an extern
  // statement here. Both flags may be given together.
  void impl(const std::vector<std::string>& w) {
    kvtlb::Impl i;
    i.ref = ref_of(need(w, 1, "the implemented type"));
    for (size_t k = 2; k < w.size(); ++k) {
      if (w[k] == "default") i.flags |= IMPLTYPEFLAG_FDEFAULT;
      else if (w[k] == "source") i.flags |= IMPLTYPEFLAG_FSOURCE;
      else fail(line_, "unknown implemented-type flag " + w[k]);
    }
    current_->impls.push_back(i);
  }

  bool have_library_ = false;
  int line_ = 0;
  kvtlb::Type* current_ = nullptr;  // lib.types does not grow while a type is open
  std::map<std::string, uint32_t> local_;   // type name -> index
  std::map<std::string, uint32_t> refs_;    // type name -> reference
  std::map<uint32_t, std::string> pending_;  // local references to resolve
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: tlbgen <text> <library file>\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    fprintf(stderr, "tlbgen: cannot read %s\n", argv[1]);
    return 1;
  }
  Builder b;
  // Covers the splitting into words as well as the building, since both report through fail().
  try {
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
      ++n;
      b.line(words_of(text, n), n);
    }
    b.finish();
  } catch (const Failure& f) {
    fprintf(stderr, "tlbgen: %s:%d: %s\n", argv[1], f.line, f.what.c_str());
    return 1;
  }
  const std::vector<uint8_t> bytes = kvtlb::write_library(b.lib);
  // A check on the writer: bytes the reader rejects stop the run here, leaving an existing library
  // file as it was. Only the reader's verdict counts; the contents are not compared.
  kvtlb::Library check;
  if (!kvtlb::read_library(bytes.data(), bytes.size(), &check)) {
    fprintf(stderr, "tlbgen: %s: the library does not read back\n", argv[1]);
    return 1;
  }
  // Written beside the target under another name and renamed only when complete, so a failed write
  // does not leave a half-written library under the final name.
  const std::string part = std::string(argv[2]) + ".part";
  FILE* f = fopen(part.c_str(), "wb");
  // The order matters: fclose can still report a failed write of buffered data, so it has to
  // succeed before the rename.
  if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0 ||
      rename(part.c_str(), argv[2]) != 0) {
    fprintf(stderr, "tlbgen: cannot write %s\n", argv[2]);
    remove(part.c_str());
    return 1;
  }
  return 0;
}
