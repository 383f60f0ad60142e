#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <vector>

namespace vorlane {

// Plays wave files through the sound server's own player, in a process of its own: the program
// loads no sound library at all, and the sound device is released when the player ends. A
// player that is missing or fails (no such server runs) hands the sound to the next one; the one
// that played last is tried first next time. Failures are silent.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    // Each player: the program and the arguments before the file.
    using Players = std::vector<QStringList>;
    // PipeWire's, then PulseAudio's (which PipeWire's sound server answers too), then ALSA's.
    static Players DesktopPlayers();

    explicit SoundPlayer(Players players = DesktopPlayers());
    ~SoundPlayer() override;

    // Starts the sound and returns; a sound still playing ends first.
    void Play(const QString& file);
    bool Playing() const { return process_ != nullptr; }

private:
    // Starts the next player that can be started, from the one tried last; none: silence.
    void StartNext();
    void Finished(int exitCode, QProcess::ExitStatus status);
    void Stop();

    Players players_;
    std::size_t preferred_ = 0; // the player that played last
    std::size_t tried_ = 0;     // players tried for this sound
    QString file_;
    std::unique_ptr<QProcess> process_;
};

} // namespace vorlane
