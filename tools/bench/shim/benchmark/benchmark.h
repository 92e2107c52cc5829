/*
 * Lets benchmark functions be registered, run and timed. BENCHMARK builds a Benchmark during
 * static initialisation and hands it to the registry; its chained setters fill in arguments, unit
 * and limits. For each attempt the runner constructs a State and passes it to the function, whose
 * loop starts the clock and counts remaining_ down; after finish() the runner reads the results
 * back.
 */
#pragma once
// The subset of Google Benchmark's interface the project's benchmarks use: BENCHMARK
// and RegisterBenchmark, the State loop, iteration counts, items / bytes processed,
// user counters, labels, errors, DoNotOptimize / ClobberMemory, and a main that takes
// --benchmark_filter=TEXT, --benchmark_min_time=SECONDS[s], --benchmark_out=FILE and
// --benchmark_out_format=json (the file has Google Benchmark's JSON shape).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

// Flags combine as bits and are applied by the runner after the run, not when the value is set.
// The implicit constructor lets a plain number be assigned to a counter.
class Counter {
public:
    enum Flags { kDefaults = 0, kIsRate = 1, kAvgIterations = 2, kIsIterationInvariant = 4 };
    Counter(double v = 0.0, Flags f = kDefaults) : value(v), flags(f) {}
    operator double() const { return value; }
    double value;
    Flags flags;
};
using UserCounters = std::map<std::string, Counter>;

class State {
public:
    // What `for (auto _ : state)` binds; marked so the loop variable draws no warning.
    struct __attribute__((unused)) Value {};
    class Iterator {
    public:
        explicit Iterator(State* s) : state_(s) {}
        // The argument is ignored: end() holds null and the count lives in the State. The test
        // must be > 0 because SkipWithError sets remaining_ to 0 inside the body and the following
        // ++ takes it to -1, which still ends the loop.
        bool operator!=(const Iterator&) const { return state_ && state_->remaining_ > 0; }
        void operator++() { --state_->remaining_; }
        Value operator*() const { return Value(); }

    private:
        State* state_;
    };

    State(int64_t iterations, std::vector<int64_t> ranges);
    Iterator begin();
    Iterator end() { return Iterator(nullptr); }
    bool KeepRunning();

    int64_t iterations() const { return iterations_; }
    int64_t range(size_t i = 0) const { return i < ranges_.size() ? ranges_[i] : 0; }
    void SetItemsProcessed(int64_t n) { items_ = n; }
    void SetBytesProcessed(int64_t n) { bytes_ = n; }
    int64_t items_processed() const { return items_; }
    int64_t bytes_processed() const { return bytes_; }
    void SetLabel(const std::string& label) { label_ = label; }
    // Ends the loop at its next test but does not leave the current body, so the caller has to
    // break or return itself. A null message becomes "error" because the runner recognises failure
    // by non-empty text.
    void SkipWithError(const char* message) {
        error_ = message ? message : "error";
        remaining_ = 0;
    }
    void PauseTiming();
    void ResumeTiming();

    UserCounters counters;

    // For the runner.
    double elapsedSeconds() const { return elapsed_; }
    double cpuSeconds() const { return cpu_; }
    const std::string& label() const { return label_; }
    const std::string& error() const { return error_; }
    void finish();

private:
    void start();
    int64_t iterations_;
    int64_t remaining_;
    std::vector<int64_t> ranges_;
    int64_t items_ = 0, bytes_ = 0;
    std::string label_, error_;
    bool started_ = false, running_ = false;
    double startReal_ = 0.0, startCpu_ = 0.0, elapsed_ = 0.0, cpu_ = 0.0;
};

namespace internal {
class Benchmark {
public:
    Benchmark(std::string name, std::function<void(State&)> fn)
        : name_(std::move(name)), fn_(std::move(fn)) {}
    Benchmark* Unit(TimeUnit unit) {
        unit_ = unit;
        return this;
    }
    Benchmark* UseRealTime() {
        realTime_ = true;
        return this;
    }
    Benchmark* Arg(int64_t a) {
        args_.push_back({a});
        return this;
    }
    Benchmark* Args(const std::vector<int64_t>& a) {
        args_.push_back(a);
        return this;
    }
    Benchmark* Iterations(int64_t n) {
        iterations_ = n;
        return this;
    }
    Benchmark* MinTime(double seconds) {
        minTime_ = seconds;
        return this;
    }

    std::string name_;
    std::function<void(State&)> fn_;
    TimeUnit unit_ = kNanosecond;
    bool realTime_ = false;
    // One entry is one separate run: Arg(8) then Arg(64) gives two runs, Args({8, 64}) gives one.
    std::vector<std::vector<int64_t>> args_;
    // Zero, here and in minTime_, means not set: the runner then searches for a count or uses its
    // global minimum time.
    int64_t iterations_ = 0;
    double minTime_ = 0.0;
};
// Takes ownership of b; the returned pointer is for chaining setters and must not be deleted.
Benchmark* registerBenchmark(Benchmark* b);
}  // namespace internal

template <typename Fn>
internal::Benchmark* RegisterBenchmark(const char* name, Fn&& fn) {
    return internal::registerBenchmark(
        new internal::Benchmark(name, std::function<void(State&)>(std::forward<Fn>(fn))));
}

void Initialize(int* argc, char** argv);
size_t RunSpecifiedBenchmarks();
void Shutdown();

template <typename T>
inline void DoNotOptimize(T const& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}
// The in-out operand also makes the compiler assume value was changed, so later reads cannot be
// folded from what it knew.
template <typename T>
inline void DoNotOptimize(T& value) {
    asm volatile("" : "+r,m"(value) : : "memory");
}
inline void ClobberMemory() { asm volatile("" : : : "memory"); }

}  // namespace benchmark

#define ORVANE_BENCH_CONCAT2(a, b) a##b
// The extra level makes __LINE__ expand before ## pastes it; otherwise two registrations in one
// file would share a name.
#define ORVANE_BENCH_CONCAT(a, b) ORVANE_BENCH_CONCAT2(a, b)
#define BENCHMARK(fn)                                                                                \
    static ::benchmark::internal::Benchmark* ORVANE_BENCH_CONCAT(orvane_bench_registered_, __LINE__) \
        [[maybe_unused]] = ::benchmark::RegisterBenchmark(#fn, fn)
#define BENCHMARK_MAIN()                       \
    int main(int argc, char** argv) {          \
        ::benchmark::Initialize(&argc, argv);  \
        ::benchmark::RunSpecifiedBenchmarks(); \
        ::benchmark::Shutdown();               \
        return 0;                              \
    }
