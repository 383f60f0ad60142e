// The sound player with stand-ins for the sound servers' players: scripts that fail, or note
// their process id and the file, and play for as long as they are told.
#include "desktop/SoundPlayer.h"

#include "support/TempDir.h"

#include <QTest>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace vorlane {
namespace {

using test::TempDir;

// Builds two shell scripts in a temporary directory. "fails" appends "failed" to failed.log and
// exits 1. "plays" appends its process id and arguments to played.log, then execs sleep for as
// many seconds as its first argument says; exec keeps the same process id, so the logged id is the
// one still sleeping.
struct Players
{
    Players()
    {
        Script("fails", "echo failed >> '" + (dir / "failed.log").string() + "'; exit 1");
        Script("plays",
               "echo $$ \"$@\" >> '" + (dir / "played.log").string() + "'; exec sleep \"$1\"");
    }
    void Script(const std::string& name, const std::string& body)
    {
        test::WriteFile(dir / name, "#!/bin/sh\n" + body + "\n");
        // owner_all makes each script executable.
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_all);
    }
    QString Path(const std::string& name) const
    {
        return QString::fromStdString((dir / name).string());
    }
    // The lines the playing stand-in wrote: its process id and its arguments.
    std::vector<std::string> Played() const
    {
        std::vector<std::string> lines;
        std::istringstream in(test::ReadFile(dir / "played.log"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::string Failed() const { return test::ReadFile(dir / "failed.log"); }

    TempDir dir{"players"};
};

bool Running(const std::string& playedLine)
{
    // Signal 0 sends nothing; kill only reports whether the process still exists.
    return ::kill(std::stoi(playedLine), 0) == 0;
}

// The player list is tried in order: a program that does not exist, "fails", then "plays" with
// extra argument "0". The logged line ends " 0 first.wav", so the extra arguments come before the
// file.
TEST(SoundPlayer, FallsBackToTheNextPlayerAndStartsWithTheOneThatPlayedNextTime)
{
    Players players;
    SoundPlayer sound(
        {{"vorlane-no-such-player"}, {players.Path("fails")}, {players.Path("plays"), "0"}});
    sound.Play("first.wav");
    EXPECT_TRUE(sound.Playing()) << "returns at once, while the sound plays";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sound.Playing(); }, 5000));
    ASSERT_EQ(players.Played().size(), 1u);
    EXPECT_TRUE(players.Played()[0].ends_with(" 0 first.wav")) << players.Played()[0];
    EXPECT_EQ(players.Failed(), "failed\n");

    sound.Play("second.wav");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sound.Playing(); }, 5000));
    ASSERT_EQ(players.Played().size(), 2u);
    EXPECT_TRUE(players.Played()[1].ends_with(" 0 second.wav"));
    // failed.log still holds one line after the second sound, so the list starts from the player
    // that worked last time.
    EXPECT_EQ(players.Failed(), "failed\n") << "the player that failed is not asked first again";
}

TEST(SoundPlayer, ANewSoundEndsTheOneThatPlays)
{
    Players players;
    // Plays for 30 seconds, long enough for the next Play to have to end it.
    auto sound = std::make_unique<SoundPlayer>(SoundPlayer::Players{{players.Path("plays"), "30"}});
    sound->Play("long.wav");
    ASSERT_TRUE(QTest::qWaitFor([&] { return players.Played().size() == 1; }, 5000));
    const auto first = players.Played()[0];
    EXPECT_TRUE(Running(first));
    sound->Play("next.wav");
    ASSERT_TRUE(QTest::qWaitFor([&] { return players.Played().size() == 2; }, 5000));
    EXPECT_FALSE(Running(first)) << "the sound playing before ended";
    const auto second = players.Played()[1];
    EXPECT_TRUE(second.ends_with(" 30 next.wav"));
    EXPECT_TRUE(sound->Playing());
    // Destroying the player ends the process that is still sleeping.
    sound.reset();
    EXPECT_FALSE(Running(second)) << "the program's end ends its sound";
}

TEST(SoundPlayer, WithoutAPlayerThatWorksNothingPlaysAndNothingIsSaid)
{
    Players players;
    // When no player works, Playing turns false. An empty list never starts anything, so Playing
    // is false right after Play.
    SoundPlayer sound({{players.Path("fails")}, {"vorlane-no-such-player"}});
    sound.Play("any.wav");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sound.Playing(); }, 5000));
    EXPECT_EQ(players.Failed(), "failed\n");
    SoundPlayer none(SoundPlayer::Players{});
    none.Play("any.wav");
    EXPECT_FALSE(none.Playing());
}

} // namespace
} // namespace vorlane
