#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::test {

// The lines a dialogue writes into its log, and what tests ask of them.
struct DialogueLog
{
    std::function<void(const std::string&)> Writer()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
    // What the client sent, as logged, after the prefix ("IMAP OUT: ").
    std::vector<std::string> Out(std::string_view prefix) const
    {
        std::vector<std::string> out;
        for (const auto& line : lines)
            if (line.starts_with(prefix))
                out.push_back(line.substr(prefix.size()));
        return out;
    }
    // No line holds any of the secrets.
    void ExpectNone(const std::vector<std::string>& secrets) const
    {
        for (const auto& line : lines)
            for (const auto& secret : secrets)
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    std::vector<std::string> lines;
};

} // namespace vorlane::test
