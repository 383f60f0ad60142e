#include "util/SystemErrorText.h"

#include <cstring>
#include <locale.h>
#include <string.h>

namespace vorlane {

std::string SystemErrorText(int errorNumber)
{
    // strerror speaks the locale's language once the program has set its locale (Qt does).
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return english != static_cast<locale_t>(nullptr) ? ::strerror_l(errorNumber, english)
                                                     : std::strerror(errorNumber);
}

} // namespace vorlane
