// Benchmarks of the animation's hot paths on the real window binding.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#ifdef __linux__
#include <unistd.h>
#endif

#include "animation_tick.h"
#include "dot_table.h"
#include "form1.h"
#include "random_draws.h"
#include "rebound_step.h"

namespace {

// Every allocation in the process is counted, so a benchmark can report how
// many its loop made.
std::atomic<long long> allocations{0};

long long ResidentBytes() {
#ifdef __linux__
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    // statm counts pages, whose size is the kernel's: 4 KiB on amd64, but
    // 16 or 64 KiB on some arm64 kernels.
    return static_cast<long long>(resident) * sysconf(_SC_PAGESIZE);
#else
    return 0;
#endif
}

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using driftdots::AnimationState;
using driftdots::Form1;

Form1& Window() {
    static Form1* form = [] {
        auto* f = new Form1;  // lives for the whole run, like the program's
        f->show();
        QCoreApplication::processEvents();
        return f;
    }();
    return *form;
}

// Forwards to the window's binding and counts the allocations made inside
// RefreshCanvas and PumpEvents, which belong to Qt's repainting, apart from
// those of the tick itself.
class AllocationSplittingHost final : public driftdots::TickHost {
  public:
    explicit AllocationSplittingHost(driftdots::TickHost& inner) : inner_(inner) {}
    long long inQt = 0;

    void SetTickInterval(std::int32_t ms) override { inner_.SetTickInterval(ms); }
    bool TailsOn() const override { return inner_.TailsOn(); }
    void ClearCanvas() override { inner_.ClearCanvas(); }
    float CanvasWidth() const override { return inner_.CanvasWidth(); }
    float CanvasHeight() const override { return inner_.CanvasHeight(); }
    void PlotDot(float x, float y, std::int32_t r, std::int32_t g, std::int32_t b) override {
        inner_.PlotDot(x, y, r, g, b);
    }
    void RefreshCanvas() override {
        Counted([this] { inner_.RefreshCanvas(); });
    }
    void PumpEvents() override {
        Counted([this] { inner_.PumpEvents(); });
    }

  private:
    template <typename F>
    void Counted(F f) {
        const long long before = allocations.load();
        f();
        inQt += allocations.load() - before;
    }
    driftdots::TickHost& inner_;
};

// One whole tick on Form1's own binding: clear, move, plot, refresh, pump.
void BM_AnimationTick(benchmark::State& bench) {
    Form1& form = Window();
    const auto dots = static_cast<std::int32_t>(bench.range(0));
    const long long residentBefore = ResidentBytes();
    AnimationState state;
    state.TickInterval = 50;
    while (state.Dots.DotCount() < dots) {
        driftdots::AddDot(state.Dots, form.Host());
    }
    const long long residentAfter = ResidentBytes();
    AllocationSplittingHost splitting(form.Host());
    const long long warmBefore = allocations.load();
    driftdots::AnimationTick(state, splitting);
    const long long inTick = allocations.load() - warmBefore - splitting.inQt;

    const long long allocationsBefore = allocations.load();
    for (auto _ : bench) {
        driftdots::AnimationTick(state, form.Host());
    }
    const auto ticks = static_cast<double>(bench.iterations());
    bench.counters["ns_per_dot"] =
        benchmark::Counter(ticks * dots, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench.counters["allocs_per_tick"] =
        static_cast<double>(allocations.load() - allocationsBefore) / ticks;
    bench.counters["allocs_outside_qt"] = static_cast<double>(inTick);
    bench.counters["table_MB"] = static_cast<double>(residentAfter - residentBefore) / 1e6;
}
BENCHMARK(BM_AnimationTick)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

// Positions that visit the whole canvas and its edges.
std::vector<QPoint> Positions() {
    std::vector<QPoint> at;
    for (int n = 0; n < 4096; ++n) {
        at.emplace_back((n * 37) % 414, (n * 101) % 222);
    }
    return at;
}

void BM_PlotDot(benchmark::State& bench) {
    driftdots::Canvas& canvas = *Window().Picture1;
    const std::vector<QPoint> at = Positions();
    std::size_t n = 0;
    for (auto _ : bench) {
        const QPoint p = at[n++ & 4095];
        canvas.PlotDot(static_cast<float>(p.x()), static_cast<float>(p.y()), 200, 40,
                       static_cast<std::int32_t>(n & 255));
    }
    benchmark::DoNotOptimize(canvas.Picture().constBits());
}
BENCHMARK(BM_PlotDot);

// The reference: a round 8-px pen through QPainter into a picture of the same
// size and format.
void BM_PlotDotQPainter(benchmark::State& bench) {
    QImage picture = Window().Picture1->Picture();
    const std::vector<QPoint> at = Positions();
    QPainter painter(&picture);
    QPen pen;
    pen.setWidth(8);
    pen.setCapStyle(Qt::RoundCap);
    std::size_t n = 0;
    for (auto _ : bench) {
        const QPoint p = at[n++ & 4095];
        pen.setColor(QColor(200, 40, static_cast<int>(n & 255)));
        painter.setPen(pen);
        painter.drawPoint(p);
    }
    painter.end();
    benchmark::DoNotOptimize(picture.constBits());
}
BENCHMARK(BM_PlotDotQPainter);

void BM_NextUniform(benchmark::State& bench) {
    for (auto _ : bench) {
        benchmark::DoNotOptimize(driftdots::NextUniform());
    }
}
BENCHMARK(BM_NextUniform);

void BM_ReboundStep(benchmark::State& bench) {
    std::int32_t value = 100;
    std::int32_t velocity = 7;
    for (auto _ : bench) {
        driftdots::ReboundStep(value, velocity, 0, 413, 2, -10, 10);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ReboundStep);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
