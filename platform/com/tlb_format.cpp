// The binary form of a type library: little-endian records in one sequence
// behind an 8-byte magic, with a CRC-32 of everything before it at the end.
#include <string.h>

#include "kvplat_crc32.h"
#include "tlb_model.h"

namespace kvtlb {

namespace {

constexpr char kMagic[8] = {'K', 'V', 'T', 'L', 'B', '0', '0', '1'};
// Kinds run from 0 to 7 without gaps, so read_library needs just this upper bound.
constexpr uint16_t kMaxKind = 7;       // TKIND_UNION
constexpr size_t kMaxSize = 64u << 20;  // no library is larger

}  // namespace

uint32_t check_sum(const uint8_t* data, size_t size) { return kvplat_crc32(data, size); }

namespace {

// Builds the byte sequence from single bytes, low byte first, so the output does not depend on the
// host's byte order: u32(0x12345678) appends 78 56 34 12. The field order here and in Reader must
// change together.
class Writer {
 public:
  std::vector<uint8_t> bytes;
  void u8(uint8_t v) { bytes.push_back(v); }
  void u16(uint16_t v) {
    u8((uint8_t)v);
    u8((uint8_t)(v >> 8));
  }
  void u32(uint32_t v) {
    u16((uint16_t)v);
    u16((uint16_t)(v >> 16));
  }
  void guid(const GUID& g) {
    u32(g.Data1);
    u16(g.Data2);
    u16(g.Data3);
    for (BYTE b : g.Data4) u8(b);
  }
  void text(const std::u16string& t) {
    // The length counts UTF-16 units, not bytes, and no terminator follows: "Orders" takes 4 + 6 *
    // 2 = 16 bytes.
    u32((uint32_t)t.size());
    for (char16_t c : t) u16(c);
  }
  void type(const TypeDesc& t) {
    u16(t.vt);
    u16(t.pointee);
    u32(t.ref);
  }
  void param(const Param& p) {
    text(p.name);
    type(p.type);
    u16(p.flags);
  }
};

// Reads with a sticky failure: after the first bad read each further one yields zero or nothing,
// so read_library can run through the whole layout and test ok() once at the end.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool ok() const { return ok_; }
  bool at_end() const { return p_ == end_; }
  size_t left() const { return (size_t)(end_ - p_); }
  uint8_t u8() {
    if (!need(1)) return 0;
    return *p_++;
  }
  uint16_t u16() {
    // The low byte is read in a statement of its own because C++ does not fix the order in which
    // the two operands of | are evaluated; u32 does the same.
    uint16_t lo = u8();
    return (uint16_t)(lo | u8() << 8);
  }
  uint32_t u32() {
    uint32_t lo = u16();
    return lo | (uint32_t)u16() << 16;
  }
  void guid(GUID* g) {
    g->Data1 = u32();
    g->Data2 = u16();
    g->Data3 = u16();
    for (BYTE& b : g->Data4) b = u8();
  }
  void text(std::u16string* t) {
    const uint32_t n = u32();
    // Dividing what is left avoids the overflow that n * 2 could have, and checking before resize
    // keeps a false length from causing a huge allocation.
    if (!ok_ || n > left() / 2) return fail();
    t->resize(n);
    for (uint32_t i = 0; i < n; ++i) (*t)[i] = u16();
  }
  // A count of records each at least min_bytes long.
  uint32_t count(size_t min_bytes) {
    // With 40 bytes left and min_bytes 37, a count of 1 passes and 2 fails. A failed count comes
    // back as 0, so the caller's resize and loop do nothing.
    const uint32_t n = u32();
    if (ok_ && n > left() / min_bytes) fail();
    return ok_ ? n : 0;
  }
  void type(TypeDesc* t) {
    t->vt = u16();
    t->pointee = u16();
    t->ref = u32();
  }
  void param(Param* p) {
    text(&p->name);
    type(&p->type);
    p->flags = u16();
  }
  void fail() {
    ok_ = false;
    // Moving to the end makes left() 0, but it also makes at_end() true, so at_end() means success
    // only together with ok().
    p_ = end_;
  }

