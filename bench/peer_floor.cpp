#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "peer.h"

namespace bench {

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
        char* buf = static_cast<char*>(std::malloc(size + 1));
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
        std::free(buf);
        *lines = n;
    };
    p.content = [lines] { return TContent{0, *lines, 0}; };
    p.clear = [lines] { *lines = 0; };
    return p;
}

}  // namespace bench
