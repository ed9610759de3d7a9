// Turns a group's classes, routines and code back into the text form, in
// the normalised layout the assembler reads.
#include <stdio.h>
#include <string.h>

#include <set>

#include "core/api/obconpool.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/otarglist.h"
#include "pasm.h"
#include "pasm_internal.h"
#include "shdec.h"
#include "core/api/smopcode.h"

namespace pasm {
namespace {

// The routine name of a symbol without the event prefix.
std::string routine_name(obThis* ctx, OB_CLASS_DEF* def, uint16_t symbol) {
  // A symbol without a name still gives printable text: symbol 12 becomes "#12".
  const char* n = ob_routine_name_by_id(ctx, def, symbol);
  if (!n) return "#" + std::to_string(symbol);
  return n[0] == OB_EVENT_PREFIX ? std::string(n + 1) : std::string(n);
}

// Declared ahead because local_name calls it before its definition.
const char* var_name(const OB_LOOKUP* t, OB_CONPOOL* names, uint16_t index);

const char* local_name(const OB_ROUTINE* r, uint16_t index) {
  const OB_LOOKUP* t = r->locals.lookup;
  // The names pool of the locals comes first; the lookup's own pool is used only when that one is
  // null.
  return var_name(t, r->locals.names ? r->locals.names : (t ? t->names : nullptr), index);
}

// The name of an entry of a variable table, or null when it is not in use.
const char* var_name(const OB_LOOKUP* t, OB_CONPOOL* names, uint16_t index) {
  // Callers take null as "no name" and either print the number instead or skip the entry, so a bad
  // index does not end the listing.
  if (!t || !names || index >= t->count || !(t->entries[index].value.flags & OT_FLAG_INUSE)) return nullptr;
  uint32_t off = t->entries[index].name & OB_CONST_OFFSET_MASK;
  return off < names->data_used ? (const char*)names->data + off : nullptr;
}

// A variable of the group's table as the session reaches it.
const char* global_name(obThis* ctx, OB_GROUP* g, uint16_t index) {
  const OB_LOOKSYM* vars = ob_group_var_table(ctx, g);
  if (!vars) return nullptr;
  return var_name(vars->lookup, vars->names ? vars->names : (vars->lookup ? vars->lookup->names : nullptr), index);
}

// The name a reference of the group's global symbol table stands for.
const char* reference_name(OB_GROUP* g, uint16_t ref) {
  // Unlike var_name, this has no in-use test: a reference counts as named when its index lies in
  // the table and its offset lies in the group's pool.
  if (!g->glbsym || ref >= g->glbsym->count || !g->conpool) return nullptr;
  uint32_t off = g->glbsym->entries[ref].name & OB_CONST_OFFSET_MASK;
  return off < g->conpool->data_used ? (const char*)g->conpool->data + off : nullptr;
}

// Prints the code of one routine. Instructions must be printed in code order, because last_class_
// carries the class from one operand to a later ClassSlot operand.
class Printer {
 public:
  Printer(obThis* ctx, OB_GROUP* group, const OB_ROUTINE* routine) : ctx_(ctx), group_(group), routine_(routine) {}

  std::string body(const std::string& indent) {
    const OB_PCODE_BLK* blk = routine_->code;
    if (!blk || !blk->code) return "";
    const uint32_t bytes = blk->code_length;
    // A first pass gathers the jump targets, since a label line has to be written before its
    // instruction even when the jump to it comes later in the code.
    std::set<uint32_t> targets;
    for (uint32_t pc = 0; pc < bytes;) {
      // pc counts bytes while the code is an array of 16-bit words, hence pc / 2. An instruction
      // with three argument words takes 2 + 2 * 3 = 8 bytes, so the next one starts four words on.
      const uint16_t* ins = blk->code + pc / 2;
      uint32_t size = 2u + 2u * rt_semfun_args_index(*ins);
      // An unknown opcode has no reliable length, so decoding cannot go on past it. The printing
      // pass stops at the same pc, which keeps both passes in step.
      if (!rt_pcode_info(*ins) || pc + size > bytes) break;
      std::string pattern = operand_pattern(*ins);
      const uint16_t* w = ins + 1;
      for (char k : pattern) {
        if ((Operand)k == Operand::Label) targets.insert(*w);
        // The step depends on the kind, as some operands fill more than one word; a wrong width
        // would misread the operands after it.
        w += operand_words((Operand)k);
      }
      pc += size;
    }
    std::string out;
    uint32_t line_at = 0;
    for (uint32_t pc = 0; pc < bytes;) {
      const uint16_t* ins = blk->code + pc / 2;
      uint32_t size = 2u + 2u * rt_semfun_args_index(*ins);
      if (!rt_pcode_info(*ins) || pc + size > bytes) {
        out += indent + "; undecodable code from pc " + std::to_string(pc) + "\n";
        break;
      }
      // Labels stand two columns left of the instructions, so indent must have at least two
      // characters. A target at pc 24 under a four-space indent prints as "  l24:".
      if (targets.count(pc)) out += indent.substr(0, indent.size() - 2) + "l" + std::to_string(pc) + ":\n";
      while (line_at < blk->line_count && blk->lines[line_at].pc < pc) ++line_at;
      // Entries below pc were skipped just before, and several entries at the same pc each give a
      // .line. This relies on the line table being in ascending pc order, as line_at never moves
      // back.
      for (; line_at < blk->line_count && blk->lines[line_at].pc == pc; ++line_at)
        out += indent + ".line " + std::to_string(blk->lines[line_at].line) + "\n";
      out += indent + instruction(ins) + "\n";
      pc += size;
    }
    return out;
  }

