// Twenty `dizevar set` processes of twenty keys, started at once on one
// file: each waits for the lock of the one before, and none is lost.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dizevar/zem_dizevar.h"
#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Each process is started and awaited by a thread of its own, so that all
// twenty run at once, on every system.
TEST(ConcurrentSet, TwentyProcessesLoseNoUpdate) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "; shared\n[s]\n");
    std::vector<ToolRun> runs(20);
    std::vector<std::thread> threads;
    for (int i = 0; i < 20; ++i)
        threads.emplace_back([&, i] {
            runs[static_cast<size_t>(i)] =
                RunTool({"set", "f.ini", "s", "k" + std::to_string(i), std::to_string(i)}, dir.path());
        });
    for (std::thread& t : threads) t.join();
    for (const ToolRun& run : runs) EXPECT_EQ(run.exitCode, 0) << run.err;
    dizevar::TZemDIZEvar store(nullptr);
    store.LoadINI(U16(dir / "f.ini"));
    EXPECT_EQ(store.IdentCount(u"s"), 20);
    for (int i = 0; i < 20; ++i) {
        const std::string key = "k" + std::to_string(i), value = std::to_string(i);
        EXPECT_EQ(store.ReadString(u"s", std::u16string(key.begin(), key.end())),
                  std::u16string(value.begin(), value.end()));
    }
    EXPECT_TRUE(ReadBytes(dir / "f.ini").starts_with("; shared\n[s]\n"));
}

}  // namespace
