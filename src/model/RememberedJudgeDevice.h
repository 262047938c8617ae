#pragma once
// A judge device code with the apparatus it was on, kept in the meet document.

#include <QHashFunctions>
#include <QString>

#include "model/EventType.h"
#include "model/Json.h"

namespace corvexa {

struct RememberedJudgeDevice {
    QString deviceCode;
    EventType apparatus = EventType::unassigned;

    friend bool operator==(const RememberedJudgeDevice& a, const RememberedJudgeDevice& b)
    {
        return a.deviceCode == b.deviceCode && a.apparatus == b.apparatus;
    }
};

// From the device code, then the apparatus raw text.
size_t qHash(const RememberedJudgeDevice& device, size_t seed = 0) noexcept;

template <>
struct JsonCodec<RememberedJudgeDevice> {
    static Json encode(const RememberedJudgeDevice& v);
    static RememberedJudgeDevice decode(const Json& j, const std::string& path);
};

} // namespace corvexa
