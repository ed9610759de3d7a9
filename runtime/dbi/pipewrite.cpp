// Writing the pipeline syntax of a pipeline object's definition.
#include <stdio.h>
#include <string.h>

#include <string>

#include "kvdbitext.h"
#include "pipeint.h"

using namespace dp;

namespace {

// Characters the reader would take as syntax, each written behind a "~".
// A "~" is itself written behind one, so that what is read back is what was
// written.
constexpr const char* kInNames = "\"~";
constexpr const char* kInConnects = "(),\"~";
// Names and values are written up to this many bytes.
constexpr size_t kNameLimit = 255;

bool valid_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

std::string escaped(const char* text, const char* special, bool cut) {
  std::string out;
  if (!text) return out;
  const size_t n = cut ? kvdbi_cut_length(text, kNameLimit) : strlen(text);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = (unsigned char)text[i];
    // The second byte of a double-byte character is never a mark.
    if (kvdbi_lead_byte(c) && i + 1 < n && valid_trail((unsigned char)text[i + 1])) {
      out.append(text + i, 2);
      ++i;
      continue;
    }
    // A lead byte without its second byte is marked too: the reader would
    // otherwise take it together with the byte that follows it.
    if (strchr(special, c) || kvdbi_lead_byte(c)) out += '~';
    out += (char)c;
  }
  return out;
}

std::string quoted(const char* text) { return "\"" + escaped(text, kInNames, true) + "\""; }

struct Writer {
  explicit Writer(DP_PIPE* owner) : pipe(owner) {}
  DP_PIPE* pipe;
  char* text = nullptr;
  DWORD capacity = 0;
  DWORD length = 0;
  bool ok = true;

  void add(const std::string& line) { ok = ok && DP_AppendText(pipe->pool, pipe->sub, &text, &capacity, &length, line.c_str(), 0); }

  // One COLUMN entry; width gives the destination's width suffix. The name
  // written is the column name, after its qualifier and a point with
  // qualified.
  std::string column(const char* word, const DP_COLUMN& c, bool width, bool qualified, bool blob) {
    const char* type = name_of(kColumnTypes, c.type);
    if (!type || !c.dbtype || !c.name) {
      ok = false;
      return std::string();
    }
    // A name with a point is written in the delimiter, so that it does not
    // read back as a qualifier and a name.
    const char delim = delimiter(pipe->dest);
    std::string name = c.name[0] == delim ? std::string(c.name) : name_part(c.name, delim);
    if (qualified && c.qualifier && *c.qualifier) name = std::string(c.qualifier) + "." + name;
    std::string dbtype = c.dbtype;
    if (width) {
      char suffix[48];
      if (c.scalegiven)
        snprintf(suffix, sizeof suffix, "(%lu,%u)", (unsigned long)(uint32_t)c.width, (unsigned)c.scale);
      else
        snprintf(suffix, sizeof suffix, "(%lu)", (unsigned long)(uint32_t)c.width);
      if (c.widthgiven) dbtype += suffix;
    }
    std::string out = std::string(word) + "(type=" + type + ",name=" + quoted(name.c_str()) + ",dbtype=" + quoted(dbtype.c_str());
    if (!blob) {
      if (c.key) out += ",key=yes";
      out += std::string(",nulls_allowed=") + (c.nulls == DBI_NULLS_ALLOWED ? "yes" : "no");
      if (c.nulls != DBI_NULLS_ALLOWED && c.initialvalue && *c.initialvalue)
        out += ",initial_value=" + quoted(c.initialvalue);
      if (c.defaultvalue && *c.defaultvalue) out += ",default_value=" + quoted(c.defaultvalue);
    }
    return out + ")";
  }

  // A connection name, unquoted: a blank or line break it starts with is
  // marked, else the reader would skip it.
  static std::string connect(const char* name) {
    std::string out = escaped(name, kInConnects, false);
    if (!out.empty() && strchr(" \r\n", out[0])) out.insert(0, 1, '~');
    return out;
  }

