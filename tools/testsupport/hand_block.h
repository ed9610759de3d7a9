// A code block made in a test and laid out as the runtime lays out the
// blocks it reads, so that the execution loop's fast copy runs it: the
// block record followed by the record of its padded code, the code
// followed by the padding.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "core/api/obpcode.h"

namespace obtest {

class HandBlock {
 public:
  // The block of a copy of the words, with the line table (kept by the
  // caller) and the stack depth given.
  OB_PCODE_BLK* make(const std::vector<uint16_t>& words, uint16_t max_stack, OB_PCODE_LINE* lines = nullptr,
                     uint16_t line_count = 0) {
    code_ = words;
    code_.insert(code_.end(), OB_PCODE_END_WORDS, static_cast<uint16_t>(OB_PCODE_END));
    room_ = Room{};
    room_.blk.code = code_.data();
    room_.blk.code_length = static_cast<uint32_t>(words.size() * 2);
    room_.blk.max_stack = max_stack;
    room_.blk.lines = lines;
    room_.blk.line_count = line_count;
    room_.padded = OB_PCODE_PADDED{code_.data(), room_.blk.code_length};
    return &room_.blk;
  }

 private:
  struct Room {
    OB_PCODE_BLK blk;
    OB_PCODE_PADDED padded;
  };
  static_assert(offsetof(Room, padded) == sizeof(OB_PCODE_BLK), "the padded code's record right after the block");
  Room room_{};
  std::vector<uint16_t> code_;
};

}  // namespace obtest
