#pragma once

#include <unistd.h>

#include <span>
#include <thread>
#include <vector>

namespace orvane::testing {

// A pipe whose write end a test fills with raw records and closes, as a device that then goes away.
class Pipe {
public:
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            read_ = fds[0];
            write_ = fds[1];
        }
    }
    ~Pipe() {
        closeWriteEnd();
        if (read_ >= 0) ::close(read_);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int readEnd() const { return read_; }
    // Gives up ownership of the read end (to a device that closes it).
    int releaseReadEnd() { return std::exchange(read_, -1); }

    // Writes the bytes in chunks of `chunk` (so readers see records cut in two) on a thread of its own, then closes.
    template <class Record>
    std::thread writeAndClose(const std::vector<Record>& records, std::size_t chunk = 4096) {
        const auto* bytes = reinterpret_cast<const char*>(records.data());
        std::vector<char> data(bytes, bytes + records.size() * sizeof(Record));
        return std::thread([this, data = std::move(data), chunk] {
            for (std::size_t at = 0; at < data.size();) {
                const auto n = ::write(write_, data.data() + at, std::min(chunk, data.size() - at));
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            closeWriteEnd();
        });
    }

    // Writes the records now, keeping the pipe open.
    template <class Record>
    bool write(const std::vector<Record>& records) {
        const auto size = static_cast<ssize_t>(records.size() * sizeof(Record));
        return ::write(write_, records.data(), static_cast<std::size_t>(size)) == size;
    }

    void closeWriteEnd() {
        if (write_ >= 0) ::close(std::exchange(write_, -1));
    }

private:
    int read_ = -1;
    int write_ = -1;
};

} // namespace orvane::testing
