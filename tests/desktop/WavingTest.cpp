// The waving at its floor: once each picture has been shown, a frame only selects a prepared
// icon. This program counts every heap allocation of the process (its own malloc family in front
// of the C library's, so Qt's allocations count too), which is why it is a program of its own.
#include "desktop/QtDesktop.h"
#include "desktop/TrayStatus.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void Count()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size)
{
    Count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    Count();
    return __libc_realloc(pointer, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** pointer, std::size_t alignment, std::size_t size)
{
    Count();
    *pointer = __libc_memalign(alignment, size);
    return *pointer != nullptr ? 0 : ENOMEM;
}
}

namespace vorlane {
namespace {

// How many allocations the work makes.
template <typename Work> long AllocationsOf(Work work)
{
    const long before = allocations.load();
    counting = true;
    work();
    counting = false;
    return allocations.load() - before;
}

TEST(Waving, TheCountingSeesQtsAllocations)
{
    EXPECT_GT(AllocationsOf([] { (void)QString::fromStdString("You have 3 new mail messages"); }),
              0);
}

TEST(Waving, AFrameNeitherPaintsNorAllocates)
{
    QtDesktop desktop;
    TrayStatus tray(desktop);
    tray.AddTrayIcon();
    (void)desktop.Tray(); // a tray icon that takes every picture, as a real tray's does
    tray.SetTotalMailSize(3000);
    tray.UpdateTrayStatus(3);
    ASSERT_TRUE(tray.Waving());
    for (int frame = 0; frame < 6; ++frame)
        tray.IconTimerTimer(); // each pose drawn once, at its first showing
    EXPECT_EQ(AllocationsOf([&] {
                  for (int frame = 0; frame < 600; ++frame) // a minute of waving
                      tray.IconTimerTimer();
              }),
              0);
    EXPECT_EQ(desktop.Tray().toolTip().toStdString(), "You have 3 new mail messages");
}

} // namespace
} // namespace vorlane
