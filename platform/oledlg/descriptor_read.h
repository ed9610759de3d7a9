// What Paste Special reads of a source's object descriptor: its class,
// extent and full type name. The block is outside input: every offset and
// text is checked against the block's size.
#ifndef KVPLAT_DESCRIPTOR_READ_H
#define KVPLAT_DESCRIPTOR_READ_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "oleidl.h"

namespace kvoledlg {

struct DescriptorInfo {
  CLSID clsid{};
  SIZEL extent{};
  std::string type_name;  // code page 932; empty without one
};

// False for a block shorter than the 52-byte header (nothing is read then);
// a type name whose offset lies outside the block, or that is odd, is left
// empty, and one without its NUL ends at the block's end.
bool read_descriptor(const uint8_t* bytes, size_t size, DescriptorInfo* out);

}  // namespace kvoledlg

#endif
