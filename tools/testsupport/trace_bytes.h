// Test support: trace files built byte by byte, records with exact ticks,
// then the closing tables and the header, or any field crafted.
#pragma once

#include <stdint.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tracetest {

// Builds a trace image in memory for tests: record calls append their bytes at once, while group
// and library names are only remembered until close() lays down their tables and fills in the
// header. The usual order is records and names, then close(), then write() or bytes(). Header
// fields crafted with the put calls belong after close(), which overwrites the ones it sets.
// Numbers are stored low byte first.
class TraceBytes {
 public:
  explicit TraceBytes(uint32_t timer_kind = 2, uint64_t ticks_per_second = 1000000, const std::string& app = "app")
      : timer_kind_(timer_kind), ticks_(ticks_per_second), app_(app) {
    // Room for the 168-byte header comes first, so records start at offset 168 and the header can
    // be filled in place once the table offsets are known.
    bytes_.assign(168, 0);
  }

  // A plain record: kind, sub-kind, time, payload words.
  TraceBytes& record(uint8_t kind, uint8_t sub, uint64_t time, std::initializer_list<uint32_t> words = {}) {
    head(kind, sub, time);
    for (uint32_t w : words) u32(w);
    return *this;
  }
  // Kinds 7 and 8: value and text; kind 9 sub-kind 1: the label.
  TraceBytes& text_record(uint8_t kind, uint8_t sub, uint64_t time, uint32_t value, const std::string& text) {
    head(kind, sub, time);
    // Kind 9 carries no value word: the label's length follows the record head directly.
    if (kind != 9) u32(value);
    u32((uint32_t)text.size());
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // Routine entry (1) or exit (2) of group g, class c, routine r.
  TraceBytes& routine(uint8_t sub, uint64_t time, uint16_t g, uint16_t c, uint16_t r, uint32_t object = 0) {
    // Class 3 of group 2 gives the word 0x00030002, stored as 02 00 03 00, so the group id
    // precedes the class id in the file.
    return record(1, sub, time, {(uint32_t)c << 16 | g, r, object});
  }
  TraceBytes& line(uint64_t time, uint32_t number) { return record(2, 3, time, {number}); }
  TraceBytes& raw(std::initializer_list<uint8_t> b) {
    bytes_.insert(bytes_.end(), b);
    return *this;
  }

  TraceBytes& group(uint16_t id, const std::string& name, uint32_t mod_time = 0) {
    groups_.push_back({id, {name, mod_time}});
    return *this;
  }
  TraceBytes& library(const std::string& name) {
    libraries_.push_back(name);
    return *this;
  }

  // The closing tables and the header; the slot count is one above the
  // highest group id unless given. `records` counts what was written.
  TraceBytes& close(uint32_t slots = 0, uint32_t records = 0) {
    group_table_ = (uint32_t)bytes_.size();
    for (auto& g : groups_) {
      u16(g.first);
      u32(g.second.second);
      u32((uint32_t)g.second.first.size());
      bytes_.insert(bytes_.end(), g.second.first.begin(), g.second.first.end());
      // An id not below the count raises it: with slots 0, groups 3 and 7 give 4, then 8; with
      // slots 5, group 7 also gives 8.
      if (!slots || g.first >= slots) slots = slots > g.first + 1u ? slots : g.first + 1u;
    }
    library_table_ = (uint32_t)bytes_.size();
    for (auto& l : libraries_) {
      u32((uint32_t)l.size());
      bytes_.insert(bytes_.end(), l.begin(), l.end());
    }
    put_text(0, "KVTRACE");
    put_text(32, "INTEL 01 146");
    put_text(64, app_);
    put32(100, group_table_);
    put32(104, library_table_);
    put32(108, (uint32_t)libraries_.size());
    put32(112, (uint32_t)groups_.size());
    put32(116, slots);
    put64(120, ticks_);
    put32(136, timer_kind_);
    put32(140, records);
    return *this;
  }

  // Overwrites in place and does not grow the image, so at + 4 must not pass its end.
  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = (uint8_t)(v >> 8 * i);
  }
  void put64(size_t at, uint64_t v) {
    put32(at, (uint32_t)v);
    put32(at + 4, (uint32_t)(v >> 32));
  }
  void put_text(size_t at, const std::string& t) {
    // Fills the whole 32-byte field: shorter text is padded with zeros, longer text is cut and
    // then has no closing zero.
    for (size_t i = 0; i < 32; ++i) bytes_[at + i] = i < t.size() ? (uint8_t)t[i] : 0;
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Both table offsets are 0 until close() has run.
  uint32_t group_table() const { return group_table_; }
  uint32_t library_table() const { return library_table_; }

  void write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes_.data(), (std::streamsize)bytes_.size());
  }

 private:
  void head(uint8_t kind, uint8_t sub, uint64_t time) {
    bytes_.push_back(kind);
    bytes_.push_back(sub);
    // With timer kind 1 a record has no time field: its head is two bytes instead of ten, and the
    // time argument is ignored.
    if (timer_kind_ != 1)
      for (int i = 0; i < 8; ++i) bytes_.push_back((uint8_t)(time >> 8 * i));
  }
  void u16(uint16_t v) {
    bytes_.push_back((uint8_t)v);
    bytes_.push_back((uint8_t)(v >> 8));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back((uint8_t)(v >> 8 * i));
  }

  uint32_t timer_kind_;
  uint64_t ticks_;
  std::string app_;
  std::vector<uint8_t> bytes_;
  std::vector<std::pair<uint16_t, std::pair<std::string, uint32_t>>> groups_;
  std::vector<std::string> libraries_;
  uint32_t group_table_ = 0, library_table_ = 0;
};

}  // namespace tracetest
