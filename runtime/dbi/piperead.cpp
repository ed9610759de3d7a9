// Reading a pipeline syntax into the blocks of the pipeline object: the
// PIPELINE, SOURCE, RETRIEVE and DESTINATION sections, then any BLOB
// sections.
#include <string.h>

#include <string>
#include <vector>

#include <kvcrt.h>

#include "kvdbitext.h"
#include "pipeint.h"

using namespace dp;

namespace {

// The keywords of each section and nested list.
const char* const kPipelineKeys[] = {"source_connect", "destination_connect", "keyname", "type",
                                     "commit",         "errors",              "attributes", nullptr};
// The enumerators stand in the order of kPipelineKeys, because key_index answers a position:
// "commit" is at 4, which is kCommit. A keyword added to the table needs its enumerator at the
// same place, and so for the pairs below.
enum { kSourceConnect, kDestConnect, kKeyname, kType, kCommit, kErrors, kAttributes };
const char* const kTableKeys[] = {"name", "column", nullptr};
enum { kName, kColumn };
const char* const kRetrieveKeys[] = {"statement", "arguments", nullptr};
enum { kStatement, kArguments };
const char* const kColumnKeys[] = {"type", "dbtype", "name", "key", "nulls_allowed", "initial_value", "default_value",
                                   nullptr};
enum { kColType, kColDbtype, kColName, kColKey, kColNulls, kColInitial, kColDefault };
const char* const kBlobKeys[] = {"source_table", "keylist", "source_column", "destination_column", nullptr};
enum { kBlobTable, kBlobKeylist, kBlobSource, kBlobDest };

int key_index(const char* const* keys, const std::string& word) {
  for (int i = 0; keys[i]; ++i)
    if (_stricmp(keys[i], word.c_str()) == 0) return i;
  return -1;
}

// Anything but "yes", in either case, counts as no: "true" or "1" reads as false.
bool yes(const std::string& value) { return _stricmp(value.c_str(), "yes") == 0; }

void trim_trailing(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// The second byte of a double-byte character: 0x7F and values below 0x40 or above 0xFC do not
// pair.
bool valid_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// A cursor over the syntax text. section() enters a section, entry() steps through its keywords
// and consumes the closing parenthesis, and read_value() leaves each value in a shared buffer that
// the section methods store. A method answering false leaves the position where the reading
// stopped; the whole read then fails.
struct Reader {
  Reader(DP_PIPE* owner, const char* text) : pipe(owner), p(text), end(text + strlen(text)) {}
  DP_PIPE* pipe;
  const char* p;
  const char* end;
  // Overwritten by each read_value(), so it has to be stored or compared before the next one.
  std::string value;
  // Kept across sections: a DESTINATION without a name entry of its own takes over the name read
  // in SOURCE.
  std::string keptname;
  bool haskeptname = false;
  std::string keyname;
  // Becomes -2 once the column limit has been reported, so that DP_TextToBlocks does not replace
  // that failure with its general one.
  int32_t status = 0;

  void skip() {
    while (p < end && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
  }
  // A keyword up to "=" (consumed) or "(" (left; the keyword opens a list).
  bool keyword(std::string& word, bool& list) {
    skip();
    const char* start = p;
    while (p < end && *p != '=' && *p != '(') ++p;
    // Text running out before "=" or "(" leaves the word as the caller had it; blob_follows relies
    // on its word still being empty then.
    if (p >= end) return false;
    word.assign(start, (size_t)(p - start));
    trim_trailing(word);
    list = *p == '(';
    if (!list) ++p;
    return true;
  }
  // The next entry of a list: a keyword of the table with its form, or the
  // list's end (false with index -1); false with index -2 on an error.
  bool entry(const char* const* keys, int& index, bool& list) {
    skip();
    // Set to the error code first, so that every early return counts as an error except the one at
    // the closing parenthesis.
    index = -2;
    if (p >= end || *p == '(') return false;
    if (*p == ')') {
      ++p;
      index = -1;
      return false;
    }
    std::string word;
    if (!keyword(word, list)) return false;
    // Commas are consumed by read_value() alone. One written after a nested list would become part
    // of the next keyword, as in ", column", and match nothing; nested lists follow each other
    // with blanks or line ends only.
    index = key_index(keys, word);
    if (index < 0) index = -2;
    return index >= 0;
  }
  bool open() {
    skip();
    if (p >= end || *p != '(') return false;
    ++p;
    return true;
  }
  // A section word, exactly, followed by "(".
  bool section(const char* word) {
    std::string found;
    bool list = false;
    // Section words are compared with their case, unlike the keywords inside them.
    return keyword(found, list) && list && found == word && open();
  }
  bool read_value() {
    value.clear();
    skip();
    bool quoted = false;
    for (;;) {
      if (p >= end) return false;
      const unsigned char c = (unsigned char)*p;
      if (!quoted && c == ',') {
        ++p;
        break;
      }
      // The parenthesis stays unread: entry() has to see it to end the list.
      if (!quoted && c == ')') break;
      // A quote only switches the state and is not stored. Between quotes a comma or parenthesis
      // is text, so "a,b" in quotes gives a,b as one value.
      if (c == '"') {
        quoted = !quoted;
        ++p;
      } else if (c == '~') {
        // The byte after a tilde is taken as it is, in or out of quotes: ~" stores a quote and ~~
        // a tilde.
        if (p + 1 >= end) return false;
        value += p[1];
        // Both bytes are taken together because the second may be 0x7E, which alone would read as
        // the tilde escape.
        p += 2;
      } else if (kvdbi_lead_byte(c) && p + 1 < end && valid_trail((unsigned char)p[1])) {
        value.append(p, 2);
        p += 2;
      } else {
        value += (char)c;
        ++p;
      }
    }
    // Trailing blanks go even when they stood inside the quotes; leading ones inside quotes stay.
    trim_trailing(value);
    return true;
  }
  // A text of the value for a field in place of what the field held (which
  // is freed); an empty value leaves the field as it was. (Column fields lie
  // at odd offsets: they are passed and assigned by value.)
  char* kept(char* field) {
    if (value.empty()) return field;
    drop(pipe, field);
    return copy(pipe, value);
  }

  bool pipeline_section();
  bool column_list(DP_COLUMN& c, bool blob);
  bool table_section(const char* word, DP_TABLE** out);
  bool retrieve_section(DP_TABLE* source);
  bool arguments(std::vector<DP_ARG>& args);
  bool blob_section(DP_BLOB** out);
};

bool Reader::pipeline_section() {
  if (!section("PIPELINE")) return false;
  int index;
  bool list;
  while (entry(kPipelineKeys, index, list)) {
    if (list || !read_value()) return false;
    switch (index) {
      case kSourceConnect: pipe->sourceconnect = kept(pipe->sourceconnect); break;
      case kDestConnect: pipe->destconnect = kept(pipe->destconnect); break;
      case kKeyname:
        if (!value.empty()) keyname = value;
        break;
      case kType: {
        const int32_t kind = code_of(kKinds, value.c_str());
        if (kind < 0) return false;
        pipe->kind = (WORD)kind;
        break;
      }
      case kCommit:
      case kErrors: {
        // Each read as the writer writes it: the commit count signed, the
        // error limit unsigned.
        const char* digits = value.c_str();
        // A text of 40 characters or more is not converted and counts as 100, the same value
        // DP_TextToBlocks presets for a missing entry.
        const int32_t n = value.size() >= 40  ? 100
                          : index == kCommit ? (int32_t)kvstg_atol_imp(digits)
                                             : (int32_t)kvstg_strtoul_imp(digits, nullptr, 10);
        (index == kCommit ? pipe->commitread : pipe->errorlimitread) = n;
        break;
      }
      case kAttributes: pipe->attributesread = yes(value); break;
    }
  }
  return index == -1;
}

bool Reader::column_list(DP_COLUMN& c, bool blob) {
  if (!open()) return false;
  // A blob's column list cannot carry nulls_allowed (refused below), so the setting is fixed here.
  if (blob) c.nulls = DBI_NULLS_ALLOWED;
  int index;
  bool list;
  while (entry(kColumnKeys, index, list)) {
    if (list || !read_value()) return false;
    if (blob && index != kColType && index != kColDbtype && index != kColName) return false;
    switch (index) {
      case kColType:
        c.type = code_of(kColumnTypes, value.c_str());
        if (c.type < 0) return false;
        break;
      case kColDbtype: c.dbtype = kept(c.dbtype); break;
      case kColName: c.rawname = kept(c.rawname); break;
      case kColKey: c.key = yes(value); break;
      case kColNulls: c.nulls = yes(value) ? DBI_NULLS_ALLOWED : DBI_NULLS_NOT_ALLOWED; break;
      case kColInitial: c.initialvalue = kept(c.initialvalue); break;
      case kColDefault: c.defaultvalue = kept(c.defaultvalue); break;
    }
  }
  if (index != -1) return false;
  // Done after the loop because type and dbtype may come in either order, and the width depends on
  // both.
  width_from_type(&c);
  DP_SetBindType(&c, c.type);
  return true;
}

bool Reader::table_section(const char* word, DP_TABLE** out) {
  if (!section(word)) return false;
  std::vector<DP_COLUMN> columns;
  auto release = [&] {
    for (DP_COLUMN& c : columns) free_column_texts(pipe, &c);
  };
  int index;
  bool list;
  while (entry(kTableKeys, index, list)) {
    if (index == kName) {
      if (list || !read_value()) return release(), false;
      keptname = value;
      haskeptname = true;
    } else {
      if (!list) return release(), false;
      // Added before it is read, so that release() also frees the texts of a column that failed
      // halfway.
      columns.push_back(DP_COLUMN{});
      if (!column_list(columns.back(), false)) return release(), false;
    }
  }
  if (index != -1 || columns.empty()) return release(), false;
  const int n = (int)columns.size();
  // Checked after the whole section is read, so the message can give the actual number of columns.
  if (n > DP_MAX_COLUMNS) {
    release();
    status = -2;
    fail(pipe, -2, 'P', kMsgTooManyColumns, n, DP_MAX_COLUMNS);
    return false;
  }
  DP_TABLE* table = new_table(pipe, n);
  if (haskeptname) table->givenname = copy(pipe, keptname);
  kvdbi_copy_cut(table->keyname, sizeof table->keyname, keyname.c_str());
  for (int i = 0; i < n; ++i) {
    // The plain copy hands the column's texts to the table. The vector ends without freeing them,
    // and release() must not run from here on.
    DP_COLUMN& c = table->columns[i] = columns[(size_t)i];
    c.exclude = c.nulls == DBI_NULLS_NOT_ALLOWED && c.initialvalue && strcmp(c.initialvalue, "exclude") == 0;
    if (c.key) ++table->nkeys;
  }
  table->ncolumns = (int16_t)n;
  *out = table;
  return true;
}

// Reads "((name, type),(name, type))"; "()" is accepted as no arguments. A comma must be followed
// by another item, so a trailing one fails.
bool Reader::arguments(std::vector<DP_ARG>& args) {
  if (!open()) return false;
  skip();
  if (p < end && *p == ')') return ++p, true;
  for (;;) {
    if (!open()) return false;
    const char* start = p;
    while (p < end && *p != ')') ++p;
    if (p >= end) return false;
    const std::string item(start, (size_t)(p - start));
    ++p;
    // Split at the first comma; a second one would fall into the type name and find no code.
    const size_t comma = item.find(',');
    if (comma == std::string::npos) return false;
    auto part = [](std::string s) {
      trim_trailing(s);
      s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
      return s;
    };
    const std::string name = part(item.substr(0, comma)), type = part(item.substr(comma + 1));
    const int32_t code = code_of(kArgTypes, type.c_str());
    if (name.empty() || name.size() > DP_MAX_ARGNAME || code < 0) return false;
    DP_ARG arg{};
    memcpy(arg.name, name.data(), name.size());
    arg.type = (BYTE)code;
    args.push_back(arg);
    skip();
    if (p < end && *p == ',') {
      ++p;
      continue;
    }
    if (p < end && *p == ')') return ++p, true;
    return false;
  }
}

// Needs the table that the SOURCE section made, as the statement and arguments are stored there.
bool Reader::retrieve_section(DP_TABLE* source) {
  if (!section("RETRIEVE")) return false;
  int index;
  bool list;
  std::vector<DP_ARG> args;
  while (entry(kRetrieveKeys, index, list)) {
    if (index == kStatement) {
      if (list || !read_value() || value.size() > DP_MAX_BLOCK) return false;
      source->statement = kept(source->statement);
    } else if (!list || !arguments(args)) {
      return false;
    }
  }
  if (index != -1) return false;
  // Without arguments the field is left alone; otherwise header and items share one block.
  if (!args.empty()) {
    const DWORD n = (DWORD)args.size();
    source->args = (DP_ARGS*)alloc(pipe, (DWORD)sizeof(DP_ARGS) + (DWORD)sizeof(DP_ARG) * n);
    source->args->count = source->args->count2 = (int16_t)n;
    memcpy(source->args->args, args.data(), sizeof(DP_ARG) * n);
  }
  return true;
}

bool Reader::blob_section(DP_BLOB** out) {
  // Starts inside the list, since blob_follows has consumed "BLOB(". The block is handed out
  // before anything is read, so the caller can free it after a failure.
  DP_BLOB* blob = (DP_BLOB*)alloc(pipe, sizeof(DP_BLOB));
  *out = blob;
  int index;
  bool list;
  while (entry(kBlobKeys, index, list)) {
    if (index == kBlobTable || index == kBlobKeylist) {
      if (list || !read_value() || value.empty()) return false;
      if (index == kBlobTable)
        blob->giventable = kept(blob->giventable);
      else
        blob->keylist = kept(blob->keylist);
    } else if (!list || !column_list(index == kBlobSource ? blob->source : blob->dest, true)) {
      return false;
    }
  }
  if (index != -1 || !blob->giventable || !blob->keylist) return false;
  blob->active = 1;
  // Uses the kind read in the PIPELINE section, which therefore has to come first.
  blob->create = pipe->kind == DP_KIND_CREATE || pipe->kind == DP_KIND_REPLACE;
  return true;
}

// Whether a BLOB section follows: 1 yes (its "(" consumed), 0 the reading
// ends, -1 the word BLOB without its list.
int blob_follows(Reader& r) {
  r.skip();
  const char* start = r.p;
  std::string word;
  bool list = false;
  if (r.keyword(word, list) && word == "BLOB") return list && r.open() ? 1 : -1;
  // The word BLOB followed by a keyword before its "(".
  if (word.compare(0, 4, "BLOB") == 0 && word.size() > 4 && strchr(" \r\n", word[4])) return -1;
  // Any other word ends the reading without an error, "BLOBS(" for example; the text from there on
  // is ignored.
  r.p = start;
  return 0;
}

}  // namespace

void KVAPI DP_TextToBlocks(DP_PIPE* pipe, const char* text, int huge) {
  (void)huge;  // one address space: a long text reads as any other
  pipe->result = 0;
  pipe->attributesread = 0;
  pipe->commitread = pipe->errorlimitread = 100;
  Reader r(pipe, text);
  DP_TABLE* source = nullptr;
  DP_TABLE* dest = nullptr;
  SH_LIST* blobs = nullptr;
  // The && chain fixes the order of the sections and stops at the first failure, so source is set
  // before retrieve_section uses it.
  bool ok = r.pipeline_section() && r.table_section("SOURCE", &source) && r.retrieve_section(source) &&
            r.table_section("DESTINATION", &dest);
  while (ok) {
    const int more = blob_follows(r);
    if (more <= 0) {
      ok = more == 0;
      break;
    }
    DP_BLOB* blob = nullptr;
    ok = r.blob_section(&blob);
    if (!blobs) blobs = shlist_new(pipe->pool, pipe->sub);
    // Inserted even when its reading failed, so that destroying the list below frees it too.
    shlist_insert(blobs, blob);
  }
  if (!ok) {
    if (r.status != -2) fail(pipe, -1, 'P', kMsgCannotOpen, pipe->name ? pipe->name : "");
    DP_DestroyDPtable(pipe, source);
    DP_DestroyDPtable(pipe, dest);
    DP_DestroyDPBlobList(pipe, blobs);
    return;
  }
  // The blobs and tables reach the pipe only after the whole text was read; a failed read leaves
  // these three pointers as they were. The assignments free nothing.
  pipe->blobs = blobs;
  pipe->sourcetable = source;
  pipe->desttable = dest;
  pipe->commit = pipe->commitread;
  pipe->errorlimit = pipe->errorlimitread;
  pipe->attributes = pipe->attributesread;
  // Not-null destination columns get the value a null from the source
  // becomes, in the source column's bind form.
  for (int i = 0; i < dest->ncolumns; ++i) {
    DP_COLUMN* c = &dest->columns[i];
    if (c->nulls != DBI_NULLS_NOT_ALLOWED || c->exclude) continue;
    // Columns pair by position. With two source and three destination columns, the first two take
    // the source's bind type and the third its own.
    const int32_t bind = i < source->ncolumns ? source->columns[i].bindtype : c->bindtype;
    c->defaultbind = DP_SetDefaultBind(pipe, bind, c->initialvalue);
  }
}
