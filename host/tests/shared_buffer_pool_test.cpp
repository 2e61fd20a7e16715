/*
 * Tests SharedBufferPool, which lends buffers backed by file descriptors that another process can
 * read. Each lease carries an id, a descriptor and a writable data span. A lease goes through
 * acquire, then mark_sent, then release, or cancel when its reply fails. Only a buffer that was
 * marked sent and then released, or cancelled while still unsent, becomes idle and can be reused.
 * The pool grows reused buffers, refuses to let them shrink and keeps only a bounded number of
 * idle ones.
 */
#include "lib/shared_buffer_pool.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace brindlework {
namespace {

std::string read_through_descriptor(int fd, std::size_t size) {
  std::string bytes(size, '\0');
  // pread reads at offset 0 through the descriptor rather than the mapping, so a match shows that
  // writes through `data` reach the shared file.
  EXPECT_EQ(pread(fd, bytes.data(), size, 0), static_cast<ssize_t>(size));
  return bytes;
}

TEST(SharedBufferPool, WhatIsWrittenIsWhatTheDescriptorReads) {
  SharedBufferPool pool;
  auto lease = pool.acquire(5000);
  ASSERT_TRUE(lease) << lease.error().text();
  ASSERT_EQ(lease->data.size(), 5000u);
  std::memset(lease->data.data(), 'x', 5000);
  std::memcpy(lease->data.data(), "head", 4);
  EXPECT_EQ(read_through_descriptor(lease->fd, 5000), "head" + std::string(4996, 'x'));
}

TEST(SharedBufferPool, ABufferComesBackOnlyAfterItWasSentAndHandedBack) {
  SharedBufferPool pool;
  auto first = pool.acquire(100);
  ASSERT_TRUE(first);
  // Handed back before it went out (a stray message): still the writer's, so a second buffer is made.
  pool.release(first->id);
  auto second = pool.acquire(100);
  ASSERT_TRUE(second);
  EXPECT_NE(second->fd, first->fd);

  // Only now, after being marked sent, does the release return the buffer to the idle set.
  pool.mark_sent(first->id);
  pool.release(first->id);
  auto third = pool.acquire(50);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->fd, first->fd) << "the idle buffer is reused";
  // Reuse hands out a fresh id, so the buffer is tied to the new lease and not the old one.
  EXPECT_NE(third->id, first->id) << "a new lease: the old id hands nothing back";
  // These calls use the stale id, so they must not return the buffer now lent as `third`; fourth
  // therefore needs a new descriptor.
  pool.mark_sent(first->id);
  pool.release(first->id);
  auto fourth = pool.acquire(50);
  ASSERT_TRUE(fourth);
  EXPECT_NE(fourth->fd, third->fd);
}

TEST(SharedBufferPool, ALeaseGivenUpUnsentComesBackButASentOneWaitsForTheWebProcess) {
  SharedBufferPool pool;
  auto unsent = pool.acquire(100);
  ASSERT_TRUE(unsent);
  pool.cancel(unsent->id);  // its reply failed before it went out
  auto reused = pool.acquire(100);
  ASSERT_TRUE(reused);
  EXPECT_EQ(reused->fd, unsent->fd);

  pool.mark_sent(reused->id);
  pool.cancel(reused->id);  // the web process is copying out of it: it stays out
  auto other = pool.acquire(100);
  ASSERT_TRUE(other);
  EXPECT_NE(other->fd, reused->fd);
  // Releasing after the earlier cancel finally returns the sent buffer, and cancelling the unsent
  // `other` returns it too, leaving both idle.
  pool.release(reused->id);
  pool.cancel(other->id);
  EXPECT_EQ(pool.buffer_count(), 2u);
}

TEST(SharedBufferPool, GrowsAReusedBufferAndNeverLetsItShrink) {
  SharedBufferPool pool;
  auto small = pool.acquire(10);
  ASSERT_TRUE(small);
  const int fd = small->fd;
  pool.mark_sent(small->id);
  pool.release(small->id);
  // The request for 3 MiB reuses the 10-byte buffer, which must grow to fit.
  auto large = pool.acquire(3 << 20);
  ASSERT_TRUE(large);
  EXPECT_EQ(large->fd, fd);
  // Writing the last byte shows that the mapping covers the full grown size.
  large->data.back() = 'z';
  struct stat info {};
  ASSERT_EQ(fstat(fd, &info), 0);
  EXPECT_GE(info.st_size, 3 << 20);
  // The web process holds the same file: shrinking it would pull our mapping away, so it is sealed.
  EXPECT_NE(ftruncate(fd, 0), 0);
  EXPECT_EQ(read_through_descriptor(fd, 3 << 20).back(), 'z');
}

TEST(SharedBufferPool, KeepsOnlyAFewIdleBuffersAndNoneTooLarge) {
  // The pool is built with 2 and 1 MiB: four 1000-byte leases and one 2 MiB lease make five
  // buffers, but after all are sent and released only two stay.
  SharedBufferPool pool(2, 1 << 20);
  SharedBufferPool::Lease leases[4];
  for (auto& lease : leases) {
    auto taken = pool.acquire(1000);
    ASSERT_TRUE(taken);
    lease = *taken;
  }
  auto huge = pool.acquire(2 << 20);
  ASSERT_TRUE(huge);
  EXPECT_EQ(pool.buffer_count(), 5u);
  for (auto& lease : leases) {
    pool.mark_sent(lease.id);
    pool.release(lease.id);
  }
  pool.mark_sent(huge->id);
  pool.release(huge->id);
  EXPECT_EQ(pool.buffer_count(), 2u);
}

}  // namespace
}  // namespace brindlework
