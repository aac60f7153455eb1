/*
 * Checks that DeadlineBackend passes reads and writes to the board it owns until a RunDeadline
 * passes, and from then on acts as an empty bus; also checks how RunDeadline reports the time
 * left. The fake clock counts microseconds, since 2,000,000 ticks make the 2 s deadline. The
 * backend is only required to notice the deadline within one round of CheckEvery accesses, so a
 * few accesses may still get through after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "port/DeadlineBackend.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePortBackend.h"

namespace orvex {
namespace {

TEST(DeadlineBackend, PastTheDeadlineTheBoardCountsAsLost)
{
    test::FakeClock clock;
    RunDeadline deadline(clock, 2);
    auto fake = std::make_unique<test::FakePortBackend>();
    test::FakePortBackend& board = *fake;
    board.SetValue(0x379, 0x20);
    DeadlineBackend backend(std::move(fake), deadline);

    EXPECT_EQ(backend.Read(0x379), 0x20);
    clock.ticks += 1999999; // just short of it
    // Two full rounds of writes just short of the deadline must not trip it.
    for (unsigned i = 0; i < 2 * DeadlineBackend::CheckEvery; ++i)
        backend.Write(0x378, 1);
    EXPECT_EQ(backend.Read(0x379), 0x20);
    EXPECT_TRUE(backend.RefusalReason().empty());

    clock.ticks += 1;
    const size_t reached = board.accesses.size();
    unsigned passedThrough = 0;
    // The reads that still return 0x20 are exactly those that reached the board. Once the deadline
    // is noticed, later accesses never touch it.
    for (unsigned i = 0; i < DeadlineBackend::CheckEvery; ++i)
        passedThrough += backend.Read(0x379) == 0x20;
    EXPECT_LT(passedThrough, DeadlineBackend::CheckEvery) << "noticed within one round of accesses";
    EXPECT_EQ(board.accesses.size(), reached + passedThrough);
    backend.Write(0x378, 2);
    EXPECT_EQ(backend.Read(0x379), 0xFF) << "an empty bus from then on";
    EXPECT_EQ(board.accesses.size(), reached + passedThrough) << "nothing reaches the board any more";
    EXPECT_EQ(backend.RefusalReason(), "the run passed its deadline of 2 s");
}

TEST(RunDeadline, RemainingTimeIsCappedAndNeverRoundedToNothing)
{
    test::FakeClock clock;
    RunDeadline deadline(clock, 10);
    // The remaining time is capped at the limit passed in: with 10 s left the result is 5000.
    EXPECT_EQ(deadline.RemainingMs(5000), 5000);
    // 10 s is 10,000,000 ticks, so 9,998,000 leaves 2000 µs, reported as 2 ms. At 9,999,999 the
    // single µs left rounds up to 1 ms, not 0. Only at the deadline itself does the result drop to
    // 0 and Passed turn true.
    clock.ticks = 9998000;
    EXPECT_EQ(deadline.RemainingMs(5000), 2);
    clock.ticks = 9999999;
    EXPECT_EQ(deadline.RemainingMs(5000), 1);
    EXPECT_FALSE(deadline.Passed());
    clock.ticks = 10000000;
    EXPECT_EQ(deadline.RemainingMs(5000), 0);
    EXPECT_TRUE(deadline.Passed());
}

} // namespace
} // namespace orvex
