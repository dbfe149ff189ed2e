#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "peer.h"

namespace bench {

namespace {

// The buffer the fastest reader would take: mapped at a 2 MiB boundary and
// marked for huge pages, as the store maps its own large buffers, so that
// the floor pays no more page faults than a loader has to.
struct TBuffer {
    char* data = nullptr;
    size_t length = 0;

    explicit TBuffer(size_t size) : length((size + 4095) / 4096 * 4096 + (2u << 20)) {
        void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) throw std::bad_alloc();
        data = static_cast<char*>(base);
        char* aligned =
            reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(data) + (2u << 20) - 1) & ~uintptr_t{(2u << 20) - 1});
        ::madvise(aligned, length - static_cast<size_t>(aligned - data), MADV_HUGEPAGE);
        offset = static_cast<size_t>(aligned - data);
    }
    ~TBuffer() { ::munmap(data, length); }
    char* get() const { return data + offset; }

    size_t offset = 0;
};

}  // namespace

TPeer FloorPeer() {
    auto lines = std::make_shared<int64_t>(0);
    TPeer p;
    p.name = "floor (read + memchr)";
    p.readsUtf16 = true;
    p.load = [lines](const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) throw std::runtime_error("cannot open " + path);
        const size_t size = static_cast<size_t>(st.st_size);
        TBuffer buffer(size);
        char* buf = buffer.get();
        size_t got = 0;
        while (got < size) {
            ssize_t r = ::read(fd, buf + got, size - got);
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        ::close(fd);
        int64_t n = 0;
        const char* q = buf;
        const char* end = buf + got;
        // Counts line breaks: every corpus file ends with one, in either encoding.
        while (q < end) {
            const char* nl = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(end - q)));
            if (!nl) break;
            ++n;
            q = nl + 1;
        }
        *lines = n;
    };
    p.content = [lines] { return TContent{0, *lines, 0}; };
    p.clear = [lines] { *lines = 0; };
    return p;
}

}  // namespace bench
