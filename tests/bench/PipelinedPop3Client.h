#pragma once

#include <string>

namespace vorlane::test {

// The least a POP3 client can wait for a check with headers on a server that pipelines: the
// commands the program sends (CAPA, USER, PASS, STAT, UIDL, a TOP for every message, QUIT), each
// sent the moment the answers before allow it: CAPA after the greeting, the login with STAT and
// UIDL in one write, every TOP and QUIT in the next. It writes while it reads, so a large write
// never stalls the server's replies.
struct PipelinedPop3Check
{
    double seconds = 0;
    int headers = 0; // TOP replies received whole
    bool complete = false;

    static PipelinedPop3Check Run(int port, const std::string& user, const std::string& password);
};

} // namespace vorlane::test
