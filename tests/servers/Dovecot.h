#pragma once

#include "support/TempDir.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vorlane::test {

// A real Dovecot POP3 and IMAP server on 127.0.0.1 with its own configuration, users and maildirs
// in a temporary folder. Needs root (it runs its mail processes as nobody). Ended, by its process
// id, when the object goes.
class Dovecot
{
public:
    // Port 0 picks a free one.
    explicit Dovecot(int port = 0);
    Dovecot(const Dovecot&) = delete;
    Dovecot& operator=(const Dovecot&) = delete;
    ~Dovecot();

    static bool Available(std::string& why);

    int Port() const { return port_; }
    // IMAP, plain or with STARTTLS once TLS is enabled.
    int ImapPort() const { return imapPort_; }
    // TLS with this certificate and key (PEM files): STLS on Port(), implicit TLS on TlsPort().
    // Without it the server offers no TLS at all.
    void EnableTls(const std::string& certificateFile, const std::string& keyFile);
    int TlsPort() const { return tlsPort_; }
    // IMAP over TLS from the first byte, once TLS is enabled.
    int ImapTlsPort() const { return imapTlsPort_; }
    // Sign-in with OAuth 2.0 access tokens besides passwords: XOAUTH2 and OAUTHBEARER, each token
    // checked at the authorization server's introspection endpoint, posted ("post") or as a
    // bearer header ("auth").
    void EnableOAuth(const std::string& introspectionUrl, const std::string& mode = "post");
    void AddUser(const std::string& user, const std::string& password);
    // The server's log so far: what its authentication said.
    std::string LogText() const;
    // Delivers a message to the user's mailbox; returns its size in octets as POP3 counts it.
    int AddMessage(const std::string& user, const std::string& from, const std::string& subject,
                   const std::string& body = "Hello.");
    // Stores a message as one the mailbox has seen before, with these Maildir flags ("S" for
    // seen, "" for none) in its file name; returns that name.
    std::string AddFlaggedMessage(const std::string& user, const std::string& from,
                                  const std::string& subject, const std::string& flags);
    // Another mail program's doing, straight in the Maildir: the message stored under this name
    // (as AddFlaggedMessage returned it) gets these flags.
    void SetMessageFlags(const std::string& user, const std::string& name,
                         const std::string& flags);
    // A folder beside the user's INBOX, named as IMAP spells it (modified UTF-7, "." between the
    // levels of the hierarchy, as Maildir++ keeps it: ".Lists.Qt"); specialUse ("\\Sent",
    // "\\Junk", ...) is announced for it by name in the namespace (then for every user).
    // Delivers a message into a folder that AddFolder made: once the server runs, through its
    // delivery agent (dovecot-lda).
    void AddMessageToFolder(const std::string& user, const std::string& folder,
                            const std::string& from, const std::string& subject);
    void AddFolder(const std::string& user, const std::string& name,
                   const std::string& specialUse = {});
    // The names of the files in the user's Maildir (new/ and cur/), sorted: a message's flags are
    // part of its name.
    // folder: one that AddFolder made, instead of the INBOX.
    std::vector<std::string> MaildirFiles(const std::string& user,
                                          const std::string& folder = {}) const;
    // Each message's Maildir flags ("S" seen, "F" flagged, ...) by the unique part of its file
    // name, which stays while the server moves the file from new/ to cur/.
    std::map<std::string, std::string> MaildirFlags(const std::string& user,
                                                    const std::string& folder = {}) const;
    // Deletes a message behind the server's back, as another mail program expunges it; file as
    // MaildirFiles names it.
    void RemoveMessage(const std::string& user, const std::string& file);
    // A line of configuration besides the usual ones ("mailbox_list_index = no": no NOTIFY).
    void AddSetting(const std::string& line) { extraSettings_ += line + "\n"; }
    void Start();

private:
    void WriteConfiguration();
    TempDir dir_{"dovecot"};
    int port_;
    int tlsPort_ = 0;
    int imapPort_;
    int imapTlsPort_ = 0;
    std::string certificateFile_;
    std::string keyFile_;
    std::string introspectionUrl_;
    std::string introspectionMode_;
    pid_t pid_ = -1;
    int messages_ = 0;
    std::vector<std::pair<std::string, std::string>> specialUses_; // folder, use
    std::string extraSettings_;
};

} // namespace vorlane::test

// Skips the test, saying why, where Dovecot cannot run.
#define REQUIRE_DOVECOT()                                                                          \
    do {                                                                                           \
        std::string why;                                                                           \
        if (!::vorlane::test::Dovecot::Available(why))                                             \
            GTEST_SKIP() << why;                                                                   \
    } while (false)
