/*
 * Pins down edge behaviour of the growable array, the bounded text helpers and the file reader:
 * growth steps, out-of-range reads, truncation, null input and size limits. The tests share no
 * state. The file cases need ORVANE_SOURCE_DIR to hold a CMakeLists.txt longer than 10 bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/JtArray.h"
#include "base/JtText.h"
#include "platform/Platform.h"

TEST(JtArray, GrowsInStepsOf32AndKeepsOrder) {
    JtArray<int32_t> a;
    for (int32_t i = 0; i < 33; ++i) ASSERT_TRUE(a.append(i * 3));
    EXPECT_EQ(a.count(), 33);
    // The 33rd append no longer fits in 32 slots, so capacity steps to 64.
    EXPECT_EQ(a.capacity(), 64);
    for (int32_t i = 0; i < 33; ++i) EXPECT_EQ(a[i], i * 3);
    EXPECT_EQ(a.at(33), 0);
    EXPECT_EQ(a.at(-1), 0);
}

TEST(JtArray, ResizeZeroesEveryElementAndClearKeepsStorage) {
    JtArray<int32_t> a;
    a.append(7);
    a.append(8);
    ASSERT_TRUE(a.resize(5));
    EXPECT_EQ(a.count(), 5);
    EXPECT_EQ(a.capacity(), 32);
    for (int32_t v : a) EXPECT_EQ(v, 0);
    ASSERT_TRUE(a.resize(40));
    // Unlike append, resize past the capacity takes exactly the count asked for, not the next
    // multiple of 32.
    EXPECT_EQ(a.capacity(), 40);
    a.clear();
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.capacity(), 40);
    EXPECT_FALSE(a.resize(-1));
}

TEST(JtText, CopiesAreBoundedAndTerminated) {
    char field[5];
    std::memset(field, 'x', sizeof field);
    jtCopyText(field, "abcdefgh");
    EXPECT_STREQ(field, "abcd");
    jtCopyText(field, nullptr);
    EXPECT_STREQ(field, "");
    jtCopyText(field, "ab");
    // The size is the whole buffer, not the room left: after "ab", only "cd" and the terminator
    // fit in 5 bytes.
    jtAppendText(field, sizeof field, "cdef");
    EXPECT_STREQ(field, "abcd");
}

TEST(JtText, ComparesNamesWithoutCase) {
    EXPECT_TRUE(jtEqualsNoCase("AddControl", "ADDCONTROL"));
    EXPECT_FALSE(jtEqualsNoCase("Tune", "Tuner"));
    // Null differs even from an empty string.
    EXPECT_FALSE(jtEqualsNoCase(nullptr, ""));
}

TEST(Platform, ReadFileRefusesMissingAndOversizedFiles) {
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(jt::platform::readFile(ORVANE_SOURCE_DIR "/no/such/file", 1 << 20, bytes));
    EXPECT_TRUE(jt::platform::readFile(ORVANE_SOURCE_DIR "/CMakeLists.txt", 1 << 20, bytes));
    EXPECT_FALSE(bytes.empty());
    // The vector still holds the previous read, so this failure must also empty it.
    EXPECT_FALSE(jt::platform::readFile(ORVANE_SOURCE_DIR "/CMakeLists.txt", 10, bytes));
    EXPECT_TRUE(bytes.empty());
}
