#pragma once
// The judge ids the host has given each judge device. What a device may do
// follows its record as the director
// has it now (its judge id and events); these tell which earlier ids were
// the device's own, so that it may still correct the entries it made under
// them and a score it kept offline under one lands as the device's now. An
// id belongs to the first device it was given to and to no other. Each
// question is one lookup.

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvexa {

class JudgeGrants {
public:
    // The device holds the judge id from now on. An id given to another
    // device before stays that device's.
    void give(const QString& deviceCode, const QUuid& judgeID);
    // The device the judge id was given to.
    std::optional<QString> deviceOf(const QUuid& judgeID) const;
    qsizetype size() const { return byJudge_.size(); }
    // The devices given a judge id.
    const QSet<QString>& devices() const { return devices_; }

private:
    QHash<QUuid, QString> byJudge_;
    QSet<QString> devices_;
};

} // namespace corvexa