 private:
  // One bit of the offset chooses between the group's pool and the routine's own; the remaining
  // bits are the position in that pool. Null means the pool is absent or the range runs past its
  // used part.
  const void* constant(uint32_t offset, uint32_t length) {
    OB_CONPOOL* pool = (offset & OB_CONST_GROUP_BIT) ? group_->conpool : routine_->consts;
    uint32_t off = offset & OB_CONST_OFFSET_MASK;
    if (!pool || off + length > pool->data_used) return nullptr;
    return pool->data + off;
  }

  // The text at the offset, cut at the end of its pool; false when the
  // offset lies outside the pool.
  bool text(uint32_t offset, std::string* out) {
    // Only one byte is asked for, because the length is not known yet; strnlen then keeps the scan
    // inside the pool when no terminator follows.
    const char* p = (const char*)constant(offset, 1);
    if (!p) return false;
    OB_CONPOOL* pool = (offset & OB_CONST_GROUP_BIT) ? group_->conpool : routine_->consts;
    *out = std::string(p, strnlen(p, (size_t)(pool->data + pool->data_used - (const uint8_t*)p)));
    return true;
  }

  // Turns a slot back into "class.routine" by searching the class's prototypes. If the class
  // cannot be found or no prototype with that slot has a usable name, the bare slot number is
  // returned.
  std::string target(uint16_t class_id, uint16_t slot) {
    OB_CLASS_DEF* def = class_def(ctx_, group_, class_id);
    if (!def) return std::to_string(slot);
    for (uint16_t k = 0; k < def->header->protos; ++k) {
      const OB_PROTOTYPE* p = def->proto_list[k].record;
      if (p->slot != slot) continue;
      if (p->symbol != OB_NO_INDEX)
        return type_text(ctx_, group_, class_id) + "." + routine_name(ctx_, def, p->symbol);
      // An external function may have no routine symbol, so its name comes from the prototype name
      // pool instead.
      if (OB_PROTO_KIND(p->flags) == OB_PKIND_EXTERNAL)
        return type_text(ctx_, group_, class_id) + "." + ob_const_text(group_->type_table->proto_names, p->name);
    }
    return std::to_string(slot);
  }

