#include "source/common/status/Exception.h"

#include "source/common/status/tThrowingCStatus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace nQBSKW230 {
namespace {

const tStatusLocation kLocation{"x.cpp", 3, "qbskw2u", "kStatusInvalidArgument"};

TEST(ErrorException, WhatIsTheRecordsText)
{
    const qberr::Exception empty;
    EXPECT_STREQ(empty.what(), "");
    qberr::Exception exception;
    setCStatusWithLocation(exception.status, -1, kLocation);
    EXPECT_STREQ(exception.what(), R"({"file":"x.cpp","line":3,"component":"qbskw2u"})");
    const std::exception& standard = exception;
    const qberr::ExceptionBase& base = exception;
    EXPECT_EQ(standard.what(), exception.what());
    EXPECT_EQ(base.what(), exception.what());
}

TEST(ErrorException, ACopyTakesOverTheText)
{
    qberr::Exception source;
    setCStatusWithLocation(source.status, -1, kLocation);
    const char* text = source.status.json;
    const qberr::Exception copy(source);
    EXPECT_EQ(copy.status.json, text);
    EXPECT_EQ(copy.status.code, -1);
    EXPECT_EQ(source.status.code, -1);
    EXPECT_EQ(source.status.json, nullptr);
    EXPECT_STREQ(source.what(), "");

    // Caught by value as the base, the handler's copy holds the text: that is what the copy is for.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcatch-value"
#endif
    try {
        qberr::Exception thrown;
        setCStatusWithLocation(thrown.status, -2, kLocation);
        throw thrown;
    } catch (qberr::ExceptionBase caught) {
        EXPECT_EQ(caught.status.code, -2);
        EXPECT_STREQ(caught.what(), R"({"file":"x.cpp","line":3,"component":"qbskw2u"})");
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

/// A peer's callback: the copy cannot take such a buffer, so it copies the text.
bool peerHeap(tCStatus* record, uint32_t capacity)
{
    return growCStatusJson(record, capacity);
}

TEST(ErrorException, ACopyOfAForeignRecordCopiesTheText)
{
    qberr::Exception source;
    source.status.reallocate = peerHeap;
    setCStatusWithLocation(source.status, -1, kLocation);
    const qberr::Exception copy(source);
    EXPECT_STREQ(copy.what(), source.what());
    EXPECT_NE(copy.status.json, source.status.json);
    EXPECT_EQ(copy.status.reallocate, growCStatusJson);

    qberr::Exception noText;
    noText.status.reallocate = peerHeap;
    noText.status.code = -3;
    const qberr::Exception copied(noText);
    EXPECT_STREQ(copied.what(), "{}");

    const qberr::Exception empty;
    const qberr::Exception clean(empty);
    EXPECT_EQ(clean.status.code, 0);
    EXPECT_EQ(clean.status.json, nullptr);
}

TEST(ThrowingCStatus, ThrowsAnErrorWithItsText)
{
    bool thrown = false;
    try {
        tThrowingCStatus guard;
        setCStatusWithErrorConstant(guard, -50003, kLocation);
    } catch (const qberr::Exception& exception) {
        thrown = true;
        EXPECT_EQ(exception.status.code, -50003);
        EXPECT_STREQ(exception.what(),
                     R"({"error_constant":"kStatusInvalidArgument","file":"x.cpp","line":3,"component":"qbskw2u"})");
    }
    EXPECT_TRUE(thrown);

    bool caught = false;
    try {
        tThrowingStatusCode guard;
        guard.code = -7;
    } catch (const std::exception& exception) {
        const auto& error = dynamic_cast<const qberr::Exception&>(exception);
        EXPECT_EQ(error.status.code, -7);
        EXPECT_STREQ(error.what(), "");
        caught = true;
    }
    EXPECT_TRUE(caught);
}

TEST(ThrowingCStatus, DoesNotThrowForAWarningOrWhileUnwinding)
{
    EXPECT_NO_THROW({
        tThrowingCStatus guard;
        setCStatusWithLocation(guard, 88800, kLocation);
    });
    try {
        tThrowingCStatus guard;
        setCStatusWithLocation(guard, -1, kLocation);
        tThrowingStatusCode code;
        code.code = -1;
        throw std::runtime_error("first");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "first");
    }
}

} // namespace
} // namespace nQBSKW230
