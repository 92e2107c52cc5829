/*
 * Finds how many iterations a benchmark needs to fill the minimum time, then reports the figures
 * as a console table and, on request, a JSON file. Registrations collect in registry(); Initialize
 * fills settings and has to come before RunSpecifiedBenchmarks, which reads the filter, time and
 * output path from it. Each selected name and argument set goes through runOne, which returns a
 * Result already scaled for printResult and writeJson. State's clock methods add up the timed
 * intervals.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "benchmark/benchmark.h"

namespace benchmark {
namespace {

// A function-local static, so the vector exists when the first BENCHMARK initialiser in another
// source file needs it, whatever order the files are initialised in.
std::vector<std::unique_ptr<internal::Benchmark>>& registry() {
    static std::vector<std::unique_ptr<internal::Benchmark>> benchmarks;
    return benchmarks;
}

struct Settings {
    std::string filter;
    std::string out;
    std::string outFormat = "json";
    double minTime = 0.5;
    std::string executable;
} settings;

double realNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// std::clock counts the CPU time of the whole process, so a benchmark with several busy threads
// can show more CPU than real time.
double cpuNow() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct Result {
    std::string name;
    int64_t iterations = 0;
    double realTime = 0.0, cpuTime = 0.0;  // per iteration, in the unit
    const char* unit = "ns";
    // Negative means not reported; both writers test for >= 0.
    double itemsPerSecond = -1.0, bytesPerSecond = -1.0;
    std::vector<std::pair<std::string, double>> counters;
    std::string label, error;
};

double unitScale(TimeUnit u, const char** name) {
    switch (u) {
        case kSecond:
            *name = "s";
            return 1.0;
        case kMillisecond:
            *name = "ms";
            return 1e3;
        case kMicrosecond:
            *name = "us";
            return 1e6;
        default:
            *name = "ns";
            return 1e9;
    }
}

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Calls the whole function again with a growing n and a fresh State until one run lasts minTime,
// and reports that last run alone. A fixed iteration count accepts the first run. Setup code
// inside the function must therefore tolerate being repeated.
Result runOne(const internal::Benchmark& b, const std::string& name, const std::vector<int64_t>& args) {
    Result r;
    r.name = name;
    const double minTime = b.minTime_ > 0.0 ? b.minTime_ : settings.minTime;
    int64_t n = b.iterations_ > 0 ? b.iterations_ : 1;
    for (;;) {
        State state(n, args);
        b.fn_(state);
        state.finish();
        if (!state.error().empty()) {
            r.error = state.error();
            return r;
        }
        const double elapsed = state.elapsedSeconds();
        if (b.iterations_ > 0 || elapsed >= minTime || n >= 1000000000) {
            const char* unit = "ns";
            const double scale = unitScale(b.unit_, &unit);
            r.unit = unit;
            r.iterations = n;
            // In microseconds, 0.5 s over 1000 iterations becomes 0.5 / 1000 * 1e6 = 500.
            r.realTime = elapsed / static_cast<double>(n) * scale;
            r.cpuTime = state.cpuSeconds() / static_cast<double>(n) * scale;
            // Rates use CPU time unless real time was asked for or the CPU clock did not advance,
            // which would leave nothing to divide by.
            const double seconds = b.realTime_ || state.cpuSeconds() <= 0.0 ? elapsed : state.cpuSeconds();
            if (state.items_processed() && seconds > 0)
                r.itemsPerSecond = static_cast<double>(state.items_processed()) / seconds;
            if (state.bytes_processed() && seconds > 0)
                r.bytesPerSecond = static_cast<double>(state.bytes_processed()) / seconds;
            for (const auto& [key, c] : state.counters) {
                double v = c.value;
                // Both flags may be set, and then both divisions apply. For a value of 5000 after
                // 0.5 s and 100 iterations, the rate is 10000 and the average 50.
                if (c.flags & Counter::kIsRate) v = seconds > 0 ? v / seconds : 0.0;
                if (c.flags & Counter::kAvgIterations) v /= static_cast<double>(n);
                r.counters.emplace_back(key, v);
            }
            r.label = state.label();
            return r;
        }
        // Aims 40% past minTime so the next run is likely to be long enough. With minTime 0.5,
        // 1000 iterations in 0.25 s give 0.7 / 0.25 = 2.8, so about 2800 next; a run of 1 ms would
        // give 700, which is cut to 10.
        double grow = elapsed > 1e-9 ? minTime * 1.4 / elapsed : 10.0;
        if (grow > 10.0) grow = 10.0;
        const int64_t next = static_cast<int64_t>(static_cast<double>(n) * grow);
        // Truncation can leave n where it was: n = 1 with a factor of 1.75 gives 1 again, so n + 1
        // guarantees progress.
        n = next > n ? next : n + 1;
    }
}

void printResult(const Result& r) {
    if (!r.error.empty()) {
        std::printf("%-40s ERROR OCCURRED: '%s'\n", r.name.c_str(), r.error.c_str());
        return;
    }
    std::printf("%-40s %12.3f %s %12.3f %s %12lld", r.name.c_str(), r.realTime, r.unit, r.cpuTime, r.unit,
                static_cast<long long>(r.iterations));
    if (r.itemsPerSecond >= 0) std::printf(" items_per_second=%g/s", r.itemsPerSecond);
    if (r.bytesPerSecond >= 0) std::printf(" bytes_per_second=%g/s", r.bytesPerSecond);
    for (const auto& [key, v] : r.counters) std::printf(" %s=%g", key.c_str(), v);
    if (!r.label.empty()) std::printf(" %s", r.label.c_str());
    std::printf("\n");
}

void writeJson(const std::vector<Result>& results) {
    FILE* f = std::fopen(settings.out.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", settings.out.c_str());
        return;
    }
    char date[64] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* tm = std::localtime(&now)) std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", tm);
    std::fprintf(f, "{\n  \"context\": {\n");
    std::fprintf(f, "    \"date\": %s,\n", jsonText(date).c_str());
    std::fprintf(f, "    \"host_name\": \"\",\n");
    std::fprintf(f, "    \"executable\": %s,\n", jsonText(settings.executable).c_str());
    std::fprintf(f, "    \"num_cpus\": %u,\n", std::thread::hardware_concurrency());
    std::fprintf(f, "    \"mhz_per_cpu\": 0,\n    \"cpu_scaling_enabled\": false,\n    \"caches\": [],\n");
    std::fprintf(
        f, "    \"library_version\": \"orvane-benchshim\",\n    \"library_build_type\": \"release\"\n  },\n");
    std::fprintf(f, "  \"benchmarks\": [");
    int index = 0;
    for (const Result& r : results) {
        std::fprintf(f, "%s\n    {\n", index ? "," : "");
        std::fprintf(f, "      \"name\": %s,\n", jsonText(r.name).c_str());
        std::fprintf(f, "      \"family_index\": %d,\n      \"per_family_instance_index\": 0,\n", index);
        std::fprintf(f, "      \"run_name\": %s,\n", jsonText(r.name).c_str());
        std::fprintf(f, "      \"run_type\": \"iteration\",\n      \"repetitions\": 1,\n");
        std::fprintf(f, "      \"repetition_index\": 0,\n      \"threads\": 1,\n");
        if (!r.error.empty()) {
            std::fprintf(f, "      \"error_occurred\": true,\n      \"error_message\": %s\n    }",
                         jsonText(r.error).c_str());
            // Advanced on this path too, since the comma before the next entry depends on it.
            ++index;
            continue;
        }
        std::fprintf(f, "      \"iterations\": %lld,\n", static_cast<long long>(r.iterations));
        std::fprintf(f, "      \"real_time\": %s,\n", number(r.realTime).c_str());
        std::fprintf(f, "      \"cpu_time\": %s,\n", number(r.cpuTime).c_str());
        std::fprintf(f, "      \"time_unit\": \"%s\"", r.unit);
        if (r.bytesPerSecond >= 0)
            std::fprintf(f, ",\n      \"bytes_per_second\": %s", number(r.bytesPerSecond).c_str());
        if (r.itemsPerSecond >= 0)
            std::fprintf(f, ",\n      \"items_per_second\": %s", number(r.itemsPerSecond).c_str());
        for (const auto& [key, v] : r.counters)
            std::fprintf(f, ",\n      %s: %s", jsonText(key).c_str(), number(v).c_str());
        if (!r.label.empty()) std::fprintf(f, ",\n      \"label\": %s", jsonText(r.label).c_str());
        std::fprintf(f, "\n    }");
        ++index;
    }
    std::fprintf(f, "\n  ]\n}\n");
    std::fclose(f);
}

bool takeFlag(const char* arg, const char* flag, std::string& value) {
    const size_t n = std::strlen(flag);
    // The '=' test keeps --benchmark_out from matching --benchmark_out_format=json, where '_'
    // follows the prefix. Reading arg[n] stays in bounds because the first n characters matched.
    if (std::strncmp(arg, flag, n) != 0 || arg[n] != '=') return false;
    value = arg + n + 1;
    return true;
}

}  // namespace

State::State(int64_t iterations, std::vector<int64_t> ranges)
    : iterations_(iterations), remaining_(iterations), ranges_(std::move(ranges)) {}

void State::start() {
    // KeepRunning calls this on each pass, so started_ guards it rather than running_: a clock the
    // body has paused must not restart here.
    if (started_) return;
    started_ = running_ = true;
    startReal_ = realNow();
    startCpu_ = cpuNow();
}

State::Iterator State::begin() {
    start();
    return Iterator(this);
}

bool State::KeepRunning() {
    start();
    if (remaining_ <= 0) return false;
    --remaining_;
    return true;
}

// Adds the interval since the last start to the totals; with the clock already stopped it adds
// nothing, so finish() may follow a pause.
void State::PauseTiming() {
    if (!running_) return;
    elapsed_ += realNow() - startReal_;
    cpu_ += cpuNow() - startCpu_;
    running_ = false;
}

void State::ResumeTiming() {
    if (running_) return;
    startReal_ = realNow();
    startCpu_ = cpuNow();
    running_ = true;
}

void State::finish() { PauseTiming(); }

namespace internal {
Benchmark* registerBenchmark(Benchmark* b) {
    registry().emplace_back(b);
    return b;
}
}  // namespace internal

void Initialize(int* argc, char** argv) {
    if (*argc > 0) settings.executable = argv[0];
    for (int i = 1; i < *argc; ++i) {
        std::string value;
        if (takeFlag(argv[i], "--benchmark_filter", value)) {
            // As regular expressions these spellings match everything, but the filter is compared
            // as plain text, so they become the empty filter.
            settings.filter = value == "all" || value == "." || value == ".*" ? "" : value;
        } else if (takeFlag(argv[i], "--benchmark_out", value)) {
            settings.out = value;
        } else if (takeFlag(argv[i], "--benchmark_out_format", value)) {
            settings.outFormat = value;
        } else if (takeFlag(argv[i], "--benchmark_min_time", value)) {
            settings.minTime = std::atof(value.c_str());
            // atof stops at the first character that is not part of a number, so 2s reads as 2.
            // Text without a number gives 0 and falls back to 0.5, as NaN does through the negated
            // test.
            if (!(settings.minTime > 0.0)) settings.minTime = 0.5;
        } else {
            std::fprintf(stderr, "ignoring unknown flag %s\n", argv[i]);
        }
    }
}

size_t RunSpecifiedBenchmarks() {
    std::vector<Result> results;
    std::printf("%-40s %15s %15s %12s\n", "Benchmark", "Time", "CPU", "Iterations");
    for (const auto& b : registry()) {
        std::vector<std::vector<int64_t>> sets = b->args_;
        // One empty argument set makes a benchmark without arguments run once, under its bare
        // name.
        if (sets.empty()) sets.push_back({});
        for (const std::vector<int64_t>& args : sets) {
            std::string name = b->name_;
            // Arguments 8 and 64 append /8/64, and the filter sees this full form, so it can pick
            // out a single argument set.
            for (int64_t a : args) name += "/" + std::to_string(a);
            // A plain substring filter (Google Benchmark takes a regular expression).
            if (!settings.filter.empty() && name.find(settings.filter) == std::string::npos) continue;
            results.push_back(runOne(*b, name, args));
            printResult(results.back());
            std::fflush(stdout);
        }
    }
    if (!settings.out.empty()) {
        if (settings.outFormat != "json")
            std::fprintf(stderr, "only --benchmark_out_format=json is written\n");
        else
            writeJson(results);
    }
    return results.size();
}

void Shutdown() {}

}  // namespace benchmark
