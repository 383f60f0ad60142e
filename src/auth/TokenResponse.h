#pragma once

#include "auth/TokenReply.h"

#include <QByteArray>
#include <QString>

namespace vorlane {

// What the token endpoint's HTTP answer means (RFC 6749 5.1 and 5.2): the tokens of a JSON
// answer, or why there are none, in plain words. networkError: the transfer's failure in words
// (empty when the answer arrived); the words of an error answer come from the provider, cut
// short and printable.
TokenReply ReadTokenResponse(int httpStatus, const QByteArray& contentType, const QByteArray& body,
                             const QString& networkError);

} // namespace vorlane
