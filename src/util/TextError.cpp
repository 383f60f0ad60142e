/*
 * Keeps a failure's translatable Text beside its English what(), and gets that Text back from any
 * exception by testing its dynamic type first.
 */
#include "util/TextError.h"

namespace vorlane {

TextError::TextError(const Text& message)
    : std::runtime_error(message.English()), message_(std::make_shared<const Text>(message))
{}

Text MessageOf(const std::exception& failure)
{
    if (const auto* told = dynamic_cast<const TextError*>(&failure))
        return told->Message();
    return Text(failure.what());
}

} // namespace vorlane
