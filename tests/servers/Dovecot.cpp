/*
 * Runs a real Dovecot for tests, from a configuration, users and maildirs kept in a temporary
 * folder. The constructor picks the ports and prepares the folder. AddUser, AddFolder and the
 * message methods write Maildir files and hand them to the mail user. EnableTls, EnableOAuth,
 * AddSetting and the special uses only fill fields that WriteConfiguration turns into dovecot.conf
 * when Start runs, so they must come before Start. Start forks the daemon in the foreground and
 * polls until its POP3 and IMAP ports accept. The destructor terminates and reaps that process.
 */
#include "servers/Dovecot.h"

#include "servers/ScriptedServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vorlane::test {

namespace {

constexpr uid_t kMailUid = 65534; // nobody
constexpr gid_t kMailGid = 65534;

// Readiness probe for Start: true when a TCP connect to the loopback port succeeds, and the socket
// is closed either way.
bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Dovecot's userdb runs mail processes as uid and gid 65534, and directories made here by root
// would be root's, so each one is handed over. A failing chown throws, which happens without root.
void Own(const std::filesystem::path& path)
{
    if (::chown(path.c_str(), kMailUid, kMailGid) != 0)
        throw std::runtime_error("cannot hand " + path.string() + " to the mail user");
}

} // namespace

// The checks run in order and the first failing one fills why.
bool Dovecot::Available(std::string& why)
{
    if (::access("/usr/sbin/dovecot", X_OK) != 0) {
        why = "dovecot is not installed (Debian package dovecot-pop3d)";
        return false;
    }
    if (::geteuid() != 0) {
        why = "Dovecot runs its mail processes as another user, which needs root";
        return false;
    }
    return true;
}

// Port 0 picks an unused port for POP3, and IMAP always gets an unused port of its own.
Dovecot::Dovecot(int port) : port_(port == 0 ? UnusedPort() : port), imapPort_(UnusedPort())
{
    // Group and others get execute only, so the mail user can pass through to home/ below without
    // listing the folder.
    std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_all |
                                                  std::filesystem::perms::group_exec |
                                                  std::filesystem::perms::others_exec);
    std::filesystem::create_directories(dir_ / "home");
    // An empty passwd file gives the passwd-file passdb something to read before any AddUser.
    WriteFile(dir_ / "passwd", "");
}

// Only a forked server has pid_ above 0; waitpid reaps it so no zombie stays behind.
Dovecot::~Dovecot()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Appends a line such as "alice:{PLAIN}secret", so adding the same user twice leaves two lines.
// Each level of the new Maildir is then chowned, because create_directories made them as root.
void Dovecot::AddUser(const std::string& user, const std::string& password)
{
    std::ofstream(dir_ / "passwd", std::ios::app) << user << ":{PLAIN}" << password << "\n";
    const auto maildir = dir_ / "home" / user / "Maildir";
    for (const char* sub : {"new", "cur", "tmp"})
        std::filesystem::create_directories(maildir / sub);
    for (const auto& path :
         {dir_ / "home" / user, maildir, maildir / "new", maildir / "cur", maildir / "tmp"})
        Own(path);
}

namespace {

// From and Subject are left out when empty; every line ends in CR LF, so the size of the text is
// the size POP3 reports.
std::string MessageText(const std::string& from, const std::string& subject, int number,
                        const std::string& body)
{
    std::string message = "Return-Path: <sender@example.org>\r\n";
    if (!from.empty())
        message += "From: " + from + "\r\n";
    if (!subject.empty())
        message += "Subject: " + subject + "\r\n";
    return message + "Message-ID: <" + std::to_string(number) + "@example.org>\r\n\r\n" + body +
           "\r\n";
}

// For example, number 3 gives "1700000003.M3.test"; names stay unique because numbers come from
// the messages_ counter.
std::string MaildirName(int number)
{
    return std::to_string(1700000000 + number) + ".M" + std::to_string(number) + ".test";
}

} // namespace

int Dovecot::AddMessage(const std::string& user, const std::string& from,
                        const std::string& subject, const std::string& body)
{
    // The counter is raised before either helper runs, so the Message-ID and the file name share
    // one number.
    const auto message = MessageText(from, subject, ++messages_, body);
    const auto file = dir_ / "home" / user / "Maildir" / "new" / MaildirName(messages_);
    // A file in new/ is one the server has not yet seen.
    WriteFile(file, message);
    Own(file);
    return static_cast<int>(message.size());
}

