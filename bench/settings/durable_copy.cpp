// The peer of `korvane-dat convert`: the same bytes written to OUT with the
// same durability, plainly: FILE read whole, written to a new file beside
// OUT, synced, renamed over OUT, OUT's folder synced. (convert writes back
// exactly the bytes it read from a file the editor saved.)
// With --send-on, it writes a megabyte at a time and sends each on to the
// disk as it goes (sync_file_range), as convert's writer does, so that the
// closing sync waits for the tail only.
//
// usage: bench_durable_copy [--send-on] FILE OUT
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
    bool sendOn = argc == 4 && std::string(argv[1]) == "--send-on";
    if (argc != 3 && !sendOn) {
        std::fputs("usage: bench_durable_copy [--send-on] FILE OUT\n", stderr);
        return 2;
    }
    std::string in = argv[argc - 2], out = argv[argc - 1], beside = out + ".new";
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
    const size_t step = sendOn ? size_t{1} << 20 : size;
    for (size_t sent = 0; sent < size;) {
        size_t part = size - sent < step ? size - sent : step;
        ssize_t put = write(to, bytes.get() + sent, part);
        if (put <= 0)
            return Fail("cannot write", beside);
        if (sendOn)
            sync_file_range(to, static_cast<off_t>(sent), put, SYNC_FILE_RANGE_WRITE);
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
