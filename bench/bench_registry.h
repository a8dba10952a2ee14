#pragma once

// Benchmark scenarios register themselves here; bench_main runs them in name order.
#include <functional>
#include <map>
#include <string>

using BenchFunction = std::function<void()>;

inline std::map<std::string, BenchFunction>& benchRegistry()
{
    static std::map<std::string, BenchFunction> registry;
    return registry;
}

struct BenchRegistrar
{
    BenchRegistrar (const std::string& name, BenchFunction fn) { benchRegistry().emplace (name, std::move (fn)); }
};

// Thread CPU time in seconds.
double threadCpuSeconds();