  std::string operand(Operand kind, const uint16_t* w) {
    // The low word comes first: the words 0x1234 and 0x0001 give 0x00011234.
    const uint32_t word32 = (uint32_t)w[0] | ((uint32_t)w[1] << 16);
    char buf[64];
    switch (kind) {
      case Operand::Int:
        // The cast restores the sign, so the word 0xFFFF prints as -1.
        return std::to_string((int16_t)w[0]);
      case Operand::Bool:
        // A word other than 0 or 1 is printed as a number, so its value is not lost.
        return w[0] == 1 ? "true" : w[0] == 0 ? "false" : std::to_string(w[0]);
      case Operand::Long:
        return std::to_string((int32_t)word32);
      case Operand::Statement:
        snprintf(buf, sizeof buf, "0x%08X", word32);
        return buf;
      case Operand::Ulong:
        return std::to_string(word32);
      case Operand::Float: {
        float f = 0;
        memcpy(&f, &word32, 4);
        // Nine significant digits are enough to read the same float back; a double needs the
        // seventeen used below.
        snprintf(buf, sizeof buf, "%.9g", f);
        return buf;
      }
      case Operand::Double: {
        const void* p = constant(word32, 8);
        // Leaving the switch leads to the "?" text at the end, which shows the raw offset of a
        // constant that could not be found.
        if (!p) break;
        double d = 0;
        memcpy(&d, p, 8);
        snprintf(buf, sizeof buf, "%.17g", d);
        return buf;
      }
      case Operand::Decimal: {
        const void* p = constant(word32, sizeof(SH_DEC));
        if (!p) break;
        SH_DEC dec;
        // The constant is copied out rather than read in place, since a pool offset need not be
        // aligned for the type.
        memcpy(&dec, p, sizeof dec);
        char text[SHDEC_TEXT_SIZE];
        return ConvDecimalToAscii(text, &dec);
      }
      case Operand::String: {
        std::string t;
        if (!text(word32, &t)) break;
        return quote(t);
      }
      case Operand::Date:
      case Operand::Time: {
        const void* p = constant(word32, sizeof(SH_TIME));
        if (!p) break;
        SH_TIME t;
        memcpy(&t, p, sizeof t);
        return time_text(t);
      }
      case Operand::Label:
        // Has to match the label lines written by body(), which are also "l" followed by the byte
        // pc.
        return "l" + std::to_string(w[0]);
      case Operand::Local: {
        const char* n = local_name(routine_, w[0]);
        return n ? std::string(n) : std::to_string(w[0]);
      }
      case Operand::Shared:
      case Operand::Global: {
        const char* n = kind == Operand::Shared ? global_name(ctx_, group_, w[0]) : reference_name(group_, w[0]);
        return n ? std::string(n) : std::to_string(w[0]);
      }
      case Operand::FuncRef: {
        // Remembered for the ClassSlot operand of a later call, which holds a slot but no class of
        // its own.
        last_class_ = w[1];
        if (w[0] == OB_NO_INDEX) {
          // A system class by name; its calls give their slots as numbers.
          last_class_ = OB_NO_CLASS;
          return type_text(ctx_, group_, w[1]);
        }
        OB_CLASS_DEF* def = class_def(ctx_, group_, w[1]);
        if (!def) break;
        return type_text(ctx_, group_, w[1]) + "." + routine_name(ctx_, def, w[0]);
      }
      case Operand::ClassSlot:
        // Without a remembered class the slot cannot be looked up, so it stays a number.
        return last_class_ == OB_NO_CLASS ? std::to_string(w[0]) : target(last_class_, w[0]);
      case Operand::EventSlot:
        // This operand carries its own class in its third word and so does not depend on
        // last_class_.
        return target(w[2], w[0]);
      case Operand::DotCall: {
        // A call compiled against a class names it before the routine.
        const auto* call = static_cast<const OT_DOTCALL_CONST*>(constant(word32, sizeof(OT_DOTCALL_CONST)));
        std::string name;
        if (!call || !text(call->name, &name)) break;
        // A call with no class prints as "name@5", one with a class as "cls.name@5", where 5 is
        // the routine id.
        const std::string cls = call->class_id == OB_NO_CLASS ? "" : type_text(ctx_, group_, call->class_id) + ".";
        return cls + name + "@" + std::to_string(call->routine_id);
      }
      default:
        return std::to_string(w[0]);
    }
    return "?" + std::to_string(word32);  // a constant that is not in the pool
  }

  std::string instruction(const uint16_t* ins) {
    std::string out = opcode_text(*ins);
    std::string pattern = operand_pattern(*ins);
    const uint16_t* w = ins + 1;
    bool first = true;
    for (char k : pattern) {
      Operand kind = (Operand)k;
      // Filled operands are not printed, but their words are still stepped over below so that the
      // next operand is read from the right place.
      if (kind != Operand::Filled) {
        out += first ? " " : ", ";
        out += operand(kind, w);
        first = false;
      }
      w += operand_words(kind);
    }
    return out;
  }

