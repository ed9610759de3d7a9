// The program build against its peer in the same run: ob_create_executable
// of an application of 500 groups (the application refers to each of 499
// user objects, all in one library) against the assembler's program writer
// writing the same groups (goal: at most 1.5 times). Both write over the
// library manager tests' launcher template. And reflection's variable and
// script lists of every class of the system type group, made afresh each
// round, against the object manager's queries they read
// (ob_get_type_field_info, ob_get_type_proto_names; goal: at most 2 times).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "foundation/api/fdhooks.h"
#include "launcher_templates.h"
#include "lmi.h"
#include "ob_session.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obclass.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obbuild.h"
#include "devsupport/api/obreflect.h"
#include "pasm.h"
#include "ratio_reporter.h"

namespace {

constexpr int kGroups = 500;


struct Project {
  obtest::Scratch scratch;
  std::string library = scratch.file("app.kvl");
  std::string launcher = scratch.file("launcher.bin");
  obtest::Session session{KV_BIN_DIR "/kvvm70j.dll"};
  std::vector<obtest::Assembly> groups;
  std::string error;

  Project() {
    obtest::bind_thread_slots();
    obThis* ctx = session.ctx();
    const char* libraries[] = {library.c_str()};
    if (LMI_CreateLibrary(session.pool(), library.c_str(), "bench") != 0 || ob_set_liblist(ctx, libraries, 1) != 1 ||
        !ob_open_system_type_group(ctx)) {
      error = "no session";
      return;
    }
    for (int i = 1; i < kGroups; ++i) add("u_" + std::to_string(i), "udo", "nonvisualobject", OB_SYS_USEROBJECT, 0);
    add("demo", "apl", "application", OB_SYS_APPLICATION, kGroups - 1);
    ob_set_default_appl(ctx, library.c_str(), "demo");
    // pasm copies the template the library manager writes.
    HMODULE module = lmitest::templates_module();
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(FD_ID_LAUNCHER), MAKEINTRESOURCEA(FD_RT_LAUNCHER));
    HGLOBAL data = res ? LoadResource(module, res) : nullptr;
    const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    if (!bytes) error = "no launcher template";
    else std::ofstream(launcher, std::ios::binary).write(bytes, (std::streamsize)lmitest::template_size());
  }

  void add(const std::string& name, const char* kind, const char* ancestor, uint16_t system, int refers) {
    if (!error.empty()) return;
    obThis* ctx = session.ctx();
    obtest::Assembly a = pasm_assemble(
        ctx, "group \"" + library + "\" " + name + "." + kind + "\nclass " + name + " : " + ancestor + "\nendclass\n",
        &error);
    if (!a.ok) return;
    ob_add_glbsym_class(ctx, a.group, name.c_str(), OB_GLB_DECL, 0, a.group_id, a.classes.at(name), system);
    for (int i = 1; i <= refers; ++i)
      ob_add_glbsym_class(ctx, a.group, ("u_" + std::to_string(i)).c_str(), OB_GLB_REF, 0, OB_NO_GROUP, OB_NO_CLASS, 0);
    if (pasm_write_library(ctx, a.group_id) != 0) error = "cannot write " + name;
    groups.push_back(a);
  }
};

Project& project() {
  static Project p;
  return p;
}

void BM_CreateExecutable(benchmark::State& state) {
  Project& p = project();
  if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
  const FD_LAUNCHER_HOOKS* previous = fd_set_launcher_hooks(&lmitest::kTemplates);
  std::string target = p.scratch.file("built.exe");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(target);
    OB_BUILD_REQUEST request = {};
    request.target = target.data();
    state.ResumeTiming();
    if (ob_create_executable(p.session.ctx(), &request, nullptr) != 1) state.SkipWithError("the build failed");
  }
  fd_set_launcher_hooks(previous);
}

