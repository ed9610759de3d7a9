// A type library as plain records, and its binary form (tlb_format.md
// beside this header describes the bytes). The automation interfaces of
// type libraries are built over these records; tools/tlbgen writes them from
// text and tools/tlbcheck reads the bytes independently.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "guiddef.h"

namespace kvtlb {

constexpr uint32_t kNoRef = 0xFFFFFFFFu;

// A type another description names: one of this library's types by index,
// or a type of another library by the two identifiers.
struct Ref {
  bool external = false;
  uint32_t index = 0;  // this library's type, when not external
  GUID library{};      // when external
  GUID type{};         // when external
};

// A parameter, a return value or a variable's type: the VT, for VT_PTR and
// VT_SAFEARRAY the VT pointed at, for VT_USERDEFINED (either level) a ref.
struct TypeDesc {
  uint16_t vt = 0;
  uint16_t pointee = 0;  // 0 when none
  uint32_t ref = kNoRef;
};

struct Param {
  std::u16string name;
  TypeDesc type;
  uint16_t flags = 0;  // PARAMFLAG_*
};

struct Func {
  int32_t memid = 0;
  uint16_t funckind = 0;  // FUNC_*
  uint16_t invkind = 1;   // INVOKE_*
  uint16_t callconv = 4;  // CC_STDCALL
  int16_t vtable_offset = 0;
  uint16_t flags = 0;  // FUNCFLAG_*
  std::u16string name;
  std::u16string doc;
  uint32_t help_context = 0;
  Param result;
  std::vector<Param> params;
};

struct Var {
  int32_t memid = 0;
  std::u16string name;
  TypeDesc type;
  uint16_t varkind = 0;  // VAR_*
  int32_t value = 0;     // of a VAR_CONST
};

struct Impl {
  uint32_t ref = kNoRef;
  int32_t flags = 0;  // IMPLTYPEFLAG_*
};

struct Type {
  uint16_t kind = 0;  // TKIND_*
  uint16_t flags = 0;  // TYPEFLAG_*
  GUID guid{};
  std::u16string name;
  std::u16string doc;
  uint32_t help_context = 0;
  uint16_t major = 0, minor = 0;
  TypeDesc alias;  // of a TKIND_ALIAS
  std::vector<Func> funcs;
  std::vector<Var> vars;
  std::vector<Impl> impls;
};

struct Library {
  GUID guid{};
  uint32_t lcid = 0;
  uint16_t major = 0, minor = 0;
  uint16_t syskind = 1;  // SYS_WIN32
  uint16_t flags = 0;
  std::u16string name;
  std::u16string doc;
  std::u16string help_file;
  uint32_t help_context = 0;
  std::vector<Type> types;
  std::vector<Ref> refs;
};

// A parameter (or result) of the type: vt, the type pointed at, a reference.
inline Param make_param(const char16_t* name, uint16_t vt, uint16_t flags, uint16_t pointee = 0, uint32_t ref = kNoRef) {
  Param p;
  p.name = name;
  p.type.vt = vt;
  p.type.pointee = pointee;
  p.type.ref = ref;
  p.flags = flags;
  return p;
}

// A method of an interface's table (pure virtual, stdcall) at the offset.
inline Func make_method(int32_t memid, int16_t offset, const char16_t* name, uint16_t result_vt, std::vector<Param> params,
                        uint16_t flags = 0) {
  Func f;
  f.memid = memid;
  f.funckind = 1;  // FUNC_PUREVIRTUAL
  f.invkind = 1;   // INVOKE_FUNC
  f.callconv = 4;  // CC_STDCALL
  f.vtable_offset = offset;
  f.flags = flags;
  f.name = name;
  f.result = make_param(u"", result_vt, 0);
  f.params = std::move(params);
  return f;
}

// The bytes of a library.
std::vector<uint8_t> write_library(const Library& lib);
// The CRC-32 (the zlib polynomial) the last four bytes hold.
uint32_t check_sum(const uint8_t* data, size_t size);
// Reads bytes written by write_library; false for anything else (wrong
// magic or version, a count or length past the end, a reference out of
// range, a kind no type has, a wrong check sum, bytes after the end).
bool read_library(const uint8_t* data, size_t size, Library* out);

}  // namespace kvtlb