 private:
  bool need(size_t n) {
    if (!ok_ || left() < n) {
      fail();
      return false;
    }
    return true;
  }
  const uint8_t* p_;
  const uint8_t* end_;
  bool ok_ = true;
};

// Sizes of the smallest records, bounding the counts read.
constexpr size_t kRefBytes = 37, kParamBytes = 14, kFuncBytes = 30 + kParamBytes, kVarBytes = 22, kImplBytes = 8;
// Kind and flags 4, guid 16, two empty texts 8, help context 4, version 4, alias 8 and three
// counts 12 make 56. A new field must be added to these sums; a value above the true minimum would
// refuse good libraries.
constexpr size_t kTypeBytes = 56;

bool ref_ok(const TypeDesc& t, size_t refs) {
  // A pointer to a user-defined type has 29 in pointee rather than vt, and needs a reference just
  // as much. Types without 29 must hold exactly kNoRef.
  const bool wants = t.vt == 29 || t.pointee == 29;  // VT_USERDEFINED
  return wants ? t.ref < refs : t.ref == kNoRef;
}

}  // namespace

// Writes the model as it stands, without checking it; consistency is judged by read_library, whose
// reads must follow this same order.
std::vector<uint8_t> write_library(const Library& lib) {
  Writer w;
  w.bytes.assign(kMagic, kMagic + sizeof kMagic);
  w.guid(lib.guid);
  w.u32(lib.lcid);
  w.u16(lib.major);
  w.u16(lib.minor);
  w.u16(lib.syskind);
  w.u16(lib.flags);
  w.u32(lib.help_context);
  w.text(lib.name);
  w.text(lib.doc);
  w.text(lib.help_file);
  w.u32((uint32_t)lib.refs.size());
  for (const Ref& r : lib.refs) {
    w.u8(r.external ? 1 : 0);
    w.u32(r.index);
    w.guid(r.library);
    w.guid(r.type);
  }
  w.u32((uint32_t)lib.types.size());
  for (const Type& t : lib.types) {
    w.u16(t.kind);
    w.u16(t.flags);
    w.guid(t.guid);
    w.text(t.name);
    w.text(t.doc);
    w.u32(t.help_context);
    w.u16(t.major);
    w.u16(t.minor);
    w.type(t.alias);
    w.u32((uint32_t)t.funcs.size());
    for (const Func& f : t.funcs) {
      w.u32((uint32_t)f.memid);
      w.u16(f.funckind);
      w.u16(f.invkind);
      w.u16(f.callconv);
      // The sign survives as two's complement: -4 is written as 0xFFFC and cast back to int16_t on
      // reading.
      w.u16((uint16_t)f.vtable_offset);
      w.u16(f.flags);
      w.text(f.name);
      w.text(f.doc);
      w.u32(f.help_context);
      w.param(f.result);
      w.u32((uint32_t)f.params.size());
      for (const Param& p : f.params) w.param(p);
    }
    w.u32((uint32_t)t.vars.size());
    for (const Var& v : t.vars) {
      w.u32((uint32_t)v.memid);
      w.text(v.name);
      w.type(v.type);
      w.u16(v.varkind);
      w.u32((uint32_t)v.value);
    }
    w.u32((uint32_t)t.impls.size());
    for (const Impl& i : t.impls) {
      w.u32(i.ref);
      w.u32((uint32_t)i.flags);
    }
  }
  // The sum is computed as the argument, before u32 appends anything, so it does not cover itself.
  w.u32(check_sum(w.bytes.data(), w.bytes.size()));
  return w.bytes;
}

