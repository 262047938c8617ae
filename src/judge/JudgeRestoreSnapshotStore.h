#pragma once
// The judge device's store for what it needs to pick up a meet again after a
// restart. It holds nothing yet. Lives on the main thread.

#include <QObject>

namespace corvexa {

class JudgeRestoreSnapshotStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

} // namespace corvexa
