// The generated event tables against their definition, read here
// independently of the generator: every event's name, search and
// declaration, its signature kind and the maps that name it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/fnsysevt.h"
#include "kvrznotify.h"

namespace {

struct DefArg {
  std::string name;
  uint16_t type;
  uint32_t by_ref;
};

struct DefEvent {
  uint32_t id;
  std::string name;
  std::vector<DefArg> args;
  std::map<std::string, std::string> flags;
};

// The items of a list flag "a:1,b:0x2": (a, 1), (b, 2).
std::vector<std::pair<std::string, long>> items(const std::string& list) {
  std::vector<std::pair<std::string, long>> out;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    const size_t colon = item.find(':');
    out.push_back({item.substr(0, colon), std::stol(item.substr(colon + 1), nullptr, 0)});
  }
  return out;
}

std::vector<DefEvent> read_definition() {
  std::ifstream in(KV_SOURCE_DIR "/sysevents.table");
  EXPECT_TRUE(in.good()) << KV_SOURCE_DIR "/sysevents.table";
  std::map<std::string, uint16_t> types;
  std::vector<DefEvent> events;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string first;
    if (!(fields >> first)) continue;
    if (first == "type") {
      std::string name;
      unsigned code = 0;
      fields >> name >> code;
      types[name] = static_cast<uint16_t>(code);
      continue;
    }
    // The Rowscriber control's codes without an event and its always-set
    // bits are no events.
    if (first == "rzcode" || first == "rzalways") continue;
    DefEvent event{static_cast<uint32_t>(std::stoul(first)), "", {}, {}};
    fields >> event.name;
    if (event.name == "-") event.name.clear();
    for (std::string arg; fields >> arg;) {
      const size_t equals = arg.find('=');
      if (equals != std::string::npos) {
        event.flags[arg.substr(0, equals)] = arg.substr(equals + 1);
        continue;
      }
      const size_t colon = arg.find(':');
      const size_t ref = arg.find(":ref", colon + 1);
      const std::string type = arg.substr(colon + 1, ref == std::string::npos ? std::string::npos : ref - colon - 1);
      EXPECT_TRUE(types.count(type)) << arg;
      event.args.push_back({arg.substr(0, colon), types[type], ref == std::string::npos ? 0u : 1u});
    }
    events.push_back(event);
  }
  return events;
}

TEST(SysEvtDefinition, EveryEventIsItsRowOfTheDefinition) {
  const std::vector<DefEvent> events = read_definition();
  ASSERT_EQ(events.size(), static_cast<size_t>(FN_SysEvtCount()));
  for (uint32_t i = 0; i < events.size(); ++i) {
    const DefEvent& e = events[i];
    ASSERT_EQ(e.id, i);
    EXPECT_EQ(FN_SysEvtName(i), e.name) << i;
    if (!e.name.empty()) {
      EXPECT_EQ(FN_SysEvtSrch(e.name.c_str()), static_cast<int32_t>(i)) << e.name;
    }
    uint32_t count = 99;
    FN_LookupEventDecl(i, &count, nullptr, nullptr, nullptr, FN_SYSEVT_WHOLE);
    ASSERT_EQ(count, e.args.size()) << e.name;
    for (uint32_t a = 0; a < count; ++a) {
      uint16_t type = 0;
      uint32_t by_ref = 9;
      const char* name = nullptr;
      FN_LookupEventDecl(i, &count, &type, &by_ref, &name, a);
      EXPECT_EQ(type, e.args[a].type) << e.name << " " << a;
      EXPECT_EQ(by_ref, e.args[a].by_ref) << e.name << " " << a;
      EXPECT_STREQ(name, e.args[a].name.c_str()) << e.name << " " << a;
    }
  }
  EXPECT_EQ(events[FN_SYSEVT_OTHER].name, "kvm_other");
}

TEST(SysEvtDefinition, EveryMapHoldsWhatTheDefinitionNames) {
  const std::map<std::string, uint32_t> families = {{"button", FN_SYSEVT_USER_BUTTON},
                                                    {"dropdown", FN_SYSEVT_USER_DROPDOWN},
                                                    {"edit", FN_SYSEVT_USER_EDIT},
                                                    {"listbox", FN_SYSEVT_USER_LISTBOX},
                                                    {"rowscriber", FN_SYSEVT_USER_ROWSCRIBER}};
  size_t messages = 0;
  for (const DefEvent& e : read_definition()) {
    auto flag = [&](const char* key) { return e.flags.count(key) ? e.flags.at(key) : std::string(); };
    EXPECT_EQ(FN_SysEvtKind(e.id), flag("kind").empty() ? 0u : std::stoul(flag("kind"))) << e.name;
    if (!flag("msg").empty()) {
      ++messages;
      EXPECT_EQ(FN_SysEvtFromMessage(std::stoul(flag("msg"), nullptr, 0)), e.id) << e.name;
    }
    for (const auto& [family, message] : items(flag("user"))) {
      ASSERT_TRUE(families.count(family)) << e.name;
      EXPECT_EQ(FN_SysEvtFromUserMessage(families.at(family), (uint32_t)message), e.id) << e.name;
    }
    for (const auto& [kind, code] : items(flag("cmd")))
      EXPECT_EQ(FN_SysEvtFromCommand(std::stoul(kind), (int32_t)code), e.id) << e.name;
    for (const auto& [kind, code] : items(flag("notify")))
      EXPECT_EQ(FN_SysEvtFromNotify(std::stoul(kind), (int32_t)code), e.id) << e.name;
  }
  // No message beyond those the definition names has an event.
  size_t mapped = 0;
  for (uint32_t m = 0; m < 0x400; m++) mapped += FN_SysEvtFromMessage(m) != FN_SYSEVT_NONE;
  EXPECT_EQ(mapped, messages);
}

}  // namespace

// The bits the runtime sets for a Rowscriber class's events, and the gate the
// engine applies to each code, are those the definition gives the events.
TEST(SysEvtDefinition, TheRowscriberEventBitsAreTheDefinitions) {
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> generated;
#define COLLECT(event_id, word, bit) generated[event_id] = {word, bit};
  RZ_EVENT_BITS(COLLECT)
#undef COLLECT
  size_t with_bits = 0;
  for (const DefEvent& e : read_definition()) {
    if (!e.flags.count("rzbit")) continue;
    ++with_bits;
    const std::string& text = e.flags.at("rzbit");
    const uint32_t word = text[0] == 'A' ? 0 : 1, bit = (uint32_t)std::stoul(text.substr(2), nullptr, 16);
    ASSERT_TRUE(generated.count(e.id)) << e.name;
    EXPECT_EQ(generated[e.id], std::make_pair(word, bit)) << e.name;
    // The event's code is gated by that bit.
    const auto cmd = items(e.flags.at("cmd"));
    ASSERT_EQ(cmd.size(), 1u) << e.name;
    uint32_t gate = 0;
    EXPECT_EQ(rzNotifyGate((int)cmd[0].second, &gate), (int)word) << e.name;
    EXPECT_EQ(gate, bit) << e.name;
  }
  EXPECT_EQ(generated.size(), with_bits);
  EXPECT_EQ(with_bits, 39u);
}
