// The peer of `korvane-dat convert`: the same bytes written to OUT with the
// same durability, plainly: FILE read whole, written to a new file beside
// OUT, synced, renamed over OUT, OUT's folder synced. (convert writes back
// exactly the bytes it read from a file the editor saved.)
//
// usage: bench_durable_copy FILE OUT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

int Fail(const char* what, const std::string& path) {
    std::perror((what + (" " + path)).c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: bench_durable_copy FILE OUT\n", stderr);
        return 2;
    }
    std::string in = argv[1], out = argv[2], beside = out + ".new";
    int from = open(in.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (from < 0 || fstat(from, &st) != 0)
        return Fail("cannot read", in);
    size_t size = static_cast<size_t>(st.st_size), have = 0;
    std::unique_ptr<char[]> bytes(new char[size]);
    while (have < size) {
        ssize_t got = read(from, bytes.get() + have, size - have);
        if (got <= 0)
            break;
        have += static_cast<size_t>(got);
    }
    close(from);
    if (have != size)
        return Fail("cannot read", in);
    int to = open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (to < 0)
        return Fail("cannot write", beside);
    for (size_t sent = 0; sent < size;) {
        ssize_t put = write(to, bytes.get() + sent, size - sent);
        if (put <= 0)
            return Fail("cannot write", beside);
        sent += static_cast<size_t>(put);
    }
    if (fsync(to) != 0 || close(to) != 0)
        return Fail("cannot sync", beside);
    if (rename(beside.c_str(), out.c_str()) != 0)
        return Fail("cannot rename to", out);
    size_t slash = out.rfind('/');
    std::string folder = slash == std::string::npos ? "." : out.substr(0, slash + 1);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || fsync(dir) != 0)
        return Fail("cannot sync", folder);
    close(dir);
    return 0;
}
