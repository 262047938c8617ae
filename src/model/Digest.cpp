/*
 * Hashes text with SHA-256 and writes the 32 digest bytes as hex.
 */
#include "model/Digest.h"

#include <QCryptographicHash>

namespace corvexa {

QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace corvexa
