#pragma once

#include <string>
#include <vector>

namespace vorlane::test {

// Records what a dialogue sends over its transport (Pop3Transport, ImapTransport), write by
// write, and whether it closes or starts TLS.
template <class Transport> struct TransportRecorder : Transport
{
    void Send(const std::string& text) override
    {
        sent += text;
        writes.push_back(text);
    }
    void Close() override { ++closes; }
    void StartTls() override { ++handshakes; }
    std::string sent;
    std::vector<std::string> writes; // each Send apart
    int closes = 0;
    int handshakes = 0;
};

} // namespace vorlane::test
