/*
 * Gives every test one GnomeKeyring, started by gtest's global environment before the first test
 * and ended after the last.
 */
#include "SharedKeyring.h"

namespace vorlane::test {

namespace {

SharedKeyring* const kShared =
    static_cast<SharedKeyring*>(::testing::AddGlobalTestEnvironment(new SharedKeyring));

} // namespace

GnomeKeyring* SharedKeyring::Get()
{
    return kShared->keyring_.get();
}

void SharedKeyring::SetUp()
{
    std::string why;
    // Where it is not available, keyring_ stays null, and Get returns that null.
    if (GnomeKeyring::Available(why))
        keyring_ = std::make_unique<GnomeKeyring>();
}

void SharedKeyring::TearDown()
{
    keyring_.reset();
}

} // namespace vorlane::test
