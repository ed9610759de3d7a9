// The generated event tables against their definition, read here
// independently of the generator: every event's name, search and
// declaration.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fnsysevt.h"

namespace {

// Reads the definition table at run time and checks the event functions' answers against it, row
// by row. The reader turns each event row into a DefEvent holding its DefArg list, with type names
// already replaced by their codes. The test then walks these in id order and asks for the name,
// the search result, the argument count and each argument. Type rows have to stand before the
// event rows that use them, since codes are looked up while an event row is being read.
struct DefArg {
  std::string name;
  uint16_t type;
  uint32_t by_ref;
};

// One event row. Its args keep the order of the row, which is the argument index that
// FN_LookupEventDecl takes. An empty name marks a reserved id.
struct DefEvent {
  uint32_t id;
  std::string name;
  std::vector<DefArg> args;
};

// Returns the events in the order of their rows, without sorting or checking ids; the test does
// that. If the table can't be opened, the list comes back empty and the size check in the test
// stops the run.
std::vector<DefEvent> read_definition() {
  std::ifstream in(KV_SOURCE_DIR "/sysevents.table");
  // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, so it can't be used in
  // a function that returns a vector.
  EXPECT_TRUE(in.good()) << KV_SOURCE_DIR "/sysevents.table";
  std::map<std::string, uint16_t> types;
  std::vector<DefEvent> events;
  std::string line;
  while (std::getline(in, line)) {
    // Without a '#', find gives npos and substr keeps the whole line.
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string first;
    // Blank lines and lines holding just a comment have no first field.
    if (!(fields >> first)) continue;
    if (first == "type") {
      std::string name;
      unsigned code = 0;
      fields >> name >> code;
      types[name] = static_cast<uint16_t>(code);
      continue;
    }
    // A row that isn't a type row has to begin with a decimal id; std::stoul throws on text that
    // isn't a number.
    DefEvent event{static_cast<uint32_t>(std::stoul(first)), "", {}};
    fields >> event.name;
    // A dash stands for "no name", because an empty field can't be written in a row split at white
    // space.
    if (event.name == "-") event.name.clear();
    // The remaining fields are arguments, written name:type or name:type:ref. An event without
    // arguments leaves the loop at once.
    for (std::string arg; fields >> arg;) {
      const size_t colon = arg.find(':');
      const size_t ref = arg.find(":ref", colon + 1);
      // For "buffer:string:ref" colon is 6 and ref is 13, so 13 - 6 - 1 = 6 characters, "string",
      // are taken. Without ":ref" the type runs to the end of the field.
      const std::string type = arg.substr(colon + 1, ref == std::string::npos ? std::string::npos : ref - colon - 1);
      // An unknown type is reported but reading goes on; types[type] below then gives it code 0.
      EXPECT_TRUE(types.count(type)) << arg;
      event.args.push_back({arg.substr(0, colon), types[type], ref == std::string::npos ? 0u : 1u});
    }
    events.push_back(event);
  }
  return events;
}

TEST(SysEvtDefinition, EveryEventIsItsRowOfTheDefinition) {
  const std::vector<DefEvent> events = read_definition();
  // Fatal, since the loop uses positions in the definition as ids for the functions under test.
  ASSERT_EQ(events.size(), static_cast<size_t>(FN_SysEvtCount()));
  for (uint32_t i = 0; i < events.size(); ++i) {
    const DefEvent& e = events[i];
    // Ids have to run from 0 without gaps, in row order, because the tables are indexed by id.
    ASSERT_EQ(e.id, i);
    // One side is a std::string, so the characters are compared and not the pointers.
    EXPECT_EQ(FN_SysEvtName(i), e.name) << i;
    // The reserved id is left out of the search check: FN_SysEvtSrch answers -1 for an empty name,
    // not the id.
    if (!e.name.empty()) {
      EXPECT_EQ(FN_SysEvtSrch(e.name.c_str()), static_cast<int32_t>(i)) << e.name;
    }
    // Starts at a value the row is not expected to have, so a count that was never written shows
    // up below.
    uint32_t count = 99;
    FN_LookupEventDecl(i, &count, nullptr, nullptr, nullptr, FN_SYSEVT_WHOLE);
    // Fatal, because count bounds the loop that indexes e.args.
    ASSERT_EQ(count, e.args.size()) << e.name;
    for (uint32_t a = 0; a < count; ++a) {
      uint16_t type = 0;
      // Neither 0 nor 1, so a flag left unwritten fails the comparison.
      uint32_t by_ref = 9;
      const char* name = nullptr;
      // A query for a single argument leaves count alone, so passing it again doesn't disturb the
      // loop bound.
      FN_LookupEventDecl(i, &count, &type, &by_ref, &name, a);
      EXPECT_EQ(type, e.args[a].type) << e.name << " " << a;
      EXPECT_EQ(by_ref, e.args[a].by_ref) << e.name << " " << a;
      // EXPECT_STREQ takes a null pointer as a mismatch, so a missing name is a failed check and
      // not a crash.
      EXPECT_STREQ(name, e.args[a].name.c_str()) << e.name << " " << a;
    }
  }
  // Ties the constant to its row: if ids move in the definition, this fails even when the tables
  // still agree with it.
  EXPECT_EQ(events[FN_SYSEVT_OTHER].name, "kvm_other");
}

}  // namespace