void BM_PasmExecutable(benchmark::State& state) {
  Project& p = project();
  if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
  std::vector<const obtest::Assembly*> groups;
  for (const obtest::Assembly& a : p.groups) groups.push_back(&a);
  std::string target = p.scratch.file("pasm.exe");
  for (auto _ : state) {
    std::string error = pasm_write_executable(p.session.ctx(), p.launcher, target, groups);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
}

// The classes of the session's system type group.
std::vector<uint16_t> system_classes(obThis* ctx) {
  std::vector<uint16_t> out;
  const OB_TYPE_DESCRIPT* d = ctx->system_group && ctx->system_group->type_table
                                  ? ctx->system_group->type_table->descript
                                  : nullptr;
  for (uint32_t i = 0; d && i < d->used; ++i)
    if ((d->records[i].flags & OB_TREC_INUSE) && OB_TREC_KIND(d->records[i].flags) == OB_DESC_CLASS)
      out.push_back(d->records[i].class_id);
  return out;
}

// The round over the system classes in each iteration (false: no
// definition could be made), with their number and the items one round
// lists.
template <typename Round>
void over_system_classes(benchmark::State& state, Round round) {
  Project& p = project();
  if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
  obThis* ctx = p.session.ctx();
  const std::vector<uint16_t> classes = system_classes(ctx);
  uint64_t listed = 0;
  for (auto _ : state)
    if (!round(ctx, classes, &listed)) return state.SkipWithError("no class definition");
  state.counters["classes"] = (double)classes.size();
  state.counters["listed"] = (double)listed / (double)state.iterations();
}

// Every list made anew: the caches in the class records go with the
// session's runtime at the end of each round.
void BM_ReflectionLists(benchmark::State& state) {
  over_system_classes(state, [](obThis* ctx, const std::vector<uint16_t>& classes, uint64_t* listed) {
    OB_TYPEINFO_RUNTIME* runtime = ob_typeinfo_runtime_get(ctx, nullptr, 0);
    for (uint16_t cls : classes) {
      OB_CLASS_DEF_OBJ* def = ob_class_def_new(runtime, cls, ctx->system_group_id, 0);
      if (!def) return false;
      const auto* ops = reinterpret_cast<const OB_CLASS_DEF_OPS*>(def->OB_DEF_OBJECT::ops);
      uint32_t variables = 0, scripts = 0;
      ops->variable_count(def, &variables);
      ops->script_count(def, &scripts);
      *listed += variables + scripts;
      def->OB_DEF_OBJECT::ops->destroy(def);
    }
    ob_typeinfo_runtimes_free(ctx);
    return true;
  });
}

void BM_TypeQueries(benchmark::State& state) {
  over_system_classes(state, [](obThis* ctx, const std::vector<uint16_t>& classes, uint64_t* listed) {
    for (uint16_t cls : classes) {
      uint32_t fields = 0, functions = 0, events = 0;
      int status = 0, errors[2] = {0, 0};
      OB_FIELD_INFO* f = ob_get_type_field_info(ctx, ctx->system_group, cls, &fields, &status, 0);
      OB_PROTO_NAME* a = ob_get_type_proto_names(ctx, ctx->system_group, cls, OB_SEARCH_FUNCTIONS, 1, 0, &functions,
                                                 &errors[0]);
      OB_PROTO_NAME* b = ob_get_type_proto_names(ctx, ctx->system_group, cls, OB_SEARCH_EVENTS, 1, 0, &events,
                                                 &errors[1]);
      *listed += fields + functions + events;
      for (void* block : {(void*)f, (void*)a, (void*)b})
        if (block) kvstg_fee(ob_pool(ctx), block);
    }
    return true;
  });
}

// The peer first: the build unloads the groups the assembler holds.
BENCHMARK(BM_PasmExecutable)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CreateExecutable)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TypeQueries)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_ReflectionLists)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_CreateExecutable/iterations:3/real_time", "BM_PasmExecutable/iterations:3/real_time");
  reporter.print_ratio("BM_ReflectionLists/iterations:200/real_time", "BM_TypeQueries/iterations:200/real_time");
  return 0;
}