bool read_library(const uint8_t* data, size_t size, Library* out) {
  // The smallest size is 8 + 4 = 12, which also keeps the subtractions below from wrapping. The
  // cheap tests come before the sum over the whole input.
  if (!data || size < sizeof kMagic + 4 || size > kMaxSize || memcmp(data, kMagic, sizeof kMagic) != 0) return false;
  uint32_t stored;
  memcpy(&stored, data + size - 4, 4);  // little-endian, as the platform is
  if (stored != check_sum(data, size - 4)) return false;
  Reader r(data + sizeof kMagic, size - sizeof kMagic - 4);
  // Filled locally and moved to *out at the very end, so a refused input leaves the caller's
  // library untouched.
  Library lib;
  r.guid(&lib.guid);
  lib.lcid = r.u32();
  lib.major = r.u16();
  lib.minor = r.u16();
  lib.syskind = r.u16();
  lib.flags = r.u16();
  lib.help_context = r.u32();
  r.text(&lib.name);
  r.text(&lib.doc);
  r.text(&lib.help_file);
  lib.refs.resize(r.count(kRefBytes));
  for (Ref& ref : lib.refs) {
    const uint8_t external = r.u8();
    // Just 0 and 1 are accepted, the two values the writer produces. The loop goes on after
    // fail(), reading zeros.
    if (external > 1) r.fail();
    ref.external = external == 1;
    ref.index = r.u32();
    r.guid(&ref.library);
    r.guid(&ref.type);
  }
  lib.types.resize(r.count(kTypeBytes));
  for (Type& t : lib.types) {
    t.kind = r.u16();
    if (t.kind > kMaxKind) r.fail();
    t.flags = r.u16();
    r.guid(&t.guid);
    r.text(&t.name);
    r.text(&t.doc);
    t.help_context = r.u32();
    t.major = r.u16();
    t.minor = r.u16();
    r.type(&t.alias);
    t.funcs.resize(r.count(kFuncBytes));
    for (Func& f : t.funcs) {
      f.memid = (int32_t)r.u32();
      f.funckind = r.u16();
      f.invkind = r.u16();
      f.callconv = r.u16();
      f.vtable_offset = (int16_t)r.u16();
      f.flags = r.u16();
      r.text(&f.name);
      r.text(&f.doc);
      f.help_context = r.u32();
      r.param(&f.result);
      f.params.resize(r.count(kParamBytes));
      for (Param& p : f.params) r.param(&p);
    }
    t.vars.resize(r.count(kVarBytes));
    for (Var& v : t.vars) {
      v.memid = (int32_t)r.u32();
      r.text(&v.name);
      r.type(&v.type);
      v.varkind = r.u16();
      v.value = (int32_t)r.u32();
    }
    t.impls.resize(r.count(kImplBytes));
    for (Impl& i : t.impls) {
      i.ref = r.u32();
      i.flags = (int32_t)r.u32();
    }
  }
  // Bytes left over are refused as well as missing ones.
  if (!r.ok() || !r.at_end()) return false;
  // Every reference leads somewhere.
  for (const Ref& ref : lib.refs)
    if (!ref.external && ref.index >= lib.types.size()) return false;
  // References can be checked only now: a type may name a reference to a type that comes later in
  // the sequence.
  const size_t refs = lib.refs.size();
  for (const Type& t : lib.types) {
    // Only an alias may carry an aliased type; other kinds must leave the field empty, with vt 0
    // and no reference.
    if (t.kind == 6 /* TKIND_ALIAS */ ? !ref_ok(t.alias, refs) : t.alias.vt != 0 || t.alias.ref != kNoRef)
      return false;
    for (const Func& f : t.funcs) {
      if (!ref_ok(f.result.type, refs)) return false;
      for (const Param& p : f.params)
        if (!ref_ok(p.type, refs)) return false;
    }
    for (const Var& v : t.vars)
      if (!ref_ok(v.type, refs)) return false;
    // An implemented type is an index into refs, not into types, so external interfaces pass by
    // the same test.
    for (const Impl& i : t.impls)
      if (i.ref >= refs) return false;
  }
  *out = std::move(lib);
  return true;
}

}  // namespace kvtlb
