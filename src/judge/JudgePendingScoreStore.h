#pragma once
// The judge device's store for scores the host has not confirmed yet. It
// holds nothing yet. Lives on the main thread.

#include <QObject>

namespace corvexa {

class JudgePendingScoreStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

} // namespace corvexa
