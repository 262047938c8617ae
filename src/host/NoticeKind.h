#pragma once
// What a notice of the host window reports. Success and information notices
// leave by themselves after their banner's duration; an error (a failure or
// a refused action) carries an error symbol and stays until the director
// closes it or a newer notice replaces it.

namespace corvexa {

enum class NoticeKind { success, info, error };

inline bool noticeLeavesByItself(NoticeKind kind)
{
    return kind != NoticeKind::error;
}

} // namespace corvexa
