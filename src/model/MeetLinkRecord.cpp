/*
 * Moves the state of the judges' link between a MeetLinkRecord and the JSON object its caller is
 * writing or reading. The writer and the reader belong to the caller, so these four keys stand
 * beside the caller's own and not in an object of their own.
 */
#include "model/MeetLinkRecord.h"

#include <optional>

namespace corvexa {

namespace {
template <class T>
std::optional<T> unlessEmpty(const T& value)
{
    // The empty optional is what makes the writer leave the key out.
    return value.isEmpty() ? std::nullopt : std::optional<T>(value);
}
} // namespace

void writeLinkRecord(ObjectWriter& writer, const MeetLinkRecord& record)
{
    writer.add("waitingFinalizes", unlessEmpty(record.waitingFinalizes))
        .add("judgePlaces", unlessEmpty(record.judgePlaces))
        .add("judgeClocks", unlessEmpty(record.judgeClocks))
        .add("removedDevices", unlessEmpty(record.removedDevices));
}

void readLinkRecord(const ObjectReader& reader, MeetLinkRecord& record)
{
    record.waitingFinalizes =
        reader.optional<QList<AthleteEventKey>>("waitingFinalizes").value_or(QList<AthleteEventKey>{});
    record.judgePlaces =
        reader.optional<QMap<QString, QStringList>>("judgePlaces").value_or(QMap<QString, QStringList>{});
    record.judgeClocks = reader.optional<JudgeClocks>("judgeClocks").value_or(JudgeClocks{});
    record.removedDevices = reader.optional<QStringList>("removedDevices").value_or(QStringList{});
}

} // namespace corvexa
