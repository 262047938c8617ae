#pragma once

#include <QString>

namespace corvexa {

// The SHA-256 digest of the text's UTF-8 bytes as 64 lowercase hex digits.
QString sha256Hex(const QString& text);

} // namespace corvexa
