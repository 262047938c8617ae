/*
 * Carries the host's order of arrival, with its open questions and the choices made, through JSON.
 * Questions and choices share two helpers that put the entry under "entry" and leave the other
 * fields to each codec. The order is read leniently, a missing part becoming its empty state,
 * while a question or choice inside it must have its required fields.
 */
#include "model/ScoreQuestion.h"

#include <algorithm>

namespace corvexa {

namespace {

// A question and a choice are each of one entry, with fields of their own:
// the entry is written and read first, the rest after it.
ObjectWriter writerOfEntry(const ScoreLog& entry)
{
    ObjectWriter writer;
    writer.add("entry", entry);
    return writer;
}

// Record needs a default constructor and a member named entry. The callback runs after the entry
// is read and fills the remaining fields through the same reader, so errors keep the same path.
template <class Record, class Rest>
Record readOfEntry(const Json& j, const std::string& path, Rest&& rest)
{
    ObjectReader r(j, path);
    Record v;
    v.entry = r.required<ScoreLog>("entry");
    rest(r, v);
    return v;
}

} // namespace

Json JsonCodec<ScoreQuestion>::encode(const ScoreQuestion& v)
{
    return writerOfEntry(v.entry).add("standingID", v.standingID).take();
}

ScoreQuestion JsonCodec<ScoreQuestion>::decode(const Json& j, const std::string& path)
{
    return readOfEntry<ScoreQuestion>(j, path, [](const ObjectReader& r, ScoreQuestion& v) {
        v.standingID = r.required<QUuid>("standingID");
    });
}

Json JsonCodec<ScoreChoice>::encode(const ScoreChoice& v)
{
    return writerOfEntry(v.entry)
        .add("standing", v.standing)
        .add("entryCounts", v.entryCounts)
        .add("at", v.at)
        .add("settledBy", v.settledBy)
        .take();
}

ScoreChoice JsonCodec<ScoreChoice>::decode(const Json& j, const std::string& path)
{
    return readOfEntry<ScoreChoice>(j, path, [](const ObjectReader& r, ScoreChoice& v) {
        v.standing = r.required<ScoreLog>("standing");
        v.entryCounts = r.required<bool>("entryCounts");
        v.at = r.required<Date>("at");
        v.settledBy = r.optional<QUuid>("settledBy");
    });
}

Json JsonCodec<ScoreOrder>::encode(const ScoreOrder& v)
{
    // An empty cameBack or settled is passed as no value, which keeps its key out of the object;
    // the other lists and maps are handed over even when empty.
    return ObjectWriter()
        .add("next", v.next)
        .add("lastHeard", v.lastHeard)
        .add("wentOffline", v.wentOffline)
        .add("cameBack", v.cameBack.isEmpty() ? std::nullopt : std::optional<QMap<QString, quint64>>(v.cameBack))
        .add("questions", v.questions)
        .add("choices", v.choices)
        .add("settled", v.settled.isEmpty() ? std::nullopt : std::optional(v.settled))
        .add("answered", v.answered)
        .take();
}

ScoreOrder JsonCodec<ScoreOrder>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    ScoreOrder v;
    // Numbering starts at 1, the value isEmpty takes for an untouched order.
    v.next = r.optional<quint64>("next").value_or(1);
    v.lastHeard = r.optional<QMap<QString, quint64>>("lastHeard").value_or(QMap<QString, quint64>{});
    v.wentOffline = r.optional<QMap<QString, quint64>>("wentOffline").value_or(QMap<QString, quint64>{});
    v.cameBack = r.optional<QMap<QString, quint64>>("cameBack").value_or(QMap<QString, quint64>{});
    v.questions = r.optional<QList<ScoreQuestion>>("questions").value_or(QList<ScoreQuestion>{});
    v.choices = r.optional<QList<ScoreChoice>>("choices").value_or(QList<ScoreChoice>{});
    v.settled = r.optional<QList<ScoreChoice>>("settled").value_or(QList<ScoreChoice>{});
    // Only the latest ones the host keeps are read, however many a file holds.
    if (const Json* answered = r.find("answered"); answered && !answered->is_null()) {
        const std::string at = jsonpath::key(path, "answered");
        // An absent or null list leaves answered empty, but any other type is an error and not
        // read as empty.
        if (!answered->is_array())
            throw DecodeError(at, "expected an array, found " + jsonTypeName(*answered));
        // Taking the smaller size first keeps the unsigned subtraction from wrapping. With 10000
        // ids, from is 1808 and the last 8192 are read; with 5, from is 0 and all are.
        const std::size_t from = answered->size() - std::min(answered->size(), std::size_t(ScoreOrder::answeredKept));
        v.answered.reserve(qsizetype(answered->size() - from));
        // The index is the one in the file, so an error names the true position. Ids before from
        // are not decoded, so a malformed one there does not fail the read.
        for (std::size_t i = from; i < answered->size(); ++i)
            v.answered.push_back(fromJson<QUuid>((*answered)[i], jsonpath::index(at, i)));
    }
    return v;
}

} // namespace corvexa
