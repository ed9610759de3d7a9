// Every type of the system class library's source as reflection answers
// it: its name, category, ancestors, system, visual and structure tests,
// an enumeration's items (the source's values, in the reverse of the order
// the library stores them in), and a class's variable and script lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/api/obenum.h"
#include "devsupport/api/obreflect.h"
#include "kvstg.h"
#include "devsupport/reflection/type_def_local.h"
#include "devsupport/reflection/reflection_client.h"
#include "rtthread.h"
#include "runtime_group.h"
#include "sysbind_source_rows.h"

namespace {

using reflecttest::text;
using reflecttest::word;

class SystemTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::bind_thread_slots();
    ASSERT_TRUE(session_.opened());
    rt_add_task(session_.ctx());
  }
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
};

TEST_F(SystemTypesTest, EveryTypeOfTheSourceAnswersAsTheSourceDeclaresIt) {
  obThis* ctx = session_.ctx();
  std::map<std::string, std::string> ancestor;  // a class's ancestor ("-" the root, "?" not known)
  std::vector<std::vector<std::string>> types = source_rows("type");
  ASSERT_GT(types.size(), 200u);
  for (const auto& t : types)
    if (t[3] == "class") ancestor[t[2]] = t[4];
  std::map<std::string, std::vector<std::pair<int32_t, std::string>>> values;
  for (const auto& v : source_rows("value")) values[v[1]].emplace_back(std::stoi(v[2]), v[3]);
  size_t classes = 0, enumerations = 0;
  for (const auto& t : types) {
    const std::string& name = t[2];
    SCOPED_TRACE(name);
    void* out = nullptr;
    ASSERT_EQ(0, OBFindTypeDefinition(ctx, nullptr, name.c_str(), &out));
    KVI_DEF_FACE* f = static_cast<KVI_DEF_FACE*>(out);
    kvi_addref(f);
    const KVITypeDefOps* ops = static_cast<const KVITypeDefOps*>(f->ops);
    EXPECT_EQ(name, text(ops->GetName, f));
    EXPECT_EQ(1u, word(ops->GetSystemType, f));
    if (t[3] == "enum") {
      ++enumerations;
      EXPECT_EQ(1u, word(ops->GetCategory, f));
      const KVIEnumDefOps* e = static_cast<const KVIEnumDefOps*>(f->ops);
      const auto& expected = values[name];
      uint32_t count = 0;
      e->GetItemCount(f, &count);
      std::vector<std::pair<int32_t, std::string>> items;
      for (uint32_t n = 1; n <= count; ++n) {
        int32_t value = -1;
        KVIString* item = nullptr;
        e->GetItemValue(f, n, &value);
        e->GetItemName(f, n, &item);
        items.emplace_back(value, kvi_string_text(item) ? kvi_string_text(item) : "");
        if (item) kvi_release(item);
      }
      // The values the source declares, listed in the reverse of the order
      // the library stores them in.
      auto sorted = [](std::vector<std::pair<int32_t, std::string>> v) {
        std::sort(v.begin(), v.end());
        return v;
      };
      EXPECT_EQ(sorted(expected), sorted(items));
      uint32_t stored_count = 0;
      OB_ENUM_INFO* stored = ob_get_type_enum_info(ctx, ctx->system_group, kvtest::system_class(ctx, name.c_str()),
                                                   &stored_count);
      ASSERT_EQ(items.size(), stored_count);
      for (uint32_t i = 0; i < stored_count; ++i)
        EXPECT_EQ(items[i].second, stored[stored_count - 1 - i].name) << "item " << i;
      if (stored) kvstg_fee(ctx->pool, stored);
    } else {
      ++classes;
      EXPECT_EQ(2u, word(ops->GetCategory, f));
      // The ancestors, walked as a client walks them, against the source's.
      std::vector<std::string> chain, walked;
      bool known = true;
      for (std::string a = ancestor[name]; a != "-"; a = ancestor[a]) {
        if (a == "?" || !ancestor.count(a)) {
          known = false;
          break;
        }
        chain.push_back(a);
      }
      const KVIClassDefOps* c = static_cast<const KVIClassDefOps*>(f->ops);
      KVI_DEF_FACE* at = f;
      kvi_addref(at);
      for (int depth = 0; depth < 32; ++depth) {
        KVI_DEF_FACE* up = nullptr;
        c->GetAncestor(at, &up);
        kvi_release(at);
        if (!up) break;
        walked.push_back(text(c->type.GetName, up));
        at = up;
      }
      if (known) {
        EXPECT_EQ(chain, walked);
      }
      auto among = [&](const char* cls) {
        if (name == cls) return 1u;
        for (const std::string& a : walked)
          if (a == cls) return 1u;
        return 0u;
      };
      EXPECT_EQ(among("graphicobject"), word(ops->GetVisualType, f));
      EXPECT_EQ(among("structure"), word(ops->GetStructure, f));
    }
    EXPECT_EQ(0u, ops->Release(f));
  }
  EXPECT_GT(classes, 100u);
  EXPECT_GT(enumerations, 50u);
  EXPECT_EQ(1u, ob_typeinfo_runtime_get(ctx, nullptr, 0)->count) << "every definition gave its reference back";
}