  obThis* ctx_;
  OB_GROUP* group_;
  const OB_ROUTINE* routine_;
  uint16_t last_class_ = OB_NO_CLASS;  // class of the last push_func_class
};

const OB_PARAM_DESC* params_of(OB_GROUP* g, const OB_PROTOTYPE* p, uint32_t count) {
  OB_CONPOOL* pool = g->type_table ? g->type_table->proto_args : nullptr;
  uint32_t off = p->params & OB_CONST_OFFSET_MASK;
  // Null covers both a routine without arguments and a descriptor range that does not fit the
  // pool; signature_text checks for it before reading an entry.
  if (!count || !pool || off + count * sizeof(OB_PARAM_DESC) > pool->data_used) return nullptr;
  return (const OB_PARAM_DESC*)(pool->data + off);
}

// "<type> <name>(<arguments>)" of a prototype; the arguments' names from
// the routine's locals, or without a routine from the descriptors.
std::string signature_text(obThis* ctx, OB_GROUP* g, const OB_PROTOTYPE* p, const std::string& name,
                           const OB_ROUTINE* r) {
  uint32_t nargs = OB_PROTO_PARMS(p->flags);
  const OB_PARAM_DESC* params = params_of(g, p, nargs);
  const OB_CONPOOL* names = g->type_table->proto_names;
  std::string out = type_text(ctx, g, p->ret_type) + " " + name + "(";
  for (uint32_t i = 0; i < nargs; ++i) {
    // Arguments take the first entries of the routine's locals, so argument i is local i. Without
    // a routine the descriptor's name is used if it has one, and "?" stands in when no name is
    // found.
    const char* arg = r ? local_name(r, (uint16_t)i)
                        : params && params[i].name != OB_CONST_FAIL ? ob_const_text(names, params[i].name) : nullptr;
    // With no descriptors the argument still appears, with no passing mode and type id 0, so the
    // argument count stays right.
    uint32_t mode = params ? OB_PARM_MODE(params[i].flags) : 0;
    if (i) out += ", ";
    if (mode == OB_PASS_REF) out += "ref ";
    if (mode == OB_PASS_READONLY) out += "readonly ";
    out += type_text(ctx, g, params ? params[i].type : 0) + " " + (arg ? arg : "?");
    if (params && (params[i].flags & OB_PARM_ARRAY)) out += "[]";
  }
  return out + ")";
}

// The class's external functions, in the order of its prototypes.
std::string externals_text(obThis* ctx, OB_GROUP* g, OB_CLASS_DEF* def) {
  const OB_CONPOOL* names = g->type_table->proto_names;
  std::string out;
  for (uint16_t k = 0; k < def->header->protos; ++k) {
    const OB_PROTOTYPE* p = def->proto_list[k].record;
    if (OB_PROTO_KIND(p->flags) != OB_PKIND_EXTERNAL) continue;
    // Passing no routine makes signature_text take the argument names from the descriptors, as an
    // external function has no locals here.
    out += "  external function " + signature_text(ctx, g, p, ob_const_text(names, p->name), nullptr) + " library " +
           quote(ob_const_text(names, p->library));
    if (p->alias != OB_CONST_FAIL) out += " alias " + quote(ob_const_text(names, p->alias));
    out += "\n";
  }
  return out;
}

// Expects a symbol from routine_symbols, which has already checked that it is in use, local and
// backed by code; the lookups here do not test that again.
std::string routine_text(obThis* ctx, OB_GROUP* g, OB_CLASS_DEF* def, uint16_t symbol) {
  const OB_LOOKUP_ENTRY& e = def->routine_names.lookup->entries[symbol];
  // The path goes from the symbol's value to a prototype index, and from the prototype's code to
  // the routine record.
  const OB_PROTOTYPE* p = def->proto_list[(uint16_t)e.value.value].record;
  const OB_ROUTINE* r = &def->routlist->records[OB_ROUTINE_INDEX(p->code)];
  uint32_t nargs = OB_PROTO_PARMS(p->flags);
  std::string out = std::string("  ") + ((p->flags & OB_PROTO_EVENT) ? "event " : "function ") +
                    signature_text(ctx, g, p, routine_name(ctx, def, symbol), r) + "\n";
  const OB_LOOKUP* t = r->locals.lookup;
  // Starts after the arguments, which the signature has already shown: with two arguments the
  // first local printed is entry 2. Entries without a name are skipped.
  for (uint32_t i = nargs; t && i < t->count; ++i) {
    const char* name = local_name(r, (uint16_t)i);
    if (name) out += "    local " + var_type_text(ctx, g, t->entries[i].value) + " " + name + "\n";
  }
  out += Printer(ctx, g, r).body("    ");
  return out + "  end\n";
}

// The routine symbols of a class that have a routine of their own.
std::vector<uint16_t> routine_symbols(OB_CLASS_DEF* def) {
  std::vector<uint16_t> out;
  const OB_LOOKUP* t = def->routine_names.lookup;
  for (uint32_t i = 0; t && i < t->count; ++i) {
    const OT_DATA_NODE& v = t->entries[i].value;
    // Only symbols of the local kind pass, so names the class merely knows of are not printed as
    // its own routines.
    if (!(v.flags & OT_FLAG_INUSE) || OB_ROUTSYM_KIND(v.flags) != OB_ROUTSYM_LOCAL) continue;
    uint16_t proto = (uint16_t)v.value;
    // The index is checked before the prototype is read; a prototype without code has no body to
    // print.
    if (proto >= def->header->protos || def->proto_list[proto].record->code == OB_NO_INDEX) continue;
    out.push_back((uint16_t)i);
  }
  return out;
}

}  // namespace
}  // namespace pasm

