// Test support for class references: groups of one session built in
// memory over the system type group the runtime library carries, with
// classes, external references, nested classes and inherited secondary
// classes.
#ifndef KV_CLASSREF_FIXTURE_H
#define KV_CLASSREF_FIXTURE_H

#include "typedef_session.h"
#include "core/api/obclassref.h"
#include "runtime_group.h"

class ClassRefSession : public TypedefSession {
 protected:
  ClassRefSession() : TypedefSession(kvtest::kRuntimeLibrary) {}
  void SetUp() override {
    TypedefSession::SetUp();
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    nvo_ = kvtest::system_class(ctx_, "nonvisualobject");
  }

  // A group whose build time equals its modification time.
  OB_GROUP* built_group(const std::string& name) {
    OB_GROUP* g = group(name);
    g->build_time = g->mod_time;
    return g;
  }

  // An inherited secondary class "outer`inner" of group g: the class inner
  // of the group that defines g's class outer.
  uint16_t inherited(OB_GROUP* g, const char* outer_name, const char* inner_name, uint16_t inner_there,
                     uint16_t outer_here) {
    std::string name = std::string(outer_name) + "`" + inner_name;
    int status = -1;
    uint16_t id = ob_inherited_type_declare(ctx_, g, name.c_str(), OB_KIND_APPL, inner_there, outer_here, &status);
    EXPECT_EQ(status, 0);
    return id;
  }

  uint16_t nvo_ = OB_NO_CLASS;
};

// Group u_base: u_base (a non-visual object) with the nested class cb.
// Group u_child: u_child descending from u_base through an external
// reference, and its nested class cb inheriting u_base's cb through an
// inherited secondary class.
class BaseChildSession : public ClassRefSession {
 protected:
  void SetUp() override {
    ClassRefSession::SetUp();
    base_g_ = built_group("u_base");
    base_ = cls(base_g_, "u_base", nvo_);
    base_cb_ = cls(base_g_, "cb", nvo_, base_);
    child_g_ = built_group("u_child");
    child_ = cls(child_g_, "u_child");
    base_ref_ = ext_ref(child_g_, "u_base", base_g_, base_);
    def(child_g_, child_)->header->ancestor = base_ref_;
    child_sec_ = inherited(child_g_, "u_base", "cb", base_cb_, base_ref_);
    child_cb_ = cls(child_g_, "cb", child_sec_, child_);
  }

  OB_GROUP *base_g_ = nullptr, *child_g_ = nullptr;
  uint16_t base_ = 0, base_cb_ = 0, child_ = 0, base_ref_ = 0, child_sec_ = 0, child_cb_ = 0;
};

#endif
