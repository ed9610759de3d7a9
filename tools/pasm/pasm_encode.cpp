// Encodes the instructions of a routine into its code block.
#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "kvstg.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obfield.h"
#include "core/api/obglbsym.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/otarglist.h"
#include "pasm_encode.h"
#include "shdec.h"
#include "core/api/smopcode.h"

namespace pasm {
namespace {

// A whole-text integer (decimal, or hexadecimal with 0x) within the bounds.
bool parse_int(const std::string& text, long long lo, long long hi, long long* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(text.c_str(), &end, 0);
  if (errno || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// push_const_ref written with one operand "member <class>.<field>" in
// place of the record's two offset words.
bool member_form(const BodyItem& item) {
  if (item.op != SM_PUSH_CONST_REF || item.operands.size() != 1) return false;
  const std::string& text = item.operands[0];
  return text.size() > 7 && strncasecmp(text.c_str(), "member", 6) == 0 && isspace((unsigned char)text[6]);
}

// create_ext_obj written with one operand "class <name>" in place of the
// record's two offset words.
bool class_form(const BodyItem& item) {
  if (item.op != SM_CREATE_EXT_OBJ || item.operands.size() != 1) return false;
  const std::string& text = item.operands[0];
  return text.size() > 6 && strncasecmp(text.c_str(), "class", 5) == 0 && isspace((unsigned char)text[5]);
}

size_t text_operands(const std::string& pattern) {
  size_t n = 0;
  for (char c : pattern) n += c != (char)Operand::Filled;
  return n;
}

}  // namespace

bool Encoder::constant(const void* data, uint16_t kind, uint32_t length, uint16_t* words) {
  uint32_t offset = ob_set_const(ctx_, group_, data, kind, 1, length);
  if (offset == OB_CONST_FAIL) {
    message_ = "constant pool full";
    return false;
  }
  words[0] = (uint16_t)(offset & 0xFFFFu);
  words[1] = (uint16_t)(offset >> 16);
  return true;
}

// "class.routine" of this group: its class, routine symbol and slot.
bool Encoder::target(const std::string& text, uint16_t* class_id, uint16_t* symbol, uint16_t* slot) {
  const obtest::AsmRoutine* r = asm_->find(text);
  if (!r) {
    // An external function of a class of this group: a slot without a
    // routine symbol.
    const size_t dot = text.find('.');
    const uint16_t id = dot == std::string::npos ? OB_NO_CLASS : class_id_of(text.substr(0, dot));
    const OB_PROTOTYPE* p =
        id == OB_NO_CLASS ? nullptr : external_function(ctx_, group_, id, text.substr(dot + 1));
    if (!p) {
      message_ = "unknown routine '" + text + "' (class.routine)";
      return false;
    }
    *class_id = id;
    *symbol = OB_NO_INDEX;
    *slot = p->slot;
    return true;
  }
  OB_CLASS_DEF* def = class_def(ctx_, group_, r->class_id);
  *class_id = r->class_id;
  *symbol = r->symbol;
  *slot = def->proto_list[r->proto].record->slot;
  return true;
}

// "member <class>.<field>": a member record of the routine's pool, the
// field's name and its number in the class (find_class_of).
bool Encoder::member(const std::string& raw, uint16_t* w) {
  std::string text = raw.substr(raw.find_first_not_of(" \t", 6));
  for (char& c : text) c = (char)tolower((unsigned char)c);
  const size_t dot = text.find('.');
  const std::string class_name = text.substr(0, dot);
  uint16_t class_id = OB_NO_CLASS;
  OB_GROUP* group = dot == std::string::npos ? nullptr : find_class_of(class_name, &class_id);
  if (!group) {
    message_ = "unknown class in '" + raw + "' (member class.field)";
    return false;
  }
  const std::string name = text.substr(dot + 1);
  uint16_t attributes = 0;
  const uint16_t field = ob_type_field_ref(ctx_, &group, &class_id, name.c_str(), nullptr, OB_NO_CLASS, nullptr,
                                           nullptr, nullptr, &attributes, nullptr, nullptr, nullptr, nullptr);
  if (!field_with_slot(field, attributes)) {
    message_ = "unknown field '" + name + "' of " + class_name;
    return false;
  }
  return name_record(name, field, w);
}

// A record of a name and a number (a field's or a class's) in the pool:
// the name's text offset and the number.
bool Encoder::name_record(const std::string& name, uint16_t number, uint16_t* w) {
  uint16_t name_words[2];
  if (!constant(name.c_str(), OB_CONST_TEXT, (uint32_t)name.size() + 1, name_words)) return false;
  uint8_t record[6];
  const uint32_t name_offset = name_words[0] | ((uint32_t)name_words[1] << 16);
  memcpy(record, &name_offset, 4);
  memcpy(record + 4, &number, 2);
  return constant(record, OB_CONST_TEXT, sizeof record, w);
}

// A class by its lower-case name: one assembled here, else an entry of the
// group's type table (a class it holds or its reference to a class of
// another group), else a class of the system type group; the group whose
// id it is, null when none has it.
OB_GROUP* Encoder::find_class_of(const std::string& name, uint16_t* id) const {
  *id = class_id_of(name);
  if (*id != OB_NO_CLASS) return group_;
  return find_class(ctx_, group_, name, id);
}

// The id of a class of this group: one assembled here, else an entry of
// the group's type table; OB_NO_CLASS when neither has it.
uint16_t Encoder::class_id_of(const std::string& name) const {
  if (const auto own = asm_->classes.find(name); own != asm_->classes.end()) return own->second;
  return ob_type_reference(ctx_, group_, name.c_str());
}

// "class <name>": the record of a class of this group, its name and its
// class id: one assembled here, else an entry of the group's type table
// (a class it holds or its reference to a class of another group).
bool Encoder::class_record(const std::string& raw, uint16_t* w) {
  std::string name = raw.substr(raw.find_first_not_of(" \t", 5));
  for (char& c : name) c = (char)tolower((unsigned char)c);
  const uint16_t id = class_id_of(name);
  if (id == OB_NO_CLASS) {
    message_ = "unknown class in '" + raw + "' (class name)";
    return false;
  }
  return name_record(name, id, w);
}

// A dot call's routine, "class.routine" or "class.<slot>" (a routine of
// the class or of an ancestor), or "routine@slot" as the disassembler
// writes it: a dot-call record of the routine's pool with the slot and the
// name and no class, so that the call goes through the class of the object
// it is made on and reaches a descendant's own routine at the slot. A
// record compiled against a class of this group, "class.routine@slot",
// names that class.
bool Encoder::dot_call(const std::string& text, uint16_t* w) {
  std::string name;
  uint16_t slot = 0, call_class = OB_NO_CLASS;
  long long v = 0;
  const size_t at = text.rfind('@'), dot = text.find('.');
  if (at != std::string::npos) {
    const size_t start = dot < at ? dot + 1 : 0;
    if (at == start || !parse_int(text.substr(at + 1), 0, 65535, &v)) {
      message_ = "bad dot call '" + text + "' (routine@slot)";
      return false;
    }
    if (dot < at && (call_class = class_id_of(text.substr(0, dot))) == OB_NO_CLASS) {
      message_ = "unknown class of this group in '" + text + "' (class.routine@slot)";
      return false;
    }
    name = text.substr(start, at - start);
    slot = (uint16_t)v;
  } else {
    const std::string class_name = dot == std::string::npos ? "" : text.substr(0, dot);
    uint16_t id = OB_NO_CLASS;
    OB_GROUP* group = class_name.empty() ? nullptr : find_class_of(class_name, &id);
    if (!group) {
      message_ = "unknown class in '" + text + "' (class.routine)";
      return false;
    }
    const std::string routine = text.substr(dot + 1);
    const bool by_slot = parse_int(routine, 0, 65535, &v);
    slot = (uint16_t)v;
    uint16_t symbol = 0, cls = 0;
    if (!by_slot && asm_->find(text)) {
      target(text, &cls, &symbol, &slot);
      name = routine;
    } else if (!find_routine(ctx_, group, id, by_slot ? "" : routine, &slot, &name)) {
      message_ = "no routine '" + routine + "' in " + class_name + " or its ancestors";
      return false;
    }
  }
  uint16_t name_words[2];
  if (!constant(name.c_str(), OB_CONST_TEXT, (uint32_t)name.size() + 1, name_words)) return false;
  const OT_DOTCALL_CONST call{slot, call_class, name_words[0] | (uint32_t)name_words[1] << 16};
  return constant(&call, OB_CONST_TEXT, sizeof call, w);
}

// A global declared by this group or another group of the session: this
// group's reference to it, resolved to the declaring group's variable.
bool Encoder::global_reference(const std::string& name, uint16_t* w) {
  const OB_GLBSYM_ENTRY* decl = ob_glbsym_decl_search(ctx_, group_, name.c_str(), OB_GLB_VAR);
  uint16_t owner = group_->group_id;
  for (uint16_t id = 0; !decl && id < ctx_->group_table_size; ++id) {
    OB_GROUP* other = ob_group_find(ctx_, id);
    decl = other && other != group_ ? ob_glbsym_decl_search(ctx_, other, name.c_str(), OB_GLB_VAR) : nullptr;
    owner = id;
  }
  if (!decl) {
    message_ = "unknown global '" + name + "'";
    return false;
  }
  const uint16_t type = decl->word6, index = decl->word8;  // the table may move below
  const uint16_t ref = ob_add_glbsym_var(ctx_, group_, name.c_str(), OB_GLB_REF, type, index);
  if (ref == OB_NO_INDEX) {
    message_ = "no reference to '" + name + "' can be made";
    return false;
  }
  OB_GLBSYM_ENTRY& entry = group_->glbsym->entries[ref];
  entry.group = owner;
  entry.flags = (uint16_t)((entry.flags & ~OB_GLB_STATE_MASK) | (OB_GLB_RESOLVED << OB_GLB_STATE_SHIFT));
  w[0] = ref;
  return true;
}

// A variable of this group's own table.
bool Encoder::group_variable(const std::string& name, uint16_t* w) {
  const uint16_t index = ob_shared_var_reference(ctx_, group_, name.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  if (index == OB_NO_INDEX) {
    message_ = "unknown global '" + name + "' of this group";
    return false;
  }
  w[0] = index;
  return true;
}

bool Encoder::literal(uint16_t type, const std::string& text, uint32_t* word, bool* pooled, std::string* message) {
  Operand kind;
  switch (type) {
    case OT_INTEGER: kind = Operand::Int; break;
    case OT_UINT: kind = Operand::Uint; break;
    case OT_BOOLEAN: kind = Operand::Bool; break;
    case OT_LONG: kind = Operand::Long; break;
    case OT_ULONG: kind = Operand::Ulong; break;
    case OT_REAL: kind = Operand::Float; break;
    case OT_DOUBLE: kind = Operand::Double; break;
    case OT_DECIMAL: kind = Operand::Decimal; break;
    case OT_STRING: kind = Operand::String; break;
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME: kind = Operand::Date; break;
    default:
      // An enumerated value by its number.
      if (ob_is_class_enum(ctx_, OB_HNDL(group_->group_id, type))) {
        kind = Operand::Int;
        break;
      }
      *message = "no literal of the type " + type_text(ctx_, group_, type);
      return false;
  }
  uint16_t w[2] = {0, 0};
  message_.clear();
  if (!operand(kind, text, w)) {
    *message = message_;
    return false;
  }
  *word = w[0] | (operand_words(kind) == 2 ? (uint32_t)w[1] << 16 : 0u);
  *pooled = kind == Operand::Double || kind == Operand::Decimal || kind == Operand::String || kind == Operand::Date;
  return true;
}

bool Encoder::operand(Operand kind, const std::string& raw, uint16_t* w) {
  std::string text = raw;
  if (kind != Operand::String)
    for (char& c : text) c = (char)tolower((unsigned char)c);
  long long v = 0;
  uint16_t cls = 0, symbol = 0, slot = 0;
  switch (kind) {
    case Operand::Raw:
    case Operand::Int:
      if (!parse_int(text, -32768, 65535, &v)) break;
      w[0] = (uint16_t)v;
      return true;
    case Operand::Uint:
      if (!parse_int(text, 0, 65535, &v)) break;
      w[0] = (uint16_t)v;
      return true;
    case Operand::Bool:
      if (text != "true" && text != "false") break;
      w[0] = text == "true";
      return true;
    case Operand::Long:
    case Operand::Ulong: {
      bool is_long = kind == Operand::Long;
      if (!parse_int(text, is_long ? INT32_MIN : 0, is_long ? INT32_MAX : UINT32_MAX, &v)) break;
      w[0] = (uint16_t)((uint32_t)v & 0xFFFFu);
      w[1] = (uint16_t)((uint32_t)v >> 16);
      return true;
    }
    case Operand::Float:
    case Operand::Double: {
      char* end = nullptr;
      double d = strtod(text.c_str(), &end);
      if (text.empty() || *end) break;
      if (kind == Operand::Double) return constant(&d, OB_CONST_DOUBLE, sizeof d, w);
      float f = (float)d;
      uint32_t bits = 0;
      memcpy(&bits, &f, 4);
      w[0] = (uint16_t)(bits & 0xFFFFu);
      w[1] = (uint16_t)(bits >> 16);
      return true;
    }
    case Operand::Decimal: {
      SH_DEC dec;
      memset(&dec, 0, sizeof dec);
      char* end = nullptr;
      strtod(text.c_str(), &end);
      if (text.empty() || *end || !ConvAsciiToDecimal(&dec, text.c_str())) break;
      return constant(&dec, OB_CONST_DECIMAL, sizeof dec, w);
    }
    case Operand::String: {
      size_t pos = 0;
      std::string s;
      if (!unquote(text, &pos, &s) || pos != text.size() || memchr(s.data(), 0, s.size())) break;
      return constant(s.c_str(), OB_CONST_TEXT, (uint32_t)s.size() + 1, w);
    }
    case Operand::Date:
    case Operand::Time: {
      SH_TIME t;
      if (!parse_time(text, &t)) break;
      return constant(&t, OB_CONST_DATETIME, sizeof t, w);
    }
    case Operand::Statement: {
      auto it = asm_->statements.find(text);
      if (it != asm_->statements.end()) {
        v = it->second;
      } else if (!parse_int(text, 0, UINT32_MAX, &v)) {
        message_ = "unknown sql statement '" + raw + "'";
        return false;
      }
      w[0] = (uint16_t)((uint32_t)v & 0xFFFFu);
      w[1] = (uint16_t)((uint32_t)v >> 16);
      return true;
    }
    case Operand::Label: {
      auto it = labels_.find(text);
      if (it == labels_.end()) {
        message_ = "undefined label '" + text + "'";
        return false;
      }
      w[0] = (uint16_t)it->second;
      return true;
    }
    case Operand::Local: {
      uint16_t index = ob_looksym_reference(ctx_, &routine_->locals, text.c_str());
      if (index == OB_NO_INDEX) {
        message_ = "unknown local '" + text + "'";
        return false;
      }
      w[0] = index;
      return true;
    }
    case Operand::Shared:
    case Operand::Global:
      // a number is the index itself, for tables made by hand
      if (parse_int(text, 0, 65535, &v)) {
        w[0] = (uint16_t)v;
        return true;
      }
      return kind == Operand::Global ? global_reference(text, w) : group_variable(text, w);
    case Operand::FuncRef:
      // A class of the system type group by its name alone: the class whose
      // functions the following class calls reach by slot.
      if (text.find('.') == std::string::npos && ctx_->system_group) {
        cls = ob_type_reference(ctx_, static_cast<OB_GROUP*>(ctx_->system_group), text.c_str());
        if (cls != OB_NO_CLASS) {
          w[0] = OB_NO_INDEX;
          w[1] = cls;
          return true;
        }
      }
      if (!target(text, &cls, &symbol, &slot)) return false;
      if (symbol == OB_NO_INDEX) {
        message_ = "'" + text + "' is an external function, which has no routine symbol";
        return false;
      }
      w[0] = symbol;
      w[1] = cls;
      return true;
    case Operand::ClassSlot:
    case Operand::EventSlot:
      if (parse_int(text, 0, 65535, &v) && kind == Operand::ClassSlot) {
        w[0] = (uint16_t)v;
        return true;
      }
      // An event call of an inherited routine, or of a routine of a class
      // the group holds but does not assemble here, names the class and the
      // slot by number.
      if (const size_t dot = text.find('.');
          kind == Operand::EventSlot && dot != std::string::npos && parse_int(text.substr(dot + 1), 0, 65535, &v)) {
        if (const uint16_t id = class_id_of(text.substr(0, dot)); id != OB_NO_CLASS) {
          w[0] = (uint16_t)v;
          w[2] = id;
          return true;
        }
      }
      if (!target(text, &cls, &symbol, &slot)) return false;
      w[0] = slot;
      if (kind == Operand::EventSlot) w[2] = cls;
      return true;
    case Operand::DotCall:
      return dot_call(text, w);
    case Operand::Filled:
      return true;
  }
  if (message_.empty()) message_ = "bad operand '" + raw + "'";
  return false;
}

bool Encoder::store(const std::vector<uint16_t>& code, const std::vector<OB_PCODE_LINE>& lines) {
  OB_PCODE_BLK* blk = routine_->code;
  KVSTG_POOL* pool = ob_pool(ctx_);
  uint32_t bytes = (uint32_t)code.size() * 2u;
  int depth = max_stack(ctx_, code.data(), bytes, &bad_pc_);
  if (depth < 0) {
    message_ = "the stack walk fails at pc " + std::to_string(bad_pc_);
    return false;
  }
  OB_PCODE_LINE* table =
      lines.empty() ? nullptr : (OB_PCODE_LINE*)kvstg_alc(pool, (DWORD)(lines.size() * sizeof(OB_PCODE_LINE)), group_->subpool);
  if ((!lines.empty() && !table) || !ob_pcode_set_code(ctx_, blk, code.data(), bytes, group_->subpool)) {
    if (table) kvstg_fee(pool, table);
    message_ = "no memory for the code";
    return false;
  }
  if (table) memcpy(table, lines.data(), lines.size() * sizeof(OB_PCODE_LINE));
  if (blk->lines) kvstg_fee(pool, blk->lines);
  blk->lines = table;
  blk->stored_length = (uint16_t)bytes;
  blk->line_count = (uint16_t)lines.size();
  blk->work_lines = (uint32_t)lines.size();
  blk->max_stack = (uint16_t)depth;
  return true;
}

bool Encoder::encode(const RoutineDecl& r, std::string* error) {
  // Offsets of the labels first, so that jumps may go forward.
  uint32_t pc = 0;
  for (const BodyItem& item : r.body) {
    if (item.kind == BodyItem::Label) {
      if (!labels_.emplace(item.label, pc).second) {
        *error = at_line(item.line, "label '" + item.label + "' defined twice");
        return false;
      }
    } else if (item.kind == BodyItem::Instruction) {
      std::string pattern = operand_pattern(item.op);
      if (!member_form(item) && !class_form(item) && item.operands.size() != text_operands(pattern)) {
        *error = at_line(item.line, "wrong operand count for " + opcode_text(item.op) + ": " +
                                        std::to_string(text_operands(pattern)) + " expected, " +
                                        std::to_string(item.operands.size()) + " given");
        return false;
      }
      pc += 2u + 2u * rt_semfun_args_index(item.op);
    }
  }
  if (pc > OB_PCODE_MAX_CODE) {
    *error = at_line(r.line, "the code is longer than 65535 bytes");
    return false;
  }
  std::vector<uint16_t> code;
  std::vector<OB_PCODE_LINE> lines;
  std::vector<std::pair<uint32_t, int>> starts;  // pc and text line of each instruction
  int pending = -1;
  for (const BodyItem& item : r.body) {
    if (item.kind == BodyItem::Line) pending = item.source_line;
    if (item.kind != BodyItem::Instruction) continue;
    if (pending >= 0) {  // the last .line before the instruction counts
      lines.push_back({(uint16_t)pending, (uint16_t)(code.size() * 2)});
      pending = -1;
    }
    std::string pattern = operand_pattern(item.op);
    std::vector<uint16_t> words(1 + rt_semfun_args_index(item.op), 0);
    words[0] = item.op;
    size_t at = 1, next = 0;
    if (member_form(item) || class_form(item)) {
      if (!(member_form(item) ? member(item.operands[0], &words[1]) : class_record(item.operands[0], &words[1]))) {
        *error = at_line(item.line, message_);
        return false;
      }
      pattern.clear();
    }
    for (char k : pattern) {
      Operand kind = (Operand)k;
      if (kind != Operand::Filled && !operand(kind, item.operands[next++], &words[at])) {
        *error = at_line(item.line, message_);
        return false;
      }
      at += (size_t)operand_words(kind);
    }
    starts.push_back({(uint32_t)code.size() * 2u, item.line});
    code.insert(code.end(), words.begin(), words.end());
  }
  if (!store(code, lines)) {
    // the text line of the instruction the stack walk stopped at
    int line = r.line;
    for (const auto& [start, text_line] : starts)
      if (start <= bad_pc_) line = text_line;
    *error = at_line(line, message_);
    return false;
  }
  return true;
}

}  // namespace pasm
