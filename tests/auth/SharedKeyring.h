#pragma once

#include "servers/GnomeKeyring.h"

#include <gtest/gtest.h>
#include <memory>

namespace vorlane::test {

// One gnome-keyring for the whole test program, started before its first test and ended after
// its last: the keyring library keeps its session with the first daemon it met, and a second
// daemon in the same program would find it gone.
class SharedKeyring : public ::testing::Environment
{
public:
    // Null where gnome-keyring cannot serve.
    static GnomeKeyring* Get();

    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<GnomeKeyring> keyring_;
};

} // namespace vorlane::test
