#pragma once

#include "servers/ScriptProcess.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlane::test {

// The stand-in for GNOME Online Accounts (scripts/goa_standin.py) on the test's session bus,
// with the accounts given. Ended, by its process id, when the object goes.
class OnlineAccountsStandIn
{
public:
    struct Account
    {
        std::string id{};
        std::string imapHost{}; // "host:port"
        std::string imapUser{};
        bool oauth2 = true;
        std::string token{};    // what GetAccessToken gives, unless tokenUrl
        std::string tokenUrl{}; // where it gets each token (the authorization server's issue)
        std::string password{}; // what GetPassword("imap-password") gives
        bool attention = false;
        bool ensureOk = false;
        bool ssl = false;
    };

    explicit OnlineAccountsStandIn(const std::vector<Account>& accounts);

    // The name is owned on the bus.
    bool Serving() const { return process_ && process_->FirstLine() == "ready"; }
    void SetAttention(const std::string& id, bool attention);
    void SetEnsureResult(const std::string& id, bool ok);
    void Remove(const std::string& id);
    // The method calls it had, as "Interface.Method id".
    std::vector<std::string> Calls();
    // How many of its calls begin so.
    int CallsOf(const std::string& start);

private:
    TempDir dir_{"goa-standin"};
    std::unique_ptr<ScriptProcess> process_;
};

} // namespace vorlane::test