void Dovecot::AddMessageToFolder(const std::string& user, const std::string& folder,
                                 const std::string& from, const std::string& subject)
{
    // Folder messages always get the body "Hello.".
    const auto message = MessageText(from, subject, ++messages_, "Hello.");
    // Once Start has run, pid_ is the server's process id, and delivery goes through Dovecot
    // itself.
    if (pid_ > 0) {
        // Through Dovecot's own delivery agent, as a mail server delivers, so that its indexes
        // (and the NOTIFY they feed) learn of the message as they do in use.
        const auto in = dir_ / "delivered.eml";
        WriteFile(in, message);
        // The agent reads the message from its input, with the same configuration file; any
        // nonzero exit throws.
        if (std::system(("/usr/lib/dovecot/dovecot-lda -c '" + (dir_ / "dovecot.conf").string() +
                         "' -d '" + user + "' -m '" + folder + "' < '" + in.string() + "'")
                            .c_str()) != 0)
            throw std::runtime_error("dovecot-lda could not deliver into " + folder);
        return;
    }
    // Before Start, the message is written straight into the Maildir++ folder ".name/new".
    const auto file =
        dir_ / "home" / user / "Maildir" / ("." + folder) / "new" / MaildirName(messages_);
    WriteFile(file, message);
    Own(file);
}

std::string Dovecot::AddFlaggedMessage(const std::string& user, const std::string& from,
                                       const std::string& subject, const std::string& flags)
{
    const auto message = MessageText(from, subject, ++messages_, "Hello.");
    // The ":2," info suffix carries the flags, e.g. flags "S" gives "1700000004.M4.test:2,S" in
    // cur/.
    const auto name = MaildirName(messages_) + ":2," + flags;
    const auto file = dir_ / "home" / user / "Maildir" / "cur" / name;
    WriteFile(file, message);
    Own(file);
    return name;
}

void Dovecot::SetMessageFlags(const std::string& user, const std::string& name,
                              const std::string& flags)
{
    const auto folder = dir_ / "home" / user / "Maildir" / "cur";
    // Keeps the name up to and including ":2," and appends the new flags, e.g. "…:2,S" with "SF"
    // becomes "…:2,SF"; name must be one AddFlaggedMessage returned.
    std::filesystem::rename(folder / name, folder / (name.substr(0, name.find(":2,") + 3) + flags));
}

