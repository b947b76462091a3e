// The name lookups of game code (built-ins and prefixes, resolved once per token when a game
// starts), the run-time reads and writes of created and built-in variables, and the text form
// of numbers that string() gives.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "functions/FunctionMathUnit.h"
#include "resources/ObjectClass.h"
#include "script/VariableClass.h"
#include "script/VariableUnit.h"
#include "startup/RunnerUnit.h"
#include "world/InstanceClass.h"

namespace {

// Names as a game's code holds them: built-ins, object names and plain variables.
std::vector<std::string> TokenNames(int objects) {
    std::vector<std::string> names = {"x",  "speed",   "image_index", "score", "transition_steps",
                                      "hp", "counter", "target_x"};
    for (int i = 1; i <= objects; i += 7) names.push_back("object_" + std::to_string(i));
    return names;
}

void MakeObjects(int count) {
    InstanceList.Clear();
    ObjectList.Clear();
    for (int i = 1; i <= count; ++i) ObjectList.Add().name = "object_" + std::to_string(i);
}

void BM_FindBuiltin(benchmark::State& state) {
    std::vector<std::string> names = TokenNames(0);
    for (auto _ : state)
        for (const std::string& name : names) benchmark::DoNotOptimize(FindBuiltin(name));
    state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_FindBuiltin);

void BM_FindPrefix(benchmark::State& state) {
    MakeObjects(int(state.range(0)));
    std::vector<std::string> names = TokenNames(int(state.range(0)));
    for (auto _ : state)
        for (const std::string& name : names) benchmark::DoNotOptimize(FindPrefix(name));
    state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
    ObjectList.Clear();
}
BENCHMARK(BM_FindPrefix)->Arg(20)->Arg(200);

// Reading a created variable of self among state.range(0) variables, and a built-in.
void BM_ReadVariable(benchmark::State& state) {
    MakeObjects(1);
    CInstance* self = InstanceList.Add(1, 0, 0);
    for (int i = 0; i < state.range(0); ++i)
        self->variables->Set("var_" + std::to_string(i), RValue(double(i)));
    const std::string last = "var_" + std::to_string(state.range(0) - 1);
    const int x = FindBuiltin("x");
    RValue v;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadVariable(self, self, 0, 0, last, -1, 0, v));
        benchmark::DoNotOptimize(ReadVariable(self, self, 0, 0, "x", x, 0, v));
    }
    InstanceList.Clear();
    ObjectList.Clear();
}
BENCHMARK(BM_ReadVariable)->Arg(4)->Arg(64);

void BM_WriteArrayElement(benchmark::State& state) {
    CVariableList list;
    int i = 0;
    for (auto _ : state) {
        list.SetAt("grid", RValue(double(i)), i % 1000);
        ++i;
    }
}
BENCHMARK(BM_WriteArrayElement);

void BM_RealToText(benchmark::State& state) {
    const double values[] = {5, -7, 1.0 / 3, 2.675, 1234567.891, 12345678901.5};
    for (auto _ : state)
        for (double v : values) benchmark::DoNotOptimize(RealToText(v));
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_RealToText);

} // namespace