std::string pasm_disassemble(obThis* ctx, uint16_t group_id, std::string* error) {
  std::string scratch;
  // Lets the code below write a message without testing for null. On success the caller's string
  // is left as it was.
  if (!error) error = &scratch;
  OB_GROUP* g = ob_group_find(ctx, group_id);
  // The id is also checked against the table size, because group_table is indexed with it directly
  // afterwards.
  if (!g || !g->type_table || group_id >= ctx->group_table_size) {
    *error = "no group " + std::to_string(group_id);
    return "";
  }
  const OB_GROUP_ENTRY& slot = ctx->group_table[group_id];
  std::string library = slot.library && slot.library->name ? slot.library->name : "";
  std::string out = "group " + pasm::quote(library) + " " + pasm::quote(slot.entry_name ? slot.entry_name : "") + "\n";
  const OB_LOOKSYM* table = ob_group_var_table(ctx, g);
  const OB_LOOKUP* vars = table ? table->lookup : nullptr;
  // Entries not in use have no name and are left out, so the printed globals need not be numbered
  // without gaps.
  for (uint32_t i = 0; vars && i < vars->count; ++i)
    if (const char* name = pasm::global_name(ctx, g, (uint16_t)i))
      out += "global " + pasm::var_type_text(ctx, g, vars->entries[i].value) + " " + name + "\n";
  const OB_TYPE_DESCRIPT* d = g->type_table->descript;
  for (uint32_t i = 0; d && i < d->used; ++i) {
    const OB_TYPE_RECORD& rec = d->records[i];
    // The type table also holds records that are free or of other kinds; only class records in use
    // give a class block.
    if (!(rec.flags & OB_TREC_INUSE) || OB_TREC_KIND(rec.flags) != OB_DESC_CLASS) continue;
    OB_CLASS_DEF* def = pasm::class_def(ctx, g, rec.class_id);
    if (!def) continue;
    out += "\nclass " + pasm::type_text(ctx, g, rec.class_id);
    // The ancestor is written only when there is one, giving "class a : b" or just "class a".
    if (def->header->ancestor != OB_NO_CLASS) out += " : " + pasm::type_text(ctx, g, def->header->ancestor);
    out += "\n" + pasm::externals_text(ctx, g, def);
    for (uint16_t symbol : pasm::routine_symbols(def)) out += pasm::routine_text(ctx, g, def, symbol);
    out += "endclass\n";
  }
  return out;
}

// Gives the code lines alone, without signature, locals or "end". An unknown group, class or
// symbol, or a routine without code, gives an empty string and no message.
std::string pasm_disassemble_routine(obThis* ctx, uint16_t group_id, uint16_t class_id, uint16_t symbol) {
  OB_GROUP* g = ob_group_find(ctx, group_id);
  OB_CLASS_DEF* def = g ? pasm::class_def(ctx, g, class_id) : nullptr;
  if (!def || !def->routine_names.lookup || symbol >= def->routine_names.lookup->count) return "";
  uint16_t proto = (uint16_t)def->routine_names.lookup->entries[symbol].value.value;
  // The symbol's value is used as an index into the prototype list, so it must be in range before
  // the record is read.
  if (proto >= def->header->protos) return "";
  const OB_PROTOTYPE* p = def->proto_list[proto].record;
  if (p->code == OB_NO_INDEX) return "";
  return pasm::Printer(ctx, g, &def->routlist->records[OB_ROUTINE_INDEX(p->code)]).body("  ");
}