  void pipeline() {
    char numbers[64];
    snprintf(numbers, sizeof numbers, ",commit=%ld,errors=%u", (long)pipe->commit, (unsigned)pipe->errorlimit);
    const char* kind = name_of(kKinds, pipe->kind);
    if (!kind) ok = false;
    std::string line = "PIPELINE(source_connect=" + connect(pipe->sourceconnect) +
                       ",destination_connect=" + connect(pipe->destconnect) + ",type=" +
                       (kind ? kind : "") + numbers;
    const DP_TABLE* dest = pipe->desttable;
    if (dest->keyname[0]) line += ",keyname=" + quoted(dest->keyname);
    if (pipe->attributes && (pipe->kind == DP_KIND_CREATE || pipe->kind == DP_KIND_REPLACE))
      line += ",attributes=yes";
    add(line + ")\r\n");
  }

  void table(const char* word, const DP_TABLE* t, const std::string& name, bool dest) {
    const bool qualified = !dest && t->name && strchr(t->name, '/');
    std::string line = std::string(word) + "(name=" + quoted(name.c_str()) + ",";
    for (int i = 0; i < t->ncolumns; ++i) {
      if (i > 0) line = " ";
      line += column("COLUMN", t->columns[i], dest, qualified, false);
      if (i + 1 == t->ncolumns) line += ")";
      add(line + "\r\n");
    }
    if (t->ncolumns == 0) ok = false;
  }

  void retrieve(const DP_TABLE* source) {
    std::string line = "RETRIEVE(statement=\"" + escaped(source->statement, kInNames, false) + "\"";
    if (source->args && source->args->count > 0) {
      line += ",arguments(";
      for (int i = 0; i < source->args->count; ++i) {
        const DP_ARG& a = source->args->args[i];
        const char* type = name_of(kArgTypes, a.type);
        if (!type) ok = false;
        char name[sizeof a.name + 1];
        kvdbi_copy_cut(name, sizeof name, a.name);
        line += std::string(i ? "," : "") + "(" + name + "," + (type ? type : "") + ")";
      }
      line += ")";
    }
    add(line + ")\r\n");
  }

  void blob(const DP_BLOB* b) {
    if (!b->table || !b->keylist) {
      ok = false;
      return;
    }
    const char delim = delimiter(pipe->dest);
    std::string table = name_part(b->table, delim);
    // An owner, even an empty one, is written: the reader gives a name
    // without owner the log-in user's.
    if (b->owner) table = name_part(b->owner, delim) + "." + table;
    add("BLOB(source_table=" + quoted(table.c_str()) + ",keylist=" + quoted(b->keylist) + "," +
        column("SOURCE_COLUMN", b->source, false, false, true) + "\r\n");
    add(" " + column("DESTINATION_COLUMN", b->dest, true, false, true) + ")\r\n");
  }
};

}  // namespace

char* KVAPI DP_BlocksToText(DP_PIPE* pipe) {
  const DP_TABLE* source = pipe->sourcetable;
  const DP_TABLE* dest = pipe->desttable;
  if (!source || !dest) {
    pipe->result = -1;
    return nullptr;
  }
  Writer w(pipe);
  DWORD start = ((DWORD)source->ncolumns + (DWORD)dest->ncolumns) * 80u;
  w.capacity = start < DP_MAX_BLOCK ? (start ? start : 80u) : DP_MAX_BLOCK;
  w.text = (char*)alloc(pipe, w.capacity);

  std::string destname;
  if (dest->quoted && dest->givenname) {
    destname = dest->givenname;
  } else if (dest->name && *dest->name && !dest->quoted) {
    char* built = DP_BuildTablename(pipe, pipe->dest, dest);
    destname = built;
    drop(pipe, built);
  } else {
    w.ok = false;
  }
  w.pipeline();
  w.table("SOURCE", source, name_part(source->name, delimiter(pipe->dest)), false);
  w.retrieve(source);
  w.table("DESTINATION", dest, destname, true);
  walk<const DP_BLOB>(pipe->blobs, [&](const DP_BLOB* b) {
    if (b->active) w.blob(b);
    return false;
  });
  if (!w.ok) {
    drop(pipe, w.text);
    pipe->result = -1;
    return nullptr;
  }
  return w.text;
}
