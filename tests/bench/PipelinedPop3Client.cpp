/*
 * Measures the least time a pipelining POP3 client needs for a check with headers. The connection
 * queues what Write is given and sends it only inside ReadLine's poll loop, so outgoing commands
 * and incoming replies interleave on one socket. Run reads the greeting, sends CAPA, then the
 * login with STAT and UIDL in one write, then every TOP and QUIT in one more, reading the replies
 * in order. Any failed or negative reply returns early with seconds still 0.
 */
#include "PipelinedPop3Client.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorlane::test {

namespace {

// One connection: what is to be written goes out while replies are read.
class Connection
{
public:
    explicit Connection(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Open() const { return fd_ >= 0; }
    void Write(const std::string& commands) { pending_ += commands; }

    // The next line of the server, while what waits to be written goes out; empty when the
    // connection ended first.
    bool ReadLine(std::string& line)
    {
        for (;;) {
            // Lines are taken from read_ onward instead of erased one by one; consumed bytes are
            // dropped only once read_ passes 64 KiB.
            if (const auto end = input_.find("\r\n", read_); end != std::string::npos) {
                line.assign(input_, read_, end - read_);
                read_ = end + 2;
                if (read_ > 65536) {
                    input_.erase(0, read_);
                    read_ = 0;
                }
                return true;
            }
            // POLLOUT is asked for only while bytes wait, since an idle writable socket would wake
            // poll at once and spin.
            pollfd fd{fd_, static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0};
            // Sixty seconds without readiness, or a poll error, fails the read.
            if (::poll(&fd, 1, 60000) <= 0)
                return false;
            if ((fd.revents & POLLOUT) != 0) {
                // MSG_NOSIGNAL avoids SIGPIPE on a closed peer; a partial send leaves the rest in
                // pending_ for the next turn.
                const auto n = ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
                if (n < 0)
                    return false;
                pending_.erase(0, static_cast<std::size_t>(n));
            }
            if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char buffer[65536];
                const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
                // Zero means the server closed the connection.
                if (n <= 0)
                    return false;
                input_.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }

    // A reply of one line; true when positive.
    bool Status()
    {
        std::string line;
        return ReadLine(line) && line.starts_with("+OK");
    }
    // A reply of several lines, through its full stop; true when positive.
    bool List()
    {
        if (!Status())
            return false;
        for (std::string line; ReadLine(line);)
            if (line == ".")
                return true;
        return false;
    }
    // STAT's count of messages, or -1.
    int Count()
    {
        std::string line;
        if (!ReadLine(line) || !line.starts_with("+OK "))
            return -1;
        // For "+OK 1000 512340", stoi reads 1000 and stops at the space.
        return std::stoi(line.substr(4));
    }

private:
    int fd_ = -1;
    std::string pending_;
    std::string input_;
    std::size_t read_ = 0;
};

} // namespace

PipelinedPop3Check PipelinedPop3Check::Run(int port, const std::string& user,
                                           const std::string& password)
{
    PipelinedPop3Check check;
    const auto start = std::chrono::steady_clock::now();
    Connection server(port);
    if (!server.Open() || !server.Status())
        return check;
    server.Write("CAPA\r\n");
    if (!server.List())
        return check;
    server.Write("USER " + user + "\r\nPASS " + password + "\r\nSTAT\r\nUIDL\r\n");
    // These are the replies to USER and to PASS, in that order.
    if (!server.Status() || !server.Status())
        return check;
    const int count = server.Count();
    if (count < 0 || !server.List())
        return check;
    std::string requests;
    for (int number = 1; number <= count; ++number)
        requests += "TOP " + std::to_string(number) + " 0\r\n";
    server.Write(requests + "QUIT\r\n");
    // Counting stops at the first failed TOP, so headers holds only whole replies.
    while (check.headers < count && server.List())
        ++check.headers;
    // QUIT's positive reply is also needed for the check to count as complete.
    check.complete = check.headers == count && server.Status();
    check.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return check;
}

} // namespace vorlane::test
