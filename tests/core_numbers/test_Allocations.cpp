// The HUD renders balances every frame: arithmetic, comparisons and warm
// renderings must not touch the heap. Counted with a replaced operator new
// (this test program only).
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "NumbersTestSupport.h"
#include "core/Helper.h"
#include "core/NumberText.h"
#include "core/StructBigNumber.h"

namespace {
// The replaced allocation functions below add one to this counter for each allocation that reaches
// the plain operator new, and the test compares two readings of it. It first makes the text calls
// and the time conversion once, so that what they set up on first use is not counted. Then it runs
// a hundred rounds of pair arithmetic, comparisons and renderings and expects the counter to stand
// still.
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, so an empty request asks for one byte and cannot end in
    // bad_alloc.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace meadow {
namespace {

TEST(NumberAllocations, NoHeapPerCallOnceWarm) {
    Unit table = test::SmallUnitTable();
    NumberText text(&table);
    text.GetPlayerCoinsText(12.3456, 2);
    text.GetPlayerCocaText(12.3456, 2);
    Helper::ConvertToTime(3725);

    long before = allocations.load();
    double sink = 0;
    for (int i = 0; i < 100; ++i) {
        double v = 5 + i;
        int u = i % 20;
        Helper::AddValue(v, u, 7.5, (i * 7) % 20);
        double out;
        int outUnit;
        Helper::MinusValue(v, u, 2.5, u > 0 ? u - 1 : 0, out, outUnit);
        Helper::GetTimesValue(v, u, 3, 1, out, outUnit);
        sink += Helper::IsSmaller(v, u, out, outUnit) + Helper::IsEqualOrSmaller(v, u, out, outUnit);
        StructBigNumber s = StructBigNumber(v, u) + StructBigNumber(out, outUnit);
        sink += (s * 1.5f).number + (s > StructBigNumber::One());
        sink += text.AppendFromUnit(v, u, true).size() + text.AppendFromUnit(v, u, false).size();
        sink += text.AppendFromUnit(float(v), u).size() + text.AppendFromUnit(i, u).size();
        // These repeat the warm-up arguments.
        sink += text.GetPlayerCoinsText(12.3456, 2).size() + text.GetPlayerCocaText(12.3456, 2).size();
        sink += Helper::ConvertToTime(i * 61).size();
    }
    // Read before the expectations, so nothing they allocate is counted.
    long after = allocations.load();
    EXPECT_GT(sink, 0);
    EXPECT_EQ(after - before, 0);
}

}  // namespace
}  // namespace meadow
