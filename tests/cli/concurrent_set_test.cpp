// Twenty `dizevar set` processes of twenty keys, started at once on one
// file: each waits for the lock of the one before, and none is lost. Twenty
// read-modify-write loops with set --expect lose no increment.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

#include "dizevar/zem_dizevar.h"
#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Each process is started and awaited by a thread of its own, so that all
// twenty run at once. On Windows each replace meets the others' tries at
// the lock, which hold the file open for moments.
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

#if defined(DIZEVAR_SH) && !defined(_WIN32)
// Each loop reads the counter with get and writes it plus one with
// set --expect, reading again whenever another loop wrote first.
TEST(ConcurrentSet, ExpectLosesNoIncrement) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "; shared\n[s]\nn = 0\n");
    const std::string tool = ToolProgram().string();
    const std::string file = (dir / "f.ini").string();
    const std::string loop =
        "i=0; while [ $i -lt 3 ]; do v=$(\"$0\" get \"$1\" s n) || exit 3; "
        "if \"$0\" set --expect=\"$v\" \"$1\" s n $((v + 1)) 2>/dev/null; then i=$((i + 1)); "
        "elif [ $? -ne 1 ]; then exit 4; fi; done";
    std::vector<pid_t> pids;
    for (int i = 0; i < 20; ++i) {
        const std::vector<std::string> args = {DIZEVAR_SH, "-c", loop, tool, file};
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, DIZEVAR_SH, nullptr, nullptr, argv.data(), environ), 0);
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(ReadBytes(dir / "f.ini"), "; shared\n[s]\nn = 60\n");
}
#endif

}  // namespace
