// Game code through ExecuteCode, side by side with the same loops in Lua 5.4.
//
// Each loop is written twice: as game code, tokenized once as at game start and run on an
// instance whose variables it uses, and as a Lua chunk, compiled once and run on a table
// "self" that stands for the instance. Both report the loop's iterations as items, so the
// items-per-second figures of a pair compare directly. A loop may run for many instances in
// turn, as one event's code runs for every instance of an object in a step.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "resources/ObjectClass.h"
#include "script/ConstantUnit.h"
#include "script/ExpressionUnit.h"
#include "script/FunctionUnit.h"
#include "script/StatementUnit.h"
#include "script/TokenClass.h"
#include "script/VariableClass.h"
#include "script/VariableUnit.h"
#include "startup/RunnerUnit.h"
#include "world/InstanceClass.h"
#include "world/RunState.h"

namespace {

struct Loop {
    const char* name;
    int iterations;    // loop passes per run, reported as items
    const char* code;  // game code
    const char* lua;   // the same in Lua
    const char* check; // a variable of self and
    double expected;   // its value after a run
    int instances = 1; // the code runs once for each, in turn
};

const Loop kLoops[] = {
    {"Counting", 100000, "{ i = 0; while i < 100000 { i += 1 } }",
     "self.i = 0\n"
     "while self.i < 100000 do self.i = self.i + 1 end",
     "i", 100000},
    {"Arithmetic", 10000,
     "{ n = 0; s = 0; while n < 10000 { n += 1; dx = n - x; dy = n * 2 - y;"
     " s += sqrt(dx * dx + dy * dy) / 2 } }",
     "local sqrt = math.sqrt\n"
     "self.n = 0; self.s = 0\n"
     "while self.n < 10000 do\n"
     "  self.n = self.n + 1; self.dx = self.n - self.x; self.dy = self.n * 2 - self.y\n"
     "  self.s = self.s + sqrt(self.dx * self.dx + self.dy * self.dy) / 2\n"
     "end",
     "n", 10000},
    {"Strings", 1000, "{ s = ''; n = 0; while n < 1000 { s += 'ab'; n += 1 } }",
     "self.s = ''; self.n = 0\n"
     "while self.n < 1000 do self.s = self.s .. 'ab'; self.n = self.n + 1 end",
     "n", 1000},
    {"Arrays", 2000,
     "{ n = 0; while n < 1000 { a[n] = n * 2; n += 1 }"
     " n = 0; t = 0; while n < 1000 { t += a[n]; n += 1 } }",
     "if not self.a then self.a = {} end\n"
     "self.n = 0\n"
     "while self.n < 1000 do self.a[self.n] = self.n * 2; self.n = self.n + 1 end\n"
     "self.n = 0; self.t = 0\n"
     "while self.n < 1000 do self.t = self.t + self.a[self.n]; self.n = self.n + 1 end",
     "t", 999000},
    {"RepeatIf", 10000,
     "{ c = 0; k = 0; repeat 10000 { k += 1; if k > 5000 then c += 1 else c -= 1 } }",
     "self.c = 0; self.k = 0\n"
     "for _ = 1, 10000 do\n"
     "  self.k = self.k + 1\n"
     "  if self.k > 5000 then self.c = self.c + 1 else self.c = self.c - 1 end\n"
     "end",
     "c", 0},
    {"Instances", 100,
     "{ t = x / 100; t += y; if t > 10 then dir = 1 else dir = -1; ok = dir * dir }",
     "self.t = self.x / 100; self.t = self.t + self.y\n"
     "if self.t > 10 then self.dir = 1 else self.dir = -1 end\n"
     "self.ok = self.dir * self.dir",
     "ok", 1, 100},
};

// The instances a loop runs for: instance k at (3 + k, 4).
std::vector<CInstance*> BenchWorld(int instances) {
    UseRecordingDialogs();
    ResetDialogs();
    ResetRunState();
    ResetBuiltins();
    ResetConstants();
    ResetExpressionUnit();
    ResetStatementUnit();
    RegisterAllFunctions();
    InstanceList.Clear();
    ObjectList.Clear();
    ObjectList.Add().name = "thing";
    RunState.running = true;
    RunState.current_event = "Step event";
    RunState.current_object = 1;
    std::vector<CInstance*> selves;
    for (int k = 0; k < instances; ++k) selves.push_back(InstanceList.Add(1, 3 + k, 4));
    return selves;
}

void RunGameCode(benchmark::State& state, const Loop* loop) {
    const std::vector<CInstance*> selves = BenchWorld(loop->instances);
    const std::string text = loop->code;
    CTokenList tokens;
    tokens.Tokenize(text);
    for (auto _ : state)
        for (CInstance* self : selves) ExecuteCode(self, self, tokens, text);
    RValue v;
    if (!RecordedDialogs().empty()) {
        state.SkipWithError(RecordedDialogs().front().text.c_str());
    } else if (!selves.front()->variables->Get(loop->check, v) || v.real != loop->expected) {
        state.SkipWithError("the loop gave another result");
    }
    state.SetItemsProcessed(state.iterations() * loop->iterations);
}

void RunLua(benchmark::State& state, const Loop* loop) {
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    // The instances: tables with their coordinates, as the game code sees x and y, in an
    // array that stays on the stack.
    lua_createtable(lua, loop->instances, 0);
    const int selves = lua_gettop(lua);
    for (int k = 0; k < loop->instances; ++k) {
        lua_newtable(lua);
        lua_pushnumber(lua, 3 + k);
        lua_setfield(lua, -2, "x");
        lua_pushnumber(lua, 4);
        lua_setfield(lua, -2, "y");
        lua_rawseti(lua, selves, k + 1);
    }
    const std::string chunk = std::string("local self = ...\n") + loop->lua;
    if (luaL_loadstring(lua, chunk.c_str()) != LUA_OK) {
        state.SkipWithError(lua_tostring(lua, -1));
        lua_close(lua);
        return;
    }
    const int function = luaL_ref(lua, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        for (int k = 1; k <= loop->instances; ++k) {
            lua_rawgeti(lua, LUA_REGISTRYINDEX, function);
            lua_rawgeti(lua, selves, k);
            if (lua_pcall(lua, 1, 0, 0) != LUA_OK) {
                state.SkipWithError(lua_tostring(lua, -1));
                lua_close(lua);
                return;
            }
        }
    }
    lua_rawgeti(lua, selves, 1);
    lua_getfield(lua, -1, loop->check);
    if (lua_tonumber(lua, -1) != loop->expected) state.SkipWithError("Lua gave another result");
    lua_close(lua);
    state.SetItemsProcessed(state.iterations() * loop->iterations);
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const Loop& loop : kLoops) {
        benchmark::RegisterBenchmark((std::string("Script/") + loop.name + "/GameCode").c_str(),
                                     RunGameCode, &loop);
        benchmark::RegisterBenchmark((std::string("Script/") + loop.name + "/Lua").c_str(), RunLua,
                                     &loop);
    }
    return true;
}();

} // namespace