// The names of a class's instance variables and of its functions and
// events, as its lists give them.
struct Lists {
  std::vector<std::string> variables, functions, events;
};
Lists lists_of(OB_CLASS_DEF_OBJ* def) {
  Lists out;
  const OB_CLASS_DEF_OPS* ops = reinterpret_cast<const OB_CLASS_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
  uint32_t n = 0;
  ops->variable_count(def, &n);
  for (uint32_t i = 0; i < n; ++i) {
    KVI_DEF_FACE* f = nullptr;
    ops->variable(def, i, &f);
    OB_VARIABLE_DEF* v = static_cast<OB_VARIABLE_DEF*>(f);
    if (!v || v->kind != OB_VARKIND_INSTANCE) continue;
    const char* name = nullptr;
    reinterpret_cast<const OB_VAR_DEF_OPS*>(v->OB_DEF_OBJECT::ops)->kept_name(static_cast<OB_VAR_DEF*>(v), &name);
    out.variables.push_back(name ? name : "<none>");
  }
  ops->script_count(def, &n);
  for (uint32_t i = 0; i < n; ++i) {
    KVI_DEF_FACE* f = nullptr;
    ops->script(def, i, &f);
    OB_SCRIPT_DEF* s = static_cast<OB_SCRIPT_DEF*>(f);
    const OB_SCRIPT_DEF_OPS* sops = reinterpret_cast<const OB_SCRIPT_DEF_OPS*>(s->OB_DEF_OBJECT::ops);
    char* name = nullptr;
    uint32_t kind = 9;
    sops->name(s, &name);
    sops->kind(s, &kind);
    // The library's placeholders of slots the source names no routine for
    // ("$slot<n>") are left out.
    if (name && name[0] != '$') (kind == OB_SCRIPTKIND_FUNCTION ? out.functions : out.events).push_back(name);
    if (name) ob_def_free_text(s, name);
  }
  return out;
}

// A slot-ordered list merged down the chain: an override keeps the place of
// its slot's first declaration.
std::vector<std::string> merged(const std::vector<std::string>& chain,
                                std::map<std::string, std::map<int, std::string>>& rows) {
  std::vector<int> slots;
  std::map<int, std::string> names;
  for (const std::string& c : chain)
    for (const auto& [slot, name] : rows[c]) {
      if (!names.count(slot)) slots.push_back(slot);
      names[slot] = name;
    }
  std::vector<std::string> out;
  for (int slot : slots) out.push_back(names[slot]);
  return out;
}

TEST_F(SystemTypesTest, EveryClassListsTheSourcesFieldsFunctionsAndEvents) {
  obThis* ctx = session_.ctx();
  std::map<std::string, std::string> ancestor;
  std::vector<std::vector<std::string>> types = source_rows("type");
  for (const auto& t : types)
    if (t[3] == "class") ancestor[t[2]] = t[4];
  std::map<std::string, std::vector<std::pair<int, std::string>>> fields;
  for (const auto& f : source_rows("field")) fields[f[1]].emplace_back(std::stoi(f[2]), f[3]);
  std::map<std::string, std::map<int, std::string>> functions, events;
  for (const auto& f : source_rows("function")) functions[f[1]][std::stoi(f[2])] = f[3];
  for (const auto& e : source_rows("event")) events[e[1]][std::stoi(e[2])] = e[3];
  std::set<std::string> attributes;
  for (const auto& a : source_rows("attribute")) attributes.insert(a[2]);
  OB_TYPEINFO_RUNTIME* runtime = ob_typeinfo_runtime_get(ctx, nullptr, 0);
  size_t compared = 0;
  for (const auto& t : types) {
    if (t[3] != "class") continue;
    const std::string& name = t[2];
    SCOPED_TRACE(name);
    std::vector<std::string> chain = {name};
    bool known = true;
    for (std::string a = ancestor[name]; a != "-"; a = ancestor[a]) {
      if (a == "?" || !ancestor.count(a)) {
        known = false;
        break;
      }
      chain.insert(chain.begin(), a);
    }
    if (!known) continue;
    std::vector<std::string> variables;
    for (const std::string& c : chain) {
      std::vector<std::pair<int, std::string>> own = fields[c];
      std::sort(own.begin(), own.end());
      for (const auto& f : own)
        if (std::find(variables.begin(), variables.end(), f.second) == variables.end()) variables.push_back(f.second);
    }
    OB_CLASS_DEF_OBJ* def = ob_class_def_new(runtime, kvtest::system_class(ctx, name.c_str()), ctx->system_group_id, 0);
    ASSERT_NE(nullptr, def);
    Lists got = lists_of(def);
    // Each name once, every name a field (a field the source writes as
    // "init_<name>" is stored as <name>) or an attribute of the chain.
    for (const std::string& v : got.variables) {
      EXPECT_EQ(1, std::count(got.variables.begin(), got.variables.end(), v)) << v;
      bool field = std::find(variables.begin(), variables.end(), v) != variables.end() ||
                   std::find(variables.begin(), variables.end(), "init_" + v) != variables.end();
      EXPECT_TRUE(field || attributes.count(v)) << v;
    }
    EXPECT_EQ(merged(chain, functions), got.functions);
    EXPECT_EQ(merged(chain, events), got.events);
    def->OB_DEF_OBJECT::ops->destroy(def);
    ++compared;
  }
  EXPECT_GT(compared, 100u);
}

}  // namespace
