// Everything a sign-in wrote holds none of its secrets: a whole sign-in runs in a process of its
// own (sign_in_run), with every Qt logging category on; its output, its error output and every
// file below its HOME are read for every authorization code, access token and refresh token the
// authorization server issued. The keyring that keeps the refresh token keeps it encrypted.
#include "SharedKeyring.h"
#include "mail/OAuthDovecot.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

using test::OAuthDovecot;
using test::Protocol;
using test::ReadFile;
using test::SharedKeyring;
using test::TempDir;
using test::Tls;

TEST(NoSecretLeft, NoTokenRefreshTokenOrCodeInTheLogTheFilesOrTheOutput)
{
    std::string why;
    if (!OAuthDovecot::Available(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(SharedKeyring::Get() && SharedKeyring::Get()->Running());
    OAuthDovecot peers;
    ASSERT_NE(peers.authorization.Port(), 0);

    const TempDir home("sign-in-home");
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.Path().string()));
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        std::filesystem::create_directories(home / folder);
        environment.insert(folder, QString::fromStdString((home / folder).string()));
    }
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_LOGGING_RULES", "*.debug=true"); // whatever any part would say
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(VORLANE_SIGN_IN_RUN),
              {QString::fromStdString(peers.authorization.Url("")),
               QString::number(peers.PortOf(Protocol::Imap, Tls::None)),
               QString::number(peers.PortOf(Protocol::Pop3, Tls::None))});
    ASSERT_TRUE(run.waitForFinished(120000));
    const auto output = run.readAllStandardOutput().toStdString();
    const auto errors = run.readAllStandardError().toStdString();
    ASSERT_EQ(run.exitCode(), 0) << output << errors;
    EXPECT_NE(output.find("The mail server refused the sign-in with the access token."),
              std::string::npos)
        << output;

    const auto secrets = peers.authorization.Secrets();
    int codes = 0, accessTokens = 0, refreshTokens = 0;
    for (const auto& secret : secrets) {
        codes += secret.starts_with("cd-");
        accessTokens += secret.starts_with("at-");
        refreshTokens += secret.starts_with("rt-");
    }
    // Qt's network client that plays the browser here at times sends its first request twice
    // on one connection, which gives a second code; one is redeemed all the same.
    EXPECT_GE(codes, 1);
    EXPECT_EQ(peers.authorization.Grants("authorization_code"), 1);
    EXPECT_GE(accessTokens, 2) << "the sign-in's token and the refreshed one";
    EXPECT_EQ(refreshTokens, 1);

    std::vector<std::pair<std::string, std::string>> written = {{"standard output", output},
                                                                {"error output", errors}};
    for (const auto& file : std::filesystem::recursive_directory_iterator(home.Path()))
        if (file.is_regular_file())
            written.emplace_back(file.path().string(), ReadFile(file.path()));
    // The keyring's files, in the HOME of the test that started it.
    const auto keyrings = std::filesystem::path(std::getenv("HOME")) / ".local/share/keyrings";
    if (std::filesystem::exists(keyrings))
        for (const auto& file : std::filesystem::directory_iterator(keyrings))
            written.emplace_back(file.path().string(), ReadFile(file.path()));
    bool logRead = false;
    for (const auto& [where, text] : written) {
        logRead = logRead || where.ends_with("Vorlane.log");
        for (const auto& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << where;
    }
    EXPECT_TRUE(logRead) << "the log was written";
    const auto log = ReadFile(home / "XDG_STATE_HOME" / "Vorlane" / "Vorlane.log");
    EXPECT_NE(log.find("IMAP OUT: a1 AUTHENTICATE OAUTHBEARER ********"), std::string::npos);
    EXPECT_NE(log.find("POP3 OUT: AUTH OAUTHBEARER ********"), std::string::npos);
    EXPECT_NE(log.find("the server refused the access token: "), std::string::npos);
}

} // namespace
} // namespace vorlane
