#pragma once

#include "servers/Dovecot.h"

#include <string>

namespace vorlane::test {

// Folders a user of a mail program has: sent, junk and deleted mail with their special uses, a
// name beyond ASCII (Entwürfe) and one below a parent that Maildir++ only implies (Lists.Qt).
inline void AddEverydayFolders(Dovecot& dovecot, const std::string& user)
{
    dovecot.AddFolder(user, "Sent", "\\Sent");
    dovecot.AddFolder(user, "Junk", "\\Junk");
    dovecot.AddFolder(user, "Trash", "\\Trash");
    dovecot.AddFolder(user, "Entw&APw-rfe");
    dovecot.AddFolder(user, "Lists.Qt");
}

} // namespace vorlane::test
