/*
 * A loopback TCP proxy that a test places between a client and a server to slow down, freeze or
 * cut the server's answers. One background thread owns the listener and every Link and polls them
 * together with the read end of a self-pipe. The test thread steers it through flags followed by a
 * byte on that pipe, and reads what the client sent through Take, under the mutex. Bytes from the
 * client go to the server at once and are recorded as commands, while bytes from the server wait
 * in a queue until their due time. Construction readies the listener and the pipe before the
 * thread starts, and destruction joins the thread before it closes anything the thread used.
 */
#include "servers/DelayingProxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace vorlane::test {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Loops over partial sends and interrupted calls; MSG_NOSIGNAL turns a closed peer into a false
// return instead of a SIGPIPE.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const auto n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Turns off Nagle's algorithm so that small commands and answers are not held back, which would
// add delay beyond the configured one.
void NoDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Closing with a zero linger sends a reset instead of the usual end of the stream.
void CloseWithReset(int fd)
{
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd);
}

} // namespace

// One client connection and its own connection to the server. It owns both descriptors and does
// not close one that was set to -1.
struct DelayingProxy::Link
{
    struct Chunk
    {
        Clock::time_point due;
        std::string data;
    };

    int client = -1;
    int server = -1;
    // Becomes false once reading the server gives an end or an error; the link lives on until its
    // queued chunks are delivered.
    bool serverOpen = true;
    std::deque<Chunk> late; // from the server, waiting for their time
    // Client bytes after the last CRLF, kept for the next read.
    std::string partialCommand;

    ~Link()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
};

DelayingProxy::DelayingProxy(int serverPort, std::chrono::milliseconds delay)
    : serverPort_(serverPort), delayMs_(delay.count())
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets bind pick a free port, which getsockname then reads back.
    auto address = Loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("the delaying proxy cannot listen");
    // The thread starts last, once every descriptor it polls exists.
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

