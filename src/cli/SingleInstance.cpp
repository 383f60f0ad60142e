/*
 * Keeps one running program per user through a QLockFile. LockFileName uses the user's runtime
 * folder when it exists, or else a name in the temp folder made unique by the user id. TryAcquire
 * takes the lock without waiting and tells a lock held by another instance apart from a failure.
 * FailureText explains such a failure to the user.
 */
#include "cli/SingleInstance.h"

#include "ui/QtText.h"
#include "util/Text.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace vorlane {

QString SingleInstance::LockFileName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/vorlane.lock");
    return QDir::tempPath() + QStringLiteral("/vorlane-%1.lock").arg(::getuid());
}

SingleInstance::SingleInstance(const QString& lockFileName)
    : lock_(lockFileName), fileName_(lockFileName)
{
    lock_.setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
}

SingleInstance::Lock SingleInstance::TryAcquire()
{
    if (lock_.tryLock(0))
        return Lock::Acquired;
    // LockFailedError means another process holds the lock; every other error counts as Failed.
    return lock_.error() == QLockFile::LockFailedError ? Lock::HeldByAnother : Lock::Failed;
}

std::string SingleInstance::FailureText() const
{
    // A permission error gets its own reason, and every other error gets the general one.
    const Text reason = lock_.error() == QLockFile::PermissionError
                            ? Tr("SingleInstance", "the folder cannot be written")
                            : Tr("SingleInstance", "it cannot be created there");
    return S(Translated(Tr("SingleInstance", "Vorlane cannot make its lock file %1 (%2), so it "
                                             "cannot tell whether it already runs. It goes on, but "
                                             "a Vorlane started after this one would not notice "
                                             "it.")
                            .Arg(S(fileName_))
                            .Arg(reason)));
}

} // namespace vorlane
