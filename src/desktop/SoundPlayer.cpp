/*
 * Plays a sound file by starting an outside player process, trying the configured players in turn
 * until one succeeds. Play stops any running player and starts StartNext. Failure of a player
 * calls StartNext again through Finished. Clean exit updates preferred_ so the next sound starts
 * with that player.
 */
#include "desktop/SoundPlayer.h"

#include <QStandardPaths>

namespace vorlane {

SoundPlayer::Players SoundPlayer::DesktopPlayers()
{
    return {{QStringLiteral("pw-play")},
            {QStringLiteral("paplay")},
            {QStringLiteral("aplay"), QStringLiteral("-q")}};
}

SoundPlayer::SoundPlayer(Players players) : players_(std::move(players)) {}

SoundPlayer::~SoundPlayer()
{
    Stop();
}

void SoundPlayer::Play(const QString& file)
{
    Stop();
    file_ = file;
    tried_ = 0;
    StartNext();
}

void SoundPlayer::StartNext()
{
    while (tried_ < players_.size()) {
        // Rotates from the last good player: with three players and preferred_ 1, the order is 1,
        // 2, 0.
        const std::size_t index = (preferred_ + tried_++) % players_.size();
        const QStringList& player = players_[index];
        const QString program = QStandardPaths::findExecutable(player.front());
        // A player not on the path counts as tried but starts no process.
        if (program.isEmpty())
            continue;
        process_ = std::make_unique<QProcess>();
        // The player neither reads nor writes the program's own streams.
        process_->setStandardInputFile(QProcess::nullDevice());
        process_->setStandardOutputFile(QProcess::nullDevice());
        process_->setStandardErrorFile(QProcess::nullDevice());
        connect(process_.get(), &QProcess::finished, this,
                [this, index](int code, QProcess::ExitStatus status) {
                    // Only a normal exit with code 0 makes this player the first one tried next
                    // time.
                    if (status == QProcess::NormalExit && code == 0)
                        preferred_ = index;
                    Finished(code, status);
                });
        connect(process_.get(), &QProcess::errorOccurred, this,
                [this](QProcess::ProcessError error) {
                    // A player that fails to start sends no finished signal, so it is handed on
                    // here; other errors wait for finished.
                    if (error == QProcess::FailedToStart)
                        Finished(-1, QProcess::CrashExit);
                });
        process_->start(program, player.mid(1) << file_);
        return;
    }
}

void SoundPlayer::Finished(int exitCode, QProcess::ExitStatus status)
{
    // Deleted once its signal has been handled.
    process_.release()->deleteLater();
    // A player that failed hands the same file to the next untried one; success ends the search.
    if (status != QProcess::NormalExit || exitCode != 0)
        StartNext();
}

void SoundPlayer::Stop()
{
    if (!process_)
        return;
    // Disconnected first, so that the killed process's finished signal does not start the next
    // player.
    process_->disconnect(this);
    process_->kill(); // started here: ended by its own process id
    process_->waitForFinished(1000);
    process_.reset();
}

} // namespace vorlane
