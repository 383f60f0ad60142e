/*
 * Records, one CAPA response line at a time, whether UIDL and PIPELINING are offered and which
 * SASL mechanisms are named; other capabilities are ignored.
 */
#include "mail/pop3/Pop3Capabilities.h"

#include "util/AsciiCase.h"

namespace vorlane {

void Pop3Capabilities::Read(std::string_view line)
{
    const auto name = line.substr(0, line.find(' '));
    if (EqualsIgnoringCase(name, "UIDL"))
        Uidl = true;
    else if (EqualsIgnoringCase(name, "PIPELINING"))
        Pipelining = true;
    else if (EqualsIgnoringCase(name, "SASL"))
        Sasl = UpperCaseWords(line.substr(name.size()));
}

} // namespace vorlane
