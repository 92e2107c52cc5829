// The value-history ring: where entries land, what a reader may assume about size,
// write position and counter, and (for ThreadSanitizer and AddressSanitizer) a writer
// and readers together, where every entry read must be one whole write.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "params/JtHistory.h"

namespace {

// An entry whose four values all follow from one serial number, so a reader can
// tell one whole write from a mix of two.
JtHistoryEntry serialEntry(double serial) { return {serial, -serial, 2.0 * serial, -2.0 * serial}; }

bool isWhole(const JtHistoryEntry& e) {
    return e.firstHigh == -e.firstLow && e.secondLow == 2.0 * e.firstLow && e.secondHigh == -2.0 * e.firstLow;
}

double newestSerial(const JtHistory& h, int32_t age) {
    JtHistoryEntry e;
    const JtHistory::Ring r = h.ring();
    EXPECT_TRUE(h.entry(r.indexOf(age), e));
    EXPECT_TRUE(isWhole(e));
    return e.firstLow;
}

TEST(History, PushesLandAtTheWritePositionAndTheNewestIsTheOneBeforeIt) {
    struct Case {
        int pushes;
        int32_t position;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 0}, {8, 3}, {11, 1}};
    for (const Case& c : cases) {
        JtHistory h(5);
        for (int i = 1; i <= c.pushes; ++i) h.push(serialEntry(i));
        const JtHistory::Ring r = h.ring();
        EXPECT_EQ(r.size, 5);
        EXPECT_EQ(r.position, c.position) << c.pushes;
        EXPECT_EQ(h.writePosition(), c.position) << c.pushes;
        EXPECT_EQ(h.changeCounter(), c.pushes);
        // Walking back from the newest gives the pushes in reverse, then the centre.
        for (int32_t age = 0; age < 5; ++age) {
            const double expected = c.pushes - age > 0 ? c.pushes - age : 0.0;
            EXPECT_EQ(newestSerial(h, age), expected) << c.pushes << " pushes, age " << age;
        }
    }
}

TEST(History, SizeStaysWithinTheCapacityAndAResizeStartsAfresh) {
    struct Case {
        int32_t requested;
        int32_t size;
    };
    const Case cases[] = {
        {-5, 0}, {0, 0}, {1, 1}, {3, 3}, {8, 8}, {9, 8}, {std::numeric_limits<int32_t>::max(), 8}};
    for (const Case& c : cases) {
        JtHistory h(8);
        for (int i = 1; i <= 6; ++i) h.push(serialEntry(i));
        const int32_t before = h.changeCounter();
        h.setSize(c.requested);
        EXPECT_EQ(h.size(), c.size) << c.requested;
        EXPECT_EQ(h.ring().size, c.size) << c.requested;
        EXPECT_EQ(h.ring().position, 0);
        EXPECT_NE(h.changeCounter(), before);
        for (int32_t i = 0; i < h.capacity(); ++i) {
            JtHistoryEntry e = serialEntry(99);
            EXPECT_TRUE(h.entry(i, e));
            EXPECT_EQ(e.firstLow, 0.0) << c.requested << " entry " << i;
        }
        // The ring wraps at its new size.
        for (int i = 1; i <= c.size + 1; ++i) h.push(serialEntry(i));
        EXPECT_EQ(h.writePosition(), c.size > 0 ? 1 % c.size : 0) << c.requested;
    }
}

TEST(History, AnEmptyRingTakesNoEntriesAndChangesNothing) {
    for (int32_t capacity : {-3, 0}) {
        JtHistory h(capacity);
        EXPECT_EQ(h.capacity(), 0);
        h.push(serialEntry(1));
        EXPECT_EQ(h.ring().size, 0);
        EXPECT_EQ(h.changeCounter(), 0);
        JtHistoryEntry e;
        EXPECT_FALSE(h.entry(0, e));
    }
    JtHistory h(4);
    h.setSize(0);
    const int32_t counter = h.changeCounter();
    h.push(serialEntry(1));
    EXPECT_EQ(h.changeCounter(), counter);
    EXPECT_EQ(h.writePosition(), 0);
}

TEST(History, EntriesOutsideTheArraysAreRefused) {
    JtHistory h(4);
    for (int32_t index :
         {-1, 4, 5, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        JtHistoryEntry e = serialEntry(7);
        EXPECT_FALSE(h.entry(index, e)) << index;
        EXPECT_EQ(e.firstLow, 7.0) << "left alone for " << index;
    }
}

TEST(History, AClearAskedForElsewhereWaitsForTheWritersNextPush) {
    JtHistory h(4);
    for (int i = 1; i <= 3; ++i) h.push(serialEntry(i));
    std::thread([&] { h.requestClear(); }).join();
    EXPECT_EQ(newestSerial(h, 0), 3.0);  // not yet: the writer owns the entries
    h.push(serialEntry(10));
    EXPECT_EQ(h.writePosition(), 1);
    EXPECT_EQ(newestSerial(h, 0), 10.0);
    for (int32_t age = 1; age < 4; ++age) EXPECT_EQ(newestSerial(h, age), 0.0) << age;
    h.push(serialEntry(11));  // once only
    EXPECT_EQ(newestSerial(h, 1), 10.0);
}

TEST(History, TheCounterMovesWithEveryWrite) {
    JtHistory h(2);
    int32_t last = h.changeCounter();
    for (int i = 0; i < 5; ++i) {
        h.push(serialEntry(i));
        EXPECT_NE(h.changeCounter(), last);
        last = h.changeCounter();
    }
    h.clear();
    EXPECT_NE(h.changeCounter(), last);
}

// One writer pushes serial-numbered entries, resizes now and then and is asked to
// clear from a reader; two readers walk the ring as the wave controls do. Every
// entry read must be whole, and every index a reader derives stays in the arrays.
TEST(HistoryThreads, ReadersSeeOnlyWholeEntriesWhileTheWriterPushesAndResizes) {
    JtHistory h(257);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= 200000; ++i) {
            h.push(serialEntry(i));
            if (i % 20011 == 0) h.setSize(i % 3 == 0 ? 257 : 61 + i % 100);
        }
        done = true;
    });
    std::vector<std::string> problems[2];
    long walks[2] = {0, 0};
    auto reader = [&](int id) {
        while (!done) {
            const JtHistory::Ring r = h.ring();
            if (r.size < 0 || r.size > h.capacity() ||
                (r.size > 0 && (r.position < 0 || r.position >= r.size)))
                problems[id].push_back("ring " + std::to_string(r.size) + " at " +
                                       std::to_string(r.position));
            for (int32_t age = 0; age < r.size; ++age) {
                const int32_t k = r.indexOf(age);
                if (k < 0 || k >= h.capacity()) {
                    problems[id].push_back("index " + std::to_string(k));
                    break;
                }
                JtHistoryEntry e;
                if (h.entry(k, e) && !isWhole(e)) problems[id].push_back("torn entry " + std::to_string(k));
            }
            if (id == 1 && walks[id] % 50 == 0) h.requestClear();
            ++walks[id];
        }
    };
    std::thread first(reader, 0);
    std::thread second(reader, 1);
    writer.join();
    first.join();
    second.join();
    for (const auto& list : problems) {
        EXPECT_TRUE(list.empty()) << list.size() << " problems, first: " << list.front();
    }
}

}  // namespace
