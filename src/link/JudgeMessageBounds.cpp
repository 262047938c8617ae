/*
 * Measures a judge's message against fixed limits on text length, number range, dates and list
 * size, and returns a text naming the first limit passed, or nothing when the checks hold.
 * violation picks the checks by message type and hands score entries to entryViolation; both run
 * fields through a chained Check that keeps the first problem and skips the rest. Nothing is cut
 * to fit, so acting on the answer is left to the caller.
 */
#include "link/JudgeMessageBounds.h"

#include <cmath>

namespace corvexa {

namespace {

namespace m = message;
using Bounds = JudgeMessageBounds;

// Collects the first bound a message passes.
class Check {
public:
    // Lengths are QString sizes, so UTF-16 units: an emoji outside the basic plane counts as at
    // least two. A text of exactly max passes. The problem gives the length, not the text itself.
    Check& text(const char* field, const QString& value, qsizetype max)
    {
        if (!problem_ && value.size() > max)
            problem_ = QStringLiteral("%1 of %2 characters is over %3").arg(QLatin1String(field)).arg(value.size()).arg(max);
        return *this;
    }
    Check& text(const char* field, const std::optional<QString>& value, qsizetype max)
    {
        // A missing optional value passes; the same holds for the optional number and date.
        return value ? text(field, *value, max) : *this;
    }
    Check& number(const char* field, double value, double min, double max)
    {
        if (problem_)
            return *this;
        // Tested before the range, because NaN compares false with both limits and would pass as
        // in range.
        if (!std::isfinite(value))
            problem_ = QStringLiteral("%1 is not a finite number").arg(QLatin1String(field));
        else if (value < min || value > max)
            problem_ = QStringLiteral("%1 %2 is outside %3 to %4")
                           .arg(QLatin1String(field), QString::number(value, 'g', 6), QString::number(min),
                                QString::number(max));
        return *this;
    }
    Check& number(const char* field, const std::optional<double>& value, double min, double max)
    {
        return value ? number(field, *value, min, max) : *this;
    }
    Check& date(const char* field, double value)
    {
        return number(field, value, -Bounds::maxDateMagnitude, Bounds::maxDateMagnitude);
    }
    Check& date(const char* field, const std::optional<double>& value) { return value ? date(field, *value) : *this; }
    Check& count(const char* field, qsizetype value, qsizetype max)
    {
        if (!problem_ && value > max)
            problem_ = QStringLiteral("%1 holds %2 items, over %3").arg(QLatin1String(field)).arg(value).arg(max);
        return *this;
    }
    Check& deviceID(const QString& value) { return text("deviceID", value, Bounds::maxDeviceIDLength); }

    std::optional<QString> result() const { return problem_; }

private:
    std::optional<QString> problem_;
};

// The range of an entry's values: a neutral deduction has its own.
std::pair<double, double> valueRange(ScoreEntryKind kind)
{
    // Only this kind may be negative: -1 is refused for another kind, while here it is measured
    // against maxDeduction.
    if (kind == ScoreEntryKind::neutralDeduction)
        return {-Bounds::maxDeduction, Bounds::maxDeduction};
    return {0, Bounds::maxScore};
}

} // namespace

std::optional<QString> JudgeMessageBounds::entryViolation(const ScoreLog& entry)
{
    // A correction is held to the same range as the first value, since both belong to one kind of
    // entry.
    const auto [low, high] = valueRange(entry.kind);
    Check check;
    check.text("judgeName", entry.judgeName, maxEntryNameLength)
        .number("value", entry.value, low, high)
        .date("submittedAt", entry.submittedAt)
        .number("correctedValue", entry.correctedValue, low, high)
        .date("correctedAt", entry.correctedAt)
        .count("corrections", entry.corrections.size(), maxCorrections)
        .text("correctionReason", entry.correctionReason, maxEntryReasonLength)
        .text("correctedBy", entry.correctedBy, maxEntryNameLength)
        .deviceID(entry.deviceID);
    return check.result();
}

std::optional<QString> JudgeMessageBounds::violation(const NetworkMessage& message)
{
    Check check;
    // The result of get is dereferenced without a test, so each case must name the struct that
    // belongs to its type.
    switch (message.type()) {
    case MessageType::judgeHello:
        check.deviceID(message.get<m::JudgeHello>()->deviceID);
        break;
    case MessageType::judgeProfile:
        check.text("profile.name", message.get<m::JudgeProfile>()->profile.name, maxNameLength);
        break;
    case MessageType::score:
        return entryViolation(message.get<m::Score>()->score);
    case MessageType::scoreCorrected:
        return entryViolation(message.get<m::ScoreCorrected>()->score);
    case MessageType::scoreIssue: {
        const ScoreIssue& issue = message.get<m::ScoreIssue>()->issue;
        // No kind of entry is looked at here: the corrected value must lie in 0 to maxScore, so a
        // negative one is refused.
        check.number("issue.correctedValue", issue.correctedValue, 0, maxScore)
            .text("issue.note", issue.note, maxReasonLength)
            .date("issue.timestamp", issue.timestamp);
        break;
    }
    case MessageType::updateFinalResult:
        // Either sign is accepted, as for a neutral deduction entry.
        check.number("deduction", message.get<m::UpdateFinalResult>()->deduction, -maxDeduction, maxDeduction);
        break;
    case MessageType::finalizeScore:
        // The judge's own final is never read (the host computes the final),
        // so no figure of it refuses the finalize.
        break;
    case MessageType::broadcastBanner: {
        const BroadcastBanner& banner = message.get<m::BroadcastBanner>()->banner;
        check.text("banner.message", banner.message, maxReasonLength)
            .number("banner.duration", banner.duration, 0, maxBannerSeconds);
        break;
    }
    case MessageType::judgeBattery: {
        const auto* battery = message.get<m::JudgeBattery>();
        check.deviceID(battery->deviceID).number("level", battery->level, minBatteryLevel, maxBatteryLevel);
        break;
    }
    case MessageType::judgeState:
        check.deviceID(message.get<m::JudgeState>()->deviceID);
        break;
    // Types without a case count as within bounds, so a new message type is limited only once it
    // has a case of its own.
    default:
        break;
    }
    return check.result();
}

} // namespace corvexa