std::vector<std::string> Dovecot::MaildirFiles(const std::string& user,
                                               const std::string& folder) const
{
    std::vector<std::string> names;
    // An empty folder means the INBOX Maildir itself; otherwise the Maildir++ folder ".folder".
    const auto maildir = dir_ / "home" / user / "Maildir" / (folder.empty() ? "" : "." + folder);
    // tmp/ is not listed; each name keeps its "new/" or "cur/" prefix, and sorting makes the list
    // comparable in tests.
    for (const char* sub : {"new", "cur"})
        for (const auto& entry : std::filesystem::directory_iterator(maildir / sub))
            names.push_back(std::string(sub) + "/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> Dovecot::MaildirFlags(const std::string& user,
                                                         const std::string& folder) const
{
    std::map<std::string, std::string> flags;
    for (const auto& file : MaildirFiles(user, folder)) {
        // For example, "cur/1700000001.M1.test:2,S" gives the key "1700000001.M1.test" and the
        // flags "S". A file in new/ without ":2," gets "".
        const auto name = file.substr(file.find('/') + 1);
        const auto info = name.find(":2,");
        flags[name.substr(0, name.find(':'))] = info == name.npos ? "" : name.substr(info + 3);
    }
    return flags;
}

void Dovecot::RemoveMessage(const std::string& user, const std::string& file)
{
    // file is relative to the INBOX Maildir, e.g. "new/…"; a file already gone is not an error.
    std::filesystem::remove(dir_ / "home" / user / "Maildir" / file);
}

void Dovecot::AddFolder(const std::string& user, const std::string& name,
                        const std::string& specialUse)
{
    // A hierarchical name such as "Lists.Qt" becomes the single directory ".Lists.Qt", with its
    // parent only implied.
    const auto folder = dir_ / "home" / user / "Maildir" / ("." + name);
    for (const char* sub : {"new", "cur", "tmp"})
        std::filesystem::create_directories(folder / sub);
    for (const auto& path : {folder, folder / "new", folder / "cur", folder / "tmp"})
        Own(path);
    // Only recorded here; the namespace block is written at Start, and it applies to every user.
    if (!specialUse.empty())
        specialUses_.emplace_back(name, specialUse);
}

void Dovecot::EnableTls(const std::string& certificateFile, const std::string& keyFile)
{
    certificateFile_ = certificateFile;
    keyFile_ = keyFile;
    // Both TLS ports stay 0 until this is called, and WriteConfiguration uses that 0 to leave the
    // TLS listeners out.
    tlsPort_ = UnusedPort();
    imapTlsPort_ = UnusedPort();
}

void Dovecot::EnableOAuth(const std::string& introspectionUrl, const std::string& mode)
{
    introspectionUrl_ = introspectionUrl;
    introspectionMode_ = mode;
}

std::string Dovecot::LogText() const
{
    return std::filesystem::exists(dir_ / "dovecot.log") ? ReadFile(dir_ / "dovecot.log") : "";
}

void Dovecot::WriteConfiguration()
{
    // Every path in the configuration lies under the temporary folder, so the server keeps its
    // state, log and sockets there.
    const auto d = dir_.Path().string();
    std::string config = "base_dir = " + d + "/run\n";
    config += "state_dir = " + d + "/state\n";
    config += "log_path = " + d + "/dovecot.log\n";
    config += "protocols = pop3 imap\n";
    config += "listen = 127.0.0.1\n";
    // With a certificate, the "<" prefix makes Dovecot read the PEM contents from those files.
    if (certificateFile_.empty())
        config += "ssl = no\n";
    else
        config += "ssl = yes\nssl_cert = <" + certificateFile_ + "\nssl_key = <" + keyFile_ +
                  "\nssl_dh = </usr/share/dovecot/dh.pem\n";
    // Passwords over plain connections are allowed, and failed sign-ins are answered without
    // delay, which keeps failing-login tests quick.
    config += "disable_plaintext_auth = no\n";
    config += "auth_failure_delay = 0\n";
    config += "first_valid_uid = 1\n";
    // With OAuth, the oauth2 passdb for the token mechanisms comes before the passwd-file one, and
    // its introspection settings go into a file of their own.
    if (introspectionUrl_.empty()) {
        config += "auth_mechanisms = plain\n";
    } else {
        config += "auth_mechanisms = plain xoauth2 oauthbearer\nauth_verbose = yes\n";
        config += "passdb {\n  driver = oauth2\n  mechanisms = xoauth2 oauthbearer\n  args = " + d +
                  "/oauth2.conf.ext\n}\n";
        WriteFile(dir_ / "oauth2.conf.ext",
                  "introspection_mode = " + introspectionMode_ +
                      "\nintrospection_url = " + introspectionUrl_ +
                      "\nusername_attribute = username\nactive_attribute = active\n"
                      "active_value = true\nforce_introspection = yes\n");
    }
    config += "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " + d + "/passwd\n}\n";
    config +=
        "userdb {\n  driver = static\n  args = uid=65534 gid=65534 home=" + d + "/home/%u\n}\n";
    config += "mail_location = maildir:~/Maildir\n";
    // The namespace block is written only when a folder has a special use; its "." separator
    // matches the Maildir++ folder names.
    if (!specialUses_.empty()) {
        config += "namespace inbox {\n  inbox = yes\n  separator = .\n";
        for (const auto& [folder, use] : specialUses_)
            config += "  mailbox \"" + folder + "\" {\n    special_use = " + use + "\n  }\n";
        config += "}\n";
    }
    // Lines from AddSetting go in before the service blocks.
    config += extraSettings_;
    config += "pop3_lock_session = yes\n";
    config += "service pop3-login {\n  inet_listener pop3 {\n    port = " + std::to_string(port_) +
              "\n  }\n";
    // The pop3s listener exists only after EnableTls.
    if (tlsPort_ != 0)
        config += "  inet_listener pop3s {\n    port = " + std::to_string(tlsPort_) +
                  "\n    ssl = yes\n  }\n";
    config += "}\n";
    // IMAP on ports of its own; implicit TLS only with a certificate, never on 993.
    config +=
        "service imap-login {\n  inet_listener imap {\n    port = " + std::to_string(imapPort_) +
        "\n  }\n  inet_listener imaps {\n    port = " + std::to_string(imapTlsPort_) + "\n" +
        (imapTlsPort_ != 0 ? "    ssl = yes\n" : "") + "  }\n}\n";
    config += "service anvil {\n  chroot =\n}\n";
    WriteFile(dir_ / "dovecot.conf", config);
}

void Dovecot::Start()
{
    WriteConfiguration();
    const auto config = (dir_ / "dovecot.conf").string();
    // The child runs dovecot in the foreground with -F, so pid_ stays the server's own pid for the
    // destructor. If exec fails, the child leaves through _exit(127) without running the parent's
    // cleanup.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execl("/usr/sbin/dovecot", "dovecot", "-F", "-c", config.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Up to 200 tries 50 ms apart, about ten seconds. The server counts as ready only when both
    // the POP3 and the IMAP port accept.
    for (int i = 0; i < 200; ++i) {
        if (Accepts(port_) && Accepts(imapPort_))
            return;
        int status = 0;
        // A child that has already exited is reaped here; pid_ is reset so the destructor does not
        // signal a pid that is gone.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("dovecot ended at start: " + ReadFile(dir_ / "dovecot.log"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // On timeout pid_ is kept, so the destructor still terminates the server.
    throw std::runtime_error("dovecot does not listen on port " + std::to_string(port_));
}

} // namespace vorlane::test
