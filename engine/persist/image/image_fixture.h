// A small compiled definition laid out the way images hold it, built by
// hand so that the image's writer and reader are tested without a compiler:
// an instance with a table of two columns, a detail band holding a column
// object and a text object that share one statement, a group with one
// by-expression, a font, an edit style and a long title. Blocks are owned
// by the fixture. The table's bytes lie at their offset in the row store's
// block, after its run-time fields (table_at).
#ifndef KV_IMAGE_FIXTURE_H
#define KV_IMAGE_FIXTURE_H

#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "image_local.h"
#include "memory_stream.h"

namespace imagetest {

struct Blocks {
  std::vector<std::unique_ptr<uint8_t[]>> owned;
  uint8_t* block(size_t size) {
    owned.emplace_back(new uint8_t[size]());
    return owned.back().get();
  }
  char* text(const std::string& s) {
    char* p = reinterpret_cast<char*>(block(s.size() + 1));
    memcpy(p, s.c_str(), s.size() + 1);
    return p;
  }
};

inline void put16(uint8_t* p, uint32_t off, uint16_t v) { memcpy(p + off, &v, 2); }
inline void put32(uint8_t* p, uint32_t off, uint32_t v) { memcpy(p + off, &v, 4); }
inline void putp(uint8_t* p, uint32_t off, const void* v) { memcpy(p + off, &v, 4); }
inline uint32_t get32(const uint8_t* p, uint32_t off) {
  uint32_t v;
  memcpy(&v, p + off, 4);
  return v;
}
inline uint16_t get16(const uint8_t* p, uint32_t off) {
  uint16_t v;
  memcpy(&v, p + off, 2);
  return v;
}
inline uint8_t* getp(const uint8_t* p, uint32_t off) { return reinterpret_cast<uint8_t*>(get32(p, off)); }

// Where the table's image bytes lie in the row store's block.
inline const uint32_t table_at = rzimage::image_offset(KRZ_REC_TABLE);

struct Definition {
  Blocks b;
  uint8_t* instance;
  uint8_t* store;
  uint8_t* table;
  uint8_t* band;
  uint8_t* column;
  uint8_t* text;
  uint8_t* ole;
  uint8_t* statement;  // shared by both objects' visible attribute
  uint8_t* node;       // the statement's tree: a column reference
  uint8_t* group;
  std::string title;

  Definition() : title(70000, 't') {
    instance = b.block(914);
    memcpy(instance, "krz", 4);
    store = b.block(table_at + 260 + 2 * 64);
    table = store + table_at;
    put16(table, 230, 2);
    putp(table + 260, 12, b.text("id"));
    table[260 + 58] = 2;
    putp(table + 260 + 64, 12, b.text("name"));
    table[260 + 64 + 58] = 1;
    put32(table, 68, 0x12345678);  // run-time word: written 0
    put32(table, 112, 0x0BADCAFE);  // kept: the byte at +248 is not 2 or 3
    putp(instance, 28, store);
    band = b.block(64);
    put32(band, 8, 81);
    put16(band, 44, 3);
    putp(instance, 40, band);  // the detail band
    node = b.block(10);
    put16(node, 0, 24);  // a number column reference to column 2
    put16(node, 4, 2);
    statement = b.block(28);
    put16(statement, 0, 36);
    putp(statement, 4, b.text("id * 2"));
    putp(statement, 8, node);
    put32(statement, 16, 0x01020304);
    column = b.block(124);
    text = b.block(88);
    put16(column, 32, 1);
    put16(text, 32, 7);
    put16(column, 34, 0x2000);
    putp(column, 8, b.text("name"));
    putp(text, 8, b.text("name_t"));
    putp(column, 12, statement);
    putp(text, 12, statement);
    put32(column, 28, 0xDEADBEEF);  // the position cache: written 0
    put32(text, 28, 0xCAFEF00D);
    for (uint8_t* o : {column, text}) putp(o, 16, band);
    // An OLE object whose text record word is no reference (+88 is not 1).
    ole = b.block(128);
    put16(ole, 32, 12);
    putp(ole, 16, band);
    putp(ole, 36 + 84, b.block(16));
    put16(ole, 36 + 88, 2);
    putp(column, 0, text);
    putp(text, 4, column);
    putp(text, 0, ole);
    putp(ole, 4, text);
    putp(band, 16, column);
    putp(band, 20, ole);
    uint8_t* font = b.block(60);
    uint8_t* face = b.block(24);
    put16(face, 0, 37);
    putp(face, 4, b.text("\"Arial\""));
    putp(font, 4, face);
    put16(font, 52, 400);
    put32(font, 48, 0xFEEDFACE);  // the font cache entry: written 0
    putp(column + 36, 0, font);
    putp(text + 36, 0, font);
    // Flags 0x14: a drop-down Rowscriber and a check box; only the first
    // has a record.
    put32(column + 36, 56, 0x14);
    uint8_t* ddrz = b.block(20);
    putp(ddrz, 0, b.text("d_states"));
    put16(ddrz, 12, 300);
    put16(ddrz, 16, 77);  // reset on load
    putp(column + 36, 72, ddrz);
    putp(table + 260 + 64, 8, column);
    group = b.block(44);
    put16(group, 30, 1);
    put16(group, 28, 5);
    putp(group, 40, statement);
    uint8_t* header = b.block(64);
    putp(group, 8, header);
    putp(instance, 56, group);
    putp(instance, 372, b.text(title));
    put32(instance, 64, 0xAAAA5555);  // run-time word: written 0
    put16(instance, 270, 1);
    put16(instance, 524, 100);
    put32(instance, 840, 0x00010002);
  }
};

using kvtest::MemoryStream;

}  // namespace imagetest

#endif
