#pragma once

#include "util/Text.h"

#include <exception>
#include <memory>
#include <stdexcept>

namespace vorlane {

// A failure whose text the user is told: what() holds it in English, as the log writes it;
// Message() is the text to translate where a window shows it.
class TextError : public std::runtime_error
{
public:
    explicit TextError(const Text& message);

    const Text& Message() const { return *message_; }

private:
    std::shared_ptr<const Text> message_; // shared: copying an exception must not throw
};

// The text of any failure: a TextError's own, any other's what() as it stands.
Text MessageOf(const std::exception& failure);

} // namespace vorlane