DelayingProxy::~DelayingProxy()
{
    // The flag is set before the wake byte is written so the woken thread sees it. Links are
    // cleared only after the join because the thread uses them until it ends.
    stop_ = true;
    Wake();
    thread_.join();
    links_.clear();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

DelayingProxy::Traffic DelayingProxy::Take()
{
    const std::lock_guard lock(mutex_);
    // Hands back everything recorded since the last call and starts the record afresh.
    return std::exchange(traffic_, {});
}

void DelayingProxy::Wake()
{
    const char byte = 0;
    // The pipe is non-blocking, so a full pipe drops the byte; the bytes already unread still wake
    // poll.
    [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
}

void DelayingProxy::SetDelay(std::chrono::milliseconds delay)
{
    // Only chunks read after this call use the new delay; queued chunks keep their due times.
    delayMs_ = delay.count();
    Wake();
}

void DelayingProxy::Freeze()
{
    frozen_ = true;
    Wake();
}

void DelayingProxy::Resume()
{
    frozen_ = false;
    Wake();
}

void DelayingProxy::Cut(bool reset)
{
    // 1 asks for a reset of each client and 2 for an ordinary close; Run sets the flag back to 0
    // when it is done.
    cut_ = reset ? 1 : 2;
    Wake();
    // Done when the thread has ended every connection.
    while (cut_ != 0 && !stop_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void DelayingProxy::Accept()
{
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // Counted even when the connection to the server then fails.
    ++accepted_;
    auto link = std::make_unique<Link>();
    link->client = client;
    link->server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto address = Loopback(serverPort_);
    // Returning destroys the link held by the unique_ptr, which closes both sockets.
    if (::connect(link->server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return; // the server is not there: the client sees the connection end
    NoDelay(link->server);
    NoDelay(link->client);
    links_.push_back(std::move(link));
    ++open_;
}

void DelayingProxy::Record(const char* data, std::size_t size, Link& link)
{
    const std::lock_guard lock(mutex_);
    traffic_.toServer += size;
    // Commands are split at CRLF across reads: "a1 LOG" followed by "IN x\r\na2" records "a1 LOGIN
    // x" and keeps "a2".
    link.partialCommand.append(data, size);
    for (auto end = link.partialCommand.find("\r\n"); end != std::string::npos;
         end = link.partialCommand.find("\r\n")) {
        traffic_.commands.push_back(link.partialCommand.substr(0, end));
        link.partialCommand.erase(0, end + 2);
    }
}

bool DelayingProxy::Serve(Link& link, short clientEvents, short serverEvents)
{
    char buffer[65536];
    const auto now = Clock::now();
    // Due chunks go out first, oldest first; a failed write to the client ends the link.
    while (!link.late.empty() && link.late.front().due <= now) {
        if (!WriteAll(link.client, link.late.front().data.data(), link.late.front().data.size()))
            return false;
        link.late.pop_front();
    }
    if (!link.serverOpen && link.late.empty())
        return false; // the server has said all it will say, and all of it has arrived
    if ((serverEvents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        const auto n = ::recv(link.server, buffer, sizeof buffer, 0);
        if (n <= 0) {
            // The server is no longer polled after this, as Run leaves out a server whose side has
            // ended.
            link.serverOpen = false;
        } else {
            // The due time uses the delay in force at the moment of reading.
            link.late.push_back({Clock::now() + std::chrono::milliseconds(delayMs_.load()),
                                 std::string(buffer, static_cast<std::size_t>(n))});
            const std::lock_guard lock(mutex_);
            traffic_.toClient += static_cast<std::uint64_t>(n);
        }
    }
    if ((clientEvents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        const auto n = ::recv(link.client, buffer, sizeof buffer, 0);
        // An ended client or a failed forward ends the link; client data is forwarded without
        // delay.
        if (n <= 0 || !WriteAll(link.server, buffer, static_cast<std::size_t>(n)))
            return false;
        Record(buffer, static_cast<std::size_t>(n), link);
    }
    return true;
}

void DelayingProxy::Run()
{
    while (!stop_) {
        // A reset closes each client with RST; the server sockets, and the clients in an ordinary
        // cut, are closed by the Link destructor. Zeroing cut_ last releases the waiting Cut.
        if (const int how = cut_.load(); how != 0) {
            for (auto& link : links_) {
                if (how == 1)
                    CloseWithReset(std::exchange(link->client, -1));
            }
            links_.clear();
            open_ = 0;
            cut_ = 0;
        }
        const bool frozen = frozen_;
        // poll ignores an entry with a negative descriptor, which is how freezing stops accepting
        // and reading. fds[0] is the pipe, fds[1] the listener, and link i takes entries 2+2i and
        // 3+2i.
        std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {frozen ? -1 : listener_, POLLIN, 0}};
        int timeout = -1;
        const auto now = Clock::now();
        for (const auto& link : links_) {
            fds.push_back({frozen ? -1 : link->client, POLLIN, 0});
            fds.push_back({frozen || !link->serverOpen ? -1 : link->server, POLLIN, 0});
            // The timeout is the earliest due time, rounded up so that poll never wakes before a
            // chunk is due: due in 2.3 ms gives 3. A chunk already due gives 0, and with nothing
            // queued -1 waits for a socket or the pipe.
            if (!frozen && !link->late.empty()) {
                const auto wait =
                    std::chrono::ceil<std::chrono::milliseconds>(link->late.front().due - now)
                        .count();
                const int ms = static_cast<int>(std::max<long long>(wait, 0));
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return;
        if ((fds[0].revents & POLLIN) != 0) {
            // The pipe is drained fully so that the next poll blocks again.
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        // The flags are read again because Freeze or Cut may have come during poll; a cut is
        // handled at the top of the loop.
        if (frozen_ || cut_ != 0)
            continue;
        for (std::size_t i = 0; i < links_.size();) {
            if (Serve(*links_[i], fds[2 + 2 * i].revents, fds[3 + 2 * i].revents)) {
                ++i;
                continue;
            }
            // Erasing the link's two entries keeps the index layout right for the links after it.
            links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(i));
            fds.erase(fds.begin() + 2 + static_cast<std::ptrdiff_t>(2 * i),
                      fds.begin() + 4 + static_cast<std::ptrdiff_t>(2 * i));
            --open_;
        }
        // Accepting last keeps the new link out of this round, since it has no entries in fds yet.
        if ((fds[1].revents & POLLIN) != 0)
            Accept();
    }
}

} // namespace vorlane::test
