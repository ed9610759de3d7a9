// Test support: the native routines bound to the prototypes of a system
// class of a session's system type group, replaced by a marker while the
// object lives and put back at its end, so that a test sees whether
// anything unbound them (a run's end in a session sharing the group).
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "core/api/obclass.h"
#include "core/api/obproto.h"
#include "core/api/obthis.h"
#include "runtime_group.h"

namespace kvtest {

class MarkedRoutines {
 public:
  MarkedRoutines(obThis* ctx, const char* system_class_name) {
    OB_GROUP* owner = ctx->system_group;
    def_ = ob_get_class_entry(ctx, &owner, system_class(ctx, system_class_name));
    if (!def_ || !def_->header) {
      def_ = nullptr;
      return;
    }
    for (uint32_t k = 0; k < def_->header->protos; ++k) {
      before_.push_back(def_->proto_list[k].native);
      def_->proto_list[k].native = &marker_;
    }
  }
  ~MarkedRoutines() {
    for (size_t k = 0; k < before_.size(); ++k) def_->proto_list[k].native = before_[k];
  }
  MarkedRoutines(const MarkedRoutines&) = delete;
  MarkedRoutines& operator=(const MarkedRoutines&) = delete;

  // Whether the class has prototypes to mark.
  bool marked() const { return !before_.empty(); }
  // Whether every prototype still holds the marker.
  bool all_marked() const {
    for (size_t k = 0; k < before_.size(); ++k)
      if (def_->proto_list[k].native != &marker_) return false;
    return true;
  }

 private:
  OB_CLASS_DEF* def_ = nullptr;
  std::vector<void*> before_;
  int marker_ = 0;
};

}  // namespace kvtest
