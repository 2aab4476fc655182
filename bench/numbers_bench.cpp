// Big-number arithmetic, comparison and rendering over pre-generated operands of
// mixed magnitudes (units 0 to 20). Targets: ≤ 10 ns per arithmetic call, ≤ 5 ns
// per comparison, ≤ 100 ns per rendered amount, no heap allocation per call.
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/Helper.h"
#include "core/NumberText.h"
#include "core/StructBigNumber.h"
#include "core/Unit.h"

namespace meadow {
namespace {

struct Operand {
    double value;
    int unit;
};

// Normal-form pairs: mantissa 1..1000, unit 0..20, fixed seed.
const std::vector<Operand>& Operands() {
    static const std::vector<Operand> operands = [] {
        std::mt19937 rng(12345);
        std::uniform_real_distribution<double> mantissa(1.0, 999.999);
        std::uniform_int_distribution<int> unit(0, 20);
        std::vector<Operand> v(1024);
        for (Operand& o : v) o = {mantissa(rng), unit(rng)};
        return v;
    }();
    return operands;
}

constexpr size_t kMask = 1023;

void BM_AddValue(benchmark::State& state) {
    const auto& ops = Operands();
    size_t i = 0;
    for (auto _ : state) {
        double v = ops[i].value;
        int u = ops[i].unit;
        const Operand& b = ops[(i + 7) & kMask];
        Helper::AddValue(v, u, b.value, b.unit);
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(u);
        i = (i + 1) & kMask;
    }
}
BENCHMARK(BM_AddValue);

void BM_MinusValue(benchmark::State& state) {
    // Pairs ordered bigger first, so the common path (no log) is measured.
    const auto& ops = Operands();
    std::vector<std::pair<Operand, Operand>> pairs;
    for (size_t i = 0; i < ops.size(); ++i) {
        const Operand& a = ops[i];
        const Operand& b = ops[(i + 7) & kMask];
        bool aBigger = a.unit > b.unit || (a.unit == b.unit && a.value >= b.value);
        pairs.emplace_back(aBigger ? a : b, aBigger ? b : a);
    }
    size_t i = 0;
    for (auto _ : state) {
        const auto& [big, small] = pairs[i];
        double v;
        int u;
        Helper::MinusValue(big.value, big.unit, small.value, small.unit, v, u);
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(u);
        i = (i + 1) & kMask;
    }
}
BENCHMARK(BM_MinusValue);

void BM_IsSmaller(benchmark::State& state) {
    const auto& ops = Operands();
    size_t i = 0;
    for (auto _ : state) {
        const Operand& a = ops[i];
        const Operand& b = ops[(i + 7) & kMask];
        benchmark::DoNotOptimize(Helper::IsSmaller(a.value, a.unit, b.value, b.unit));
        i = (i + 1) & kMask;
    }
}
BENCHMARK(BM_IsSmaller);

// The rolling counter's product by a factor (StructBigNumber × float).
void BM_MultiplyFactor(benchmark::State& state) {
    const auto& ops = Operands();
    std::vector<StructBigNumber> numbers;
    for (const Operand& o : ops) numbers.emplace_back(o.value, o.unit);
    size_t i = 0;
    for (auto _ : state) {
        StructBigNumber r = numbers[i] * 1.07f;
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}
BENCHMARK(BM_MultiplyFactor);

// Rendering with three decimals and a suffix (the main HUD form), uncached.
void BM_AppendFromUnit(benchmark::State& state) {
    const auto& ops = Operands();
    Unit table;
    table._UnitProperties = {{1, "K"}, {2, "M"}, {3, "B"}, {4, "T"}};
    NumberText text(&table);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& s = text.AppendFromUnit(ops[i].value, ops[i].unit, true);
        benchmark::DoNotOptimize(s.data());
        i = (i + 1) & kMask;
    }
}
BENCHMARK(BM_AppendFromUnit);

// The HUD's per-frame balance text with an unchanged balance (cache hit).
void BM_GetPlayerCoinsTextCached(benchmark::State& state) {
    Unit table;
    table._UnitProperties = {{1, "K"}, {2, "M"}};
    NumberText text(&table);
    text.GetPlayerCoinsText(12.3456, 2);
    for (auto _ : state) benchmark::DoNotOptimize(text.GetPlayerCoinsText(12.3456, 2).data());
}
BENCHMARK(BM_GetPlayerCoinsTextCached);

}  // namespace
}  // namespace meadow
